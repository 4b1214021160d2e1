// The BMP reader and the file header of the BMP writer.
#include "Bmp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include <unistd.h>

#include "Errors.h"
#include "graphics_test_util.h"
#include "LittleEndianFields.h"

namespace {

using common::le16;
using common::le32;
using common::storeLe32;

using namespace mrd;
using gfxtest::BmpFile;
using gfxtest::pixelAt;
using gfxtest::Rgb;

// Wraps the bytes in a MemorySource and passes readBmp to readWholeDib with no progress reporting
// and a byte ceiling, kMaxDibBytes unless given. The tests compare its result with 0 for success
// and with ErrNotBmp for refusal.
int read(const std::vector<uint8_t>& bytes, Dib& dib, uint64_t limit = kMaxDibBytes) {
    common::MemorySource source(bytes);
    NoProgress none;
    return readWholeDib(readBmp, source, dib, none, limit);
}

// Builds n table entries where entry i has i in its first three bytes and 0 in any others.
// entryBytes 4 gives info-header quads and 3 gives core triples, so greyTable(2) is {0,0,0,0,
// 1,1,1,0}. Past 255 the index wraps, so entry 256 repeats entry 0.
std::vector<uint8_t> greyTable(int n, int entryBytes = 4) {
    std::vector<uint8_t> t;
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < entryBytes; ++k) t.push_back(k < 3 ? static_cast<uint8_t>(i) : 0);
    return t;
}

// Every case is refused with ErrNotBmp, not some other error. Each altered file differs from the
// readable one, ok, in a single field.
TEST(BmpReader, RefusesWhatIsNoPicture) {
    BmpFile ok;
    ok.pixels = {1, 2, 3, 0};
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Copies ok, applies one change and serialises it, so a refusal can only come from that
    // change.
    auto with = [&](auto change) {
        BmpFile f = ok;
        change(f);
        return f.bytes();
    };
    // The byte prefixes of this file make the truncated cases: 14 bytes is the file header alone,
    // and 30 stops inside the 40-byte info header.
    std::vector<uint8_t> full = ok.bytes();
    Case cases[] = {
        {"empty file", {}},
        {"shorter than the file header", {'B', 'M', 0, 0}},
        {"file header only", std::vector<uint8_t>(full.begin(), full.begin() + 14)},
        {"header cut short", std::vector<uint8_t>(full.begin(), full.begin() + 30)},
        {"header size 20", with([](BmpFile& f) { f.headerSize = 20; })},
        {"header size 64 (OS/2 2.x)", with([](BmpFile& f) { f.headerSize = 64; })},
        {"header size 0", with([](BmpFile& f) { f.headerSize = 0; })},
        {"width 0", with([](BmpFile& f) { f.width = 0; })},
        {"negative width", with([](BmpFile& f) { f.width = -3; })},
        {"height 0", with([](BmpFile& f) { f.height = 0; })},
        {"height INT32_MIN", with([](BmpFile& f) { f.height = INT32_MIN; })},
        {"0 bits per pixel", with([](BmpFile& f) { f.bits = 0; })},
        {"JPEG inside", with([](BmpFile& f) { f.compression = 4; })},
        {"PNG inside", with([](BmpFile& f) { f.compression = 5; })},
        {"RLE8 on 24 bits", with([](BmpFile& f) { f.compression = 1; })},
        {"RLE4 on 8 bits", with([](BmpFile& f) { f.bits = 8, f.compression = 2; })},
        {"RLE8 top-down", with([](BmpFile& f) { f.bits = 8, f.compression = 1, f.height = -1; })},
        {"bit fields on 8 bits", with([](BmpFile& f) { f.bits = 8, f.compression = 3; })},
        {"3 bits per pixel", with([](BmpFile& f) { f.bits = 3; })},
        {"colours used 0xFFFFFFFF: a table beyond the file",
         with([](BmpFile& f) { f.bits = 8, f.clrUsed = 0xFFFFFFFF; })},
        {"colour table cut short", with([](BmpFile& f) {
             // At 8 bits with no colours-used count, 256 entries (1024 bytes) are due, but only
             // 200 are stored and no pixels follow, so the file ends inside the table.
             f.bits = 8, f.table = greyTable(200), f.pixels.clear(), f.offset = 0;
         })},
        // 65536 x 65536 x 3 bytes: 12 GiB, which a 32-bit size would wrap to 0.
        {"65536 x 65536 x 24", with([](BmpFile& f) { f.width = f.height = 65536; })},
        {"2^31-1 wide", with([](BmpFile& f) { f.width = INT32_MAX; })},
        {"2^31-1 high", with([](BmpFile& f) { f.height = INT32_MAX; })},
        {"2^31-1 rows top-down", with([](BmpFile& f) { f.height = -INT32_MAX; })},
    };
    // A fresh Dib each time, so no case sees what an earlier one left behind.
    for (const Case& c : cases) {
        Dib dib;
        EXPECT_EQ(read(c.bytes, dib), ErrNotBmp) << c.what;
    }
}

// 1000 x 1000 x 3 is 3,000,000 bytes. That is above 1 << 20 (1,048,576), so the first read is
// refused. The default ceiling admits the same file.
TEST(BmpReader, SizeLimitIsTheCallers) {
    BmpFile f;
    f.width = 1000, f.height = 1000; // 3 MB of pixels claimed by a 58-byte file
    Dib dib;
    EXPECT_EQ(read(f.bytes(), dib, 1 << 20), ErrNotBmp);
    EXPECT_EQ(read(f.bytes(), dib), 0);
    // Only four pixel bytes exist, yet the buffer keeps its full 3000-byte rows times 1000.
    EXPECT_EQ(dib.pixels.size(), 3000000u); // read short: all zero
}

// Without a file header the bytes start at the DIB header. A 2-pixel 8-bit row takes 2 bytes
// padded to 4, so two rows make sizeImage 8. The second row holds only the 9, and its other three
// bytes stay 0.
TEST(BmpReader, HeaderlessDibAndTruncatedPixels) {
    BmpFile f;
    f.fileHeader = false;
    f.width = 2, f.height = 2, f.bits = 8;
    f.table = greyTable(256);
    f.pixels = {7, 8, 0, 0, 9}; // the second row ends after its first byte
    Dib dib;
    ASSERT_EQ(read(f.bytes(), dib), 0);
    EXPECT_EQ(dib.header.width, 2);
    EXPECT_EQ(dib.header.sizeImage, 8u);
    // A stored count of 0 is replaced by 256, the count that 8 bits implies.
    EXPECT_EQ(dib.header.clrUsed, 256u); // colours used filled in
    EXPECT_EQ(dib.colours[200], (RgbQuad{200, 200, 200, 0}));
    EXPECT_EQ(dib.pixels, (std::vector<uint8_t>{7, 8, 0, 0, 9, 0, 0, 0}));
}

// The 12-byte core header has 3-byte entries. The reader widens each to a quad with a 0 fourth
// byte and reports 256 used and important colours.
TEST(BmpReader, CoreHeaderBecomesInfoHeader) {
    // 8 bits with 256 three-byte entries: they are widened in their order.
    BmpFile f;
    f.headerSize = 12;
    f.width = 3, f.height = 1, f.bits = 8;
    for (int i = 0; i < 256; ++i) f.table.insert(f.table.end(), {uint8_t(i), uint8_t(255 - i), 7});
    f.pixels = {0, 1, 255, 0};
    Dib dib;
    ASSERT_EQ(read(f.bytes(), dib), 0);
    EXPECT_EQ(dib.header.clrUsed, 256u);
    EXPECT_EQ(dib.header.clrImportant, 256u);
    // Three 8-bit pixels take 3 bytes, padded to 4.
    EXPECT_EQ(dib.header.sizeImage, 4u);
    ASSERT_EQ(dib.colours.size(), 256u);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(dib.colours[i], (RgbQuad{uint8_t(i), uint8_t(255 - i), 7, 0})) << i;
    // Pixel x 2 holds index 255, whose entry is blue 255, green 0, red 7. Rgb lists red first.
    EXPECT_EQ(pixelAt(dib, 2, 0), (Rgb{7, 0, 255}));
    std::vector<uint8_t> packed = dib.packed();
    // Whatever header was read, the packed form carries a 40-byte info header: 40 + 256 x 4 + 4
    // bytes.
    EXPECT_EQ(le32(&packed[0]), 40u);
    EXPECT_EQ(packed.size(), 40u + 1024 + 4);

    // A 1-bit core file of 36 bytes in all: shorter than a 40-byte header, still a picture.
    BmpFile tiny;
    // 14 + 12 + 2 x 3 + 4 = 36 bytes. 0x80 sets the leftmost pixel's bit, naming entry 1, which is
    // white.
    tiny.headerSize = 12, tiny.bits = 1;
    tiny.table = {0, 0, 0, 255, 255, 255};
    tiny.pixels = {0x80, 0, 0, 0};
    ASSERT_EQ(tiny.bytes().size(), 36u);
    ASSERT_EQ(read(tiny.bytes(), dib), 0);
    EXPECT_EQ(pixelAt(dib, 0, 0), (Rgb{255, 255, 255}));
}

TEST(BmpReader, FieldsKeptAndPixelOffsetHonoured) {
    BmpFile f;
    f.width = 1, f.height = 1, f.bits = 24;
    // The two densities are kept as stored, even a negative one. sizeImage is recomputed from the
    // geometry, giving 4 for one 24-bit pixel.
    f.xPels = 2835, f.yPels = -5, f.sizeImage = 999; // a wrong size is not trusted
    f.pixels = {0xEE, 0xEE, 0xEE, 0xEE, 1, 2, 3, 0}; // a gap before the pixels
    // 58 = 14 + 40 + 4 skips the four 0xEE bytes. The pixel's stored bytes 1, 2, 3 are blue,
    // green, red, hence Rgb{3, 2, 1}.
    f.offset = 14 + 40 + 4;
    Dib dib;
    ASSERT_EQ(read(f.bytes(), dib), 0);
    EXPECT_EQ(dib.header.xPelsPerMeter, 2835);
    EXPECT_EQ(dib.header.yPelsPerMeter, -5);
    EXPECT_EQ(dib.header.sizeImage, 4u);
    EXPECT_EQ(pixelAt(dib, 0, 0), (Rgb{3, 2, 1}));

    // The read still succeeds, and the pixel stays zero.
    f.offset = 1 << 20; // beyond the end: no pixels, no failure
    ASSERT_EQ(read(f.bytes(), dib), 0);
    EXPECT_EQ(pixelAt(dib, 0, 0), (Rgb{0, 0, 0}));
}

// A negative height marks top-down storage. The reader stores the height as positive and reverses
// the rows so that row(0) is the bottom. pixelAt counts y from the top.
TEST(BmpReader, TopDownRowsAreTurned) {
    BmpFile f;
    f.width = 1, f.height = -3, f.bits = 8;
    f.table = greyTable(256);
    f.pixels = {10, 0, 0, 0, 20, 0, 0, 0, 30, 0, 0, 0}; // top row first
    Dib dib;
    ASSERT_EQ(read(f.bytes(), dib), 0);
    EXPECT_EQ(dib.header.height, 3);
    EXPECT_EQ(dib.row(0)[0], 30); // bottom row first in memory
    EXPECT_EQ(dib.row(2)[0], 10);
    EXPECT_EQ(pixelAt(dib, 0, 0), (Rgb{10, 10, 10}));
}

// data is the raw stream. In the first case 3,4 is three 4s; 0,3 is a literal 5,6,7 padded with 0
// to an even length; 0,0 ends the line; 2,9 is two 9s; 0,1 ends the picture. In the jump case,
// 0,2,2,1 moves from x 1 to x 3 one row up, where 1,6 puts a 6.
TEST(BmpReader, RunLengthEncodedPicturesAreDecoded) {
    struct Case {
        const char* what;
        uint16_t bits;
        int32_t width, height;
        std::vector<uint8_t> data;
        std::vector<std::vector<uint8_t>> rowsFromBottom; // expected pixel indices
    } cases[] = {
        {"RLE8 runs, literal with padding, end of line", 8, 5, 2,
         {3, 4, 0, 3, 5, 6, 7, 0, /*eol*/ 0, 0, 2, 9, 0, 1},
         {{4, 4, 4, 5, 6}, {9, 9, 0, 0, 0}}},
        // A run too long for the row is cut; the rest of the row stays 0.
        {"RLE8 run past the row end", 8, 3, 1, {9, 1, 0, 1}, {{1, 1, 1}}},
        {"RLE8 jump right 2 and up 1", 8, 4, 2, {1, 5, 0, 2, 2, 1, 1, 6, 0, 1},
         {{5, 0, 0, 0}, {0, 0, 0, 6}}},
        {"RLE8 data ends without end mark", 8, 2, 2, {2, 3}, {{3, 3}, {0, 0}}},
        {"RLE8 literal cut by the end of data", 8, 4, 1, {0, 4, 1, 2}, {{1, 2, 0, 0}}},
        // Runs alternate the two nibbles; literal nibbles are padded to 16 bits.
        {"RLE4 runs and literal", 4, 7, 1, {5, 0x12, 0, 3, 0xAB, 0xC0, 0, 1},
         {{1, 2, 1, 2, 1, 0xA, 0xB}}},
        {"RLE4 odd start after run", 4, 4, 2, {3, 0x77, 0, 0, 1, 0x50, 0, 1},
         {{7, 7, 7, 0}, {5, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        BmpFile f;
        f.width = c.width, f.height = c.height, f.bits = c.bits;
        // 1 selects RLE8 and 2 selects RLE4. sizeImage is the compressed length, since it cannot
        // follow from the geometry.
        f.compression = c.bits == 8 ? 1 : 2;
        f.sizeImage = static_cast<uint32_t>(c.data.size());
        f.table = greyTable(c.bits == 8 ? 256 : 16);
        f.pixels = c.data;
        Dib dib;
        ASSERT_EQ(read(f.bytes(), dib), 0) << c.what;
        // The decoded picture is reported as uncompressed at the same bit depth.
        EXPECT_EQ(dib.header.compression, 0u) << c.what;
        EXPECT_EQ(dib.header.bitCount, c.bits) << c.what;
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x) {
                const uint8_t* row = dib.row(y);
                // At 4 bits the even pixel is the high nibble. In the RLE4 literal, nibbles A, B,
                // C fill two bytes, and the width of 7 drops the C.
                int v = c.bits == 8 ? row[x] : (row[x / 2] >> (x % 2 ? 0 : 4)) & 15;
                EXPECT_EQ(v, c.rowsFromBottom[y][x]) << c.what << " at " << x << "," << y;
            }
    }
}

// For the grey case, 0x4210 has 16 in all three 5-bit fields, and 16 << 3 | 16 >> 2 gives 132. For
// 32 bits by default, the bytes 1, 2, 3 are blue, green, red, and the fourth is ignored.
TEST(BmpReader, SixteenAndThirtyTwoBitsWidenTo24) {
    struct Case {
        const char* what;
        uint16_t bits;
        uint32_t compression;
        uint32_t headerSize;
        std::vector<uint32_t> masks;   // empty: none stored
        std::vector<uint8_t> pixel;    // one pixel, then padding
        Rgb expected;
    } cases[] = {
        {"16-bit 5-5-5 default", 16, 0, 40, {}, {0x1F, 0x7C, 0, 0}, {255, 0, 255}},
        {"16-bit 5-6-5 fields", 16, 3, 40, {0xF800, 0x07E0, 0x001F}, {0xE0, 0x07, 0, 0},
         {0, 255, 0}},
        {"16-bit middle grey 5-5-5", 16, 0, 40, {}, {0x10, 0x42, 0, 0}, {132, 132, 132}},
        // Each channel's top bits copied down (v << 3 | v >> 2), not rounded: 3 -> 24, 10 ->
        // 82, 1 -> 8 (rounding gives 25 for the 3).
        {"16-bit 5-5-5 low values", 16, 0, 40, {}, {0x41, 0x0D, 0, 0}, {24, 82, 8}},
        // Green 50 of 6 bits: 50 << 2 | 50 >> 4 = 203 (rounding gives 202).
        {"16-bit 5-6-5 green", 16, 3, 40, {0xF800, 0x07E0, 0x001F}, {0x40, 0x06, 0, 0},
         {0, 203, 0}},
        {"32-bit default", 32, 0, 40, {}, {1, 2, 3, 4}, {3, 2, 1}},
        {"32-bit fields in a 108-byte header", 32, 3, 108, {0xFF, 0xFF00, 0xFF0000},
         {1, 2, 3, 0}, {1, 2, 3}},
        {"32-bit fields in a 124-byte header", 32, 3, 124, {0xFF00, 0xFF0000, 0xFF},
         {1, 2, 3, 0}, {2, 3, 1}},
        {"32-bit no masks at all", 32, 3, 40, {0, 0, 0}, {9, 9, 9, 9}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        BmpFile f;
        f.bits = c.bits, f.compression = c.compression, f.headerSize = c.headerSize;
        f.pixels = c.pixel;
        std::vector<uint8_t> m(12);
        for (size_t i = 0; i < c.masks.size(); ++i) storeLe32(&m[4 * i], c.masks[i]);
        // With a 40-byte header the three masks follow the header as extra bytes.
        if (!c.masks.empty() && c.headerSize == 40) f.extra = m;
        std::vector<uint8_t> bytes = f.bytes();
        // Larger headers hold the masks at offset 40 within themselves, so they are written over
        // the built header after the file header.
        if (!c.masks.empty() && c.headerSize > 40) std::copy(m.begin(), m.end(), &bytes[14 + 40]);
        Dib dib;
        ASSERT_EQ(read(bytes, dib), 0) << c.what;
        EXPECT_EQ(dib.header.bitCount, 24) << c.what;
        EXPECT_EQ(pixelAt(dib, 0, 0), c.expected) << c.what;
    }
}

// Valid files from common writers store more colours than their pixels can name.
TEST(BmpReader, TablesLargerThanThePixelsNeedAreCut) {
    // Stored entries beyond what the bit depth can name are dropped. 8 bits keeps 256, 4 keeps 16,
    // 1 keeps 2, and 24 keeps none. clrImportant is capped to the same count.
    struct Case {
        const char* what;
        uint16_t bits;
        uint32_t stored;    // entries in the file (colours used)
        // Without a file header there is no pixel offset, so the reader has to skip every stored
        // entry, not only the kept ones.
        bool fileHeader;    // without one the pixels follow the whole table
        size_t keptColours; // DIB table entries
    } cases[] = {
        {"24 bits, 300 entries", 24, 300, true, 0},
        {"24 bits, 300 entries, headerless", 24, 300, false, 0},
        {"8 bits, 300 entries", 8, 300, true, 256},
        {"8 bits, 300 entries, headerless", 8, 300, false, 256},
        {"4 bits, 20 entries", 4, 20, true, 16},
        {"1 bit, 3 entries, headerless", 1, 3, false, 2},
    };
    for (const Case& c : cases) {
        BmpFile f;
        f.fileHeader = c.fileHeader;
        f.width = 1, f.bits = c.bits, f.clrUsed = c.stored, f.clrImportant = c.stored;
        f.table = greyTable(int(c.stored));
        // 0x11 names entry 17 at 8 bits and 1 in the high nibble at 4 bits. 0x80 names 1 in the
        // first bit at 1 bit.
        f.pixels = c.bits == 24 ? std::vector<uint8_t>{10, 20, 30, 0}
                                : std::vector<uint8_t>{uint8_t(c.bits == 1 ? 0x80 : 0x11), 0, 0, 0};
        Dib dib;
        ASSERT_EQ(read(f.bytes(), dib), 0) << c.what;
        EXPECT_EQ(dib.header.bitCount, c.bits) << c.what;
        EXPECT_EQ(dib.colours.size(), c.keptColours) << c.what;
        EXPECT_EQ(dib.header.clrImportant, c.keptColours) << c.what;
        // Grey entry i is (i, i, i): the pixel names entry 17 (8 bits) or 1 (4 and 1 bit).
        const Rgb expected = c.bits == 24 ? Rgb{30, 20, 10} : c.bits == 8 ? Rgb{17, 17, 17}
                                                                          : Rgb{1, 1, 1};
        EXPECT_EQ(pixelAt(dib, 0, 0), expected) << c.what;
    }
}

// Both bottom-up and top-down storage are tried. 0x1B splits into the 2-bit fields 0,1,2,3 and
// 0xC0 starts with 3. 0xE4 gives 3,2,1,0.
TEST(BmpReader, TwoBitPicturesBecomeFourBit) {
    for (int32_t height : {2, -2}) {
        BmpFile f;
        f.width = 5, f.height = height, f.bits = 2;
        // Entries are blue, green, red, 0, so entry 1 is pure blue.
        f.table = {0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0}; // blue, green, red
        // Pixels 0 1 2 3 | 3 and 3 2 1 0 | 0, stored as rows of 4 bytes.
        const std::vector<uint8_t> first = {0x1B, 0xC0, 0, 0}, second = {0xE4, 0x00, 0, 0};
        f.pixels = first;
        f.pixels.insert(f.pixels.end(), second.begin(), second.end());
        Dib dib;
        ASSERT_EQ(read(f.bytes(), dib), 0) << height;
        EXPECT_EQ(dib.header.bitCount, 4);
        EXPECT_EQ(dib.colours.size(), 4u);
        const Rgb colour[] = {{0, 0, 0}, {0, 0, 255}, {0, 255, 0}, {255, 0, 0}};
        // The first stored row is the bottom one of a bottom-up file, the top one otherwise.
        const int firstY = height > 0 ? 1 : 0, secondY = 1 - firstY;
        const int firstRow[] = {0, 1, 2, 3, 3}, secondRow[] = {3, 2, 1, 0, 0};
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(pixelAt(dib, x, firstY), colour[firstRow[x]]) << height << " x " << x;
            EXPECT_EQ(pixelAt(dib, x, secondY), colour[secondRow[x]]) << height << " x " << x;
        }
    }
}

TEST(BmpFileHeader, SizeAndPixelOffset) {
    // A 3 x 2 4-bit DIB has 16 entries, which makes a 64-byte table after the 40-byte header.
    auto dib = Dib::create(3, 2, 4, 0);
    ASSERT_TRUE(dib);
    std::vector<uint8_t> block = dib->packed();
    block.resize(block.size() + 5); // a global block may be larger than the picture
    auto fh = bmpFileHeader(block);
    ASSERT_TRUE(fh);
    // 0x4D42 is 'B', 'M' read little-endian. The file size counts the whole block with its 5 extra
    // bytes. The pixel offset counts only header and table.
    EXPECT_EQ(le16(&(*fh)[0]), 0x4D42);
    EXPECT_EQ(le32(&(*fh)[2]), 14u + block.size());
    EXPECT_EQ(le32(&(*fh)[6]), 0u);
    EXPECT_EQ(le32(&(*fh)[10]), 14u + 40 + 64);
    // A 10-byte block is refused.
    EXPECT_FALSE(bmpFileHeader(std::vector<uint8_t>(10)));
}

// Pictures written by independent programs, compared pixel by pixel with the picture they
// were made from.
class BmpFromOtherWriters : public ::testing::Test {
protected:
    // Asks the shell whether the tool is on the path. Exit status 0 means found.
    static bool have(const char* tool) {
        return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) ==
               0;
    }
    void SetUp() override {
        // One folder per process: test runs of several build trees may share the temporary folder.
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("gfx_bmp_writers." + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
    }
    // Removes the per-process folder and everything written into it.
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // A w x h picture whose channels take the given levels, written as a binary PPM.
    std::string makePpm(const char* name, int w, int h, std::vector<uint8_t> levels, bool grey,
                        std::vector<Rgb>& pixels) {
        // Seeding from the size gives the same picture on every run. Each channel is drawn from
        // levels, and grey copies red into the other two.
        std::mt19937 rng(w * 131 + h);
        pixels.clear();
        for (int i = 0; i < w * h; ++i) {
            auto pick = [&] { return levels[rng() % levels.size()]; };
            Rgb p{pick(), pick(), pick()};
            if (grey) p.g = p.b = p.r;
            pixels.push_back(p);
        }
        std::string path = (dir_ / name).string();
        std::ofstream out(path, std::ios::binary);
        // A P6 header with maxval 255, then red, green, blue bytes, top row first.
        out << "P6\n" << w << " " << h << "\n255\n";
        for (const Rgb& p : pixels) out.put(char(p.r)).put(char(p.g)).put(char(p.b));
        return path;
    }
    // Expects exit status 0 and hides error output. It returns the output file's bytes, which are
    // empty if nothing was written, and the read then fails.
    std::vector<uint8_t> run(const std::string& command, const std::string& output) {
        EXPECT_EQ(std::system((command + " 2>/dev/null").c_str()), 0) << command;
        std::ifstream in(output, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::filesystem::path dir_;
};

TEST_F(BmpFromOtherWriters, SamePixelsAsTheSource) {
    // Skipped, not failed, when either tool is absent.
    if (!have("convert") || !have("ppmtobmp")) GTEST_SKIP() << "ImageMagick or netpbm missing";
    struct Case {
        const char* command;        // %i input PPM, %o output BMP
        std::vector<uint8_t> levels;
        bool grey;
        uint16_t bits;
    } cases[] = {
        {"convert %i bmp3:%o", {0, 1, 127, 200, 255}, false, 24},
        {"convert %i bmp2:%o", {0, 1, 127, 200, 255}, false, 24},       // core header
        {"convert %i -type Palette bmp3:%o", {0, 85, 170, 255}, false, 8}, // RLE8
        {"convert %i -type Palette -compress None bmp3:%o", {0, 85, 170, 255}, false, 8},
        {"convert %i -type Palette bmp2:%o", {0, 85, 170, 255}, false, 8},
        {"convert %i -type Palette bmp3:%o", {0, 255}, false, 4},
        {"convert %i -type Palette bmp2:%o", {0, 255}, false, 4},
        {"convert %i -type Bilevel bmp3:%o", {0, 255}, true, 1},
        {"convert %i -type Bilevel bmp2:%o", {0, 255}, true, 1},
        {"ppmtobmp -windows -bpp 24 %i > %o", {0, 9, 99, 255}, false, 24},
        {"ppmtobmp -windows -bpp 8 %i > %o", {0, 85, 170, 255}, false, 8},
        {"ppmtobmp -windows -bpp 4 %i > %o", {0, 255}, false, 4},
        {"ppmtobmp -windows -bpp 1 %i > %o", {0, 255}, true, 1},
        {"ppmtobmp -os2 -bpp 8 %i > %o", {0, 85, 170, 255}, false, 8},
        {"ppmtobmp -os2 -bpp 1 %i > %o", {0, 255}, true, 1},
    };
    // Odd sizes, so every row has padding and 1- and 4-bit rows end inside a byte.
    const int w = 37, h = 23;
    for (const Case& c : cases) {
        std::vector<Rgb> pixels;
        std::string in = makePpm("in.ppm", w, h, c.levels, c.grey, pixels);
        std::string out = (dir_ / "out.bmp").string();
        std::string command = c.command;
        // Each command holds exactly one %i and one %o, and only the first of each is replaced.
        command.replace(command.find("%i"), 2, in);
        command.replace(command.find("%o"), 2, out);
        std::vector<uint8_t> bytes = run(command, out);
        Dib dib;
        ASSERT_EQ(read(bytes, dib), 0) << command;
        // bits is the depth expected after reading, which is 8 for the RLE8 case too, since the
        // reader decodes runs.
        EXPECT_EQ(dib.header.bitCount, c.bits) << command;
        ASSERT_EQ(dib.header.width, w);
        ASSERT_EQ(dib.header.height, h);
        int wrong = 0;
        // The PPM pixels are stored top row first, matching pixelAt's y. Mismatches are counted so
        // that one failure reports the total.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (!(pixelAt(dib, x, y) == pixels[size_t(y) * w + x])) ++wrong;
        EXPECT_EQ(wrong, 0) << command;
    }
}

} // namespace
