/*
 * Draws the listing pages in the printer range onto a device context: for each page a title line,
 * the column captions, a rule, and the page's rows, each row drawn through the caller's drawer. It
 * also publishes the page count into the shared page fields, which a printout's hasPage may read.
 */
#include "ListingPages.h"

#include <cstdio>

#include "Application.h"
#include "Pagination.h"
#include "PrintLayout.h"
#include "resource.h"

namespace tambor {

namespace {

std::string resourceText(UINT id) {
    // At most 200 characters, as the string table's texts are meant to be.
    char text[201] = {};
    mdi::Application* app = mdi::Application::current();
    LoadStringA(app ? app->resourceModule() : GetModuleHandleA(nullptr), id, text, sizeof text);
    return text;
}

} // namespace

void paintListingPages(HDC dc, const RECT& page, mdi::Printer::Pages& pages,
                       const std::string& archiveTitle, long rowCount, const std::array<int, 7>& c,
                       HFONT font, const ListingRowDrawer& drawRow) {
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICA metrics;
    const int h = GetTextMetricsA(dc, &metrics) ? metrics.tmHeight + metrics.tmExternalLeading : 10;
    const int perPage = listingRowsPerPage(page.bottom - page.top, h);
    // When no row fits on a page, nothing is drawn and the page fields stay unchanged.
    if (perPage <= 0) {
        SelectObject(dc, previous);
        return;
    }
    const int count = pageCount(rowCount, perPage);
    pages.minPage = 1;
    pages.maxPage = count;
    // An unset range (-1) draws only page 1.
    const int first = pages.fromPage == -1 ? 1 : pages.fromPage;
    const int last = pages.toPage == -1 ? 1 : pages.toPage;

    const std::string titleFormat = resourceText(IDS_LISTING_TITLE);
    const auto captions = listingCaptions(resourceText(IDS_LISTING_HEADER));
    const auto boxes = listingCaptionBoxes(c, h);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    for (int p = first; p <= last; ++p) {
        // With 50 rows a page, page 3 draws rows 100 to 149, or fewer if the listing ends before
        // row 149.
        const long firstRow = long(p - 1) * perPage;
        char title[512] = {};
        std::snprintf(title, sizeof title, titleFormat.c_str(), archiveTitle.c_str(), p, count);
        TextOutA(dc, c[0], 0, title, lstrlenA(title));
        for (size_t j = 0; j < captions.size(); ++j) {
            RECT box{boxes[j].left, boxes[j].top, boxes[j].right, boxes[j].bottom};
            DrawTextA(dc, captions[j].c_str(), int(captions[j].size()), &box,
                      DT_WORDBREAK | DT_NOPREFIX | (j == 0 ? DT_LEFT : DT_CENTER));
        }
        // The rule lies 2 units above the first row band, which starts at 5 line heights.
        MoveToEx(dc, c[0], 5 * h - 2, nullptr);
        LineTo(dc, c[6], 5 * h - 2);
        for (int i = 0; i < perPage && firstRow + i < rowCount; ++i) {
            const RECT band{0, (i + 5) * h, 10000, (i + 6) * h};
            drawRow(dc, firstRow + i, band);
        }
    }
    SetBkMode(dc, oldMode);
    SelectObject(dc, previous);
}

} // namespace tambor
