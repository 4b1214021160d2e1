// Packed DIB arithmetic and building.
#include "Dib.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "LittleEndianFields.h"

namespace {

using common::le16;
using common::le32;
using common::le32s;
using common::storeLe16;
using common::storeLe32;

using namespace mrd;

TEST(DibArithmetic, RowBytes) {
    struct Case {
        int64_t width;
        uint32_t bits;
        std::optional<uint32_t> bytes;
    } cases[] = {
        {1, 1, 4},          // one bit still takes a whole 4-byte row
        {32, 1, 4},         {33, 1, 8},
        {7, 4, 4},          {9, 4, 8},
        {3, 8, 4},          {5, 8, 8},
        {1, 24, 4},         {3, 24, 12},   {5, 24, 16},
        {0, 8, 0},          // an empty row is legal arithmetic
        {-1, 8, std::nullopt},
        {10, 0, std::nullopt},
        {0x7FFFFFFF, 32, std::nullopt}, // 8 GiB row: over the bound, no 32-bit wrap
        {0x7FFFFFFF, 24, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dibRowBytes(c.width, c.bits), c.bytes) << c.width << "x" << c.bits;
}

TEST(DibArithmetic, ImageBytesBounded) {
    EXPECT_EQ(dibImageBytes(3, 2, 24), 24u);
    EXPECT_EQ(dibImageBytes(3, -2, 24), 24u); // top-down pictures have as many rows
    // 65536 x 65536 x 24 bits wraps a 32-bit product to 0; it must be refused instead.
    EXPECT_EQ(dibImageBytes(65536, 65536, 24), std::nullopt);
    EXPECT_EQ(dibImageBytes(16384, 16384, 32), std::nullopt); // exactly 1 GiB
    EXPECT_EQ(dibImageBytes(1, INT32_MIN, 8), std::nullopt);
    EXPECT_EQ(dibImageBytes(8192, 8192, 8), 64u << 20);
}

TEST(DibArithmetic, ColourCountsAndTables) {
    struct Case {
        uint16_t bits;
        uint32_t clrUsed;
        uint32_t core, info;
    } cases[] = {
        {1, 0, 2, 2},   {4, 0, 16, 16},   {8, 0, 256, 256}, {24, 0, 0, 0},
        {16, 0, 0, 0},  {8, 17, 256, 17}, // clrUsed wins for the 40-byte header only
        {24, 12, 0, 12}, // a 24-bit picture may carry an optimisation table
    };
    for (const Case& c : cases) {
        DibHeader h;
        h.bitCount = c.bits;
        h.clrUsed = c.clrUsed;
        EXPECT_EQ(coreColourCount(c.bits), c.core);
        EXPECT_EQ(colourCount(h), c.info);
    }
    EXPECT_EQ(colourTableBytes(40, 256), 1024u);
    EXPECT_EQ(colourTableBytes(12, 256), 768u);
    EXPECT_EQ(colourTableBytes(40, 257), std::nullopt);
    EXPECT_EQ(colourTableBytes(16, 2), std::nullopt);
}

TEST(DibBuilder, PackedLayout) {
    auto dib = Dib::create(3, 2, 8, 0);
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->rowBytes(), 4u);
    EXPECT_EQ(dib->colours.size(), 256u);
    dib->colours[1] = {10, 20, 30, 0};
    dib->rowFromTop(0)[2] = 1; // top right pixel: last row in memory
    dib->header.xPelsPerMeter = 2835;
    std::vector<uint8_t> b = dib->packed();
    ASSERT_EQ(b.size(), 40u + 1024 + 8);
    EXPECT_EQ(le32(&b[0]), 40u);
    EXPECT_EQ(le32s(&b[4]), 3);
    EXPECT_EQ(le32s(&b[8]), 2);
    EXPECT_EQ(le16(&b[12]), 1);
    EXPECT_EQ(le16(&b[14]), 8);
    EXPECT_EQ(le32(&b[16]), 0u);
    EXPECT_EQ(le32(&b[20]), 8u);
    EXPECT_EQ(le32s(&b[24]), 2835);
    EXPECT_EQ(le32(&b[32]), 256u);
    EXPECT_EQ(b[44], 10); // entry 1: blue, green, red, 0
    EXPECT_EQ(b[45], 20);
    EXPECT_EQ(b[46], 30);
    EXPECT_EQ(b[47], 0);
    EXPECT_EQ(b[40 + 1024 + 4 + 2], 1);
    for (size_t i = 40 + 1024; i < b.size(); ++i)
        if (i != 40 + 1024 + 6) {
            EXPECT_EQ(b[i], 0) << i;
        }

    auto view = viewPackedDib(b);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->header.width, 3);
    EXPECT_EQ(view->colours, 256u);
    EXPECT_EQ(view->table.size(), 1024u);
    EXPECT_EQ(view->pixels.size(), 8u);
}

TEST(DibBuilder, RefusesWhatCannotBeBuilt) {
    EXPECT_FALSE(Dib::create(0, 1, 8, 0));
    EXPECT_FALSE(Dib::create(1, 0, 8, 0));
    EXPECT_FALSE(Dib::create(-5, 1, 8, 0));
    EXPECT_FALSE(Dib::create(1, 1, 2, 0));
    EXPECT_FALSE(Dib::create(1, 1, 8, 300));
    EXPECT_FALSE(Dib::create(65536, 65536, 24, 0));
    // The caller's own limit counts header and table too.
    EXPECT_FALSE(Dib::create(1024, 1024, 8, 0, 1 << 20));
    EXPECT_TRUE(Dib::create(1024, 1022, 8, 0, 1 << 20));
}

TEST(DibView, ChecksTheBlock) {
    std::vector<uint8_t> core(12 + 6 + 4);
    storeLe32(&core[0], 12);
    storeLe16(&core[4], 1);
    storeLe16(&core[6], 1);
    storeLe16(&core[8], 1);
    storeLe16(&core[10], 1);
    auto v = viewPackedDib(core);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->colours, 2u);
    EXPECT_EQ(v->tableBytes, 6u);
    EXPECT_EQ(v->pixels.size(), 4u);

    std::vector<uint8_t> info(40 + 100);
    storeLe32(&info[0], 40);
    storeLe16(&info[14], 8); // 256 entries need 1024 bytes: the block is too short
    EXPECT_FALSE(viewPackedDib(info));
    storeLe32(&info[32], 1000); // clrUsed beyond any table
    EXPECT_FALSE(viewPackedDib(info));
    storeLe32(&info[0], 20);
    EXPECT_FALSE(viewPackedDib(info));
    EXPECT_FALSE(viewPackedDib({}));
}

} // namespace
