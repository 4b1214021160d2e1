// Small text helpers for the browser's plain 8-bit texts.
#pragma once

#include <cstddef>
#include <string_view>

namespace quillet {

// ASCII case-insensitive comparison, as the Windows "ignoring case" checks here need.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// Copies text into a fixed area of `size` bytes (size >= 1), cut to fit, always NUL-ended.
// Returns whether it fitted whole.
bool copyBounded(char* area, std::size_t size, std::string_view text);

} // namespace quillet
