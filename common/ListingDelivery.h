#pragma once
// How a uniform listing reaches the caller's buffer. The listing is made whole first; then it
// is written whole if it fits, else either cut after a whole line with a last row that says how
// many members are missing, or (for a caller that asked for the whole listing or nothing) not
// written at all, with the size it needs reported instead. A half line is never written.
#include <cstddef>
#include <string>
#include <string_view>

namespace common {

// The caller's buffer for one listing.
struct ListingBuffer {
    char* out = nullptr;
    size_t size = 0;        // bytes at out, the NUL included
    bool wholeOnly = false; // a listing that does not fit is not cut: its size is reported
    size_t ceiling = 0;     // wholeOnly: a longer listing (NUL included) is never written
};

// The last row of a cut listing, "(1624 more members)" and five empty columns, every column
// ended by a TAB and the row by an LF. Without a "." in the name, and with nothing that reads
// as a wildcard or a switch. atLeast: more members may follow than were counted ("1624+").
std::string moreMembersRow(size_t count, bool atLeast = false);

// Writes the listing (LF-ended lines) into the buffer. complete is false when the lines are
// only the first part of the archive's listing (the archiver's output was longer than could be
// read): then a caller without wholeOnly always gets the marker row, and one with wholeOnly is
// told a size beyond the ceiling.
// Returns 0 when the listing was written (whole, or cut with the marker row); otherwise the
// bytes the whole listing needs, its NUL included, and the buffer holds the empty text (when
// it has room for a NUL at all).
size_t deliverListing(std::string_view listing, const ListingBuffer& buffer, bool complete = true);

} // namespace common
