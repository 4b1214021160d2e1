#include "ListingDelivery.h"

#include <algorithm>
#include <cstring>

namespace common {

std::string moreMembersRow(size_t count, bool atLeast) {
    std::string row = "(";
    if (count || !atLeast) row += std::to_string(count) + (atLeast ? "+ " : " ");
    row += count == 1 && !atLeast ? "more member)" : "more members)";
    return row + "\t\t\t\t\t\t\n";
}

size_t deliverListing(std::string_view listing, const ListingBuffer& buffer, bool complete) {
    const size_t needed = listing.size() + 1;
    if (buffer.wholeOnly) {
        // A listing the caller could never be given whole reports a size past the ceiling, so
        // that a caller that grows its buffer as asked stops there.
        size_t reported = complete ? needed : std::max(needed, buffer.ceiling + 1);
        if (reported > buffer.ceiling || reported > buffer.size) {
            if (buffer.out && buffer.size) buffer.out[0] = '\0';
            return reported;
        }
    }
    if (!buffer.out || buffer.size == 0) return 0;
    if (complete && needed <= buffer.size) {
        std::memcpy(buffer.out, listing.data(), listing.size());
        buffer.out[listing.size()] = '\0';
        return 0;
    }

    // Whole lines, then the row that counts the rest: as many lines as leave room for it.
    size_t lines = size_t(std::count(listing.begin(), listing.end(), '\n'));
    size_t kept = 0, keptLines = 0;
    while (keptLines < lines) {
        size_t end = listing.find('\n', kept) + 1;
        size_t rest = lines - keptLines - 1;
        size_t marker = (rest || !complete) ? moreMembersRow(rest, !complete).size() : 0;
        if (end + marker + 1 > buffer.size) break;
        kept = end;
        ++keptLines;
    }
    std::memcpy(buffer.out, listing.data(), kept);
    std::string row = moreMembersRow(lines - keptLines, !complete);
    size_t used = kept;
    if (used + row.size() + 1 <= buffer.size) {
        std::memcpy(buffer.out + used, row.data(), row.size());
        used += row.size();
    }
    buffer.out[used] = '\0';
    return 0;
}

} // namespace common
