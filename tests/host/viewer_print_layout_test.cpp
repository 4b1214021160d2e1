// Printed listings and the print preview: the page head's layout and the preview's pages.
#include <gtest/gtest.h>

#include "Pagination.h"
#include "PrintLayout.h"

using namespace tambor;

namespace {

TEST(PrintLayout, MulDivRoundsHalvesAwayFromZero) {
    EXPECT_EQ(mulDiv(7, 1, 2), 4);
    EXPECT_EQ(mulDiv(-7, 1, 2), -4);
    EXPECT_EQ(mulDiv(980, 1, 14), 70);
    EXPECT_EQ(mulDiv(986, 1, 14), 70); // 70.43
    EXPECT_EQ(mulDiv(2329, 96, 300), 745);
    EXPECT_EQ(mulDiv(5, 1, 0), -1);
}

TEST(PrintLayout, ListingPagesKeepFiveLinesForTheHead) {
    // 70 lines of the listing font: 65 rows a page; 130 rows fill two pages exactly, and no
    // third page with only its head follows.
    EXPECT_EQ(listingRowsPerPage(980, 14), 65);
    EXPECT_EQ(pageCount(130, listingRowsPerPage(980, 14)), 2);
    EXPECT_EQ(pageCount(131, listingRowsPerPage(980, 14)), 3);
    EXPECT_EQ(pageCount(0, listingRowsPerPage(980, 14)), 1);
    EXPECT_EQ(listingRowsPerPage(70, 14), 0); // only the head fits
    EXPECT_LT(listingRowsPerPage(30, 14), 1); // not even that
    EXPECT_EQ(listingRowsPerPage(980, 0), 0); // no metrics at all
}

TEST(PrintLayout, CaptionsSplitAtBarsMissingOnesEmpty) {
    using C = std::array<std::string, 6>;
    EXPECT_EQ(listingCaptions(
                  "File- name|Uncom- pressed Size|Com- pressed Size|ratio|File Date|File Time|"),
              (C{"File- name", "Uncom- pressed Size", "Com- pressed Size", "ratio", "File Date",
                 "File Time"}));
    EXPECT_EQ(listingCaptions("Name|Size"), (C{"Name", "Size", "", "", "", ""}));
    EXPECT_EQ(listingCaptions("a||c|d|e|f|g|h"), (C{"a", "", "c", "d", "e", "f"}));
    EXPECT_EQ(listingCaptions(""), C{});
}

TEST(PrintLayout, CaptionBoxesSitBetweenTheColumns) {
    const std::array<int, 7> columns{0, 200, 280, 360, 420, 500, 560};
    const auto boxes = listingCaptionBoxes(columns, 14);
    EXPECT_EQ(boxes[0], (Box{0, 19, 195, 66}));
    EXPECT_EQ(boxes[1], (Box{205, 19, 280, 66}));
    EXPECT_EQ(boxes[5], (Box{505, 19, 560, 66}));
}

TEST(PrintLayout, PreviewPageFollowsTheClientsShorterSide) {
    const Box wide{0, 0, 1024, 600}, tall{0, 0, 500, 900};
    // A4 at 300 dpi, portrait: the height gives out first in a wide client.
    const Box page = previewFirstPage(wide, 2329, 3358);
    EXPECT_EQ(page, (Box{15, 15, 15 + 570 * 65 / 100, 585}));
    EXPECT_EQ(previewSecondPage(page), (Box{page.right + 30, 15, page.right + 30 + 370, 585}));
    // In a tall client the width does.
    EXPECT_EQ(previewFirstPage(tall, 2329, 3358), (Box{15, 15, 485, 15 + 470 * 136 / 100}));
    // Landscape paper: the same ratio decides, so it too follows the wide client's height.
    EXPECT_EQ(previewFirstPage(wide, 3358, 2329), (Box{15, 15, 15 + 570 * 136 / 100, 585}));
}

struct Step {
    char action; // p previous, n next, 1 one page, 2 two pages
    int from, to, second;
    const char* text;
    bool back, on;
};

void run(PreviewPages pages, std::initializer_list<Step> steps) {
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("step " + std::to_string(++n) + " " + s.action);
        switch (s.action) {
        case 'p':
            pages.previous();
            break;
        case 'n':
            pages.next();
            break;
        case '1':
            pages.onePage();
            break;
        case '2':
            pages.showTwoPages();
            break;
        }
        EXPECT_EQ(pages.from, s.from);
        EXPECT_EQ(pages.to, s.to);
        EXPECT_EQ(pages.twoPages ? pages.second : -1, s.second);
        EXPECT_EQ(pages.text("Page %d", "Page %d - %d"), s.text);
        EXPECT_EQ(pages.canGoBack(), s.back);
        EXPECT_EQ(pages.canGoOn(), s.on);
    }
}

TEST(PreviewPages, OnePageDocumentShowsAnEmptySecondPage) {
    run({1, 1, 1, 1}, {{'2', 1, 1, 0, "Page 1", false, false},
                       {'n', 1, 1, 0, "Page 1", false, false},
                       {'1', 1, 1, -1, "Page 1", false, false}});
}

TEST(PreviewPages, TwoPagesOnTheLastPageShowTheLastTwo) {
    run({5, 5, 1, 5}, {{'2', 4, 5, 5, "Page 4 - 5", true, false},
                       {'p', 3, 4, 4, "Page 3 - 4", true, true},
                       {'p', 2, 3, 3, "Page 2 - 3", true, true},
                       {'p', 1, 2, 2, "Page 1 - 2", false, true},
                       {'p', 1, 2, 2, "Page 1 - 2", false, true},
                       {'1', 1, 1, -1, "Page 1", false, true},
                       {'n', 2, 2, -1, "Page 2", true, true},
                       {'2', 2, 3, 3, "Page 2 - 3", true, true},
                       {'n', 3, 4, 4, "Page 3 - 4", true, true},
                       {'n', 4, 5, 5, "Page 4 - 5", true, false},
                       {'n', 4, 5, 5, "Page 4 - 5", true, false}});
}

} // namespace
