// Grey conversion of packed DIBs.
#include "Gray.h"

#include <gtest/gtest.h>

#include <vector>

#include "LittleEndianFields.h"

namespace {

using common::le16;
using common::le32;
using common::storeLe16;
using common::storeLe32;

using namespace mrd;

// The expected values fit weights of 77, 151 and 28 for red, green and blue, summing to 256, with
// the product truncated: green 255 x 151 / 256 is 150.4, giving 150, and blue 255 x 28 / 256 is
// 27.9, giving 27.
TEST(Grey, Formula) {
    struct Case {
        uint8_t r, g, b, grey;
    } cases[] = {
        {255, 0, 0, 76},   // 255 x 77 / 256, truncated
        {0, 255, 0, 150},  {0, 0, 255, 27}, {255, 255, 255, 255}, {0, 0, 0, 0},
        {1, 1, 1, 1},      // the weights add up to 256: a grey stays itself
        {128, 128, 128, 128},
    };
    for (const Case& c : cases)
        EXPECT_EQ(greyOf(c.r, c.g, c.b), c.grey) << int(c.r) << "," << int(c.g) << "," << int(c.b);
}

// For 1, 4 and 8 bits only the colour table is greyed. Each quad is stored blue, green, red,
// reserved after the 40-byte header, so bytes 40 to 42 are entry 0 (red, 76 each) and byte 44 is
// the blue byte of entry 1 (blue, 27).
TEST(Grey, PaletteDibsKeepTheirPixels) {
    for (uint16_t bits : {1, 4, 8}) {
        auto dib = Dib::create(5, 3, bits, 0);
        ASSERT_TRUE(dib);
        dib->colours[0] = {0, 0, 255, 0}; // red
        dib->colours[1] = {255, 0, 0, 0}; // blue
        for (size_t i = 0; i < dib->pixels.size(); ++i) dib->pixels[i] = uint8_t(i * 37);
        std::vector<uint8_t> block = dib->packed();
        const std::vector<uint8_t> before = block;
        ASSERT_EQ(greyKind(block), GreyKind::TableInPlace) << bits;
        greyTableInPlace(block);
        EXPECT_EQ(block[40], 76);
        EXPECT_EQ(block[41], 76);
        EXPECT_EQ(block[42], 76);
        EXPECT_EQ(block[44], 27);
        // The pixels begin after the header and however many quads Dib::create gave the table, so
        // the comparison covers exactly the bytes that must stay unchanged.
        size_t pixelStart = 40 + 4 * dib->colours.size();
        EXPECT_TRUE(std::equal(block.begin() + pixelStart, block.end(),
                               before.begin() + pixelStart)) << bits;
        EXPECT_TRUE(std::equal(block.begin(), block.begin() + 40, before.begin())) << bits;
    }
}

TEST(Grey, TwentyFourBitsBecomeAGreyRamp) {
    auto dib = Dib::create(3, 2, 24, 0);
    ASSERT_TRUE(dib);
    dib->header.xPelsPerMeter = 1234;
    // A 24-bit row holds blue, green, red per pixel: byte 2 is pixel 0's red, byte 3 is pixel 1's
    // blue and byte 7 is pixel 2's green.
    uint8_t* top = dib->rowFromTop(0);
    top[2] = 255;                  // red
    top[3] = 255;                  // blue
    top[7] = 255;                  // green
    dib->rowFromTop(1)[0] = 200;  // blue 200 -> 21
    std::vector<uint8_t> block = dib->packed();
    ASSERT_EQ(greyKind(block), GreyKind::NewDib);
    auto size = greyDibSize(block);
    // 1064 is the 40-byte header plus 256 quads; each output row of 3 one-byte pixels is padded to
    // 4, and there are 2 rows.
    ASSERT_EQ(size, 1064u + 4 * 2);
    // Filling with 0xCC shows whether greyDib writes the row padding itself: the zeros at
    // positions 3 and 7 below are that padding.
    std::vector<uint8_t> grey(*size, 0xCC);
    greyDib(block, grey.data());
    EXPECT_EQ(le16(&grey[14]), 8);
    EXPECT_EQ(le32(&grey[20]), 8u); // the size of the new pixels
    EXPECT_EQ(le32(&grey[24]), 1234u);
    EXPECT_EQ(le32(&grey[32]), 256u);
    EXPECT_EQ(le32(&grey[36]), 256u);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(grey[40 + 4 * i], i);
        EXPECT_EQ(grey[43 + 4 * i], 0);
    }
    const uint8_t* px = &grey[1064];
    // Rows are stored bottom first, so the lower row (blue 200 becoming 21) comes before the top
    // row of red, blue, green.
    EXPECT_EQ(std::vector<uint8_t>(px, px + 8), (std::vector<uint8_t>{21, 0, 0, 0, 76, 27, 150, 0}));
}

TEST(Grey, WiderThanSixteenBitRowArithmetic) {
    // 21,846 x 3 bytes is 65,538: past what a 16-bit row size holds.
    const int32_t width = 30000;
    // Each 24-bit row is 90,000 bytes, and row(1) is the top one because row indices count from
    // the bottom; grey rows of 30,000 bytes need no padding, hence 1064 plus 2 x 30,000.
    auto dib = Dib::create(width, 2, 24, 0);
    ASSERT_TRUE(dib);
    for (int32_t x = 0; x < width; ++x) dib->row(1)[3 * x + 2] = 255; // top row red
    dib->row(0)[3 * (width - 1)] = 255;                              // last pixel blue
    std::vector<uint8_t> block = dib->packed();
    auto size = greyDibSize(block);
    ASSERT_EQ(size, 1064u + 2 * 30000);
    std::vector<uint8_t> grey(*size);
    greyDib(block, grey.data());
    const uint8_t* bottom = &grey[1064];
    const uint8_t* top = bottom + 30000;
    EXPECT_EQ(bottom[width - 1], 27);
    EXPECT_EQ(bottom[0], 0);
    EXPECT_EQ(top[0], 76);
    EXPECT_EQ(top[width - 1], 76);
}

TEST(Grey, Refused) {
    auto dib = Dib::create(2, 2, 24, 0);
    std::vector<uint8_t> good = dib->packed();
    struct Case {
        const char* what;
        std::vector<uint8_t> block;
    };
    auto with = [&](auto change) {
        std::vector<uint8_t> b = good;
        change(b);
        return b;
    };
    // Each case spoils one part of a valid 2 x 2 24-bit block: compression at offset 16, header
    // size at 0 (12 is the core header's), bit count at 14, height at 8, or the block's length.
    Case cases[] = {
        {"compressed", with([](auto& b) { storeLe32(&b[16], 1); })},
        {"core header", with([](auto& b) { storeLe32(&b[0], 12); })},
        {"16 bits", with([](auto& b) { storeLe16(&b[14], 16); })},
        {"32 bits", with([](auto& b) { storeLe16(&b[14], 32); })},
        {"rows missing from the block", with([](auto& b) { b.resize(b.size() - 1); })},
        {"taller than the block", with([](auto& b) { storeLe32(&b[8], 3); })},
        {"empty", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(greyKind(c.block), GreyKind::Refused) << c.what;
}

// The two hint quads sit between header and pixels, yet the output still gets the full 256-entry
// ramp, so its one pixel lands at 1064 and its red byte gives 76.
TEST(Grey, TwentyFourBitsWithAHintTable) {
    // A 24-bit picture may carry a colour table; its pixels follow it and are still converted.
    auto dib = Dib::create(1, 1, 24, 2);
    ASSERT_TRUE(dib);
    dib->pixels[2] = 255;
    std::vector<uint8_t> block = dib->packed();
    ASSERT_EQ(greyKind(block), GreyKind::NewDib);
    std::vector<uint8_t> grey(*greyDibSize(block));
    greyDib(block, grey.data());
    EXPECT_EQ(grey[1064], 76);
}

} // namespace
