// The viewer's reading of listings and its member files: rows and fields, row pictures, the
// names copies are written under, LZ expansion names, the Add Files choice, the progress bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileSelection.h"
#include "ListingRows.h"
#include "MemberFiles.h"
#include "ProgressBar.h"

using namespace tambor;

namespace {

// Lines split at '\n': an empty line between two rows stays as its own line, and a last line
// without '\n' is kept. A trailing '\n' adds no empty line, so "X\n" gives one line. The
// 292-character name stays within a single row.
TEST(ListingRows, LinesAreWholeAndEmptyOnesCount) {
    const std::string longName = std::string(280, 'd') + "\\PICTURE.GIF";
    const std::string text = "A.TXT\t1\t1\t0%\t01-01-94\t10:00\t\n\n" + longName +
                             "\t9\t9\t0%\t01-01-94\t10:00\t\r\nLAST\t2\t";
    std::vector<std::string_view> lines = listingLines(text);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(splitListingLine(lines[2])[kName], longName); // one row, not broken pieces
    EXPECT_EQ(splitListingLine(lines[2])[kTime], "10:00");  // CR not part of the last field
    EXPECT_EQ(lines[3], "LAST\t2\t");
    EXPECT_TRUE(listingLines("").empty());
    EXPECT_EQ(listingLines("X\n").size(), 1u);
}

// splitListingLine always yields six fields: missing ones are empty and anything past the sixth
// tab is dropped. Blanks and ';' inside a field are kept.
TEST(ListingRows, SixFieldsWhateverTheLine) {
    struct Case {
        const char* line;
        ListingFields fields;
    } const cases[] = {
        {"README.TXT\t1234\t567\t54%\t12-31-94\t23:59\t", //
         {"README.TXT", "1234", "567", "54%", "12-31-94", "23:59"}},
        {"", {}},                                       // empty line: all fields empty
        {"NAME", {"NAME", "", "", "", "", ""}},         // no tab at all
        {"NAME\t12\t", {"NAME", "12", "", "", "", ""}}, // short line
        {"N\t\t\t\t\t\t", {"N", "", "", "", "", ""}},   // empty columns of an added file
        {"N\t1\t2\t3\t4\t5\tEXTRA\tMORE\t", {"N", "1", "2", "3", "4", "5"}}, // extra tabs
        {"MY FILE;1.TXT\t1\t", {"MY FILE;1.TXT", "1", "", "", "", ""}},      // blanks kept
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitListingLine(c.line), c.fields) << c.line;
    // addedFileLine keeps only the part after the last '\\' and appends eight tabs. The row then
    // splits back into the name and five empty fields.
    const std::string added = addedFileLine("C:\\my files\\NEW.TXT");
    EXPECT_EQ(added, "NEW.TXT\t\t\t\t\t\t\t\t");
    EXPECT_EQ(splitListingLine(added)[kName], "NEW.TXT");
    EXPECT_EQ(addedFileLine("PLAIN"), "PLAIN\t\t\t\t\t\t\t\t");
}

// The extension is compared exactly as given. An unknown or lower-case extension gets the text
// icon, and only an empty one gets no icon.
TEST(ListingRows, IconFollowsTheTemplatesExtension) {
    EXPECT_EQ(rowIconFor("LZH"), kArchiveIcon);
    EXPECT_EQ(rowIconFor("BMP"), kPictureIcon);
    EXPECT_EQ(rowIconFor("HLP"), kProgramIcon);
    EXPECT_EQ(rowIconFor("TXT"), kTextIcon);
    EXPECT_EQ(rowIconFor("PAS"), kTextIcon);
    EXPECT_EQ(rowIconFor("lzh"), kTextIcon); // compared case-sensitively
    EXPECT_EQ(rowIconFor(""), kNoIcon);
}

// The copy is named by the part after the last '\\' or '/'. Refused: any ".." part, a drive or any
// ':', a leading or trailing separator, an empty or all-dot name, device names such as CON or NUL
// (even with an extension or inside a folder), '*' and tabs. COM10, '?' and "..hidden" pass.
TEST(MemberFiles, CopiesAreNamedByTheLastPartOrRefused) {
    struct Case {
        const char* member;
        const char* file; // null: refused
    } const cases[] = {
        {"README.TXT", "README.TXT"},
        {"docs\\guide\\INTRO.TXT", "INTRO.TXT"},
        {"docs/INTRO.TXT", "INTRO.TXT"},
        {"my file;1.txt", "my file;1.txt"},
        {"..\\..\\WIN.INI", nullptr},
        {"a\\..\\b.txt", nullptr},
        {"..", nullptr},
        {"C:\\AUTOEXEC.BAT", nullptr},
        {"C:x.txt", nullptr},
        {"x.txt:stream", nullptr},
        {"\\WINDOWS\\x.txt", nullptr},
        {"/etc/passwd", nullptr},
        {"dir\\", nullptr},
        {"", nullptr},
        {"...", nullptr},
        {"CON", nullptr},
        {"nul.txt", nullptr},
        {"dir\\COM1.LOG", nullptr},
        {"COM10", "COM10"},
        {"with?space.txt", "with?space.txt"},
        {"a*.txt", nullptr},
        {"tab\there", nullptr},
        {"..hidden", "..hidden"},
    };
    for (const Case& c : cases) {
        std::optional<std::string> file = memberFileName(c.member);
        if (c.file)
            EXPECT_EQ(file, std::string(c.file)) << c.member;
        else
            EXPECT_FALSE(file) << c.member;
    }
}

// The folder name has no dot, and memberFolderOwner reads back the owner number it was made from.
// Names of any other shape, such as a different prefix, a missing or non-digit part after '_', or
// an extension, give 0.
TEST(MemberFiles, FolderNamesCarryTheirOwner) {
    const std::string name = memberFolderName(0x1234, 7);
    EXPECT_EQ(name.find('.'), std::string::npos);
    EXPECT_EQ(memberFolderOwner(name), 0x1234u);
    for (const char* other : {"TMB", "TMB_1", "TMB12", "TMB12_", "TMBxy_1", "LZH12_3", "TMB1_2.x"})
        EXPECT_EQ(memberFolderOwner(other), 0u) << other;
}

// The trailing '_' is replaced by a known letter (TX_→TXT, HL_→HLP, WR_→WRI, keeping the case). An
// unknown extension becomes .TXT, and a name with none gets .TXT added. When the system already
// restored the letter, its name stands, and `never` fails the test if a unique name is requested
// in any of these cases.
TEST(MemberFiles, ExpandedNames) {
    const auto unique = [] { return std::string("C:\\T\\TMB1_2\\LZH3A.TMP"); };
    const auto never = []() -> std::string {
        ADD_FAILURE() << "no unique name needed";
        return {};
    };
    struct Case {
        const char *path, *expanded, *target;
    } const cases[] = {
        {"C:\\T\\TMB1_2\\README.TX_", "C:\\T\\TMB1_2\\README.TX", "C:\\T\\TMB1_2\\README.TXT"},
        {"C:\\T\\TMB1_2\\HELP.HL_", "C:\\T\\TMB1_2\\HELP.HL", "C:\\T\\TMB1_2\\HELP.HLP"},
        {"C:\\T\\TMB1_2\\NOTES.WR_", "C:\\T\\TMB1_2\\NOTES.WR", "C:\\T\\TMB1_2\\NOTES.WRI"},
        {"C:\\T\\TMB1_2\\notes.wr_", "C:\\T\\TMB1_2\\notes.wr", "C:\\T\\TMB1_2\\notes.wri"},
        {"C:\\T\\TMB1_2\\DATA.DA_", "C:\\T\\TMB1_2\\DATA.DA", "C:\\T\\TMB1_2\\DATA.TXT"},
        {"C:\\T\\TMB1_2\\NOEXT_", "C:\\T\\TMB1_2\\NOEXT", "C:\\T\\TMB1_2\\NOEXT.TXT"},
        // The letter was stored: the system's name stands.
        {"C:\\T\\TMB1_2\\CHANGES.TX_", "C:\\T\\TMB1_2\\CHANGES.TXT", "C:\\T\\TMB1_2\\CHANGES.TXT"},
        // A "." in a folder is not the extension's.
        {"C:\\T.D\\NOEXT_", "C:\\T.D\\NOEXT", "C:\\T.D\\NOEXT.TXT"},
    };
    // When the expanded name equals the member's own path, the unique name is used with the
    // member's extension. For example, LZH3A.TMP becomes LZH3A.TXT, and a member with no extension
    // takes the unique name unchanged.
    for (const Case& c : cases)
        EXPECT_EQ(expandedTarget(c.path, c.expanded, never), c.target) << c.path;
    // The system proposes the copy's own name: a new file that keeps the member's extension.
    EXPECT_EQ(expandedTarget("C:\\T\\TMB1_2\\SAME.TXT", "C:\\T\\TMB1_2\\SAME.TXT", unique),
              "C:\\T\\TMB1_2\\LZH3A.TXT");
    EXPECT_EQ(expandedTarget("C:\\T\\TMB1_2\\SAME", "C:\\T\\TMB1_2\\SAME", unique), unique());
}

// The lengths include the literal's own closing NUL, e.g. 14 characters plus "\0\0" plus 1 = 17,
// so the embedded NULs are kept. One entry is a whole path, while several are a folder followed by
// names joined with '\\' unless the folder already ends in one.
TEST(FileSelection, OnePathOrAFolderWithNames) {
    using Files = std::vector<std::string>;
    EXPECT_EQ(selectedFiles(std::string_view("C:\\a b\\one.txt\0\0", 17)),
              Files{"C:\\a b\\one.txt"});
    EXPECT_EQ(selectedFiles(std::string_view("C:\\my dir\0x y.txt\0z.txt\0\0", 26)),
              (Files{"C:\\my dir\\x y.txt", "C:\\my dir\\z.txt"}));
    EXPECT_EQ(selectedFiles(std::string_view("C:\\\0a.txt\0b.txt\0\0", 18)),
              (Files{"C:\\a.txt", "C:\\b.txt"})); // the root already ends with "\"
    EXPECT_TRUE(selectedFiles(std::string_view("\0\0", 2)).empty());
}

// The split is percent × width / 100, rounded half up and clamped to [0, width]. For example, 35
// of 10 gives 3.5→4, 33 gives 3.3→3, 1 of 49 gives 0.49→0 and 1 of 50 gives 0.5→1, while 150% and
// -5% clamp to 80 and 0.
TEST(ProgressBar, SplitRoundsAndStaysInside) {
    struct Case {
        long percent;
        int width, split;
    } const cases[] = {{0, 200, 0}, {50, 200, 100}, {100, 200, 200}, {33, 10, 3}, {35, 10, 4},
                       {1, 49, 0},  {1, 50, 1},     {150, 80, 80},   {-5, 80, 0}, {50, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(progressSplit(c.percent, c.width), c.split) << c.percent << " of " << c.width;
}

} // namespace
