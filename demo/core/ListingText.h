// Reading the uniform listing that the archiver library writes: one member per line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// The line buffer: a longer listing line keeps its first kLineBuffer - 1 characters and the
// rest, up to its line end, is dropped.
inline constexpr std::size_t kLineBuffer = 512;

// The lines of a listing text. It ends at its first NUL or after `capacity` bytes, whichever
// comes first (the library is not told the buffer's size, so a missing NUL is not trusted).
// Lines end at CR or LF; runs of CR and LF are skipped, so no line is empty.
std::vector<std::string> listingLines(const char* listing, std::size_t capacity);

} // namespace quillet
