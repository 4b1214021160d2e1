// The files chosen in the multiple-selection Open dialog, which returns its choice as
// NUL-separated names ending with an empty one: one full path alone, or the folder followed
// by the file names in it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tambor {

// The chosen files as paths, in dialog order. `buffer` is the dialog's whole name buffer.
std::vector<std::string> selectedFiles(std::string_view buffer);

} // namespace tambor
