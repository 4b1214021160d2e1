// Reading the uniform listing: one row per line, six tab-ended fields per row, and the small
// picture a row gets from the template its member name matches.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tambor {

// The fields of one listing line, in listing order.
enum ListingField { kName, kSize, kPacked, kRatio, kDate, kTime, kFieldCount };
using ListingFields = std::array<std::string, kFieldCount>;

// The lines of a listing text, whole however long, without their LF (and a CR before it).
// An empty line inside the text is a line of its own; the text after the last LF is a line
// only when it is not empty.
std::vector<std::string_view> listingLines(std::string_view text);

// The first six tab-separated fields of a line; fields missing at the end of a short line
// are empty, and what follows the sixth field's tab is ignored.
ListingFields splitListingLine(std::string_view line);

// The line shown for a file just added to an archive: its file name (after the last "\") and
// empty value columns.
std::string addedFileLine(std::string_view path);

// The row pictures, numbered as their bitmap resources.
enum RowIcon : int {
    kNoIcon = 0,
    kPictureIcon = 3401,
    kTextIcon = 3402,
    kArchiveIcon = 3403,
    kProgramIcon = 3404,
};

// The picture for a member whose template has `defaultExtension` (compared case-sensitively):
// archives, pictures and the associated program have their own, every other extension shows
// as text, and a template without one (or no template: empty) gets none.
RowIcon rowIconFor(std::string_view defaultExtension);

} // namespace tambor
