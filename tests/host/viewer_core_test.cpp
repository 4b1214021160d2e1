// The viewer's portable rules: which template a name gets, and the small start-up rules.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "FilterMatch.h"
#include "Pagination.h"
#include "StartupRules.h"
#include "TemplateRules.h"

using namespace tambor;

namespace {

// The eight filters in registration order, the two library ones as the libraries give them.
const std::vector<std::string> kFilters = {
    "*.ARJ;*.ZIP;*.LZH;*.TAR",                   // archives (KAGetExtensionString(0))
    "*.TXT;*.DOC",                               //
    "*.C;*.CPP;*.H;*.PAS",                       //
    "*.me;*.diz",                                // lower case in the table
    "*.BMP",                                     //
    "*.WMF;*.DXF;*.BMP;*.TIF;*.GIF;*.PCX;*.JPG", // ipGetImportExtensions(24)
    "*.HLP;*.WRI",                               //
    "*.*",                                       //
};

// One templateFor call per row. open, picture and associated are canned answers that the
// MatchQuestions callbacks below return for any path.
struct MatchCase {
    const char* name;
    const char* open; // a document open under this path, or null
    bool picture;     // the graphics library's answer
    bool associated;  // the shell's answer
    int expected;
};

// Template numbers expected for each name against kFilters in its given order, including
// compressed "_" extensions, the open-document check and the picture and association fallbacks.
TEST(TemplateMatching, Table) {
    const MatchCase cases[] = {
        {"C:\\A\\README", nullptr, false, false, kTextTemplate},      // no extension
        {"C:\\OLD.DIR\\README", nullptr, false, true, kTextTemplate}, // dot in the folder only
        {"C:\\A\\DEMO.ZIP", nullptr, false, false, kArchiveTemplate},
        {"c:\\a\\demo.lzh", nullptr, false, false, kArchiveTemplate}, // title is upper-cased
        {"README.TX_", nullptr, false, false, kTextTemplate},         // compressed text
        {"NOTES.tx_", nullptr, true, false, kBitmapTemplate},         // lower case: not expanded
        {"NOTES.tx_", nullptr, false, true, kHelpTemplate},           // ... association
        {"NOTES.tx_", nullptr, false, false, kTextTemplate},          // ... nothing
        {"HELP.HL_", nullptr, false, false, kHelpTemplate},           // HL_ -> HLP
        {"SETUP.WR_", nullptr, false, false, kHelpTemplate},          // WR_ -> WRI
        {"MAIN.PA_", nullptr, false, false, kSourceTemplate},         // PA_ -> PAS
        {"LOGO.BM_", nullptr, false, false, kBitmapTemplate},         // BM_ -> BMP
        {"DATA.X_", nullptr, false, false, kTextTemplate},            // unknown compressed
        {"FILE._", nullptr, false, false, kTextTemplate},             // extension "_" only
        {"MAIN.CPP", nullptr, false, false, kSourceTemplate},
        {"READ.ME", nullptr, false, false, kReadmeTemplate}, // lower-case filter
        {"FILE_ID.DIZ", nullptr, false, false, kReadmeTemplate},
        {"PHOTO.BMP", nullptr, true, false, kBitmapTemplate}, // Bitmap comes first
        {"PHOTO.GIF", nullptr, true, false, kPictureTemplate},
        {"PHOTO.DIB", nullptr, true, true, kBitmapTemplate}, // picture, no template
        {"SHEET.XLS", nullptr, false, true, kHelpTemplate},  // associated extension
        {"DATA.QQQ", nullptr, false, false, kTextTemplate},  // unknown extension
        {"MANUAL.HLP", nullptr, false, true, kHelpTemplate},
        {"C:\\A\\DEMO.ZIP", "C:\\A\\DEMO.ZIP", false, false, kNoTemplate},      // already open
        {"C:\\A\\DEMO.ZIP", "c:\\a\\demo.zip", false, false, kArchiveTemplate}, // exact only
        {"C:\\A\\X.QQQ", "C:\\A\\X.QQQ", true, true, kNoTemplate}, // open: no fallbacks
        {"README.TX_", "README.TXT", false, false, kNoTemplate},   // the expanded copy counts
    };
    // isOpen is true only for an exact, case-sensitive match with c.open and false when c.open is
    // null. That is why "c:\\a\\demo.zip" still gets the archive template while "C:\\A\\DEMO.ZIP"
    // is open.
    for (const auto& c : cases) {
        MatchQuestions ask;
        ask.isOpen = [&](const std::string& p) { return c.open && p == c.open; };
        ask.isPicture = [&](const std::string&) { return c.picture; };
        ask.hasAssociation = [&](const std::string&) { return c.associated; };
        EXPECT_EQ(templateFor(c.name, kFilters, ask), c.expected)
            << c.name << " open=" << (c.open ? c.open : "-") << " picture=" << c.picture
            << " associated=" << c.associated;
    }
}

// Filters are ';'-separated lists whose entries may carry blanks. "*.*" needs a dot in the name,
// and "?" stands for exactly one character. A list of empty entries fits nothing, while "**" fits
// even the empty name.
TEST(TemplateMatching, PatternsAndLists) {
    struct {
        const char* filter;
        const char* name;
        bool fits;
    } const cases[] = {
        {"*.*", "A.B", true},
        {"*.*", "NODOT", false},
        {"*.C", "X.CPP", false},
        {"*.C??", "X.CPP", true},
        {"?.C", "AB.C", false},
        {"A*B*C", "AXXBYYBC", true},
        {"*.TXT;*.DOC", "X.DOC", true},
        {" *.H ;", "X.H", true},
        {";;", "X", false},
        {"**", "", true},
        {"*A", "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(filterMatches(c.filter, c.name), c.fits) << c.filter << " / " << c.name;
}

// Quoting rules checked: a backslash-escaped quote is literal, and two backslashes before a quote
// give one backslash and close the quote. A doubled quote inside quotes is one literal quote, ""
// alone is an empty argument, and trailing blanks add no argument.
TEST(StartupRules, CommandLineSplitsAsTheCRuntime) {
    struct {
        const char* line;
        std::vector<std::string> args;
    } const cases[] = {
        {"tambor32.exe", {"tambor32.exe"}},
        {"\"C:\\Program Files\\tambor32.exe\" A.ZIP  B.LZH",
         {"C:\\Program Files\\tambor32.exe", "A.ZIP", "B.LZH"}},
        {"t \"C:\\My Files\\a b.zip\"\tx", {"t", "C:\\My Files\\a b.zip", "x"}},
        {"t C:\\dir\\ \"q\\\"uote\"", {"t", "C:\\dir\\", "q\"uote"}},
        {"t \"a\\\\\" b", {"t", "a\\", "b"}},
        {"t \"say \"\"hi\"\"\"", {"t", "say \"hi\""}},
        {"t \"\"", {"t", ""}},
        {"t   ", {"t"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitCommandLine(c.line), c.args) << c.line;
}

// The code is upper-cased into "TMB" + code + "32.DLL". English codes in any case give no library,
// and codes with '\\' or ':' are refused.
TEST(StartupRules, LanguageLibraryName) {
    EXPECT_EQ(languageLibraryName("DEU"), "TMBDEU32.DLL");
    EXPECT_EQ(languageLibraryName("deu"), "TMBDEU32.DLL");
    for (const char* english : {"ENU", "eng", "Enu"})
        EXPECT_EQ(languageLibraryName(english), "");
    EXPECT_EQ(languageLibraryName("ABCDEFGHIJ"), "TMBABCDEFGH32.DLL"); // 9-character buffer
    EXPECT_EQ(languageLibraryName("..\\X"), "");
    EXPECT_EQ(languageLibraryName("D:EU"), "");
}

// A device entry splits at its first two commas only, so "A,B,C,D" keeps "C,D" as the port.
// Missing parts are empty, and an empty entry gives nothing. Indicator labels drop the first '|'
// field and keep the next four, padding with empty labels: "ERW|UF" gives "UF" and three blanks.
TEST(StartupRules, DeviceEntryAndIndicators) {
    EXPECT_FALSE(splitDeviceEntry(""));
    EXPECT_EQ(splitDeviceEntry("PostScript File,winspool,Z:\\tmp\\out.ps"),
              (PrinterDevice{"PostScript File", "winspool", "Z:\\tmp\\out.ps"}));
    EXPECT_EQ(splitDeviceEntry("Laser"), (PrinterDevice{"Laser", "", ""}));
    EXPECT_EQ(splitDeviceEntry("A,B,C,D"), (PrinterDevice{"A", "B", "C,D"}));

    EXPECT_EQ(lockIndicatorLabels("EXT|CAPS|NUM|SCRL|OVR|REC"),
              (std::vector<std::string>{"CAPS", "NUM", "SCRL", "OVR"}));
    EXPECT_EQ(lockIndicatorLabels("ERW|UF"), (std::vector<std::string>{"UF", "", "", ""}));
}

} // namespace

// The page count rounds lines/perPage up but is never below 1. For example, 0 lines make 1 page,
// 51 of 50 make 2, 101 of 50 make 3, and 7 of 3 make 3.
TEST(Pagination, PagesAreTheOnesTheLinesFill) {
    struct Case {
        long lines;
        int perPage;
        int pages;
    } const cases[] = {
        {0, 50, 1},   {1, 50, 1}, {49, 50, 1}, {50, 50, 1}, {51, 50, 2},
        {100, 50, 2}, {101, 50, 3}, {130, 1, 130}, {7, 3, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pageCount(c.lines, c.perPage), c.pages) << c.lines << " lines, " << c.perPage;
}
