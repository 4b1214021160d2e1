#pragma once
// What the TAR operations read themselves rather than through libarchive.
#include "Access.h"

#include <cstdint>
#include <string>

namespace packers::tar {

// Where the end-of-archive blocks begin (or the end of the file when they are missing): after
// it the new members go. 0, or kBrokenArchive (kReadWriteError) with a reason: only a plain,
// uncompressed TAR archive can be appended to.
int endOfMembers(RandomAccess& source, uint64_t& end, std::string& why);

} // namespace packers::tar
