// The arithmetic of printed listings and of the print preview: where a page's head and rows
// go, and which pages the preview shows.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tambor {

// a × b ÷ c rounded to the nearest integer (halves away from zero), as the system's
// multiply-divide does; 0 ÷ 0 and any division by 0 give -1.
int mulDiv(int a, int b, int c);

// Listing rows on one printed page: the page height in lines of height `lineHeight`, less the
// five lines of the page head. 0 or less means that nothing fits.
int listingRowsPerPage(int pageHeight, int lineHeight);

// The six column captions of the "|"-list (blanks kept, so that the hyphenated words can break
// in their narrow boxes); captions missing from the list are empty.
std::array<std::string, 6> listingCaptions(std::string_view list);

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Box&) const = default;
};

// The caption boxes of the page head for the column positions c0 to c6 and line height h:
// the first from (c0, h + 5) to (c1 - 5, 4h + 10), caption j from (c(j-1) + 5, h + 5) to
// (cj, 4h + 10).
std::array<Box, 6> listingCaptionBoxes(const std::array<int, 7>& columns, int lineHeight);

// The print preview's first page window in its client area: 15 pixels from the top-left
// corner, shaped like the paper (95 per cent of its aspect), filling the client's height or
// its width, whichever gives out first.
Box previewFirstPage(const Box& client, int pageWidth, int pageHeight);
// The second page window: 30 pixels right of the first, of the same size.
Box previewSecondPage(const Box& first);

// The pages the print preview shows. `from` and `to` are the printer settings' range (the
// first and the last page shown), `minPage` and `maxPage` the page count the view published.
// `second` is the page of the second window: absent in one-page mode, 0 for an empty page.
struct PreviewPages {
    int from = 1, to = 1, minPage = 1, maxPage = 1;
    bool twoPages = false;
    int second = 0;

    bool canGoBack() const { return from != 1; }
    bool canGoOn() const { return to != maxPage; }
    void previous();
    void next();
    void onePage();
    void showTwoPages();
    // "Page %d" or "Page %d - %d" as the string resource has it, filled in.
    std::string text(std::string_view onePageFormat, std::string_view twoPageFormat) const;
};

} // namespace tambor
