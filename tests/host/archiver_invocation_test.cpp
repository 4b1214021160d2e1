// The archiver table, the row choice, member tokens, command lines, the extension text and the
// message texts, without any platform.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ArchiverTable.h"
#include "MessageText.h"

namespace kopra {
namespace {

// A file search that finds exactly the named files.
FileFound only(std::set<std::string> files) {
    // The set is captured by value, so the search stays valid after the caller's temporary set is
    // gone. A name is found only when spelled exactly as stored: "BOSKEN32.DLL" is found,
    // "bosken32.dll" is not.
    return [files](const std::string& name) { return files.count(name) > 0; };
}
// With nothing present, chooseRow still returns the program row for a type, as the empty-set cases
// below show. The switch-set and command-line tests rely on this when they dereference its result
// unchecked.
const FileFound kNothing = only({});
// Library file names carry the ".DLL" suffix the file search is asked for. Added to kAllPrograms,
// they make every row of the table available.
const std::set<std::string> kAllLibraries = {"BOSKEN32.DLL", "TIRVO32.DLL",  "MAFFEL32.DLL",
                                             "GORST32.DLL",  "NEPPIK32.DLL", "ULTRAM32.DLL",
                                             "FESKA32.DLL"};
// Program file names as they are searched for: table names without an extension gain ".EXE", and
// names already ending in ".COM" or ".EXE" keep it, as in the DefaultExtension cases.
const std::set<std::string> kAllPrograms = {"RAR.EXE",     "LHA.EXE",   "ARJ.EXE",
                                            "PKUNZIP.EXE", "PKZIP.EXE", "PKXARC.COM",
                                            "PKARC.COM",   "TAR.EXE",   "ZOO.EXE"};

// Set union for building present-file sets. The left operand is taken by value and receives the
// right one's elements, so duplicates collapse and neither argument is changed.
std::set<std::string> operator+(std::set<std::string> a, const std::set<std::string>& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// Pins the whole table, order included: library rows first, grouped by type, then program rows.
// The order also drives extensionString, which lists types where their first available row
// appears.
TEST(ArchiverTable, RowsInOrder) {
    // type, library, operation, program, switch set 1, switch set 2; a DOS program's listing
    // also names the parser that reads it
    struct Row {
        // An empty string marks an absent column: program rows have no library, and library rows
        // have no program or switches.
        const char *type, *library, *operation, *program, *set1, *set2;
        // Only the List rows of programs name a parser; every other row leaves it empty.
        std::optional<ListingFormat> parser;
    } const expected[] = {
        {"ARJ", "BOSKEN32", "List", "", "", "", {}},
        {"ARJ", "BOSKEN32", "Extract", "", "", "", {}},
        {"ARJ", "TIRVO32", "Append", "", "", "", {}},
        {"ZIP", "MAFFEL32", "List", "", "", "", {}},
        {"ZIP", "MAFFEL32", "Extract", "", "", "", {}},
        {"ZIP", "GORST32", "Append", "", "", "", {}},
        {"ZIP", "GORST32", "Delete", "", "", "", {}},
        {"LZH", "NEPPIK32", "List", "", "", "", {}},
        {"LZH", "NEPPIK32", "Extract", "", "", "", {}},
        {"LZH", "NEPPIK32", "Append", "", "", "", {}},
        {"LZH", "NEPPIK32", "Delete", "", "", "", {}},
        {"ZOO", "ULTRAM32", "List", "", "", "", {}},
        {"ZOO", "ULTRAM32", "Extract", "", "", "", {}},
        {"ZOO", "ULTRAM32", "Append", "", "", "", {}},
        {"ZOO", "ULTRAM32", "Delete", "", "", "", {}},
        {"ARC", "FESKA32", "List", "", "", "", {}},
        {"ARC", "FESKA32", "Extract", "", "", "", {}},
        {"ARC", "FESKA32", "Append", "", "", "", {}},
        {"ARC", "FESKA32", "Delete", "", "", "", {}},
        {"RAR", "", "List", "RAR", "-y l", "-y l", ListingFormat::SixColumn},
        {"RAR", "", "Extract", "RAR", "-y e", "-y x", {}},
        {"RAR", "", "Append", "RAR", "-y -ep a", "-y a", {}},
        {"RAR", "", "Delete", "RAR", "-y -ep d", "-y d", {}},
        {"LZH", "", "List", "LHA", "-v", "-v", ListingFormat::SixColumn},
        {"LZH", "", "Extract", "LHA", "-cm e", "-cm x", {}},
        {"LZH", "", "Append", "LHA", "a", "-x a", {}},
        {"LZH", "", "Delete", "LHA", "d", "d", {}},
        {"ARJ", "", "List", "ARJ", "-y l", "-y l", ListingFormat::SixColumn},
        {"ARJ", "", "Extract", "ARJ", "-y e", "-y x", {}},
        {"ARJ", "", "Append", "ARJ", "-y -e a", "-y a", {}},
        {"ARJ", "", "Delete", "ARJ", "-y -e d", "-y d", {}},
        {"ZIP", "", "List", "PKUNZIP", "-v", "-v", ListingFormat::Pkunzip},
        {"ZIP", "", "Extract", "PKUNZIP", "-o", "-d -o", {}},
        {"ZIP", "", "Append", "PKZIP", "", "-p", {}},
        {"ZIP", "", "Delete", "PKZIP", "-d", "-d", {}},
        {"ARC", "", "List", "PKXARC.COM", "-v", "-v", ListingFormat::Pkxarc},
        {"ARC", "", "Extract", "PKXARC.COM", "-e", "-x", {}},
        {"ARC", "", "Append", "PKARC.COM", "a", "-p a", {}},
        {"ARC", "", "Delete", "PKARC.COM", "d", "d", {}},
        {"TAR", "", "List", "TAR", "-t -v -f", "-t -v -f", ListingFormat::Tar},
        {"TAR", "", "Extract", "TAR", "-x -f", "-x -f", {}},
        {"TAR", "", "Append", "TAR", "-r -f", "-r -f", {}}, // appends; "-c" would recreate
        {"ZOO", "", "List", "ZOO.EXE", "v", "v", ListingFormat::Zoo},
        {"ZOO", "", "Extract", "ZOO.EXE", "eOS", "eOS/", {}},
        {"ZOO", "", "Append", "ZOO.EXE", "a-", "a+", {}},
        {"ZOO", "", "Delete", "ZOO.EXE", "d", "d", {}},
    };
    // The size is asserted first so the index loop never reads past either array.
    auto table = archiverTable();
    ASSERT_EQ(table.size(), std::size(expected));
    for (size_t i = 0; i < table.size(); ++i) {
        const ArchiverRow& row = table[i];
        const Row& want = expected[i];
        // The index appears in every failure message; for example, index 41 is the TAR Append row.
        SCOPED_TRACE(i);
        EXPECT_STREQ(row.type, want.type);
        EXPECT_STREQ(row.library, want.library);
        EXPECT_STREQ(row.operation, want.operation);
        EXPECT_STREQ(row.program, want.program);
        // switchesNoPaths holds set 1 and switchesPaths holds set 2; SwitchSets shows that
        // kNoPathsFlag selects set 1.
        EXPECT_STREQ(row.switchesNoPaths, want.set1);
        EXPECT_STREQ(row.switchesPaths, want.set2);
        // Both sides are optionals, so a row without a parser must match an empty expectation.
        EXPECT_EQ(row.parser, want.parser);
    }
}

// The chosen row is the library row when its library file is found and the library has that
// operation. Otherwise it is the type's program row, whether or not the program file is present.
TEST(ArchiverTable, RowChoicePrefersSupportLibraryThatIsFound) {
    struct Case {
        const char* type;
        const char* operation;
        std::set<std::string> present;
        const char* library; // expected row: its library, or its program when ""
        const char* program;
    } const cases[] = {
        {"ARJ", "List", {"BOSKEN32.DLL"}, "BOSKEN32", ""},
        {"ARJ", "List", {}, "", "ARJ"},
        {"ARJ", "Append", {"BOSKEN32.DLL"}, "", "ARJ"}, // ARJ appends through TIRVO32
        {"ARJ", "Append", {"TIRVO32.DLL"}, "TIRVO32", ""},
        {"ARJ", "Delete", kAllLibraries, "", "ARJ"}, // no support library deletes ARJ
        {"ZIP", "List", {"GORST32.DLL"}, "", "PKUNZIP"},
        {"ZIP", "Delete", {"GORST32.DLL"}, "GORST32", ""},
        {"zip", "extract", {"MAFFEL32.DLL"}, "MAFFEL32", ""}, // names compared ignoring case
        {"LZH", "Append", {}, "", "LHA"},
        {"ARC", "List", {}, "", "PKXARC.COM"},
        {"ARC", "Append", {}, "", "PKARC.COM"},
        {"RAR", "Extract", kAllLibraries, "", "RAR"},
        {"ZOO", "Delete", {"ULTRAM32.DLL"}, "ULTRAM32", ""},
    };
    for (const Case& c : cases) {
        const ArchiverRow* row = chooseRow(c.type, c.operation, only(c.present));
        ASSERT_NE(row, nullptr) << c.type << c.operation;
        EXPECT_STREQ(row->library, c.library) << c.type << c.operation;
        EXPECT_STREQ(row->program, c.program) << c.type << c.operation;
        // The row keeps the table's spelling of the operation, so the lower-case "extract" case
        // expects "Extract"; the other cases already use the table's spelling.
        EXPECT_STREQ(row->operation,
                     std::string(c.operation) == "extract" ? "Extract" : c.operation);
    }
}

// Everything is present here, so a null result comes only from the type and operation. TAR has no
// Delete row, an empty or shortened type such as "ZI" matches no row, and "Test" is not an
// operation in the table.
TEST(ArchiverTable, NoRow) {
    auto all = only(kAllLibraries + kAllPrograms);
    EXPECT_EQ(chooseRow("TAR", "Delete", all), nullptr);
    EXPECT_EQ(chooseRow("", "List", all), nullptr);
    EXPECT_EQ(chooseRow("ZIP", "Test", all), nullptr);
    EXPECT_EQ(chooseRow("ZI", "List", all), nullptr);
}

// The library file is the row's library plus ".DLL", and the entry point joins the row's type and
// operation: "ARJ" and "List" give "ARJList".
TEST(ArchiverTable, SupportLibraryNames) {
    const ArchiverRow* row = chooseRow("ARJ", "List", only({"BOSKEN32.DLL"}));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(supportLibraryFile(*row), "BOSKEN32.DLL");
    EXPECT_EQ(supportEntryPoint(*row), "ARJList");
    row = chooseRow("lzh", "DELETE", only({"NEPPIK32.DLL"}));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(supportEntryPoint(*row), "LZHDelete"); // the table's spelling, not the caller's
}

// The extension is added only when the last path component has no dot. "C:\\DIR.X\\RAR" still
// gains ".EXE" despite the dot in DIR.X, "TAR." already has a dot and is kept, and an empty name
// becomes ".EXE".
TEST(ArchiverTable, DefaultExtension) {
    struct Case {
        const char *name, *expected;
    } const cases[] = {
        {"RAR", "RAR.EXE"},
        {"PKXARC.COM", "PKXARC.COM"},
        {"ZOO.EXE", "ZOO.EXE"},
        {"C:\\DIR.X\\RAR", "C:\\DIR.X\\RAR.EXE"}, // only the last component counts
        {"C:\\DIR\\TAR.", "C:\\DIR\\TAR."},
        {"", ".EXE"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withDefaultExtension(c.name, "EXE"), c.expected);
}

// The lambda dereferences without a check because each type asked for here has a program row, and
// chooseRow returns that row even when nothing is found.
TEST(ArchiverTable, SwitchSets) {
    auto row = [](const char* type, const char* op) { return *chooseRow(type, op, kNothing); };
    EXPECT_STREQ(switchesFor(row("RAR", "Extract"), kNoPathsFlag), "-y e");
    EXPECT_STREQ(switchesFor(row("RAR", "Extract"), 0), "-y x");
    // Only the kNoPathsFlag bit decides: every other bit set, with that one cleared, still gives
    // set 2.
    EXPECT_STREQ(switchesFor(row("RAR", "Extract"), 0xFFFF & ~kNoPathsFlag), "-y x");
    // ZIP Append without paths has an empty set 1, returned as "" rather than as null.
    EXPECT_STREQ(switchesFor(row("ZIP", "Append"), kNoPathsFlag), "");
    EXPECT_STREQ(switchesFor(row("ZIP", "Append"), 0), "-p");
    EXPECT_STREQ(switchesFor(row("ZOO", "Extract"), 0), "eOS/");
    // List always takes set 1 (both sets are the same in this table, so ask a made-up row).
    ArchiverRow list{"XYZ", "", "list", "P", "one", "two", {}};
    EXPECT_STREQ(switchesFor(list, 0), "one");
    EXPECT_STREQ(switchesFor(list, kNoPathsFlag), "one");
}

TEST(ArchiverTable, MemberTokens) {
    using V = std::vector<std::string>;
    struct Case {
        const char* files;
        V tokens;
    } const cases[] = {
        {"A.TXT;B.TXT", {"A.TXT", "B.TXT"}},
        {"A.TXT B.TXT", {"A.TXT", "B.TXT"}},
        {"  ;;A.TXT ; ;B.TXT;; ", {"A.TXT", "B.TXT"}}, // runs of separators, at both ends
        {"*.*", {"*.*"}},
        {"", {}},
        {" ; ", {}},
        {"\"my file.txt\"", {"\"my file.txt\""}}, // quotes keep a blank in the name
        {"\"a;b.txt\" c.txt", {"\"a;b.txt\"", "c.txt"}},
        {"\"open ended", {"\"open ended\""}},     // an unclosed quote runs to the end
        {"\"\" a \" \"", {"\"\"", "a", "\" \""}}, // the empty name and a blank are names
        {"A\tB", {"\"A\tB\""}},                   // only blanks and semicolons separate
        // Windows quoting: backslashes count only before a quote.
        {R"(dir\x.txt "b\\" "q\"q" x\" \")",
         {R"(dir\x.txt)", R"(b\)", R"("q\"q")", R"("x\"")", R"("\"")"}},
        {R"("x\\\" -d -o \"")", {R"("x\\\" -d -o \"")"}}, // one name: x\" -d -o "
        // Names that an archiver could take for switches are named as paths.
        {"-f..\\other.tar /x a-b", {".\\-f..\\other.tar", ".\\/x", "a-b"}},
        {"\"-x y\"", {"\".\\-x y\""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(memberTokens(c.files), c.tokens) << c.files;
    // A null file string means every member, given as "*.*".
    EXPECT_EQ(memberTokens(nullptr), V{"*.*"});
}

// listCommandLine joins the program, the row's set 1 and the archive; memberCommandLine takes
// ready-made switches and a member token. The program and archive are quoted when they contain a
// blank.
TEST(ArchiverTable, CommandLines) {
    auto row = [](const char* type, const char* op) { return *chooseRow(type, op, kNothing); };
    EXPECT_EQ(listCommandLine("C:\\BIN\\ARJ.EXE", row("ARJ", "List"), "x.arj"),
              "C:\\BIN\\ARJ.EXE -y l x.arj");
    EXPECT_EQ(listCommandLine("C:\\BIN\\TAR.EXE", row("TAR", "List"), "..\\A.TAR"),
              "C:\\BIN\\TAR.EXE -t -v -f ..\\A.TAR");
    EXPECT_EQ(memberCommandLine("C:\\BIN\\RAR.EXE", "-y e", "C:\\W\\NAME.RAR", "A.TXT"),
              "C:\\BIN\\RAR.EXE -y e C:\\W\\NAME.RAR A.TXT");
    // ZIP append without paths: the empty switch set leaves two blanks in a row.
    const ArchiverRow& zipAppend = row("ZIP", "Append");
    // The switch set comes from switchesFor with the no-paths flag, so this line shows the empty
    // set 1 passing straight into the command line.
    EXPECT_EQ(memberCommandLine("C:\\BIN\\PKZIP.EXE", switchesFor(zipAppend, kNoPathsFlag),
                                "C:\\W\\A.ZIP", "*.*"),
              "C:\\BIN\\PKZIP.EXE  C:\\W\\A.ZIP *.*");
    // Paths with blanks are quoted so that the archiver sees one argument.
    EXPECT_EQ(memberCommandLine("C:\\Program Files\\PKZIP.EXE", "-d", "C:\\My Zips\\A.ZIP",
                                "\"b c.txt\""),
              "\"C:\\Program Files\\PKZIP.EXE\" -d \"C:\\My Zips\\A.ZIP\" \"b c.txt\"");
    EXPECT_EQ(listCommandLine("C:\\BIN\\RAR.EXE", row("RAR", "List"), "my archive.rar"),
              "C:\\BIN\\RAR.EXE -y l \"my archive.rar\"");
    // An argument that already comes in quotes is kept as it is, not quoted a second time.
    EXPECT_EQ(commandArgument("\"already quoted.zip\""), "\"already quoted.zip\"");
}

// Lists "*.TYPE" for each type with an available List row (false) or Append row (true), joined by
// ";". Unlike in chooseRow, a program row counts only when its program file is found.
TEST(ArchiverTable, ExtensionString) {
    struct Case {
        std::set<std::string> present;
        const char *list, *append;
    } const cases[] = {
        {kAllLibraries + kAllPrograms, "*.ARJ;*.ZIP;*.LZH;*.ZOO;*.ARC;*.RAR;*.TAR",
         "*.ARJ;*.ZIP;*.LZH;*.ZOO;*.ARC;*.RAR;*.TAR"},
        {{}, "", ""},
        {{"RAR.EXE", "LHA.EXE", "PKUNZIP.EXE"}, "*.RAR;*.LZH;*.ZIP", "*.RAR;*.LZH"},
        {kAllPrograms, "*.RAR;*.LZH;*.ARJ;*.ZIP;*.ARC;*.TAR;*.ZOO",
         "*.RAR;*.LZH;*.ARJ;*.ZIP;*.ARC;*.TAR;*.ZOO"},
        {kAllLibraries, "*.ARJ;*.ZIP;*.LZH;*.ZOO;*.ARC", "*.ARJ;*.ZIP;*.LZH;*.ZOO;*.ARC"},
        // A library that only lists, and one that only appends.
        {{"BOSKEN32.DLL", "GORST32.DLL"}, "*.ARJ", "*.ZIP"},
        // Both a library and the program for one type: listed once, at the library's place.
        {{"ZOO.EXE", "ULTRAM32.DLL", "TAR.EXE"}, "*.ZOO;*.TAR", "*.ZOO;*.TAR"},
        {{"PKXARC.COM"}, "*.ARC", ""},
        {{"PKARC.COM"}, "", "*.ARC"},
    };
    // Each present set is checked for both operations. A lone ARC list program gives "*.ARC" for
    // listing but nothing for appending, and a lone ARC append program gives the reverse.
    for (const Case& c : cases) {
        EXPECT_EQ(extensionString(false, only(c.present)), c.list);
        EXPECT_EQ(extensionString(true, only(c.present)), c.append);
    }
    // Never longer than the library's 120-byte area.
    EXPECT_LT(extensionString(false, [](const std::string&) { return true; }).size(), 120u);
}

// formatMessage fills %s, %d, %u and %i in order and turns %% into %. A missing argument, or one
// of the wrong kind, yields empty text, and other forms such as %x are copied unchanged. The
// result is the length written, without the NUL.
TEST(MessageText, Formatting) {
    struct Case {
        const char* pattern;
        std::vector<MessageArg> args;
        const char* expected;
    } const cases[] = {
        {"You will need the DOS-Packer %s to work with %s-type Archives.",
         {"RAR.EXE", "RAR"},
         "You will need the DOS-Packer RAR.EXE to work with RAR-type Archives."},
        {"CreateProcess reported Error %d. x", {267}, "CreateProcess reported Error 267. x"},
        {"Archiv File not found", {"C:\\A.ZIP"}, "Archiv File not found"}, // extra ignored
        {"%s and %s", {"one"}, "one and "},      // a missing argument shows nothing
        {"Error %d.", {"C:\\A.ZIP"}, "Error ."}, // so does one of the other kind
        {"%s!", {static_cast<const char*>(nullptr)}, "!"},
        {"100%% %u %i", {4000000000ul, -5}, "100% 4000000000 -5"},
        {"%x %5d %", {1, 2}, "%x %5d %"}, // unknown forms copied as they are
    };
    for (const Case& c : cases) {
        // The buffer is exactly the size formatMessage is told, so every expected text here must
        // fit within kMessageTextArea.
        char out[kMessageTextArea];
        size_t n = formatMessage(c.pattern, c.args, out, sizeof out);
        EXPECT_STREQ(out, c.expected) << c.pattern;
        EXPECT_EQ(n, std::string(c.expected).size());
    }
}

// A 400-character argument overflows the area, so the text is cut to kMessageTextArea - 1
// characters plus the NUL. The '#' fill beyond the stated size catches any write past the area.
TEST(MessageText, CutToTheArea) {
    std::string longName(400, 'N');
    const MessageArg args[] = {longName.c_str(), "RAR"};
    char out[kMessageTextArea + 8];
    std::memset(out, '#', sizeof out);
    size_t n = formatMessage("Packer %s for %s", args, out, kMessageTextArea);
    EXPECT_EQ(n, kMessageTextArea - 1);
    EXPECT_EQ(out[kMessageTextArea - 1], '\0');
    EXPECT_EQ(out[kMessageTextArea], '#'); // nothing written beyond the area
    EXPECT_EQ(std::string(out).substr(0, 7), "Packer ");

    // A one-byte area holds only the NUL, so the result is 0 and the byte becomes '\0'. A
    // zero-byte area also gives 0.
    char tiny[1] = {'#'};
    EXPECT_EQ(formatMessage("abc", {}, tiny, 1), 0u);
    EXPECT_EQ(tiny[0], '\0');
    EXPECT_EQ(formatMessage("abc", {}, tiny, 0), 0u);
}

// The fallback text for a missing resource string carries the string's number in decimal.
TEST(MessageText, MissingString) {
    EXPECT_EQ(missingStringText(9999), "Resource-String 9999 missing");
    EXPECT_EQ(missingStringText(2022), "Resource-String 2022 missing");
}

} // namespace
} // namespace kopra
