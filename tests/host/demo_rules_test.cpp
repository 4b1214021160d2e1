// The browser's layout and naming rules, without any window.
#include <gtest/gtest.h>

#include <string>

#include "DropList.h"
#include "ListingLine.h"
#include "ListingText.h"
#include "MemberFile.h"
#include "Pagination.h"
#include "WindowTitle.h"

using namespace quillet;

TEST(DemoColumns, PositionsAreHalfAverageWidthsRoundedLikeMulDiv) {
    const int table[] = {10, 50, 90, 120, 150, 170, 190};
    for (int width = 1; width <= 40; ++width) {
        auto x = columnPositions(width);
        for (int i = 0; i < 7; ++i) // MulDiv(t, width, 2): halves rounded up
            EXPECT_EQ(x[i], (table[i] * width + 1) / 2) << "width " << width << " edge " << i;
    }
    // An odd width rounds the half up: 5 x 7 = 35, 25 x 7 = 175 ...
    auto x = columnPositions(7);
    EXPECT_EQ(x[0], 35);
    EXPECT_EQ(x[6], 665);
}

TEST(DemoColumns, SplitAtTabsIntoAtMostSix) {
    struct Case {
        const char* line;
        std::vector<std::string> columns;
    } cases[] = {
        {"A.TXT\t12\t10\t83%\t01-02-95\t10:30\t",
         {"A.TXT", "12", "10", "83%", "01-02-95", "10:30"}},
        {"A\tB", {"A", "B"}},         // no closing TAB
        {"A\t\tC\t", {"A", "", "C"}}, // an empty column keeps its place
        {"1\t2\t3\t4\t5\t6\t7\t8\t", {"1", "2", "3", "4", "5", "6"}}, // beyond six: dropped
        {"", {}},
        {"NAME ONLY", {"NAME ONLY"}},
    };
    for (const Case& c : cases) {
        auto got = splitColumns(c.line);
        std::vector<std::string> columns(got.begin(), got.end());
        EXPECT_EQ(columns, c.columns) << c.line;
    }
}

TEST(DemoColumns, BoxesLeaveAPixelAboveAndBelowAndAlignFiguresRight) {
    auto x = columnPositions(6);
    ColumnBox name = columnBox(x, 0, 16);
    EXPECT_EQ(name.left, 30);
    EXPECT_EQ(name.right, 150);
    EXPECT_EQ(name.top, 1);
    EXPECT_EQ(name.bottom, 15);
    EXPECT_FALSE(name.alignRight);
    for (int n = 1; n < 6; ++n) {
        ColumnBox box = columnBox(x, n, 16);
        EXPECT_EQ(box.left, x[n]);
        EXPECT_EQ(box.right, x[n + 1]);
        EXPECT_TRUE(box.alignRight);
    }
}

TEST(DemoColumns, MemberPictureByExtension) {
    struct Case {
        const char* line;
        Picture picture;
    } cases[] = {
        {"INNER.ZIP\t1\t1\t", Picture::Archive},
        {"a.lzh\t", Picture::Archive}, // case does not matter
        {"X.ARJ\t", Picture::Archive},
        {"X.rar\t", Picture::Archive},
        {"X.TAR\t", Picture::Archive},
        {"X.ARC\t", Picture::Archive},
        {"X.ZOO\t", Picture::Archive},
        {"LOGO.BMP\t", Picture::Image},
        {"scan.pcx\t", Picture::Image},
        {"README.TXT\t", Picture::Text},
        {"hello.c\t", Picture::Text},
        {"HELLO.H\t", Picture::Text},
        {"UNIT.PAS\t", Picture::Text},
        {"PICTURE.GIF\t", Picture::Other},     // not in the table
        {"HELLO.CPP\t", Picture::Other},       // "C" must be the whole extension
        {"README\t12\t", Picture::None},       // no extension
        {"ODD.\t", Picture::None},             // an empty extension is none
        {"SRC.V2\\MAKEFILE\t", Picture::None}, // the "." lies in a directory
        {"src.v2/makefile\t", Picture::None},  // ZIP members use "/"
        {"DOCS.OLD\\NOTES.TXT\t", Picture::Text},
        {"A.B.ZIP\t", Picture::Archive}, // the last "." counts
        {"README.TXT", Picture::None},   // no TAB: no member, no picture
    };
    for (const Case& c : cases)
        EXPECT_EQ(memberPicture(c.line), c.picture) << c.line;
}

TEST(DemoColumns, MemberNameNeedsItsTab) {
    EXPECT_EQ(memberName("A.TXT\t1\t"), "A.TXT");
    EXPECT_EQ(memberName("\t1\t"), "");
    EXPECT_EQ(memberName("CUT-OFF-NAME"), ""); // a cut line is never acted on
}

TEST(DemoListing, LinesEndAtCrOrLfAndRunsAreSkipped) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"A\t\nB\t\n", {"A\t", "B\t"}},
        {"A\r\nB\r\n", {"A", "B"}},
        {"A\n\n\r\nB", {"A", "B"}}, // runs of line ends and a last line without one
        {"\n\nA\n", {"A"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::string buffer = c.text + '\0';
        EXPECT_EQ(listingLines(buffer.data(), buffer.size()), c.lines) << c.text;
    }
}

TEST(DemoListing, LongLineIsCutToTheLineBufferAndTheRestOfItDropped) {
    std::string text = std::string(2000, 'N') + "\t1\t\nNEXT\t2\t\n";
    auto lines = listingLines(text.c_str(), text.size() + 1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(kLineBuffer - 1, 'N'));
    EXPECT_EQ(lines[1], "NEXT\t2\t");
}

TEST(DemoListing, TextWithoutNulEndsAtTheBuffer) {
    char buffer[8] = {'A', '\t', '\n', 'B', '\t', '\n', 'C', 'D'}; // no NUL anywhere
    EXPECT_EQ(listingLines(buffer, sizeof buffer), (std::vector<std::string>{"A\t", "B\t", "CD"}));
}

TEST(DemoView, SecondBrowserOnlyForTheTestedArchiveExtensions) {
    struct Case {
        const char* path;
        bool browser;
    } cases[] = {
        {"C:\\TEMP\\INNER.ZIP", true},
        {"C:\\TEMP\\inner.lzh", true},
        {"C:\\TEMP\\X.ARC", true},
        {"C:\\TEMP\\X.ARJ", true},
        {"C:\\TEMP\\X.RAR", true},
        {"C:\\TEMP\\X.TAR", true},
        {"C:\\TEMP\\X.ZOO", false}, // ZOO is not among them
        {"C:\\TEMP\\README.TXT", false},
        {"C:\\TEMP\\README", false},
        {"C:\\TEMP\\A.B.ZIP", false},             // from the first "." on: ".B.ZIP"
        {"C:\\USERS\\J.DOE\\TEMP\\X.ZIP", false}, // a "." in the directory spoils the test
    };
    for (const Case& c : cases)
        EXPECT_EQ(opensInBrowser(c.path), c.browser) << c.path;
}

TEST(DemoView, ExtractedCopyLiesInTheDirectoryWithoutTheMembersPath) {
    EXPECT_EQ(extractedPath("C:\\TEMP", "README.TXT"), "C:\\TEMP\\README.TXT");
    EXPECT_EQ(extractedPath("C:\\TEMP", "docs/README.TXT"), "C:\\TEMP\\README.TXT");
    EXPECT_EQ(extractedPath("C:\\TEMP", "DOCS\\README"), "C:\\TEMP\\README");
}

// A console listing shows "with space.txt" as "with?space.txt": the copy is the one file the
// extraction made in the member's private folder, whatever the listing called it.
TEST(DemoView, ExtractedCopyIsTheOneFileInThePrivateFolder) {
    EXPECT_EQ(extractedPath("C:\\T\\qlt1", "dir/with?space.txt", {"with space.txt"}),
              "C:\\T\\qlt1\\with space.txt");
    EXPECT_EQ(extractedPath("C:\\T\\qlt1", "a?b.txt", {}), "C:\\T\\qlt1\\a?b.txt");
    EXPECT_EQ(extractedPath("C:\\T\\qlt1", "a.txt", {"a.txt", "b.txt"}), "C:\\T\\qlt1\\a.txt");
}

TEST(DemoView, ProgramsAndScriptsAreNeverRun) {
    struct Case {
        const char* name;
        bool program;
    } const cases[] = {
        {"README.TXT________________.exe", true},
        {"x.bat", true},
        {"X.CMD", true},
        {"setup.com", true},
        {"a.scr", true},
        {"b.pif", true},
        {"c.lnk", true},
        {"d.vbs", true},
        {"e.js", true},
        {"f.wsf", true},
        {"g.hta", true},
        {"h.ps1", true},
        {"i.exe. . ", true}, // Windows drops the trailing dots and blanks
        {"j.xyz", true},     // named by PATHEXT
        {"README.TXT", false},
        {"exe", false},
        {"a.exe.txt", false},
        {"noextension", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runsAsProgram(c.name, ".COM;.EXE;;.XYZ"), c.program) << c.name;
    EXPECT_EQ(privateFolderName(0x1a2b), "qlt00001a2b");
}

TEST(DemoView, LongNamesKeepTheirExtensionVisible) {
    auto widthOf = [](std::string_view t) { return static_cast<int>(t.size()) * 10; };
    struct Case {
        const char* name;
        int width;
        const char* shown;
    } const cases[] = {
        {"README.TXT", 100, "README.TXT"},
        {"README.TXT________________.exe", 200, "README.TXT___....exe"},
        {"README.TXT________________.exe", 70, "....exe"},
        {"README.TXT________________.exe", 40, "...e"},
        {"dir.d/averylongnamewithoutextension", 150, "dir.d/averyl..."},
        {"x", 0, "..."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fittedName(c.name, c.width, widthOf), c.shown) << c.name << " " << c.width;
}

TEST(DemoView, CommandLineQuotesProgramAndFile) {
    EXPECT_EQ(commandLine("C:\\Program Files\\quillet.exe", "C:\\My Temp\\X.ZIP"),
              "\"C:\\Program Files\\quillet.exe\" \"C:\\My Temp\\X.ZIP\"");
}

TEST(DemoTitle, NameInBracketsAndCutToTheTitleBufferKeepingTheFileName) {
    EXPECT_EQ(windowTitle("C:\\A\\SAMPLE.ZIP"), "QUILLET Demo Application [C:\\A\\SAMPLE.ZIP]");
    std::string fits(kTitleBuffer - 1 - 27, 'd'); // 27: "QUILLET Demo Application [" and "]"
    EXPECT_EQ(windowTitle(fits).size(), kTitleBuffer - 1);
    EXPECT_EQ(windowTitle(fits).find("..."), std::string::npos);

    std::string name = "C:\\" + std::string(190, 'd') + "\\LAST.ZIP";
    std::string title = windowTitle(name);
    EXPECT_EQ(title.size(), kTitleBuffer - 1);
    EXPECT_EQ(title.rfind("QUILLET Demo Application [...", 0), 0u) << title;
    EXPECT_EQ(title.substr(title.size() - 10), "\\LAST.ZIP]");
}

TEST(DemoTitle, CommandLineArchive) {
    EXPECT_EQ(commandLineArchive("C:\\A.ZIP"), "C:\\A.ZIP");
    EXPECT_EQ(commandLineArchive("  C:\\A.ZIP  "), "C:\\A.ZIP");
    EXPECT_EQ(commandLineArchive("\"C:\\My Files\\A.ZIP\""), "C:\\My Files\\A.ZIP");
    EXPECT_EQ(commandLineArchive(""), "");
    EXPECT_EQ(commandLineArchive("\""), "\"");
}

TEST(DemoDrop, NamesJoinedByBlanksQuotedWhereNeededAndTooLongOnesLeftOutWhole) {
    DropList names;
    EXPECT_TRUE(names.add("C:\\IN\\A.TXT"));
    EXPECT_FALSE(names.add("C:\\" + std::string(118, 'x'))); // 121 characters
    EXPECT_TRUE(names.add("C:\\" + std::string(117, 'y')));  // 120 characters
    EXPECT_TRUE(names.add("C:\\MY FILES\\B.TXT"));           // the library splits at blanks
    EXPECT_TRUE(names.add("C:\\IN\\C;D.TXT"));               // ... and at semicolons
    EXPECT_FALSE(names.add(""));
    EXPECT_EQ(names.files(), "C:\\IN\\A.TXT C:\\" + std::string(117, 'y') +
                                 " \"C:\\MY FILES\\B.TXT\" \"C:\\IN\\C;D.TXT\"");
    EXPECT_EQ(names.added(), 4);
    EXPECT_EQ(names.leftOut(), 2);
    EXPECT_EQ(names.firstLeftOut(), "C:\\" + std::string(118, 'x'));
}

TEST(DemoDrop, BlockNeverOverflows) {
    DropList names;
    std::string name = "C:\\" + std::string(117, 'z');
    int added = 0;
    for (int i = 0; i < 1000; ++i)
        added += names.add(name);
    EXPECT_EQ(added, 65535 / 121); // 120 characters and a blank (or the NUL) each
    EXPECT_LE(names.files().size() + 1, DropList::kBlockSize);
    EXPECT_EQ(names.leftOut(), 1000 - added);
    // A quoted name needs its two quotes in the block too.
    DropList quoted;
    std::string blank = "C:\\" + std::string(57, 'z') + " " + std::string(59, 'z');
    added = 0;
    for (int i = 0; i < 1000; ++i)
        added += quoted.add(blank);
    EXPECT_EQ(added, 65535 / 123);
    EXPECT_LE(quoted.files().size() + 1, DropList::kBlockSize);
}

TEST(DemoPrint, PaginationStartsPagesAndFiltersTheRange) {
    // Line height 10, page height 100: two lines a page, at 50 and 60 (the running position
    // 70 is below 100 - 4 x 10).
    auto lines = paginate(5, 10, 100, {});
    ASSERT_EQ(lines.size(), 5u);
    int expectPage[] = {1, 1, 2, 2, 3};
    int expectY[] = {50, 60, 50, 60, 50};
    for (int j = 0; j < 5; ++j) {
        EXPECT_EQ(lines[j].page, expectPage[j]) << j;
        EXPECT_EQ(lines[j].y, expectY[j]) << j;
        EXPECT_TRUE(lines[j].printed);
    }
    EXPECT_TRUE(lines[0].newPage);
    EXPECT_FALSE(lines[1].newPage);
    EXPECT_TRUE(lines[2].newPage);
    EXPECT_TRUE(lines[4].newPage);

    // Page range 2 to 2 of five pages.
    auto ranged = paginate(9, 10, 100, {2, 2});
    for (const auto& at : ranged)
        EXPECT_EQ(at.printed, at.page == 2) << at.page;
    EXPECT_EQ(ranged.back().page, 5);
    // From page 2 to the end.
    auto tail = paginate(9, 10, 100, {2, 0});
    for (const auto& at : tail)
        EXPECT_EQ(at.printed, at.page >= 2);
}

TEST(DemoPrint, RealisticPage) {
    // 300 dpi A4 (3358 rows) with a 42-unit line: lines from 210 while y <= 3358 - 168.
    auto lines = paginate(200, 42, 3358, {});
    int perPage = 0;
    while (perPage < 200 && lines[perPage].page == 1)
        ++perPage;
    EXPECT_EQ(perPage, 71); // 210 + 70 x 42 = 3150 is the last line's top
    EXPECT_EQ(lines[perPage - 1].y, 3150);
    EXPECT_EQ(lines.back().page, (200 + perPage - 1) / perPage);
}
