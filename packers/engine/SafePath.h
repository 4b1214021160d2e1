#pragma once
// Where an archive member may be written below the destination directory.
#include <string>
#include <string_view>
#include <vector>

namespace packers {

enum class PathVerdict {
    Ok,
    Directory, // no file to write: the name ends in a separator (the components name the
               // directory, none without paths)
    Unsafe,    // would leave the destination or name a device: refused
};

// Splits a member name (separators '/' or '\') into the components of its relative output
// path, dropping empty and "." components; with noPaths only the last component is kept.
// Refused: absolute names, drive letters, UNC names, ".." components, device names (CON, NUL,
// COM1, ... with or without extension, COM and LPT with a superscript 1, 2 or 3 too), ':'
// anywhere, control characters, the characters < > " | ? *, and components ending in a dot or
// a blank (which Windows would quietly strip).
PathVerdict outputComponents(std::string_view member, bool noPaths,
                             std::vector<std::string>& components);

} // namespace packers
