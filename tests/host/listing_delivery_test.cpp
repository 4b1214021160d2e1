// How a uniform listing reaches a caller's buffer: whole, cut with the row that counts the
// missing members, or not at all with the size it needs.
#include "ListingDelivery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using common::deliverListing;
using common::ListingBuffer;

// n lines of 27 bytes each.
std::string listingOf(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        std::string name = std::to_string(100000 + i);
        s += "m" + name.substr(1) + "\t1\t1\t0%\t1-1-95\t1:00\t\n";
    }
    return s;
}

struct Delivered {
    size_t needed;
    std::string text;
};

// Delivers into a buffer of size bytes guarded by '#' bytes after it.
Delivered deliver(const std::string& listing, size_t size, bool wholeOnly, bool complete = true,
                  size_t ceiling = 1u << 26) {
    std::vector<char> out(size + 8, '#');
    size_t needed = deliverListing(listing, {out.data(), size, wholeOnly, ceiling}, complete);
    EXPECT_TRUE(
        std::all_of(out.begin() + std::ptrdiff_t(size), out.end(), [](char c) { return c == '#'; }))
        << "written past the buffer of " << size;
    if (size == 0) return {needed, {}};
    auto nul = std::find(out.begin(), out.begin() + std::ptrdiff_t(size), '\0');
    EXPECT_NE(nul, out.begin() + std::ptrdiff_t(size)) << "no NUL within " << size;
    return {needed, std::string(out.begin(), nul)};
}

TEST(ListingDelivery, MarkerRowNamesTheMissingMembers) {
    EXPECT_EQ(common::moreMembersRow(1624), "(1624 more members)\t\t\t\t\t\t\n");
    EXPECT_EQ(common::moreMembersRow(1), "(1 more member)\t\t\t\t\t\t\n");
    EXPECT_EQ(common::moreMembersRow(7, true), "(7+ more members)\t\t\t\t\t\t\n");
    EXPECT_EQ(common::moreMembersRow(0, true), "(more members)\t\t\t\t\t\t\n");
}

TEST(ListingDelivery, WholeOnlyReportsTheExactSizeAtTheBoundary) {
    const std::string listing = listingOf(10); // 270 bytes and the NUL
    struct {
        size_t size;
        size_t needed; // 0: written whole
    } cases[] = {
        {271, 0},              // exactly the listing and its NUL
        {270, 271},            // one byte short
        {1, 271},    {0, 271}, // a size query: nothing is written
        {100000, 0},
    };
    for (const auto& c : cases) {
        Delivered d = deliver(listing, c.size, true);
        EXPECT_EQ(d.needed, c.needed) << c.size;
        EXPECT_EQ(d.text, c.needed ? "" : listing) << c.size;
    }
    // The empty listing needs its NUL.
    EXPECT_EQ(deliver("", 1, true).needed, 0u);
    EXPECT_EQ(deliver("", 0, true).needed, 1u);
}

TEST(ListingDelivery, WholeOnlyNeverGoesPastTheCeiling) {
    const std::string listing = listingOf(10);
    // Fits the buffer, but not the ceiling: reported, not written.
    EXPECT_EQ(deliver(listing, 1000, true, true, 270).needed, 271u);
    EXPECT_EQ(deliver(listing, 1000, true, true, 271).needed, 0u);
    // Only the first part is known: the size reported is past the ceiling whatever it holds.
    Delivered part = deliver(listing, 1000, true, false, 500);
    EXPECT_EQ(part.needed, 501u);
    EXPECT_EQ(part.text, "");
}

TEST(ListingDelivery, CutListingEndsWithTheMarkerAndNoHalfLine) {
    const std::string listing = listingOf(100);
    const std::string line = listing.substr(0, 27);
    struct {
        size_t size;
        size_t lines;       // whole lines kept
        std::string marker; // last row
    } cases[] = {
        {2701, 100, ""},                                         // fits whole
        {2700, 99, "(1 more member)\t\t\t\t\t\t\n"},             // 22-byte marker after 99 lines
        {27 * 99 + 22 + 1, 99, "(1 more member)\t\t\t\t\t\t\n"}, // marker and NUL exactly
        {27 * 99 + 22, 98, "(2 more members)\t\t\t\t\t\t\n"},
        {24, 0, "(100 more members)\t\t\t\t\t\t\n"}, // 25-byte marker alone does not fit...
        {26, 0, "(100 more members)\t\t\t\t\t\t\n"},
        {10, 0, ""}, // ...nor here: the empty text
    };
    for (const auto& c : cases) {
        Delivered d = deliver(listing, c.size, false);
        EXPECT_EQ(d.needed, 0u);
        std::string expected = listing.substr(0, 27 * c.lines);
        if (c.size >= 27 * c.lines + c.marker.size() + 1) expected += c.marker;
        EXPECT_EQ(d.text, expected) << c.size;
    }
}

TEST(ListingDelivery, PartOfAListingAlwaysSaysMoreMayFollow) {
    const std::string listing = listingOf(3);
    EXPECT_EQ(deliver(listing, 1000, false, false).text, listing + "(more members)\t\t\t\t\t\t\n");
    EXPECT_EQ(deliver(listing, 60, false, false).text,
              listing.substr(0, 27) + "(2+ more members)\t\t\t\t\t\t\n");
}

} // namespace
