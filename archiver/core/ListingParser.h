#pragma once
// Listing parsers: turn the raw listing that a DOS archiver printed into the uniform listing,
// one line per member of six columns (name, size, compressed, ratio, date, time), each column
// followed by a TAB, each line by an LF, the whole text by a NUL.
#include <cstddef>
#include <string>

namespace kopra {

enum class ListingFormat {
    SixColumn, // RAR "-y l", LHA "-v", ARJ "-y l": first six words of each member line
    Pkunzip,   // PKUNZIP "-v"
    Pkxarc,    // PKXARC.COM "-v"
    Zoo,       // ZOO.EXE "v": date and time rebuilt, name without directory and generation
    Tar,       // TAR "-t -v -f": no rule lines, every line is a member
};

// The column slots of the four parsers that read a line word by word. A parser reads words into
// its slots in order until they are all filled or the raw text ends; slots it did not reach keep
// what an earlier line (or an earlier call) left there. The strings grow to fit a word, and
// keep their capacity, so a warm parse allocates nothing.
struct ListingSlots {
    std::string pkunzip[9]; // length, 2nd word, size, ratio, date, time, 7th, 8th word, name
    std::string pkxarc[8];  // name, length, 3rd word, size now, ratio, date, time, 8th word
    std::string zoo[8];     // length, ratio, size now, day, month name, year, time, name
    std::string tar[8];     // 1st word, 2nd word, size, month name, day, time, year, name
};

// The library's one set of slots. Like the rest of the library it serves one call at a time.
ListingSlots& sharedListingSlots();

// The uniform listing for the NUL-terminated raw text (null counts as empty), whole. Throws
// std::bad_alloc when it cannot be held.
std::string parseListing(ListingFormat format, const char* raw,
                         ListingSlots& slots = sharedListingSlots());

// Writes the uniform listing for the NUL-terminated raw text (null counts as empty) into out,
// which holds capacity bytes. A line that would not fit together with the final NUL is not
// written, and nothing after it is: the listing ends after the last whole line. Words are
// copied whole however long. Text that ends right after an LF has no line after it, so no
// member line is written for that place. With capacity 0 or a null out nothing is written.
// Returns 0, like every parser of the library; it does not throw.
int parseListing(ListingFormat format, const char* raw, char* out, size_t capacity,
                 ListingSlots& slots = sharedListingSlots());

} // namespace kopra
