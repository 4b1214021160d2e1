/*
 * Bounded copy into a NUL-ended area: with size 4, "HELLO" becomes "HEL" and the call answers
 * false.
 */
#include "Text.h"

#include <cstring>

namespace quillet {

bool copyBounded(char* area, std::size_t size, std::string_view text) {
    std::size_t n = text.size() < size ? text.size() : size - 1;
    std::memcpy(area, text.data(), n);
    area[n] = '\0';
    return n == text.size();
}

} // namespace quillet
