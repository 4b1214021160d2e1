// A listing as printed pages: a head on every page (title "Listing of Archiv %s Page %d of
// %d", the six column captions word-wrapped in their boxes, a rule) and the rows below it, each
// drawn by the listing's own row drawing. The listing view's paint routine calls it while
// printing (see tamborApp::pagePrinter).
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <string>

#include "Printer.h"

namespace tambor {

// Draws listing row `row` into `band` on `dc` (the font already selected).
using ListingRowDrawer = std::function<void(HDC dc, long row, const RECT& band)>;

// Paints the pages from the settings' from page to their to page (-1 read as 1) of a listing
// of `rowCount` rows on the page `page` (logical units; its height is what is paginated), and
// publishes the page count in the settings first. `columns` are the seven column positions,
// `font` the listing's font, `archiveTitle` the archive document's title. Texts come from the
// program's resource module. A page too short for a row draws nothing.
void paintListingPages(HDC dc, const RECT& page, mdi::Printer::Pages& pages,
                       const std::string& archiveTitle, long rowCount,
                       const std::array<int, 7>& columns, HFONT font,
                       const ListingRowDrawer& drawRow);

} // namespace tambor
