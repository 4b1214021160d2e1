/*
 * Cuts the bytes at the first zero and copies them, putting a CR before every line feed that does
 * not already follow one.
 */
#include "ShownText.h"

namespace tambor {

std::string shownText(std::string_view bytes) {
    bytes = bytes.substr(0, bytes.find('\0'));
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 32);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) out += '\r';
        out += bytes[i];
    }
    return out;
}

} // namespace tambor
