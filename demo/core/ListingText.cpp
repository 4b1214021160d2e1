/*
 * Splits the archiver library's listing text into its lines, bounding the scan by the buffer's
 * capacity and cutting each line to the line buffer's size.
 */
#include "ListingText.h"

#include <cstring>

namespace quillet {

std::vector<std::string> listingLines(const char* listing, std::size_t capacity) {
    // Without a NUL within capacity, the whole buffer counts as text.
    const void* nul = std::memchr(listing, '\0', capacity);
    std::string_view text(listing, nul ? static_cast<const char*>(nul) - listing : capacity);

    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        if (end > pos) {
            // A 600-character line keeps 511 characters, leaving room for the buffer's NUL.
            std::size_t keep = end - pos < kLineBuffer ? end - pos : kLineBuffer - 1;
            lines.emplace_back(text.substr(pos, keep));
        }
        pos = end;
        while (pos < text.size() && (text[pos] == '\r' || text[pos] == '\n'))
            ++pos;
    }
    return lines;
}

} // namespace quillet
