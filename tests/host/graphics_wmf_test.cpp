// Metafile files: telling placeable from plain files, the record checks before the system
// sees the data, the bounding box the window records give, and the placeable header.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "LittleEndianFields.h"
#include "Wmf.h"

namespace {

using namespace mrd::wmf;

// Metafile data: the 18-byte header, then records of (function, parameter words), then the
// end record unless `end` is false.
struct MetafileData {
    // Each pair is a record's function number and its parameter words; bytes() gives every record
    // a size of three header words plus its parameters.
    std::vector<std::pair<uint16_t, std::vector<uint16_t>>> records;
    bool end = true;
    uint16_t type = 1;
    // When this is 0 or more, it is written as the header's size in 16-bit words instead of the
    // real length, so the checks can see a wrong size.
    int64_t sizeWords = -1; // -1: the true size

    // Writes the 18-byte header with the type at offset 0, header size 9 at offset 2 and version
    // 0x300 at offset 4, then each record, then the end record. The 32-bit total size at offset 6
    // and the largest-record field at offset 12 are filled in once the length is known.
    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> out(18);
        common::storeLe16(&out[0], type);
        common::storeLe16(&out[2], 9);
        common::storeLe16(&out[4], 0x300);
        // A record is a 32-bit size in words, the function word, then the parameters. The
        // five-word polyline below takes 6 + 10 = 16 bytes and gets size 8.
        auto add = [&](uint16_t function, const std::vector<uint16_t>& params) {
            size_t at = out.size();
            out.resize(at + 6 + 2 * params.size());
            common::storeLe32(&out[at], uint32_t(3 + params.size()));
            common::storeLe16(&out[at + 4], function);
            for (size_t i = 0; i < params.size(); ++i)
                common::storeLe16(&out[at + 6 + 2 * i], params[i]);
        };
        for (auto& [f, p] : records)
            add(f, p);
        // The end record has function 0 and no parameters, so it is 6 bytes with size 3.
        if (end) add(0, {});
        // For the two-record data in the tests this is (18 + 16 + 10 + 6) / 2 = 25 words.
        common::storeLe32(&out[6], uint32_t(sizeWords >= 0 ? sizeWords : int64_t(out.size() / 2)));
        // The tests below expect checkMetafile to overwrite this field with the true largest
        // record size.
        common::storeLe32(&out[12], 1); // largest record: wrong on purpose
        return out;
    }
};

// Pads shorter data with zero bytes, or cuts longer data, to the placeable header's length, so
// metafileStart always gets a prefix of that fixed size.
std::optional<size_t> startOf(std::vector<uint8_t> bytes) {
    bytes.resize(kPlaceableHeaderSize);
    return metafileStart(std::span<const uint8_t, kPlaceableHeaderSize>(bytes.data(), 22));
}

// A placeable file's metafile starts after its 22-byte header. A plain header of type 1 or 2
// starts at 0, and anything else gives no start.
TEST(WmfFile, PlaceableOrPlainOrNeither) {
    std::vector<uint8_t> placeable(22);
    common::storeLe32(&placeable[0], kPlaceableKey);
    placeable[20] = 0x55; // wrong checksum: only the key counts
    EXPECT_EQ(startOf(placeable), 22u);
    MetafileData plain;
    EXPECT_EQ(startOf(plain.bytes()), 0u);
    plain.type = 2;
    EXPECT_EQ(startOf(plain.bytes()), 0u);
    plain.type = 3;
    EXPECT_EQ(startOf(plain.bytes()), std::nullopt);
    // Read as a metafile, this bitmap header's first word is neither 1 nor 2, and it lacks the
    // placeable key.
    std::vector<uint8_t> bmp = {'B', 'M', 0x36, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0, 40, 0, 0, 0};
    EXPECT_EQ(startOf(bmp), std::nullopt);
}

// checkMetafile returns how many bytes to pass on, and rewrites the size and largest-record fields
// of a good metafile in place.
TEST(WmfFile, RecordsMustStayInsideTheData) {
    MetafileData good;
    good.records = {{0x0325, {2, 0, 0, 10, 10}}, {0x020C, {100, 200}}};
    auto bytes = good.bytes();
    const size_t trueSize = bytes.size();
    bytes.insert(bytes.end(), {1, 2, 3, 4}); // trailing bytes are not passed on
    // trueSize is 50 here: the header, a 16-byte and a 10-byte record, and the end record.
    ASSERT_EQ(checkMetafile(bytes), trueSize);
    EXPECT_EQ(common::le32(&bytes[6]), trueSize / 2);
    EXPECT_EQ(common::le32(&bytes[12]), 8u); // the polyline's 3 + 5 words
    // A header size past the end (one writer counts the placeable header in) is set right.
    MetafileData longer = good;
    // This header claims 2000 bytes where only 50 exist. The check cuts it back to the real 25
    // words instead of rejecting it.
    longer.sizeWords = 1000;
    auto longerBytes = longer.bytes();
    ASSERT_EQ(checkMetafile(longerBytes), trueSize);
    EXPECT_EQ(common::le32(&longerBytes[6]), trueSize / 2);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    MetafileData noEnd = good;
    noEnd.end = false;
    cases.push_back({"no end record", noEnd.bytes()});
    MetafileData lying = good;
    // A count of 3 needs six coordinate words after it, but the record has only four.
    lying.records[0].second[0] = 3; // three points, two stored
    cases.push_back({"polyline with more points than it holds", lying.bytes()});
    MetafileData text;
    // The first parameter gives a length of 9, but only three words follow it in the record.
    text.records = {{0x0521, {9, 'a', 0, 0}}};
    cases.push_back({"text longer than its record", text.bytes()});
    MetafileData polys;
    // Two polygons with 1 and 5 points need 12 coordinate words, but only two follow the counts.
    polys.records = {{0x0538, {2, 1, 5, 0, 0}}};
    cases.push_back({"polygons with more points than stored", polys.bytes()});
    auto zero = good.bytes();
    // Offset 18 is the first record's 32-bit size, right after the header.
    common::storeLe32(&zero[18], 0);
    cases.push_back({"record of size 0", zero});
    auto huge = good.bytes();
    common::storeLe32(&huge[18], 0x7FFFFFFF);
    cases.push_back({"record past the end", huge});
    auto header = good.bytes();
    // Offset 2 holds the header size in words.
    common::storeLe16(&header[2], 8);
    cases.push_back({"header size not 9", header});
    auto shortened = good.bytes();
    // 17 bytes is one byte short of the 18-byte header.
    shortened.resize(17);
    cases.push_back({"shorter than the header", shortened});
    for (auto& c : cases)
        EXPECT_EQ(checkMetafile(c.bytes), std::nullopt) << c.what;
}

// followRecord takes the first parameter as y and the second as x. In the first case, origin (50,
// -100) gives left -100 and top 50, and extent (300, 400) adds width 400 and height 300, so right
// is 300 and bottom is 350. In the last case, right would be 30000 + 30000 and is cut to 32767.
TEST(WmfFile, BoundingBoxFromTheLastWindowRecords) {
    struct Rec {
        uint16_t function;
        int16_t a, b;
    };
    struct Case {
        const char* what;
        std::vector<Rec> records;
        Box box;
    } cases[] = {
        {"origin and extent",
         {{kSetWindowOrg, 50, -100}, {kSetWindowExt, 300, 400}},
         {-100, 50, 300, 350}},
        {"no window records", {{0x0213, 5, 5}}, {0, 0, 0, 0}},
        {"the last extent wins",
         {{kSetWindowExt, 10, 10}, {kSetWindowExt, 30, 40}},
         {0, 0, 40, 30}},
        {"an origin after the extent moves the box",
         {{kSetWindowExt, 30, 40}, {kSetWindowOrg, 5, 7}},
         {7, 5, 47, 35}},
        {"sides beyond 16 bits are cut",
         {{kSetWindowOrg, 0, 30000}, {kSetWindowExt, 1, 30000}},
         {30000, 0, 32767, 1}},
    };
    for (auto& c : cases) {
        // A default Box must be all zeros, as the case without window records expects.
        Box box;
        for (auto& r : c.records) {
            int16_t params[2] = {r.a, r.b};
            followRecord(box, r.function, params);
        }
        EXPECT_EQ((std::array{box.left, box.top, box.right, box.bottom}),
                  (std::array{c.box.left, c.box.top, c.box.right, c.box.bottom}))
            << c.what;
    }
}

// The box sides are stored as signed 16-bit words from offset 6 (left) to offset 12 (bottom). The
// word at offset 14 must be 254, and bytes 16 to 19 must be zero.
TEST(WmfFile, PlaceableHeaderFields) {
    auto h = placeableHeader({-100, 50, 300, 350});
    EXPECT_EQ(common::le32(&h[0]), kPlaceableKey);
    EXPECT_EQ(common::le16s(&h[6]), -100);
    EXPECT_EQ(common::le16s(&h[12]), 350);
    EXPECT_EQ(common::le16(&h[14]), 254);
    // The eleven words include the checksum at offset 20.
    uint16_t sum = 0;
    for (int i = 0; i < 22; i += 2)
        sum ^= common::le16(&h[i]);
    EXPECT_EQ(sum, 0); // the checksum makes the xor of all eleven words 0
    EXPECT_EQ(common::le32(&h[16]), 0u);
}

} // namespace
