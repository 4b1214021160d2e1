// The GIF reader on hand-built files: one canvas for all images, the shared colour table,
// interlacing, the LZW decoder, and what it does with broken files.
#include "Gif.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "Errors.h"
#include "Lzw.h"
#include "Pcx.h"
#include "graphics_file_builders.h"

namespace {

using namespace pictest;
using mrd::Dib;

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255},
    kBlack{0, 0, 0}, kGrey{128, 128, 128}, kYellow{255, 255, 0}, kCyan{0, 255, 255};

int read(const Bytes& bytes, Dib& dib, mrd::Progress* progress = nullptr,
         uint64_t limit = mrd::kMaxDibBytes) {
    return readWith(mrd::readGif, bytes, dib, progress, limit);
}

// A whole file: header with the global table, the given blocks, the trailer.
Bytes gif(unsigned width, unsigned height, const std::vector<Rgb>& global,
          const std::vector<Bytes>& blocks, bool trailer = true) {
    Bytes out = gifHeader(width, height, global);
    for (const Bytes& b : blocks)
        append(out, b);
    if (trailer) out.push_back(0x3B);
    return out;
}

Bytes image(GifImage im) {
    if (im.pixels.empty()) im.pixels.assign(size_t{im.width} * im.height, 0);
    return gifImage(im);
}

TEST(GifReader, ColourTablesShareOneDibTable) {
    // Global: red, green, blue, white. The images' local tables repeat two of them and add
    // two new colours each time, one of them shared by both.
    std::vector<Rgb> global = {kRed, kGreen, kBlue, kWhite};
    GifImage a;
    a.width = 4, a.height = 1;
    a.local = {kBlue, kYellow, kRed, kCyan};
    a.pixels = {0, 1, 2, 3};
    GifImage b = a;
    b.top = 1;
    b.local = {kCyan, kGreen, kYellow, kWhite};
    b.pixels = {3, 2, 1, 0};
    GifImage c; // no local table: the global map
    c.top = 2, c.width = 4;
    c.pixels = {0, 1, 2, 3};
    Dib dib;
    ASSERT_EQ(read(gif(4, 3, global, {image(a), image(b), image(c)}), dib), 0);
    EXPECT_EQ(dib.header.bitCount, 8);
    EXPECT_EQ(dib.header.clrUsed, 256u);
    EXPECT_EQ(dib.header.clrImportant, 6u);
    ASSERT_EQ(dib.colours.size(), 256u);
    // Entries in the order first seen: the global four, then yellow, then cyan.
    EXPECT_EQ(dib.colours[4], (mrd::RgbQuad{0, 255, 255, 0}));
    EXPECT_EQ(dib.colours[5], (mrd::RgbQuad{255, 255, 0, 0}));
    EXPECT_EQ(dib.colours[6], (mrd::RgbQuad{}));
    const Rgb rows[3][4] = {{kBlue, kYellow, kRed, kCyan},
                            {kWhite, kYellow, kGreen, kCyan},
                            {kRed, kGreen, kBlue, kWhite}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(colourAt(dib, x, y), rows[y][x]) << x << "," << y;
    // The packed form: 40 + 1024 + rows of 4.
    EXPECT_EQ(dib.packedSize(), 1064u + 3 * 4);
}

TEST(GifReader, ImagesAreDrawnOverEachOtherOnTheCanvas) {
    std::vector<Rgb> global = {kBlack, kRed, kGreen, kBlue};
    GifImage frame1; // covers the middle of a 6 x 4 screen
    frame1.left = 1, frame1.top = 1, frame1.width = 3, frame1.height = 2;
    frame1.pixels.assign(6, 1);
    GifImage frame2; // overlaps its right part and reaches beyond the screen: clipped
    frame2.left = 3, frame2.top = 2, frame2.width = 5, frame2.height = 4;
    frame2.pixels.assign(20, 2);
    GifImage outside; // wholly off the canvas: drawn nowhere
    outside.left = 6, outside.top = 0, outside.width = 2, outside.height = 2;
    outside.pixels.assign(4, 3);
    GifImage below = outside;
    below.left = 0, below.top = 4;
    Dib dib;
    ASSERT_EQ(
        read(gif(6, 4, global, {image(frame1), image(frame2), image(outside), image(below)}), dib),
        0);
    const char* expect[] = {"000000", //
                            "011100", "011222", "000222"};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(indexAt(dib, x, y), unsigned(expect[y][x] - '0')) << x << "," << y;
}

TEST(GifReader, WithoutColourTablesAGreyRampShows) {
    struct Case {
        unsigned exponent; // N = 2^(exponent + 1) entries
        uint8_t second;    // grey of entry 1
    } cases[] = {
        {0, 128}, // N = 2: the second entry is 128, not 255
        {1, 64},
        {7, 1},
    };
    for (const Case& c : cases) {
        Bytes file = gifHeader(2, 1, {}, int(c.exponent));
        GifImage im;
        im.width = 2;
        im.pixels = {1, 0};
        im.minCodeSize = 2;
        append(file, image(im));
        file.push_back(0x3B);
        Dib dib;
        ASSERT_EQ(read(file, dib), 0) << c.exponent;
        const unsigned n = 2u << c.exponent;
        for (unsigned i = 0; i < n; ++i) {
            const auto grey = static_cast<uint8_t>(i * 256 / n);
            EXPECT_EQ(dib.colours[i], (mrd::RgbQuad{grey, grey, grey, 0})) << n << ":" << i;
        }
        if (n < 256) {
            EXPECT_EQ(dib.colours[n], (mrd::RgbQuad{})); // the rest of the table is black
        }
        EXPECT_EQ(dib.header.clrImportant, 0u); // a ramp is not a collected colour
        EXPECT_EQ(indexAt(dib, 0, 0), 1u);      // the identity map
        EXPECT_EQ(colourAt(dib, 0, 0), (Rgb{c.second, c.second, c.second}));
    }

    // A local table is entered from entry 0 on, over the ramp.
    Bytes file = gifHeader(2, 1, {}, 0);
    GifImage im;
    im.width = 2;
    im.local = {kRed, kBlue};
    im.pixels = {1, 0};
    im.minCodeSize = 2;
    append(file, image(im));
    file.push_back(0x3B);
    Dib dib;
    ASSERT_EQ(read(file, dib), 0);
    EXPECT_EQ(dib.header.clrImportant, 2u);
    EXPECT_EQ(colourAt(dib, 0, 0), kBlue);
    EXPECT_EQ(colourAt(dib, 1, 0), kRed);
}

TEST(GifReader, InterlacedRowsArriveInFourPasses) {
    // Each stored row holds its own arrival number; the canvas shows where it went.
    struct Case {
        unsigned height;
        std::vector<unsigned> order; // canvas row of each arriving row
    } cases[] = {
        {20, {0, 8, 16, 4, 12, 2, 6, 10, 14, 18, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19}},
        {1, {0}},
        {2, {0, 1}},
        {3, {0, 2, 1}},
        {5, {0, 4, 2, 1, 3}},
        {9, {0, 8, 4, 2, 6, 1, 3, 5, 7}},
    };
    for (const Case& c : cases) {
        GifImage im;
        im.width = 3, im.height = c.height, im.interlaced = true;
        for (unsigned i = 0; i < c.height; ++i)
            im.pixels.insert(im.pixels.end(), 3, uint8_t(i));
        Bytes file = gifHeader(3, c.height, {}, 7);
        append(file, image(im));
        file.push_back(0x3B);
        Dib dib;
        ASSERT_EQ(read(file, dib), 0) << c.height;
        for (unsigned i = 0; i < c.height; ++i)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(indexAt(dib, x, int(c.order[i])), i) << c.height << " row " << i;
    }
}

TEST(GifReader, PixelsBeyondTheLastRowAreDropped) {
    GifImage im;
    im.width = 2, im.height = 2;
    im.pixels = {1, 2, 3, 1, 3, 3, 3, 3}; // four pixels too many
    Dib dib;
    ASSERT_EQ(read(gif(2, 3, {kBlack, kRed, kGreen, kBlue}, {image(im)}), dib), 0);
    EXPECT_EQ(indexAt(dib, 0, 0), 1u);
    EXPECT_EQ(indexAt(dib, 1, 1), 1u);
    EXPECT_EQ(indexAt(dib, 0, 2), 0u); // the third canvas row stays uncovered
    EXPECT_EQ(indexAt(dib, 1, 2), 0u);

    // An image of no width or height decodes its data and draws nothing.
    for (auto [w, h] : {std::pair{0u, 2u}, std::pair{2u, 0u}}) {
        GifImage empty;
        empty.width = w, empty.height = h;
        empty.pixels = {1, 2, 3};
        ASSERT_EQ(read(gif(2, 3, {kBlack, kRed, kGreen, kBlue}, {image(empty)}), dib), 0);
        EXPECT_EQ(std::accumulate(dib.pixels.begin(), dib.pixels.end(), 0), 0);
    }
}

// Pixels for the LZW cases: long runs (strings far longer than 1025), noise, repeats.
Bytes patternedPixels(size_t n, unsigned colours) {
    Bytes px(n);
    uint32_t seed = 12345;
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245 + 12345;
        if (i < n / 3) {
            px[i] = 1; // one colour: very long strings
        } else if (i < 2 * n / 3) {
            px[i] = static_cast<uint8_t>((seed >> 16) % colours); // noise: the table fills
        } else {
            px[i] = static_cast<uint8_t>((i / 7) % colours); // repeats
        }
    }
    return px;
}

TEST(GifReader, LzwDecodesWhatAnEncoderWrites) {
    struct Case {
        const char* what;
        unsigned minCodeSize, colours;
        LzwOptions lzw;
        size_t chunk; // sub-block size
    } cases[] = {
        {"8-bit codes", 8, 256, {}, 255},
        {"2-bit codes", 2, 4, {}, 255},
        {"1-bit pictures use code size 2", 2, 2, {}, 255},
        {"4-bit codes in small sub-blocks", 4, 16, {}, 1},
        {"table kept full without a clear code", 8, 256, {true, false, true}, 255},
        {"no clear code at the start", 3, 8, {false, true, true}, 200},
        {"code size 9 (literals above 255 never used)", 9, 256, {}, 255},
        {"code size 11", 11, 256, {}, 255},
    };
    for (const Case& c : cases) {
        const unsigned w = 640, h = 400; // 256000 pixels: runs of about 700 codes
        GifImage im;
        im.width = w, im.height = h;
        im.pixels = patternedPixels(size_t{w} * h, c.colours);
        im.minCodeSize = c.minCodeSize;
        Bytes data = subBlocks(lzwEncode(im.pixels, c.minCodeSize, c.lzw), c.chunk);
        im.data = &data;
        std::vector<Rgb> grey(c.colours);
        for (unsigned i = 0; i < c.colours; ++i)
            grey[i] = {uint8_t(i), uint8_t(i), uint8_t(i)};
        Dib dib;
        ASSERT_EQ(read(gif(w, h, grey, {gifImage(im)}), dib), 0) << c.what;
        size_t wrong = 0;
        for (unsigned y = 0; y < h; ++y)
            for (unsigned x = 0; x < w; ++x)
                wrong += indexAt(dib, int(x), int(y)) != im.pixels[size_t{y} * w + x];
        EXPECT_EQ(wrong, 0u) << c.what;
    }
}

TEST(GifReader, StringsDefinedLongAgoAreStillRight) {
    // The table fills within the first few thousand pixels and is never cleared: a million
    // pixels later its strings are still used, long after their first appearance has left
    // the decoder's buffer.
    const unsigned w = 1500, h = 800;
    GifImage im;
    im.width = w, im.height = h;
    uint32_t seed = 99;
    for (size_t i = 0; i < size_t{w} * h; ++i) {
        seed = seed * 1103515245 + 12345;
        im.pixels.push_back(static_cast<uint8_t>((seed >> 16) % 64));
    }
    im.lzw.clearWhenFull = false;
    std::vector<Rgb> grey(64);
    for (unsigned i = 0; i < 64; ++i)
        grey[i] = {uint8_t(i), uint8_t(i), uint8_t(i)};
    Dib dib;
    ASSERT_EQ(read(gif(w, h, grey, {image(im)}), dib), 0);
    size_t wrong = 0;
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            wrong += indexAt(dib, int(x), int(y)) != im.pixels[size_t{y} * w + x];
    EXPECT_EQ(wrong, 0u);
}

TEST(GifReader, StringsLongerThanAnyStackOfOldWork) {
    // 1500 x 1500 of one colour without clear codes: strings grow past 1025 bytes.
    GifImage im;
    im.width = 1500, im.height = 1500;
    im.pixels.assign(size_t{1500} * 1500, 1);
    im.minCodeSize = 2;
    Dib dib;
    ASSERT_EQ(read(gif(1500, 1500, {kBlack, kRed}, {image(im)}), dib), 0);
    EXPECT_EQ(std::count(dib.pixels.begin(), dib.pixels.end(), 1), 1500 * 1500);
}

// Files with one deliberate fault each.
TEST(GifReader, BrokenFilesGiveTheirCodes) {
    const std::vector<Rgb> global = {kBlack, kRed, kGreen, kBlue};
    GifImage ok;
    ok.width = 2, ok.height = 2;
    ok.pixels = {1, 2, 3, 0};
    ok.minCodeSize = 2;
    const Bytes good = gif(2, 2, global, {image(ok)});
    auto cut = [&](size_t n) { return Bytes(good.begin(), good.begin() + ptrdiff_t(n)); };
    auto withData = [&](const Bytes& codes, unsigned minCodeSize = 2) {
        GifImage im = ok;
        im.minCodeSize = minCodeSize;
        Bytes data = subBlocks(codes);
        im.data = &data;
        return gif(2, 2, global, {gifImage(im)});
    };
    auto codes = [](std::initializer_list<std::pair<unsigned, unsigned>> list) {
        CodePacker p;
        for (auto [code, width] : list)
            p.put(code, width);
        return p.finish();
    };
    Bytes bigColours;
    {
        std::vector<Rgb> full(256);
        for (unsigned i = 0; i < 256; ++i)
            full[i] = {uint8_t(i), 0, 0};
        GifImage im = ok;
        im.local = {{1, 2, 3}}; // a 257th colour
        bigColours = gif(2, 2, full, {image(im)});
    }
    Bytes unknownBlock = gifHeader(2, 2, global);
    unknownBlock.push_back(0x00);

    struct Case {
        const char* what;
        Bytes file;
        int code;
    } cases[] = {
        {"empty file", {}, mrd::ErrNotGif},
        {"not GIF",
         [&] {
             Bytes b = good;
             b[2] = 'X';
             return b;
         }(),
         mrd::ErrNotGif},
        {"header cut short", cut(12), mrd::ErrNotGif},
        {"screen of width 0", gif(0, 2, global, {image(ok)}), mrd::ErrNotGif},
        {"screen of height 0", gif(2, 0, global, {image(ok)}), mrd::ErrNotGif},
        {"global table cut short", cut(13 + 5), mrd::ErrEndOfFile},
        {"nothing after the table", cut(13 + 12), mrd::ErrEndOfFile},
        {"unknown block", unknownBlock, mrd::ErrNotGif},
        {"descriptor cut short", cut(13 + 12 + 5), mrd::ErrEndOfFile},
        {"local table cut short",
         [&] {
             GifImage im = ok;
             im.local = {kRed, kGreen};
             Bytes b = gif(2, 2, global, {image(im)});
             return Bytes(b.begin(), b.begin() + 13 + 12 + 10 + 4);
         }(),
         mrd::ErrEndOfFile},
        {"257 colours", bigColours, mrd::ErrTooManyColours},
        {"code size byte missing", cut(13 + 12 + 10), mrd::ErrEndOfFile},
        {"no trailer after a complete image", cut(good.size() - 1), mrd::ErrEndOfFile},
        {"data ends without the end code", withData(codes({{4, 3}, {1, 3}, {2, 3}})),
         mrd::ErrEndOfFile},
        {"file ends inside the data", cut(good.size() - 4), mrd::ErrEndOfFile},
        {"no terminator after the end code",
         [&] {
             Bytes b = withData(codes({{4, 3}, {1, 3}, {2, 3}, {3, 3}, {0, 4}, {5, 4}}));
             b.resize(b.size() - 2); // drop terminator and trailer
             return b;
         }(),
         mrd::ErrEndOfFile},
        {"code size 12", withData(codes({{4096, 13}, {1, 13}, {4097, 13}}), 12), mrd::ErrNotGif},
        {"code size 255", withData(codes({{4, 3}}), 255), mrd::ErrNotGif},
        // With code size 2 the table starts at 6; 7 is past it.
        {"code past the table after clear", withData(codes({{4, 3}, {7, 3}, {5, 3}})),
         mrd::ErrNotGif},
        {"first code past the table", withData(codes({{6, 3}, {5, 3}})), mrd::ErrNotGif},
        // After 3 the table ends at 8 and codes are 4 bits wide.
        {"code two past the table",
         withData(codes({{4, 3}, {1, 3}, {2, 3}, {3, 3}, {9, 4}, {5, 4}})), mrd::ErrNotGif},
        {"extension cut short",
         [&] {
             Bytes b = gifHeader(2, 2, global);
             append(b, {0x21, 0xF9, 4, 0, 0});
             return b;
         }(),
         mrd::ErrEndOfFile},
        {"extension label missing",
         [&] {
             Bytes b = gifHeader(2, 2, global);
             b.push_back(0x21);
             return b;
         }(),
         mrd::ErrEndOfFile},
    };
    for (const Case& c : cases) {
        Dib dib;
        dib.header.width = 77; // untouched on failure
        EXPECT_EQ(read(c.file, dib), c.code) << c.what;
        EXPECT_EQ(dib.header.width, 77) << c.what;
    }

    // The screen's DIB must fit the limit: 65535 x 65535 would take 4 GiB.
    Dib dib;
    EXPECT_EQ(read(gif(65535, 65535, global, {image(ok)}), dib), mrd::ErrNoMemory);
    EXPECT_EQ(read(gif(1000, 1000, global, {image(ok)}), dib, nullptr, 1000 * 1000),
              mrd::ErrNoMemory);
    EXPECT_EQ(read(gif(1000, 1000, global, {image(ok)}), dib, nullptr, 1064 + 1000 * 1000), 0);
}

TEST(GifReader, WhatOtherWritersLeaveIsAccepted) {
    const std::vector<Rgb> global = {kBlack, kRed, kGreen, kBlue};
    auto codes = [](std::initializer_list<std::pair<unsigned, unsigned>> list) {
        CodePacker p;
        for (auto [code, width] : list)
            p.put(code, width);
        return p.finish();
    };
    struct Case {
        const char* what;
        Bytes data; // image data as stored after the code size byte
    } cases[] = {
        {"sub-blocks after the end code",
         [&] {
             Bytes b =
                 subBlocks(codes({{4, 3}, {1, 3}, {2, 3}, {3, 3}, {0, 4}, {5, 4}}), 255, false);
             append(b, {2, 0xAA, 0xBB, 0});
             return b;
         }()},
        {"clear codes in a row, then a literal first code",
         subBlocks(codes({{4, 3}, {4, 3}, {1, 3}, {2, 3}, {3, 3}, {0, 4}, {5, 4}}))},
        {"no clear code at all", subBlocks(codes({{1, 3}, {2, 3}, {3, 3}, {0, 4}, {5, 4}}))},
        // 1, then 6 (the code being defined: 1 1), 3 and 0: the 0 lies beyond the image.
        {"code defined by itself",
         subBlocks(codes({{4, 3}, {1, 3}, {6, 3}, {3, 3}, {0, 4}, {5, 4}}))},
    };
    for (const Case& c : cases) {
        GifImage im;
        im.width = 2, im.height = 2, im.minCodeSize = 2;
        im.data = &c.data;
        Bytes file = gifHeader(2, 2, global);
        append(file, {0x21, 0xFE, 3, 'h', 'i', '!', 0}); // a comment on the way
        append(file, gifImage(im));
        file.push_back(0x3B);
        append(file, {'j', 'u', 'n', 'k'}); // after the trailer: never read
        Dib dib;
        ASSERT_EQ(read(file, dib), 0) << c.what;
        EXPECT_EQ(indexAt(dib, 0, 0), 1u) << c.what;
    }
}

// An end code before the last row is full: the pixels decoded up to it are kept, the rest of
// the row stays as the canvas was.
TEST(GifReader, EndCodeInsideARowKeepsItsDecodedPixels) {
    CodePacker p;
    for (auto [code, width] : {std::pair{4u, 3u}, {1, 3}, {2, 3}, {3, 3}, {1, 4}, {5, 4}})
        p.put(code, width);
    const Bytes data = subBlocks(p.finish());
    for (bool interlaced : {false, true}) {
        GifImage im;
        im.width = 3, im.height = 2, im.minCodeSize = 2, im.interlaced = interlaced;
        im.data = &data;
        const Bytes file = gif(3, 2, {kBlack, kRed, kGreen, kBlue}, {gifImage(im)});
        Dib dib;
        ASSERT_EQ(read(file, dib), 0) << interlaced;
        // Rows 0 then 1 either way: interlacing with 2 rows visits 0 (pass 1) and 1 (pass 4).
        const unsigned expected[2][3] = {{1, 2, 3}, {1, 0, 0}};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(indexAt(dib, x, y), expected[y][x]) << interlaced << " " << x << "," << y;
    }
}

TEST(GifReader, PollsEvery256CodesAndStopsWhenAsked) {
    // Thousands of codes: noise over 256 colours keeps the strings short.
    GifImage im;
    im.width = 100, im.height = 100;
    im.pixels = patternedPixels(10000, 256);
    std::vector<Rgb> grey(256);
    for (unsigned i = 0; i < 256; ++i)
        grey[i] = {uint8_t(i), uint8_t(i), uint8_t(i)};
    const Bytes file = gif(100, 100, grey, {image(im)});

    ProgressLog log;
    Dib dib;
    ASSERT_EQ(read(file, dib, &log), 0);
    // One poll before the first code, then one per 256 codes (the end code included).
    ASSERT_FALSE(log.percents.empty());
    EXPECT_GE(log.percents.size(), 2u);
    EXPECT_TRUE(std::is_sorted(log.percents.begin(), log.percents.end()));
    EXPECT_GE(log.percents.front(), 0);
    EXPECT_LE(log.percents.back(), 100);

    for (size_t stopAt : {size_t{1}, size_t{2}}) {
        ProgressLog stop;
        stop.stopAt = stopAt;
        dib.header.width = 5;
        EXPECT_EQ(read(file, dib, &stop), mrd::ErrCancelled);
        EXPECT_EQ(stop.percents.size(), stopAt);
        EXPECT_EQ(dib.header.width, 5);
    }
}

TEST(GifReader, EveryCutOfAFileEndsCleanly) {
    std::vector<Rgb> global = {kBlack, kRed, kGreen, kBlue, kWhite, kGrey};
    GifImage a;
    a.width = 30, a.height = 20, a.interlaced = true;
    a.pixels = patternedPixels(600, 6);
    GifImage b;
    b.left = 3, b.top = 4, b.width = 10, b.height = 5;
    b.local = {kYellow, kCyan};
    b.pixels = patternedPixels(50, 2);
    b.minCodeSize = 2;
    Bytes ext = {0x21, 0xF9, 4, 0, 0, 0, 0, 0};
    const Bytes file = gif(30, 20, global, {ext, image(a), image(b)});
    Dib whole;
    ASSERT_EQ(read(file, whole), 0);
    for (size_t n = 0; n < file.size(); ++n) {
        Bytes part(file.begin(), file.begin() + ptrdiff_t(n));
        Dib dib;
        int code = read(part, dib);
        EXPECT_TRUE(code == mrd::ErrEndOfFile || code == mrd::ErrNotGif) << n << ": " << code;
    }
}

} // namespace

namespace {

TEST(PictureReaders, PixelsGoToTheCallersMemory) {
    // The same GIF and PCX pictures read into a vector of the reader's and into memory of the
    // caller's; a caller without memory gets ErrNoMemory.
    GifImage im;
    im.width = 3, im.height = 2;
    im.pixels = {1, 2, 3, 3, 2, 1};
    const Bytes gifFile = gif(3, 2, {kBlack, kRed, kGreen, kBlue}, {image(im)});
    PcxFile pcx;
    pcx.xMax = 2, pcx.yMax = 1, pcx.bytesPerLine = 4;
    pcx.data = {1, 2, 3, 0, 3, 2, 1, 0};
    pcx.encoding = 0;
    pcx.tail = pcxPalette({kBlack, kRed, kGreen, kBlue});
    struct Case {
        mrd::ReadPicture reader;
        Bytes bytes;
    } cases[] = {{mrd::readGif, gifFile}, {mrd::readPcx, pcx.bytes()}};
    for (const auto& [reader, bytes] : cases) {
        Dib whole;
        ASSERT_EQ(readWith(reader, bytes, whole), 0);
        std::vector<uint8_t> memory(whole.pixels.size() + 1, 0xEE);
        mrd::NoProgress none;
        size_t asked = 0;
        Dib shape;
        common::MemorySource source(bytes);
        ASSERT_EQ(reader(
                      source, shape,
                      [&](const Dib& s) {
                          asked = s.header.sizeImage;
                          std::fill(memory.begin(), memory.end() - 1, 0);
                          return memory.data();
                      },
                      none, mrd::kMaxDibBytes),
                  0);
        EXPECT_EQ(asked, whole.pixels.size());
        EXPECT_TRUE(shape.pixels.empty());
        EXPECT_EQ(shape.packed().size(), shape.pixelOffset() + asked);
        EXPECT_EQ(shape.colours, whole.colours);
        EXPECT_EQ(shape.header.clrImportant, whole.header.clrImportant);
        EXPECT_TRUE(std::equal(whole.pixels.begin(), whole.pixels.end(), memory.begin()));
        EXPECT_EQ(memory.back(), 0xEE); // nothing written past what was asked for

        common::MemorySource again(bytes);
        shape.header.width = 9;
        EXPECT_EQ(reader(
                      again, shape, [](const Dib&) { return nullptr; }, none, mrd::kMaxDibBytes),
                  mrd::ErrNoMemory);
        EXPECT_EQ(shape.header.width, 9);
    }
}

} // namespace
