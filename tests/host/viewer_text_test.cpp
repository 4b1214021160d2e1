// The text view's and picture document's portable rules: the shown text, searching it, how
// printed text falls into pages, and the name a picture is imported under.
#include <gtest/gtest.h>

#include <string>

#include "ImportName.h"
#include "Pagination.h"
#include "ShownText.h"
#include "TextSearch.h"

using namespace tambor;

TEST(ShownText, ZeroEndsTheTextAndLineFeedsGetCarriageReturns) {
    struct Case {
        std::string bytes, shown;
    } const cases[] = {
        {"one\r\ntwo\r\n", "one\r\ntwo\r\n"},       // already CR LF
        {"one\ntwo\n", "one\r\ntwo\r\n"},           // from another system
        {"\n\r\n\n", "\r\n\r\n\r\n"},               // mixed, starting with a line end
        {std::string("MZ\x90\0\3\0", 6), "MZ\x90"}, // a program file: up to its first zero
        {std::string("\0text", 5), ""},             //
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shownText(c.bytes), c.shown) << c.bytes;
}

TEST(TextSearch, DirectionCaseAndWholeWords) {
    const std::string text = "Find the theme; THE end. x_the the";
    //                        0123456789012345678901234567890123
    struct Case {
        const char* what;
        long from;
        SearchOptions options;
        long found;
    } const cases[] = {
        {"the", 0, {}, 5},                      // the first one
        {"the", 6, {}, 9},                      // "theme" from inside the first
        {"the", 0, {true, true, false}, 5},     //
        {"THE", 0, {true, true, false}, 16},    // case matters
        {"the", 0, {true, false, true}, 5},     // whole words
        {"the", 6, {true, false, true}, 16},    // skips "theme"
        {"the", 17, {true, false, true}, 31},   // skips "x_the": "_" is a word character
        {"the", 34, {}, -1},                    // nothing after the end
        {"end", 34, {false, false, false}, 20}, // up: the last one before the position
        {"the", 9, {false, false, false}, 5},   // up: the match must end by the position
        {"the", 8, {false, false, false}, 5},   //
        {"the", 7, {false, false, false}, -1},  //
        {"", 0, {}, -1},                        // an empty search finds nothing
        {"a longer text than the text itself is here, surely", 0, {}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findText(text, c.what, c.from, c.options), c.found)
            << c.what << " from " << c.from << " down " << c.options.down;
    // Accented letters of code page 1252 in either case.
    EXPECT_EQ(findText("Gr\xDc\xdf"
                       "e",
                       "gr\xfc\xdf", 0, {}),
              0);
    EXPECT_EQ(findText("Gr\xDc\xdf"
                       "e",
                       "gr\xfc\xdf", 0, {true, true, false}),
              -1);
}

TEST(Pagination, LinesPerPageAndPagesOfPrintedText) {
    struct Case {
        int height, lineHeight;
        long lines, lastLineLength; // as the control reports them
        int perPage, pages;
    } const cases[] = {
        {1000, 20, 49, 5, 49, 1}, // 50 lines high, one for the margin
        {1000, 20, 50, 5, 49, 2}, //
        {1000, 20, 50, 0, 49, 1}, // 49 lines and the empty one after the last line end
        {1000, 20, 98, 3, 49, 2}, // exactly two pages: no empty third one
        {1000, 20, 1, 0, 49, 1},  // an empty text: one page
        {1010, 20, 1, 9, 50, 1},  // 50.5 lines round up
        {1009, 20, 1, 9, 49, 1},  // 50.45 round down
        {30, 20, 1, 9, 1, 1},     // 1.5 lines: one
        {29, 20, 1, 9, 0, 0},     // a line higher than the page less the margin: no page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.height) + "/" + std::to_string(c.lineHeight));
        const int perPage = linesPerPage(c.height, c.lineHeight);
        EXPECT_EQ(perPage, c.perPage);
        if (perPage > 0) {
            EXPECT_EQ(pageCount(printedLineCount(c.lines, c.lastLineLength), perPage), c.pages);
        }
    }
    EXPECT_EQ(linesPerPage(1000, 0), 0);
}

TEST(ImportName, FileThenTheNameThatTellsTheType) {
    struct Case {
        std::string file, title, parentTitle, name;
    } const cases[] = {
        {"C:\\TEMP\\CAT.GIF", "CAT.GIF in SAMPLE.ZIP", "SAMPLE.ZIP", "C:\\TEMP\\CAT.GIF;CAT.GIF"},
        {"C:\\TEMP\\MY CAT.GIF", "MY CAT.GIF in SAMPLE.ZIP", "SAMPLE.ZIP",
         "C:\\TEMP\\MY CAT.GIF;MY CAT.GIF"}, // a blank in the member's name
        {"C:\\TEMP\\A.PCX", "A.PCX in INNER.LZH in C:\\My Files\\OUTER.ZIP",
         "INNER.LZH in C:\\My Files\\OUTER.ZIP", "C:\\TEMP\\A.PCX;A.PCX"}, // nested archives
        {"C:\\My Pictures\\dog.bmp", "C:\\My Pictures\\dog.bmp", "",
         "C:\\My Pictures\\dog.bmp;C:\\My Pictures\\dog.bmp"}, // from disk
        {"C:\\" + std::string(70, 'd') + "\\x.gif", "C:\\" + std::string(70, 'd') + "\\x.gif", "",
         "C:\\" + std::string(70, 'd') + "\\x.gif"}, // too long for the pair: the file alone
    };
    for (const Case& c : cases)
        EXPECT_EQ(pictureImportName(c.file, c.title, c.parentTitle), c.name);
}
