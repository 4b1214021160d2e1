// Listing parsers: raw archiver listings in, uniform listing (six TAB-ended columns per line) out.
#include "ListingParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using kopra::ListingFormat;
using kopra::ListingSlots;
using kopra::parseListing;

// Fill byte for the guard area and for any unwritten part of the buffer. Any other value past the
// capacity means the parser wrote too far.
constexpr char kCanary = '\x7F';
// Room for every listing of these tests.
constexpr size_t kRoomy = 1 << 20;

// Parses into a buffer of exactly `capacity` bytes followed by a guard area, and checks that
// nothing was written past the capacity and that the text is NUL-terminated inside it.
std::string parse(ListingFormat format, const std::string& raw, ListingSlots& slots,
                  size_t capacity = kRoomy) {
    // The whole buffer starts as canary bytes, so the NUL that strnlen finds must have been
    // written by the parser.
    std::vector<char> buffer(capacity + 64, kCanary);
    // With a caller's buffer, parseListing is expected to return 0 every time.
    EXPECT_EQ(parseListing(format, raw.c_str(), buffer.data(), capacity, slots), 0);
    // Stops at the first changed byte so that one overrun reports once, not up to 64 times.
    for (size_t i = capacity; i < buffer.size(); ++i) {
        EXPECT_EQ(buffer[i], kCanary) << "written past the capacity at " << i;
        if (buffer[i] != kCanary) break;
    }
    // If no NUL was written inside the capacity, length equals the capacity and the next check
    // fails.
    size_t length = strnlen(buffer.data(), capacity);
    EXPECT_LT(length, capacity) << "no NUL inside the capacity";
    return std::string(buffer.data(), length);
}

// Each call gets its own slots, so values left over from an earlier parse cannot leak into this
// one.
std::string parse(ListingFormat format, const std::string& raw,
                  size_t capacity = kRoomy) {
    ListingSlots fresh;
    return parse(format, raw, fresh, capacity);
}

// Same text with CR LF line ends.
std::string crlf(const std::string& text) {
    // Puts a CR before every LF. The inputs contain LF only, so each line end becomes exactly CR
    // LF.
    std::string result;
    for (char c : text) {
        if (c == '\n') result += '\r';
        result += c;
    }
    return result;
}

struct Case {
    const char* what;
    std::string raw;
    std::string expected;
};

// Each case is parsed with fresh slots and the default roomy buffer.
void expectCases(ListingFormat format, const std::vector<Case>& cases) {
    for (const Case& c : cases)
        EXPECT_EQ(parse(format, c.raw), c.expected) << c.what;
}

// ---------------------------------------------------------------- all parsers

const ListingFormat kAllFormats[] = {ListingFormat::SixColumn, ListingFormat::Pkunzip,
                                     ListingFormat::Pkxarc, ListingFormat::Zoo, ListingFormat::Tar};

// A null listing still leaves a terminated empty text in the buffer.
TEST(ListingParser, EmptyAndMissingInputGiveEmptyText) {
    for (ListingFormat format : kAllFormats) {
        EXPECT_EQ(parse(format, ""), "");
        char out[8];
        std::memset(out, kCanary, sizeof out);
        parseListing(format, nullptr, out, sizeof out);
        EXPECT_EQ(out[0], '\0');
    }
}

// With capacity 0, not even a NUL may be written. With a null buffer, the call must still return
// 0.
TEST(ListingParser, ZeroCapacityOrNoBufferWritesNothing) {
    for (ListingFormat format : kAllFormats) {
        char out = kCanary;
        EXPECT_EQ(parseListing(format, "xA 1 2 3 4 5 6 7 8\n", &out, 0), 0);
        EXPECT_EQ(out, kCanary);
        EXPECT_EQ(parseListing(format, "xA 1 2 3 4 5 6 7 8\n", nullptr, 100), 0);
    }
}

// Text that every rule-line parser takes for a listing with two members: each line has enough
// words for every parser, the rule lines have dashes at columns 0 to 11.
const std::string kTwoMembers = "heading\n"
                                "------------ ------\n"
                                "A 1 2 3 4 5 6 7 8 9\n"
                                "B 1 2 3 4 5 6 7 8 9\n"
                                "------------ ------\n"
                                "total\n";

// Two member lines for the TAR parser, which has no rule lines.
const std::string kTwoTarMembers = "xm o 1 Jan 1 t 1995 A\r\nm o 1 Jan 1 t 1995 B\r\n";

// A line is written only if it and the NUL after it both fit. If the first output line is L bytes,
// capacity L gives the empty text and L + 1 gives that line. The full text needs its size plus 1.
TEST(ListingParser, CapacityCutsAtAWholeLine) {
    for (ListingFormat format : kAllFormats) {
        SCOPED_TRACE(int(format));
        // The TAR parser looks for no rule line, so it needs its own input to produce two members.
        const std::string& raw = format == ListingFormat::Tar ? kTwoTarMembers : kTwoMembers;
        const std::string full = parse(format, raw);
        ASSERT_EQ(std::count(full.begin(), full.end(), '\n'), 2);
        // firstLine is the first output line's length, including its LF.
        const size_t firstLine = full.find('\n') + 1;
        const std::string first = full.substr(0, firstLine);
        struct {
            size_t capacity;
            std::string expected;
        } cases[] = {
            {1, ""},
            {2, ""},
            {firstLine, ""},        // no room for the NUL after the line
            {firstLine + 1, first}, // one line and its NUL exactly
            {full.size(), first},
            {full.size() + 1, full},
        };
        for (const auto& c : cases)
            EXPECT_EQ(parse(format, raw, c.capacity), c.expected) << c.capacity;
    }
}

// Each output line here is far shorter than 100 bytes, so cutting at a whole line must land within
// 100 bytes of the capacity.
TEST(ListingParser, CapacityBoundsAHugeListing) {
    std::string raw = "------------\n";
    // The opening rule has 12 dashes and no closing rule follows, so every one of the 5000 lines
    // is read as a member.
    for (int i = 0; i < 5000; ++i)
        raw += "MEMBER" + std::to_string(i) + ".TXT 1 2 3 4 5 6 7 8\n";
    const size_t capacity = 4096;
    const std::string out = parse(ListingFormat::Pkxarc, raw, capacity);
    EXPECT_LT(out.size(), capacity);
    EXPECT_GT(out.size(), capacity - 100);
    EXPECT_EQ(out.back(), '\n');
    // Unbounded, every member comes out.
    ListingSlots slots;
    // This overload has no capacity. It returns the whole text as a string and uses the given
    // slots.
    const std::string whole = parseListing(ListingFormat::Pkxarc, raw.c_str(), slots);
    EXPECT_EQ(std::count(whole.begin(), whole.end(), '\n'), 5000);
    // The bounded text must be exactly the start of the unbounded one, not a different selection
    // of members.
    EXPECT_EQ(whole.compare(0, out.size(), out), 0);
}

// ---------------------------------------------------------------- six-column parser

const std::string kArjListing = "Archive DEMO.ARJ\n"
                                "Name           Size     Packed Ratio Date     Time     Attr\n"
                                "------------ ---------- ---------- ----- -------- -------- ----\n"
                                "README.TXT         1234        567 0.459 95-01-02 10:30:00 A--W\n"
                                "SRC\\MAIN.C        99999      12345 0.123 95-12-31 23:59:59 A---\n"
                                "------------ ---------- ---------- -----\n"
                                "     2 files      101233      12912 0.128\n";
// The first six words of each member line, each followed by a TAB. The attribute word and the
// total lines are left out.
const std::string kArjExpected = "README.TXT\t1234\t567\t0.459\t95-01-02\t10:30:00\t\n"
                                 "SRC\\MAIN.C\t99999\t12345\t0.123\t95-12-31\t23:59:59\t\n";

// Member lines are the ones between an opening rule of at least ten dashes and a closing rule
// whose dashes cover columns 2 to 11.
TEST(SixColumnParser, Lines) {
    // Trace of the case with six words and CR LF: CR and LF are not blanks, so the sixth word is
    // "5\r\nB". The search for the line end then skips the rest of B's line, and C is read
    // normally.
    expectCases(
        ListingFormat::SixColumn,
        {
            {"LF", kArjListing, kArjExpected},
            {"CR LF: words after the sixth are dropped with the CR", crlf(kArjListing),
             kArjExpected},
            {"no rule line", "README.TXT 1 2 3 4 5 6\n", ""},
            {"nine dashes are no rule", "---------\nA 1 2 3 4 5 6\n", ""},
            {"rule may start inside a line", "xx----------yy\nA 1 2 3 4 5 6 7\n",
             "A\t1\t2\t3\t4\t5\t\n"},
            {"rule at the very end", "----------", ""},
            {"no closing rule: up to the end", "----------\nA 1 2 3 4 5 6 7\nB 1 2 3 4 5 6 7",
             "A\t1\t2\t3\t4\t5\t\nB\t1\t2\t3\t4\t5\t\n"},
            {"no line after the last LF", "----------\nA 1 2 3 4 5 6 7\n", "A\t1\t2\t3\t4\t5\t\n"},
            {"closing rule: columns 2 to 11",
             "----------\nA 1 2 3 4 5 6 7\n  ----------\nB 1 2 3 4 5 6 7\n",
             "A\t1\t2\t3\t4\t5\t\n"},
            {"dashes from column 0 through 9 only are a member line", "----------\n----------\n",
             "----------\n\t\t\t\t\t\t\n"},
            {"blank runs and leading blanks", "----------\n   A    1  2 3 4  5     6 7\n",
             "A\t1\t2\t3\t4\t5\t\n"},
            {"TAB is part of a word", "----------\nA\tB 1 2 3 4 5 6\n", "A\tB\t1\t2\t3\t4\t5\t\n"},
            // Words end only at blanks, so a short line takes words from the next one and
            // the search for the line end then passes that whole line.
            {"short line borrows words", "----------\nA 1 2\nB 3 4 5 6 7\nC 1 2 3 4 5 6 7\n",
             "A\t1\t2\nB\t3\t4\t5\t\nC\t1\t2\t3\t4\t5\t\n"},
            {"six words then CR LF: the sixth runs into the next line",
             "----------\r\nA 1 2 3 4 5\r\nB 1 2 3 4 5 6 7\r\nC 1 2 3 4 5 6 7\r\n",
             "A\t1\t2\t3\t4\t5\r\nB\t\nC\t1\t2\t3\t4\t5\t\n"},
            {"text ends inside the words", "----------\nA 1", "A\t1\t\t\t\t\t\n"},
            {"long word kept whole", "----------\n" + std::string(300, 'N') + " 1 2 3 4 5 6\n",
             std::string(300, 'N') + "\t1\t2\t3\t4\t5\t\n"},
        });
}

// ---------------------------------------------------------------- PKUNZIP parser

const std::string kPkunzipListing =
    "Searching ZIP: DEMO.ZIP\n"
    " Length  Method   Size  Ratio   Date    Time    CRC-32  Attr  Name\n"
    " ------  ------   ----- -----   ----    ----   -------- ----  ----\n"
    "   1234  Deflated   567  55%  01-02-95  10:30  1a2b3c4d --w-  README.TXT\n"
    "     10  Stored      10   0%  12-31-94  23:59  0000abcd --w-  DIR/A.TXT\n"
    " ------          ------  ---                                  -------\n"
    "   1244             577  54%                                        2\n";

// Of the nine words, the name is the last, followed by words 0, 2, 3, 4 and 5 (length, size,
// ratio, date, time). The method, CRC and attributes are dropped. A word ends at a blank or CR,
// not at a lone LF.
TEST(PkunzipParser, Lines) {
    expectCases(
        ListingFormat::Pkunzip,
        {
            {"CR LF", crlf(kPkunzipListing),
             "README.TXT\t1234\t567\t55%\t01-02-95\t10:30\t\n"
             "DIR/A.TXT\t10\t10\t0%\t12-31-94\t23:59\t\n"},
            // The last word takes the LF and stops at the blanks of the next line, whose end is
            // then the next stop: the second member is lost.
            {"LF only", kPkunzipListing, "README.TXT\n\t1234\t567\t55%\t01-02-95\t10:30\t\n"},
            {"error text before the rule is skipped",
             "cannot open DEMO.ZIP\r\n ------\r\n 1 M 2 3% D T C A N\r\n ------\r\n",
             "N\t1\t2\t3%\tD\tT\t\n"},
            {"no rule line", " 1 M 2 3% D T C A N\r\n", ""},
            {"no closing rule, no line after the last LF", " ------\r\n 1 M 2 3% D T C A N\r\n",
             "N\t1\t2\t3%\tD\tT\t\n"},
            {"eight words: empty name",
             " ------\r\n 1234 Stored 1234 0% 01-02-95 10:30 1a2b3c4d --w-\r\n",
             "\t1234\t1234\t0%\t01-02-95\t10:30\t\n"},
            {"closing rule needs dashes at columns 1 to 6",
             " ------\r\n 1 M 2 3% D T C A N\r\n------\r\n 4 M 5 6% D T C A N\r\n -------\r\n",
             "N\t1\t2\t3%\tD\tT\t\n"
             "\t------\t\t\t\t\t\n"
             "N\t4\t5\t6%\tD\tT\t\n"},
            {"LF without CR does not end a word", " ------\r\n 1 M 2 3% D T C A N\nX\r\n",
             "N\nX\t1\t2\t3%\tD\tT\t\n"},
            {"long name kept whole",
             " ------\r\n 1 M 2 3% D T C A " + std::string(200, 'n') + "\r\n",
             std::string(200, 'n') + "\t1\t2\t3%\tD\tT\t\n"},
            {"blank line", " ------\r\n\r\n", "\t\t\t\t\t\t\n"},
        });
}

// Every word read goes into its own slot. When the text ends early, the slots not reached keep
// their last values. In the second line, "99" and "Stored" replace slots 0 and 1 only, so the name
// and the other columns come from README.TXT.
TEST(PkunzipParser, SlotsKeepValuesWhenTheTextEnds) {
    ListingSlots slots;
    // The text ends after the second line's first two words: the other slots still hold the
    // first line's words.
    EXPECT_EQ(parse(ListingFormat::Pkunzip,
                    " ------\r\n 1234 Deflated 567 55% 01-02-95 10:30 1a2b3c4d --w- README.TXT\r\n"
                    "   99 Stored",
                    slots),
              "README.TXT\t1234\t567\t55%\t01-02-95\t10:30\t\n"
              "README.TXT\t99\t567\t55%\t01-02-95\t10:30\t\n");
    // And into the next call.
    EXPECT_EQ(parse(ListingFormat::Pkunzip, " ------\r\n 7", slots),
              "README.TXT\t7\t567\t55%\t01-02-95\t10:30\t\n");
    // Trailing blanks: a word read begins before the end, so that slot becomes empty.
    EXPECT_EQ(parse(ListingFormat::Pkunzip, " ------\r\n 8 ", slots),
              "README.TXT\t8\t567\t55%\t01-02-95\t10:30\t\n");
    // The blank after "8" starts a read of slot 1 that hits the end, so that slot is emptied. The
    // output does not show it because slot 1 (the method) is not printed.
    EXPECT_EQ(slots.pkunzip[1], "");
}

// The buffer overload takes no slots and uses sharedListingSlots(), so state carries over between
// calls. The second call changes only the length; the name, size, ratio, date and time come from
// the first call.
TEST(PkunzipParser, LibraryUsesTheSharedSlots) {
    char out[256];
    parseListing(ListingFormat::Pkunzip, " ------\r\n 1 M 2 3% D T C A SHARED.TXT\r\n", out,
                 sizeof out);
    // Slot 8 holds the ninth word, the member name.
    EXPECT_EQ(kopra::sharedListingSlots().pkunzip[8], "SHARED.TXT");
    parseListing(ListingFormat::Pkunzip, " ------\r\n 5", out, sizeof out);
    EXPECT_STREQ(out, "SHARED.TXT\t5\t2\t3%\tD\tT\t\n");
}

// ---------------------------------------------------------------- PKXARC parser

TEST(PkxarcParser, Lines) {
    // The output takes words 0, 1, 3, 4, 5 and 6 (name, length, size now, SF, date, time). The
    // stowage and CRC words are dropped.
    const std::string listing =
        "Archive:  DEMO.ARC\n"
        "Name          Length  Stowage   Size now  SF   Date       Time    CRC\n"
        "------------  ------  --------  --------  ---  ---------  ------  ----\n"
        "README.TXT      1234  Crunched       567  55%  02-Jan-95  10:30a  1A2B\n"
        "B.TXT             10  Stored          10   0%  31-Dec-94  11:59p  0000\n"
        " ----         ------            --------  ---\n"
        "Total  2        1244                 577  54%\n";
    // The closing rule needs dashes at columns 1 to 4. At column 0, "------" in the second case is
    // read as a member line.
    expectCases(ListingFormat::Pkxarc,
                {
                    {"CR LF", crlf(listing),
                     "README.TXT\t1234\t567\t55%\t02-Jan-95\t10:30a\t\n"
                     "B.TXT\t10\t10\t0%\t31-Dec-94\t11:59p\t\n"},
                    {"closing rule: four dashes at columns 1 to 4",
                     "------\r\nA 1 S 2 3% D T C\r\n ----\r\nB 1 S 2 3% D T C\r\n",
                     "A\t1\t2\t3%\tD\tT\t\n"},
                    {"three dashes do not close", "------\r\nA 1 S 2 3% D T C\r\n ---\r\n",
                     "A\t1\t2\t3%\tD\tT\t\n"
                     "---\t\t\t\t\t\t\n"},
                    {"no rule line", "A 1 S 2 3% D T C\r\n", ""},
                });
}

// ---------------------------------------------------------------- ZOO parser

TEST(ZooParser, Lines) {
    // The date words "10 Nov 91" become "10.11.91", with the month matched by its first three
    // letters regardless of case. The time is cut at its last colon, so "17:49:06+1" gives "17:49"
    // and "10:00" gives "10". The name is cut at its last ';' and then loses any directory, so
    // "src/bar.c;2" gives "bar.c".
    const std::string listing = "Archive demo.zoo:\n"
                                "Length    CF  Size Now  Date      Time\n"
                                "--------  --- --------  --------- --------\n"
                                "    2345  58%      980  10 Nov 91 17:49:06+1   src/bar.c;2\n"
                                "     100   0%      100   5 Jan 95 01:02:03     readme\n"
                                "--------  --- --------  --------- --------\n"
                                "    2445  56%     1080     2 files\n";
    // Builds a listing of a six-dash opening rule and one member line, both ending in CR LF.
    auto line = [](const char* words) { return "------\r\n" + std::string(words) + "\r\n"; };
    expectCases(
        ListingFormat::Zoo,
        {
            {"CR LF", crlf(listing),
             "bar.c\t2345\t980\t58%\t10.11.91\t17:49\t\n"
             "readme\t100\t100\t0%\t5.01.95\t01:02\t\n"},
            {"month case ignored", line("1 2% 3 4 NOV 91 10:00 n"), "n\t1\t3\t2%\t4.11.91\t10\t\n"},
            {"month by first three letters", line("1 2% 3 4 december 91 10:00 n"),
             "n\t1\t3\t2%\t4.12.91\t10\t\n"},
            {"unknown month is 00", line("1 2% 3 4 Foo 91 10:00 n"),
             "n\t1\t3\t2%\t4.00.91\t10\t\n"},
            {"month name too short", line("1 2% 3 4 No 91 10:00 n"),
             "n\t1\t3\t2%\t4.00.91\t10\t\n"},
            {"time without colon kept", line("1 2% 3 4 Jan 91 1749 n"),
             "n\t1\t3\t2%\t4.01.91\t1749\t\n"},
            {"name: directory dropped", line("1 2% 3 4 Jan 91 1 a/b/c.txt"),
             "c.txt\t1\t3\t2%\t4.01.91\t1\t\n"},
            {"name: cut at the last ; first", line("1 2% 3 4 Jan 91 1 d/x;1;2"),
             "x;1\t1\t3\t2%\t4.01.91\t1\t\n"},
            {"name: a / after the ; goes with it", line("1 2% 3 4 Jan 91 1 a;b/c"),
             "a\t1\t3\t2%\t4.01.91\t1\t\n"},
            {"name ending in /", line("1 2% 3 4 Jan 91 1 dir/"), "\t1\t3\t2%\t4.01.91\t1\t\n"},
            {"closing rule at column 1", "------\r\n 1 2% 3 4 Jan 91 1 a\r\n -----\r\n",
             "a\t1\t3\t2%\t4.01.91\t1\t\n"},
            {"error before the rule", "zoo: cannot open\r\n" + line("1 2% 3 4 Jan 91 1 a"),
             "a\t1\t3\t2%\t4.01.91\t1\t\n"},
            {"no rule line", "1 2% 3 4 Jan 91 1 a\r\n", ""},
        });
}

// ---------------------------------------------------------------- TAR parser

TEST(TarParser, Lines) {
    // From the words permissions, owner, size, month, day, time, year and name, the size fills
    // both the length and packed columns, and the ratio is always "100.0". The date is
    // day.month.(year - 1900), so 1995 gives 95, and a year that does not parse counts as 0,
    // giving -1900. -99999999999 is held at -2147483648, which gives -2147485548.
    expectCases(
        ListingFormat::Tar,
        {
            // The first character of the text is stepped over like the LF of a later line.
            {"example", "-rw-r--r-- 0/0 1234 Jan 5 12:00 1995 A.TXT\r\n",
             "A.TXT\t1234\t1234\t100.0\t5.01.95\t12:00\t\n"},
            {"year 2001 gives 101", "-rw-r--r-- 0/0 1234 Jan 5 12:00 2001 A.TXT\r\n",
             "A.TXT\t1234\t1234\t100.0\t5.01.101\t12:00\t\n"},
            {"two lines: only the first loses a character",
             "-rw-r--r-- 0/0 1 Feb 28 01:00 1999 A\r\n-rw-r--r-- 0/0 2 Dec 31 23:59 2000 B\r\n",
             "A\t1\t1\t100.0\t28.02.99\t01:00\t\nB\t2\t2\t100.0\t31.12.100\t23:59\t\n"},
            {"LF-only line end goes into the name", "xm o 1 Jan 1 t 1995 A\n",
             "A\n\t1\t1\t100.0\t1.01.95\tt\t\n"},
            {"last line without line end", "xm o 1 Jan 1 t 1995 A",
             "A\t1\t1\t100.0\t1.01.95\tt\t\n"},
            {"unknown month is 00", "xm o 1 Sun 1 t 1995 A\r\n", "A\t1\t1\t100.0\t1.00.95\tt\t\n"},
            {"year without digits", "xm o 1 Jan 1 t year A\r\n",
             "A\t1\t1\t100.0\t1.01.-1900\tt\t\n"},
            {"year with sign and trailing text", "xm o 1 Jan 1 t +2000x A\r\n",
             "A\t1\t1\t100.0\t1.01.100\tt\t\n"},
            {"year before 1900", "xm o 1 Jan 1 t 1899 A\r\n", "A\t1\t1\t100.0\t1.01.-1\tt\t\n"},
            {"year out of range", "xm o 1 Jan 1 t -99999999999 A\r\n",
             "A\t1\t1\t100.0\t1.01.-2147485548\tt\t\n"},
            // An archiver message is read like any other line.
            {"error line becomes a member line", "tar: b.tar: Cannot open: No such file\r\n",
             "\tCannot\tCannot\t100.0\tNo.00.-1900\tsuch\t\n"},
            {"blank line", "xm o 1 Jan 1 t 1995 A\r\n\r\n",
             "A\t1\t1\t100.0\t1.01.95\tt\t\n\t\t\t100.0\t.00.-1900\t\t\n"},
            {"long name kept whole", "xm o 1 Jan 1 t 1995 " + std::string(100, 'n') + "\r\n",
             std::string(100, 'n') + "\t1\t1\t100.0\t1.01.95\tt\t\n"},
        });
}

// The second line ends after its size, so the month, day, time, year and name slots keep Mar, 9,
// t, 1995 and A from the first line.
TEST(TarParser, SlotsKeepValuesWhenTheTextEnds) {
    ListingSlots slots;
    EXPECT_EQ(parse(ListingFormat::Tar, "xm o 1 Mar 9 t 1995 A\r\nm o 2", slots),
              "A\t1\t1\t100.0\t9.03.95\tt\t\nA\t2\t2\t100.0\t9.03.95\tt\t\n");
}

} // namespace
