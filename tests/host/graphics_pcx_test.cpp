// The PCX reader on hand-built files: planes merged into pixels, runs, the colour tables,
// and what it does with broken files.
#include "Pcx.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Errors.h"
#include "graphics_file_builders.h"

namespace {

using namespace pictest;
using mrd::Dib;

// Every read goes through readWith with no progress and the library's own size limit, unless a
// test passes others.
int read(const Bytes& bytes, Dib& dib, mrd::Progress* progress = nullptr,
         uint64_t limit = mrd::kMaxDibBytes) {
    return readWith(mrd::readPcx, bytes, dib, progress, limit);
}

// A one-row picture whose plane lines are given as stored (before run-length encoding).
PcxFile oneRow(uint8_t planes, uint8_t bpp, int16_t width, const std::vector<Bytes>& lines) {
    // Each plane line is run-length encoded on its own and appended in plane order. bytesPerLine
    // comes from the first line, so all lines must be that long.
    PcxFile f;
    f.planes = planes, f.bitsPerPlane = bpp;
    f.xMax = static_cast<int16_t>(width - 1);
    f.bytesPerLine = static_cast<uint16_t>(lines[0].size());
    for (const Bytes& line : lines)
        append(f.data, pcxRuns(line));
    // Above 4 bits per pixel a colour table follows the data, so a palette from pcxPalette with no
    // colours is appended. An 8-bit file without it fails with ErrEndOfFile.
    if (planes * bpp > 4) f.tail = pcxPalette({});
    return f;
}

TEST(PcxReader, PlanesAreMergedIntoPixels) {
    // Plane i gives bit i of a pixel's value, or bits i·bpp upward for planes of several bits; the
    // value is then shifted up to fill the DIB's 4 or 8 bits. With two planes, pixel 0 has both
    // bits set, value 3, stored as 12; three planes scale by 2, five by 8.
    struct Case {
        const char* what;
        uint8_t planes, bpp;
        std::vector<Bytes> lines; // one per plane
        uint16_t bits;            // of the DIB
        std::vector<unsigned> pixels;
    } cases[] = {
        {"1 plane of 1 bit", 1, 1, {{0b10110000, 0b01000000}}, 1, {1, 0, 1, 1, 0, 0, 0, 0, 0, 1}},
        {"4 planes of 1 bit: plane i is bit i of the nibble",
         4,
         1,
         {{0xFF, 0x80}, {0x0F, 0x00}, {0xAA, 0x80}, {0x01, 0x80}},
         4,
         {5, 1, 5, 1, 7, 3, 7, 11, 13}},
        {"2 planes of 1 bit: the values 0, 4, 8, 12",
         2,
         1,
         {{0b10100000}, {0b11000000}},
         4,
         {12, 8, 4, 0}},
        {"3 planes of 1 bit: even values", 3, 1, {{0x80}, {0x40}, {0xC0}}, 4, {10, 12}},
        {"1 plane of 2 bits", 1, 2, {{0b00011011, 0b10000000}}, 4, {0, 4, 8, 12, 8}},
        {"1 plane of 4 bits", 1, 4, {{0x1F, 0xA0}}, 4, {1, 15, 10}},
        {"1 plane of 8 bits, padding not copied", 1, 8, {{7, 200, 255, 99}}, 8, {7, 200, 255}},
        {"8 planes of 1 bit: plane i is bit i",
         8,
         1,
         {{0x80, 0x80},
          {0x40, 0},
          {0x20, 0x80},
          {0x10, 0},
          {0x08, 0x80},
          {0x04, 0},
          {0x02, 0x80},
          {0x01, 0}},
         8,
         {1, 2, 4, 8, 16, 32, 64, 128, 85}},
        {"5 planes of 1 bit", 5, 1, {{0x80}, {0}, {0}, {0}, {0x40}}, 8, {8, 128}},
        // Layouts no writer uses: planes of several bits each stay inside their pixel.
        {"2 planes of 2 bits", 2, 2, {{0b01100000}, {0b11000000}}, 4, {13, 2}},
        {"1 plane of 3 bits across bytes", 1, 3, {{0xAF, 0x00}}, 4, {10, 6, 12}},
    };
    for (const Case& c : cases) {
        // The width is the number of expected pixels, so a line's bytes beyond it are padding.
        PcxFile f = oneRow(c.planes, c.bpp, static_cast<int16_t>(c.pixels.size()), c.lines);
        Dib dib;
        ASSERT_EQ(read(f.bytes(), dib), 0) << c.what;
        EXPECT_EQ(dib.header.bitCount, c.bits) << c.what;
        // The colour table always has all 2^bits entries: 2, 16 or 256.
        EXPECT_EQ(dib.header.clrUsed, 1u << c.bits) << c.what;
        EXPECT_EQ(dib.header.clrImportant, 1u << c.bits) << c.what;
        for (size_t x = 0; x < c.pixels.size(); ++x)
            EXPECT_EQ(indexAt(dib, int(x), 0), c.pixels[x]) << c.what << " pixel " << x;
        // Bits beyond the width stay 0 (so the padding of the DIB row stays clean).
        const size_t used = (c.pixels.size() * c.bits + 7) / 8;
        // For example, 10 pixels of 1 bit fill 2 bytes, so every byte from the third on must be 0.
        EXPECT_EQ(std::count(dib.pixels.begin() + ptrdiff_t(used), dib.pixels.end(), 0),
                  ptrdiff_t(dib.pixels.size() - used))
            << c.what;
    }
}

TEST(PcxReader, WideRowsMergeLikeNarrowOnes) {
    // 4 planes over 1000 pixels (the 8-pixel groups and a tail of 5), against the same
    // merge done pixel by pixel here.
    const int width = 1005;
    // 126 bytes per plane is the least that holds 1005 pixels of 1 bit.
    std::vector<Bytes> lines(4, Bytes(126));
    uint32_t seed = 7;
    for (Bytes& line : lines)
        for (uint8_t& b : line)
            b = static_cast<uint8_t>((seed = seed * 69069 + 1) >> 24);
    Dib dib;
    ASSERT_EQ(read(oneRow(4, 1, width, lines).bytes(), dib), 0);
    for (int x = 0; x < width; ++x) {
        unsigned v = 0;
        for (unsigned i = 0; i < 4; ++i)
            v |= ((lines[i][x / 8] >> (7 - x % 8)) & 1u) << i;
        ASSERT_EQ(indexAt(dib, x, 0), v) << x;
    }
}

TEST(PcxReader, ColourTables) {
    // Entry i of the header map is red 16i, green 255 − i, blue 7, so no two entries are alike.
    std::array<uint8_t, 48> map;
    for (unsigned i = 0; i < 16; ++i) {
        map[3 * i] = uint8_t(i * 16), map[3 * i + 1] = uint8_t(255 - i), map[3 * i + 2] = 7;
    }
    auto mapColour = [&](unsigned i) { return Rgb{map[3 * i], map[3 * i + 1], map[3 * i + 2]}; };
    Dib dib;

    // 16 colours: the header's map, or for version 3 the built-in palette.
    PcxFile planar = oneRow(4, 1, 2, {{0x80}, {0x80}, {0x80}, {0xC0}}); // pixels 15, 8
    planar.map = map;
    ASSERT_EQ(read(planar.bytes(), dib), 0);
    for (unsigned i = 0; i < 16; ++i) {
        // RgbQuad lists blue, green, red, then a zero byte.
        EXPECT_EQ(dib.colours[i], (mrd::RgbQuad{7, uint8_t(255 - i), uint8_t(i * 16), 0})) << i;
    }
    // Version 3 ignores the header map and uses the fixed 16-colour palette below.
    planar.version = 3;
    ASSERT_EQ(read(planar.bytes(), dib), 0);
    const Rgb builtIn[16] = {{0, 0, 0},       {0, 0, 128},   {0, 128, 0},   {0, 128, 128},
                             {128, 0, 0},     {128, 0, 128}, {128, 128, 0}, {128, 128, 128},
                             {192, 192, 192}, {0, 0, 255},   {0, 255, 0},   {0, 255, 255},
                             {255, 0, 0},     {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};
    for (unsigned i = 0; i < 16; ++i) {
        const mrd::RgbQuad q = dib.colours[i];
        EXPECT_EQ((Rgb{q.red, q.green, q.blue}), builtIn[i]) << i;
    }
    // Pixel 0 is 15, white, and pixel 1 is 8, light grey.
    EXPECT_EQ(colourAt(dib, 0, 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(colourAt(dib, 1, 0), (Rgb{192, 192, 192}));
    // Version 3 with 2 planes also takes the built-in palette as it stands: the pixel values
    // 0, 4, 8, 12 show its entries 0, 4, 8, 12 (the file's colours are not spread there).
    PcxFile four3 = oneRow(2, 1, 4, {{0b10100000}, {0b11000000}});
    four3.version = 3;
    four3.map = map;
    ASSERT_EQ(read(four3.bytes(), dib), 0);
    for (unsigned i = 0; i < 16; ++i) {
        const mrd::RgbQuad q = dib.colours[i];
        EXPECT_EQ((Rgb{q.red, q.green, q.blue}), builtIn[i]) << "2 planes, entry " << i;
    }
    // Pixel 0 holds the 2-plane value 3, stored as 12, and entry 12 is pure red.
    EXPECT_EQ(colourAt(dib, 0, 0), builtIn[12]);
    EXPECT_EQ(colourAt(dib, 2, 0), builtIn[4]);

    // 2 colours: black and white whatever the map holds.
    PcxFile mono = oneRow(1, 1, 2, {{0x40}});
    mono.map = map;
    ASSERT_EQ(read(mono.bytes(), dib), 0);
    EXPECT_EQ(dib.colours[0], (mrd::RgbQuad{0, 0, 0, 0}));
    EXPECT_EQ(dib.colours[1], (mrd::RgbQuad{255, 255, 255, 0}));
    EXPECT_EQ(colourAt(dib, 1, 0), (Rgb{255, 255, 255}));

    // 4 colours in 2 planes: pixel 12 is the file's colour 3 (and 4 colour 1, 8 colour 2).
    PcxFile four = oneRow(2, 1, 4, {{0b10100000}, {0b11000000}});
    four.map = map;
    ASSERT_EQ(read(four.bytes(), dib), 0);
    // A 2-plane value v is stored as 4v, and table entry 4v holds map colour v. So pixel 0, value
    // 3 at index 12, shows map colour 3.
    EXPECT_EQ(colourAt(dib, 0, 0), mapColour(3));
    EXPECT_EQ(colourAt(dib, 1, 0), mapColour(2));
    EXPECT_EQ(colourAt(dib, 2, 0), mapColour(1));
    EXPECT_EQ(colourAt(dib, 3, 0), mapColour(0));

    // 256 colours: the palette after the image data, whatever its marker byte.
    std::vector<Rgb> colours(256);
    for (unsigned i = 0; i < 256; ++i)
        colours[i] = {uint8_t(i), uint8_t(i ^ 0x55), 9};
    // 12 is the marker byte such a palette usually starts with; 0 and 0xFF must be read the same
    // way.
    for (uint8_t marker : {12, 0, 0xFF}) {
        PcxFile full = oneRow(1, 8, 2, {{3, 250}});
        full.tail = pcxPalette(colours, marker);
        ASSERT_EQ(read(full.bytes(), dib), 0) << int(marker);
        EXPECT_EQ(colourAt(dib, 0, 0), colours[3]);
        EXPECT_EQ(colourAt(dib, 1, 0), colours[250]);
        // Colour 255 is red 255, green 255 ^ 0x55 = 0xAA, blue 9.
        EXPECT_EQ(dib.colours[255], (mrd::RgbQuad{9, 0xAA, 255, 0}));
    }

    // 5 planes: 32 colours follow the data; pixel 8 is colour 1.
    PcxFile five = oneRow(5, 1, 2, {{0x80}, {0}, {0}, {0}, {0x40}});
    five.tail = pcxPalette({});
    // Byte 0 of the tail is the marker and colour k starts at byte 1 + 3k. The tail is cut to 32
    // colours, as many as 5 planes address.
    five.tail.resize(1 + 32 * 3);
    five.tail[1 + 3] = 200;          // colour 1: red 200
    five.tail[1 + 16 * 3 + 2] = 100; // colour 16: blue 100
    ASSERT_EQ(read(five.bytes(), dib), 0);
    // Pixel 0 has value 1, stored as 8, and shows colour 1; pixel 1 has value 16, stored as 128,
    // and shows colour 16.
    EXPECT_EQ(colourAt(dib, 0, 0), (Rgb{200, 0, 0}));
    EXPECT_EQ(colourAt(dib, 1, 0), (Rgb{0, 0, 100}));
}

TEST(PcxReader, RowsFromTheTopRawOrRunsAndResolution) {
    for (uint8_t encoding : {0, 1}) {
        PcxFile f;
        f.encoding = encoding;
        // Width and height are max − min + 1, so negative coordinates work: x −5 to −3 gives 3.
        f.xMin = -5, f.xMax = -3, f.yMin = 10, f.yMax = 12; // 3 x 3
        f.bytesPerLine = 4;
        f.xDpi = 300, f.yDpi = 72;
        // 0xC1 is at least 0xC0, so with runs it is stored as a run of 1, while raw it is taken as
        // is. The fourth byte of each row is padding.
        const Bytes rows[3] = {{1, 1, 1, 0}, {2, 0xC1, 2, 0}, {3, 3, 3, 3}};
        for (const Bytes& r : rows)
            append(f.data, encoding ? pcxRuns(r) : r);
        f.tail = pcxPalette({});
        Dib dib;
        ASSERT_EQ(read(f.bytes(), dib), 0) << int(encoding);
        EXPECT_EQ(dib.header.width, 3);
        EXPECT_EQ(dib.header.height, 3);
        EXPECT_EQ(dib.header.xPelsPerMeter, 11811); // 300 x 39.37..., truncated
        EXPECT_EQ(dib.header.yPelsPerMeter, 2834);
        // 3 rows of 4 bytes each, because DIB rows are padded to 4 bytes. The file's padding byte
        // becomes 0, as the 3 missing from the last row shows.
        EXPECT_EQ(dib.header.sizeImage, 12u);
        // The file's first row is the DIB's last.
        EXPECT_EQ(dib.pixels, (Bytes{3, 3, 3, 0, 2, 0xC1, 2, 0, 1, 1, 1, 0})) << int(encoding);
    }
}

TEST(PcxReader, RunsThatCrossABufferOfTheFile) {
    // Lines of runs only, a literal in front of the first line or not: the tokens then lie
    // either way over every boundary of the reader's buffer.
    for (bool shifted : {false, true}) {
        PcxFile f;
        const int width = 600, height = 300;
        f.xMax = width - 1, f.yMax = height - 1;
        // 600 bytes per line with no padding, and 600 is a multiple of 4, so the DIB rows carry no
        // padding and `expect` can be the lines end to end.
        f.bytesPerLine = width;
        Bytes expect;
        for (int y = 0; y < height; ++y) {
            Bytes line(width);
            for (int x = 0; x < width; ++x)
                line[x] = uint8_t((x / 2 + y) & 0x7F);
            if (shifted && y == 0) line[0] = 0xC5; // a count byte alone: stored as a run of 1
            append(f.data, pcxRuns(line));
            expect.insert(expect.begin(), line.begin(), line.end()); // bottom-up
        }
        f.tail = pcxPalette({});
        ASSERT_GT(f.bytes().size(), 65536u * 2);
        Dib dib;
        ASSERT_EQ(read(f.bytes(), dib), 0);
        EXPECT_TRUE(dib.pixels == expect) << shifted;
    }
}

// Lines of fewer bytes than the width needs: what they hold is decoded, the rest of each row
// stays at index 0.
TEST(PcxReader, ShortLinesGiveThePixelsTheyHold) {
    // bytesPerLine is the length of the given lines, shorter than the width needs: 3 bytes for 5
    // pixels of 8 bits, 1 byte for 12 pixels of 1 bit.
    struct Case {
        const char* what;
        uint8_t planes, bpp;
        int16_t width;
        std::vector<Bytes> lines;     // one per plane, each bytesPerLine long
        std::vector<unsigned> pixels; // indices of the row
    } cases[] = {
        {"8 bits, 3 of 5 bytes", 1, 8, 5, {{7, 8, 9}}, {7, 8, 9, 0, 0}},
        {"1 bit, 1 of 2 bytes", 1, 1, 12, {{0xFF}}, {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0}},
        {"4 planes, 1 of 3 bytes", 4, 1, 17, {{0xFF}, {0}, {0}, {0xFF}},
         {9, 9, 9, 9, 9, 9, 9, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"no bytes at all", 1, 8, 3, {{}}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        PcxFile f = oneRow(c.planes, c.bpp, c.width, c.lines);
        f.encoding = 0;
        // The run-encoded data from oneRow is replaced by the raw lines, keeping the header and
        // any palette tail.
        f.data.clear();
        for (const Bytes& line : c.lines)
            append(f.data, line);
        Dib dib;
        ASSERT_EQ(read(f.bytes(), dib), 0) << c.what;
        ASSERT_EQ(dib.header.width, c.width) << c.what;
        for (int x = 0; x < c.width; ++x)
            EXPECT_EQ(indexAt(dib, x, 0), c.pixels[size_t(x)]) << c.what << " x " << x;
    }
}

TEST(PcxReader, BrokenFilesGiveTheirCodes) {
    // 4 × 2 pixels of 8 bits, each line one run of 4: value 1, then value 2.
    const PcxFile ok = [] {
        PcxFile f;
        f.xMax = 3, f.yMax = 1; // 4 x 2
        f.bytesPerLine = 4;
        f.data = {0xC4, 1, 0xC4, 2};
        f.tail = pcxPalette({});
        return f;
    }();
    // Copies the good file and applies one change, so each case breaks a single thing.
    auto with = [&](auto change) {
        PcxFile f = ok;
        change(f);
        return f.bytes();
    };
    const Bytes good = ok.bytes();
    struct Case {
        const char* what;
        Bytes file;
        int code;
    } cases[] = {
        {"empty file", {}, mrd::ErrNotPcx},
        {"header cut short", Bytes(good.begin(), good.begin() + 127), mrd::ErrNotPcx},
        {"3 planes of 8 bits", with([](PcxFile& f) { f.planes = 3; }), mrd::ErrTooManyColours},
        {"2 planes of 8 bits", with([](PcxFile& f) { f.planes = 2; }), mrd::ErrTooManyColours},
        {"1 plane of 16 bits", with([](PcxFile& f) { f.bitsPerPlane = 16; }),
         mrd::ErrTooManyColours},
        {"no planes", with([](PcxFile& f) { f.planes = 0; }), mrd::ErrNotPcx},
        {"0 bits per plane", with([](PcxFile& f) { f.bitsPerPlane = 0; }), mrd::ErrNotPcx},
        {"width 0", with([](PcxFile& f) { f.xMin = 4; }), mrd::ErrNotPcx},
        {"negative width", with([](PcxFile& f) { f.xMin = 100, f.xMax = -100; }), mrd::ErrNotPcx},
        {"negative height", with([](PcxFile& f) { f.yMax = -32768, f.yMin = 32767; }),
         mrd::ErrNotPcx},
        // 65536 x 65536 at 4 bits: 2 GiB.
        {"largest size", with([](PcxFile& f) {
             // Width and height are 32767 − (−32768) + 1 = 65536, the most that 16-bit coordinates
             // can span.
             f.xMin = f.yMin = -32768, f.xMax = f.yMax = 32767;
             f.bitsPerPlane = 4, f.bytesPerLine = 32768;
         }),
         mrd::ErrNoMemory},
        {"a run of 5 two bytes before the end of the line", with([](PcxFile& f) {
             // Runs may not pass the end of a line: after 1 and 2, a run of 5 would need 7 bytes
             // of a 4-byte line.
             f.data = {1, 2, 0xC5, 3};
         }),
         mrd::ErrNotPcx},
        {"a run of 63 on a line of 4", with([](PcxFile& f) {
             f.data = {0xFF, 3};
         }),
         mrd::ErrNotPcx},
        {"image data cut short", with([](PcxFile& f) {
             // The second line stops after 2 of its 4 bytes, and no palette follows.
             f.data = {0xC4, 1, 0xC2, 2}, f.tail = {};
         }),
         mrd::ErrEndOfFile},
        {"run value missing", with([](PcxFile& f) {
             f.data = {0xC4, 1, 0xC4}, f.tail = {};
         }),
         mrd::ErrEndOfFile},
        {"raw data cut short",
         with([](PcxFile& f) { f.encoding = 0, f.data = {1, 1, 1, 1, 2, 2}, f.tail = {}; }),
         mrd::ErrEndOfFile},
        {"no 256-colour palette", with([](PcxFile& f) { f.tail = {}; }), mrd::ErrEndOfFile},
        {"palette of 768 bytes", with([](PcxFile& f) { f.tail.pop_back(); }), mrd::ErrEndOfFile},
    };
    for (const Case& c : cases) {
        Dib dib;
        // A failing read must leave the DIB as it was, which this width shows.
        dib.header.width = 77; // untouched on failure
        EXPECT_EQ(read(c.file, dib), c.code) << c.what;
        EXPECT_EQ(dib.header.width, 77) << c.what;
    }
    Dib dib;
    EXPECT_EQ(read(good, dib), 0);
    // The caller's limit holds too.
    EXPECT_EQ(read(good, dib, nullptr, 40 + 1024 + 7), mrd::ErrNoMemory);
    EXPECT_EQ(read(good, dib, nullptr, 40 + 1024 + 8), 0);

    // Every cut of a good file ends in a code, never in a crash.
    for (size_t n = 0; n < good.size(); ++n) {
        // The cuts run from the empty file up to one byte short of the whole.
        EXPECT_NE(read(Bytes(good.begin(), good.begin() + ptrdiff_t(n)), dib), 0) << n;
    }
}

TEST(PcxReader, PollsOncePerRowAndStopsWhenAsked) {
    // The percents fit 100 − rows left × 100 / (height − 1) in integer division, one per row.
    // Height 4 gives 0, 34, 67, 100, and a single row reports only 100.
    struct Case {
        int16_t height;
        std::vector<int> percents;
    } cases[] = {
        {3, {0, 50, 100}}, {1, {100}}, {4, {0, 34, 67, 100}}, // 100 - 2 x 100 / 3 = 34
    };
    for (const Case& c : cases) {
        PcxFile f;
        f.xMax = 1, f.yMax = static_cast<int16_t>(c.height - 1);
        f.bytesPerLine = 2;
        for (int y = 0; y < c.height; ++y)
            append(f.data, {0xC2, 9});
        f.tail = pcxPalette({});
        ProgressLog log;
        Dib dib;
        ASSERT_EQ(read(f.bytes(), dib, &log), 0);
        EXPECT_EQ(log.percents, c.percents) << c.height;

        ProgressLog stop;
        // stopAt is the number of polls a full read makes. The read must then end in ErrCancelled,
        // with the DIB's width untouched.
        stop.stopAt = c.percents.size();
        dib.header.width = 5;
        EXPECT_EQ(read(f.bytes(), dib, &stop), mrd::ErrCancelled);
        EXPECT_EQ(dib.header.width, 5);
    }
}

} // namespace
