// The programs' raw listings, read back by the archiver library's own listing parsers, and the
// uniform listing the support libraries write.
#include "Listings.h"
#include "ListingParser.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace packers;

// The crc is fixed, so only the name, sizes, method and time differ between rows.
Member member(const std::string& name, uint64_t size, uint64_t packed, const std::string& method,
              LocalTime time) {
    Member m;
    m.name = name;
    m.size = size;
    m.packed = packed;
    m.method = method;
    m.crc = 0x1a2b3c4d;
    m.time = time;
    return m;
}

// Fields are year, month, day, hour, minute and second, as the expected rows show: k1995 prints as
// 01-02-95 10:30 in the Pkunzip layout.
const LocalTime k1995{1995, 1, 2, 10, 30, 15};
const LocalTime k2003{2003, 11, 5, 7, 8, 9};

std::vector<Member> members() {
    return {
        member("README.TXT", 1234, 567, "Deflated", k1995),
        member("my file.txt", 10, 10, "Stored", k2003),     // a blank
        member("x-----------y.txt", 0, 0, "Stored", k2003), // dashes where rules are looked for
        member("tab\tand\rcr", 5, 5, "Stored", k1995),      // control characters
        member("dir/sub/deep.bin", 100000, 99000, "Deflated", k2003),
    };
}

// Returns the parser's text with one line per member: name, size, packed, ratio, date and time,
// separated by tabs.
std::string parsed(kopra::ListingFormat format, const std::string& raw) {
    kopra::ListingSlots slots;
    return kopra::parseListing(format, raw.c_str(), slots);
}

// Each layout with the parser that reads it: blanks and control characters come back as '?',
// and a name full of dashes is never taken for a rule.
TEST(PackersListings, LayoutsParse) {
    // The ratio columns differ per layout. For README.TXT, 567/1234 is 0.4595, which prints as
    // 45.9% for Lha, 46% for Rar and 0.459 for Arj, while Pkunzip and Pkxarc show the saving, 1 -
    // 0.4595, as 54%. The dashed name gets one '?' at a position that depends on the layout.
    struct Case {
        Layout layout;
        kopra::ListingFormat parser;
        const char* archive;
        const char* expected;
    } const cases[] = {
        {Layout::Pkunzip, kopra::ListingFormat::Pkunzip, "C:\\ARC\\X--------Y.ZIP",
         "README.TXT\t1234\t567\t54%\t01-02-95\t10:30\t\n"
         "my?file.txt\t10\t10\t0%\t11-05-03\t07:08\t\n"
         "x-----------y.txt\t0\t0\t0%\t11-05-03\t07:08\t\n"
         "tab?and?cr\t5\t5\t0%\t01-02-95\t10:30\t\n"
         "dir/sub/deep.bin\t100000\t99000\t1%\t11-05-03\t07:08\t\n"},
        {Layout::Lha, kopra::ListingFormat::SixColumn, "A.LZH",
         "README.TXT\t1234\t567\t45.9%\t95-01-02\t10:30:15\t\n"
         "my?file.txt\t10\t10\t100.0%\t03-11-05\t07:08:09\t\n"
         "x-?---------y.txt\t0\t0\t100.0%\t03-11-05\t07:08:09\t\n"
         "tab?and?cr\t5\t5\t100.0%\t95-01-02\t10:30:15\t\n"
         "dir/sub/deep.bin\t100000\t99000\t99.0%\t03-11-05\t07:08:09\t\n"},
        {Layout::Rar, kopra::ListingFormat::SixColumn, "A.RAR",
         "README.TXT\t1234\t567\t46%\t02-01-95\t10:30\t\n"
         "my?file.txt\t10\t10\t100%\t05-11-03\t07:08\t\n"
         "x?----------y.txt\t0\t0\t0%\t05-11-03\t07:08\t\n"
         "tab?and?cr\t5\t5\t100%\t02-01-95\t10:30\t\n"
         "dir/sub/deep.bin\t100000\t99000\t99%\t05-11-03\t07:08\t\n"},
        {Layout::Arj, kopra::ListingFormat::SixColumn, "A.ARJ",
         "README.TXT\t1234\t567\t0.459\t95-01-02\t10:30:15\t\n"
         "my?file.txt\t10\t10\t1.000\t03-11-05\t07:08:09\t\n"
         "x-?---------y.txt\t0\t0\t0.000\t03-11-05\t07:08:09\t\n"
         "tab?and?cr\t5\t5\t1.000\t95-01-02\t10:30:15\t\n"
         "dir/sub/deep.bin\t100000\t99000\t0.990\t03-11-05\t07:08:09\t\n"},
        {Layout::Pkxarc, kopra::ListingFormat::Pkxarc, "A.ARC",
         "README.TXT\t1234\t567\t54%\t02-Jan-95\t10:30\t\n"
         "my?file.txt\t10\t10\t0%\t05-Nov-03\t07:08\t\n"
         "x?----------y.txt\t0\t0\t0%\t05-Nov-03\t07:08\t\n"
         "tab?and?cr\t5\t5\t0%\t02-Jan-95\t10:30\t\n"
         "dir/sub/deep.bin\t100000\t99000\t1%\t05-Nov-03\t07:08\t\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parsed(c.parser, consoleListing(c.layout, c.archive, members())), c.expected)
            << int(c.layout);
}

TEST(PackersListings, TarLayoutParses) {
    std::vector<Member> m = members();
    m[1].time = {2001, 1, 5, 12, 0, 0};
    // Tar rows repeat the size as packed with ratio 100.0. The year prints as years since 1900, so
    // the changed 2001 row shows 5.01.101.
    std::string raw = consoleListing(Layout::Tar, "A.TAR", m);
    EXPECT_EQ(parsed(kopra::ListingFormat::Tar, raw),
              "README.TXT\t1234\t1234\t100.0\t2.01.95\t10:30\t\n"
              "my?file.txt\t10\t10\t100.0\t5.01.101\t12:00\t\n"
              "x-----------y.txt\t0\t0\t100.0\t5.11.103\t07:08\t\n"
              "tab?and?cr\t5\t5\t100.0\t2.01.95\t10:30\t\n"
              "dir/sub/deep.bin\t100000\t100000\t100.0\t5.11.103\t07:08\t\n");
}

TEST(PackersListings, ZooLayoutParses) {
    std::string raw = consoleListing(Layout::Zoo, "A.ZOO", members());
    // The parser keeps the name after the last '/' and rebuilds the date.
    EXPECT_EQ(parsed(kopra::ListingFormat::Zoo, raw),
              "README.TXT\t1234\t567\t54%\t2.01.95\t10:30\t\n"
              "my?file.txt\t10\t10\t0%\t5.11.03\t07:08\t\n"
              "x-----------y.txt\t0\t0\t0%\t5.11.03\t07:08\t\n"
              "tab?and?cr\t5\t5\t0%\t2.01.95\t10:30\t\n"
              "deep.bin\t100000\t99000\t1%\t5.11.03\t07:08\t\n");
    // The support library writes the same.
    char out[400];
    std::vector<Member> m = members();
    // Erasing members 1 to 3 keeps README.TXT and dir/sub/deep.bin. The Zoo style writes only the
    // name after the last '/', and the Arc style writes the full path.
    m.erase(m.begin() + 1, m.begin() + 4);
    writeUniformListing(UniformStyle::Zoo, m, out, sizeof out);
    EXPECT_STREQ(out, "README.TXT\t1234\t567\t54%\t2.01.95\t10:30\t\n"
                      "deep.bin\t100000\t99000\t1%\t5.11.03\t07:08\t\n");
    writeUniformListing(UniformStyle::Arc, m, out, sizeof out);
    EXPECT_STREQ(out, "README.TXT\t1234\t567\t54%\t02-Jan-95\t10:30\t\n"
                      "dir/sub/deep.bin\t100000\t99000\t1%\t05-Nov-03\t07:08\t\n");
}

// Names that would end the listing early, or start it late, if printed as they are.
TEST(PackersListings, NoNameCanBreakALayout) {
    // Each of these names must still give exactly one parsed line, and LAST.TXT must come through
    // after them all.
    const std::vector<std::string> names = {
        "----------", "------------", "-a----------",           " leading", "trailing ", "--",
        "",           "a\nb",         "----------\n----------",
    };
    struct LayoutCase {
        Layout layout;
        kopra::ListingFormat parser;
    };
    const LayoutCase layouts[] = {{Layout::Pkunzip, kopra::ListingFormat::Pkunzip},
                                  {Layout::Lha, kopra::ListingFormat::SixColumn},
                                  {Layout::Rar, kopra::ListingFormat::SixColumn},
                                  {Layout::Arj, kopra::ListingFormat::SixColumn},
                                  {Layout::Tar, kopra::ListingFormat::Tar},
                                  {Layout::Pkxarc, kopra::ListingFormat::Pkxarc},
                                  {Layout::Zoo, kopra::ListingFormat::Zoo}};
    for (const LayoutCase& l : layouts) {
        std::vector<Member> list;
        for (const std::string& n : names)
            list.push_back(member(n, 7, 7, "Stored", k1995));
        list.push_back(member("LAST.TXT", 7, 7, "Stored", k1995));
        // The archive name is itself all dashes, so the header line is covered too.
        std::string out = parsed(l.parser, consoleListing(l.layout, "-----------", list));
        size_t lines = std::count(out.begin(), out.end(), '\n');
        EXPECT_EQ(lines, list.size()) << int(l.layout) << "\n" << out;
        EXPECT_NE(out.find("LAST.TXT\t7\t"), std::string::npos) << int(l.layout) << "\n" << out;
    }
    // An empty archive lists nothing.
    for (const LayoutCase& l : layouts)
        EXPECT_EQ(parsed(l.parser, consoleListing(l.layout, "E", {})), "") << int(l.layout);
}

TEST(PackersListings, UniformListingKeepsBlanksAndStaysWithinTheBuffer) {
    std::vector<Member> m = members();
    char out[400];
    // The Zip style keeps the blank in 'my file.txt' but still turns the tab and carriage return
    // into '?'.
    size_t n = writeUniformListing(UniformStyle::Zip, m, out, sizeof out);
    EXPECT_EQ(std::string(out, n), "README.TXT\t1234\t567\t54%\t01-02-95\t10:30\t\n"
                                   "my file.txt\t10\t10\t0%\t11-05-03\t07:08\t\n"
                                   "x-----------y.txt\t0\t0\t0%\t11-05-03\t07:08\t\n"
                                   "tab?and?cr\t5\t5\t0%\t01-02-95\t10:30\t\n"
                                   "dir/sub/deep.bin\t100000\t99000\t1%\t11-05-03\t07:08\t\n");
    n = writeUniformListing(UniformStyle::Lzh, m, out, sizeof out);
    // Only the first Lzh line is compared, over its own length.
    EXPECT_EQ(
        std::string(out, out + std::strlen("README.TXT\t1234\t567\t45.9%\t95-01-02\t10:30:15\t\n")),
        "README.TXT\t1234\t567\t45.9%\t95-01-02\t10:30:15\t\n");
    // Only whole lines fit; the text always ends with a NUL inside the buffer.
    for (size_t capacity : {size_t(1), size_t(44), size_t(45), size_t(80)}) {
        std::vector<char> small(capacity + 8, '#');
        n = writeUniformListing(UniformStyle::Zip, m, small.data(), capacity);
        EXPECT_LT(n, capacity);
        EXPECT_EQ(small[n], '\0');
        EXPECT_EQ(small[capacity], '#');
        EXPECT_TRUE(n == 0 || small[n - 1] == '\n');
    }
}

} // namespace
