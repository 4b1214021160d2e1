// Small text helpers for the browser's plain 8-bit texts.
#pragma once

#include <cstddef>
#include <string_view>

namespace quillet {

// Copies text into a fixed area of `size` bytes (size >= 1), cut to fit, always NUL-ended.
// Returns whether it fitted whole.
bool copyBounded(char* area, std::size_t size, std::string_view text);

} // namespace quillet
