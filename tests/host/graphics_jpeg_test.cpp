// JPEG reading and writing. The reference is the same codec's own programs: cjpeg makes the
// files we read and djpeg -colors 256 decodes them for comparison; what we write must be
// byte for byte what cjpeg writes from the same pixels with the same settings.
#include "Jpeg.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ByteSource.h"
#include "Errors.h"
#include "graphics_codec_util.h"

namespace {

using namespace codectest;

// Each test gets a fresh scratch directory holding the shared test pattern as a PPM, and is
// skipped when either command-line tool is absent; TearDown deletes the directory with everything
// written in it.
class Jpeg : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveTool("cjpeg") || !haveTool("djpeg")) GTEST_SKIP() << "cjpeg/djpeg missing";
        dir_ = scratch("jpeg");
        writePpm(dir_ / "pattern.ppm", testPattern());
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Every call writes the same output file, so its bytes must be taken before the next call; a
    // failed tool run fails the test, but the file is still read.
    Bytes cjpeg(const std::string& options, const fs::path& ppm) {
        fs::path out = dir_ / "cjpeg.jpg";
        EXPECT_TRUE(run("cjpeg " + options + " -outfile " + out.string() + " " + ppm.string()));
        return readBytes(out);
    }
    // djpeg's quantised decode (it warns on damaged files and may then exit non-zero).
    std::optional<Rgb> djpeg(const Bytes& jpeg) {
        writeBytes(dir_ / "in.jpg", jpeg);
        // The exit status is not checked, so whether a picture came out rests on what readPnm
        // finds in out.pnm.
        run("djpeg -colors 256 -pnm -outfile " + (dir_ / "out.pnm").string() + " " +
            (dir_ / "in.jpg").string() + " 2>/dev/null");
        return readPnm(dir_ / "out.pnm");
    }
    // maxBytes goes straight to readJpeg as the size limit; the bad-file test lowers it to 64 MiB.
    int read(const Bytes& jpeg, mrd::Dib& dib, MessageLog& log, uint64_t maxBytes = mrd::kMaxDibBytes) {
        common::MemorySource source(jpeg);
        ProgressLog progress;
        return mrd::readJpeg(source, dib, progress, log, maxBytes);
    }

    fs::path dir_;
};

// Each encoding variant must come back as an 8-bit DIB with a 256-entry table whose pixels equal
// djpeg's quantised decode exactly, with no message shown.
TEST_F(Jpeg, DecodesLikeTheCodecsOwnQuantisingDecoder) {
    const struct {
        const char* what;
        const char* options;
        int components;
    } cases[] = {
        {"baseline", "-quality 85", 3},
        {"progressive", "-progressive", 3},
        {"greyscale", "-grayscale", 1},
        {"restart markers every 2 rows", "-restart 2", 3},
        {"4:4:4, optimised tables", "-sample 1x1 -optimize", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes jpeg = cjpeg(c.options, dir_ / "pattern.ppm");
        auto expected = djpeg(jpeg);
        ASSERT_TRUE(expected);
        mrd::Dib dib;
        MessageLog log;
        ASSERT_EQ(read(jpeg, dib, log), 0);
        EXPECT_EQ(dib.header.bitCount, 8);
        EXPECT_EQ(dib.colours.size(), 256u);
        EXPECT_EQ(maxDifference(dibToRgb(dib), *expected), 0);
        EXPECT_TRUE(log.shown.empty());
        // For the one-component file the table's last entry must be pure white.
        if (c.components == 1) { // the codec's grey levels
            EXPECT_EQ(dib.colours[255], (mrd::RgbQuad{255, 255, 255, 0}));
        }
    }
}

TEST_F(Jpeg, TruncatedFileDecodesAsFarAsItGoesWithOneWarning) {
    Bytes jpeg = cjpeg("", dir_ / "pattern.ppm");
    // Keeping 60% of the bytes cuts the scan part way; the reader must still return 0, match
    // djpeg's decode of the same truncated bytes and show exactly one JPEG message.
    jpeg.resize(jpeg.size() * 6 / 10);
    auto expected = djpeg(jpeg);
    ASSERT_TRUE(expected);
    mrd::Dib dib;
    MessageLog log;
    ASSERT_EQ(read(jpeg, dib, log), 0);
    EXPECT_EQ(maxDifference(dibToRgb(dib), *expected), 0);
    ASSERT_EQ(log.shown.size(), 1u);
    EXPECT_EQ(log.shown[0].first, mrd::CodecMessageKind::Jpeg);

    // With isQuiet set, the same warning must not reach shown, and the read still succeeds.
    MessageLog quiet;
    quiet.isQuiet = true;
    ASSERT_EQ(read(jpeg, dib, quiet), 0);
    EXPECT_TRUE(quiet.shown.empty());
}

TEST_F(Jpeg, BadFilesEndWithACodeAndOneMessage) {
    Bytes good = cjpeg("", dir_ / "pattern.ppm");
    Bytes huge = good;
    // The frame header's height and width (after the 0xFFC0 marker, length and precision).
    const uint8_t sofMarker[] = {0xFF, 0xC0};
    auto sof = std::search(huge.begin(), huge.end(), std::begin(sofMarker), std::end(sofMarker));
    ASSERT_NE(sof, huge.end());
    // After the two marker bytes come a two-byte length and a one-byte precision, so height starts
    // 5 bytes in and width 7 bytes in, each two bytes big-endian: 0xEA60 is 60000.
    const size_t at = size_t(sof - huge.begin()) + 5;
    huge[at] = huge[at + 2] = 0xEA; // 60000 x 60000
    huge[at + 1] = huge[at + 3] = 0x60;
    const struct {
        const char* what;
        Bytes file;
        int code;
    } cases[] = {
        {"empty file", {}, mrd::ErrEndOfFile},
        {"not a JPEG", {'G', 'I', 'F', '8', '9', 'a', 0, 0}, mrd::ErrConversion},
        {"picture larger than allowed", huge, mrd::ErrNoMemory},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mrd::Dib dib;
        MessageLog log;
        // The 64 MiB limit is far below 60000 x 60000 pixels, so that case must fail for memory;
        // every case must leave the DIB's width at 0.
        EXPECT_EQ(read(c.file, dib, log, 64u << 20), c.code);
        EXPECT_EQ(dib.header.width, 0);
    }
    mrd::Dib dib;
    MessageLog log;
    // The empty file is read again only to count the messages it shows.
    read({}, dib, log);
    EXPECT_EQ(log.shown.size(), 1u); // the codec's fatal error is shown
}

TEST_F(Jpeg, DensityBecomesPixelsPerMetre) {
    Bytes jpeg = cjpeg("", dir_ / "pattern.ppm");
    // In the JFIF segment the units byte is at 13 and the horizontal and vertical densities are
    // big-endian pairs at 14 and 16, so both are set to the same value.
    ASSERT_EQ(std::memcmp(&jpeg[6], "JFIF", 4), 0);
    const struct {
        uint8_t unit;
        uint16_t density;
        int32_t perMetre;
    } cases[] = {
        {1, 96, 3779},  // dots per inch x 10000 / 254
        {2, 37, 3700},  // dots per centimetre x 100
        {0, 1, 0},      // aspect ratio only
    };
    // Inches convert with truncation, so 96 x 10000 / 254 = 3779.5 gives 3779; unit 0 must leave
    // both resolutions at 0.
    for (const auto& c : cases) {
        jpeg[13] = c.unit;
        jpeg[14] = jpeg[16] = uint8_t(c.density >> 8);
        jpeg[15] = jpeg[17] = uint8_t(c.density);
        mrd::Dib dib;
        MessageLog log;
        ASSERT_EQ(read(jpeg, dib, log), 0);
        EXPECT_EQ(dib.header.xPelsPerMeter, c.perMetre) << int(c.unit);
        EXPECT_EQ(dib.header.yPelsPerMeter, c.perMetre) << int(c.unit);
    }
}

TEST_F(Jpeg, CancelLeavesNoPicture) {
    Bytes jpeg = cjpeg("", dir_ / "pattern.ppm");
    common::MemorySource source(jpeg);
    ProgressLog progress;
    // With stopAt 3 the read must end with ErrCancelled after exactly three progress reports and
    // leave no pixels behind.
    progress.stopAt = 3;
    MessageLog log;
    mrd::Dib dib;
    EXPECT_EQ(mrd::readJpeg(source, dib, progress, log), mrd::ErrCancelled);
    EXPECT_EQ(progress.percents.size(), 3u);
    EXPECT_TRUE(dib.pixels.empty());
}

// Packed DIBs of one small picture in every depth the writer takes. Colour channels are 0,
// 132 or 255, which 5 bits hold exactly (16 << 3 | 16 >> 2 = 132).
struct Fixture {
    // The reference picture as RGB triples, row by row from the top, ready for writePpm.
    Rgb rgb;
    std::vector<Bytes> dibs; // 1 (inverted table), 4, 8, 16, 24, 32 bits
};

// Colour indices form bands 3 pixels wide that shift by one every 2 rows, modulo the colour count:
// for x = 7, y = 5 that is (2 + 2) % 8 = 4, or 0 in the 2-colour picture.
Fixture depthFixture() {
    const mrd::RgbQuad palette[8] = {{255, 255, 255, 0}, {0, 0, 0, 0},     {0, 132, 255, 0},
                                     {255, 0, 132, 0},   {132, 255, 0, 0}, {0, 0, 255, 0},
                                     {132, 132, 132, 0}, {255, 132, 0, 0}};
    const int w = 21, h = 11;
    auto index = [](int x, int y, int colours) { return (x / 3 + y / 2) % colours; };
    Fixture f;
    f.rgb.width = w, f.rgb.height = h;
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        const int colours = bits == 1 ? 2 : 8;
        // Table depths get 1 << bits quads, of which only the first 2 or 8 are filled; 16, 24 and
        // 32 bits get none.
        auto dib = *mrd::Dib::create(w, h, uint16_t(bits), bits <= 8 ? (1u << bits) : 0);
        for (int i = 0; i < colours && bits <= 8; ++i) dib.colours[size_t(i)] = palette[i];
        for (int y = 0; y < h; ++y) {
            uint8_t* row = dib.rowFromTop(y);
            for (int x = 0; x < w; ++x) {
                const int i = index(x, y, colours);
                const mrd::RgbQuad q = palette[i];
                switch (bits) {
                // 1-bit pixels pack most significant bit first (x = 9 is bit 6 of byte 1); 4-bit
                // ones put even x in the high nibble.
                case 1: row[x / 8] |= uint8_t(i << (7 - x % 8)); break;
                case 4: row[x / 2] |= uint8_t(x % 2 ? i : i << 4); break;
                case 8: row[x] = uint8_t(i); break;
                case 16: {
                    auto five = [](uint8_t v) { return v == 255 ? 31u : v == 132 ? 16u : 0u; };
                    // A 5-5-5 word with red in bits 10 to 14, stored low byte first: red 255,
                    // green 132, blue 0 gives 31 << 10 | 16 << 5 = 0x7E00, bytes 0x00 and 0x7E.
                    const unsigned v = five(q.red) << 10 | five(q.green) << 5 | five(q.blue);
                    row[2 * x] = uint8_t(v), row[2 * x + 1] = uint8_t(v >> 8);
                    break;
                }
                default: {
                    // 24 and 32 bits both store blue, green, red; the fourth byte of a 32-bit
                    // pixel is not written here.
                    uint8_t* p = row + x * (bits / 8);
                    p[0] = q.blue, p[1] = q.green, p[2] = q.red;
                }
                }
            }
        }
        f.dibs.push_back(dib.packed());
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Every depth shows the 8-colour picture except the 1-bit one; both agree on
            // colours 0 (white) and 1 (black), so the 8-colour one is the reference for all
            // but the 1-bit DIB, checked on its own.
            const mrd::RgbQuad q = palette[index(x, y, 8)];
            f.rgb.pixels.insert(f.rgb.pixels.end(), {q.red, q.green, q.blue});
        }
    return f;
}

TEST_F(Jpeg, WritesWhatTheCodecsOwnCompressorWrites) {
    auto pattern = testPattern();
    auto dib = *mrd::Dib::create(pattern.width, pattern.height, 24, 0);
    for (int y = 0; y < pattern.height; ++y)
        for (int x = 0; x < pattern.width; ++x) {
            // The pattern is RGB from the top, while the DIB wants blue, green, red, so red and
            // blue swap places while copying.
            const uint8_t* p = &pattern.pixels[(size_t(y) * pattern.width + x) * 3];
            uint8_t* d = dib.rowFromTop(y) + 3 * x;
            d[0] = p[2], d[1] = p[1], d[2] = p[0];
        }
    const Bytes packed = dib.packed();
    // The case comments fit the quality being the flag value / 410, truncated (0x8000 is 32768,
    // giving 79.9, so 79), with no flags meaning 75; flag 0x2 asks for optimised Huffman tables.
    const struct {
        uint32_t flags;
        const char* cjpegOptions;
    } cases[] = {
        {0, "-quality 75"},
        {0x8000, "-quality 79"},          // "Quality 80": 0x8000 / 410
        {0x1000, "-quality 9"},           // "Quality 10"
        {0x4002, "-quality 39 -optimize"}, // IPF_SUBFORMAT: optimised Huffman tables
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cjpegOptions);
        mrd::MemorySink out;
        ProgressLog progress;
        MessageLog log;
        mrd::JpegWriteOptions options{mrd::jpegQualityFromFlags(c.flags), (c.flags & 2) != 0};
        ASSERT_EQ(mrd::writeJpeg(out, packed, options, progress, log), 0);
        EXPECT_EQ(out.bytes, cjpeg(c.cjpegOptions, dir_ / "pattern.ppm"));
        // One progress report per pixel row is expected.
        EXPECT_EQ(progress.percents.size(), size_t(pattern.height));
    }
}

TEST_F(Jpeg, WritesEveryDepthAsItsColours) {
    Fixture f = depthFixture();
    writePpm(dir_ / "colours.ppm", f.rgb);
    const Bytes expected = cjpeg("", dir_ / "colours.ppm");
    const int depths[] = {1, 4, 8, 16, 24, 32};
    // Index 0 is the 1-bit DIB, which shows a two-colour picture and is checked on its own below;
    // every other depth must produce exactly the bytes cjpeg writes from the 8-colour reference.
    for (size_t i = 1; i < f.dibs.size(); ++i) {
        SCOPED_TRACE(depths[i]);
        mrd::MemorySink out;
        ProgressLog progress;
        MessageLog log;
        ASSERT_EQ(mrd::writeJpeg(out, f.dibs[i], {}, progress, log), 0);
        EXPECT_EQ(out.bytes, expected);
    }
    // The 1-bit DIB's table is white, black: set bits are black, not white.
    Rgb two = f.rgb;
    for (int y = 0; y < two.height; ++y)
        for (int x = 0; x < two.width; ++x) {
            // Even band indices take table entry 0, white, and odd ones entry 1, black, matching
            // the 2-colour index in depthFixture.
            const uint8_t v = ((x / 3 + y / 2) % 2) ? 0 : 255;
            std::fill_n(&two.pixels[(size_t(y) * two.width + x) * 3], 3, v);
        }
    writePpm(dir_ / "two.ppm", two);
    mrd::MemorySink out;
    ProgressLog progress;
    MessageLog log;
    ASSERT_EQ(mrd::writeJpeg(out, f.dibs[0], {}, progress, log), 0);
    EXPECT_EQ(out.bytes, cjpeg("", dir_ / "two.ppm"));
}

TEST_F(Jpeg, WritesDensityAndStopsCleanly) {
    auto dib = *mrd::Dib::create(40, 30, 24, 0);
    dib.header.xPelsPerMeter = dib.header.yPelsPerMeter = 3780; // 96 dpi
    const Bytes packed = dib.packed();
    mrd::MemorySink out;
    ProgressLog progress;
    MessageLog log;
    ASSERT_EQ(mrd::writeJpeg(out, packed, {}, progress, log), 0);
    // 3780 pixels per metre is written in centimetre units, 3780 / 100 truncated to 37, in the low
    // bytes of both densities.
    EXPECT_EQ(out.bytes[13], 2);  // dots per centimetre
    EXPECT_EQ(out.bytes[15], 37); // 3780 / 100
    EXPECT_EQ(out.bytes[17], 37);

    // A cancel ends the file where it is and is no error.
    mrd::MemorySink partial;
    ProgressLog stop;
    // Cancelling at the tenth report must still return 0 and leave a shorter file than the full
    // write.
    stop.stopAt = 10;
    EXPECT_EQ(mrd::writeJpeg(partial, packed, {}, stop, log), 0);
    EXPECT_LT(partial.bytes.size(), out.bytes.size());

    // A sink that refuses bytes is a write error; a DIB the writer cannot take is refused.
    struct FullDisk final : mrd::ByteSink {
        bool write(const void*, size_t) override { return false; }
        size_t read(void*, size_t) override { return 0; }
        bool seek(uint64_t) override { return true; }
        uint64_t position() const override { return 0; }
        uint64_t size() const override { return 0; }
    } full;
    // A sink whose every write fails must make writeJpeg return ErrWrite; its other members only
    // satisfy the interface.
    EXPECT_EQ(mrd::writeJpeg(full, packed, {}, progress, log), mrd::ErrWrite);
    Bytes rle = packed;
    rle[16] = 1; // compression: RLE8
    // The compression field at offset 16 set to 1 makes the DIB one the writer refuses with
    // ErrParameters.
    EXPECT_EQ(mrd::writeJpeg(out, rle, {}, progress, log), mrd::ErrParameters);
}

} // namespace
