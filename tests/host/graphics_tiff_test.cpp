// TIFF reading and writing and the fax stream. The reference for reading is the codec's own
// RGBA interface (what tiff2rgba writes) over libtiff's test images and files from other
// writers (PIL, tiffcp, ImageMagick); written files are checked by the codec's tools.
#include "Tiff.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

extern "C" {
#include <tiffio.h>
}

#include "ByteSource.h"
#include "Errors.h"
#include "graphics_codec_util.h"

namespace {

using namespace codectest;

// The first image through the codec's RGBA interface, top row first.
std::optional<Rgb> oracle(const fs::path& file) {
    // Passing nullptr removes libtiff's warning handler, so warnings from odd test files do not
    // flood the output.
    TIFFSetWarningHandler(nullptr);
    TIFF* tif = TIFFOpen(file.c_str(), "r");
    if (!tif) return std::nullopt;
    uint32_t w = 0, h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    // If either size tag is absent, w or h stays 0 and the raster is empty.
    std::vector<uint32_t> raster(size_t(w) * h);
    Rgb p;
    // ORIENTATION_TOPLEFT makes row 0 the top row, matching dibToRgb's order. Each 32-bit value
    // packs the channels, and TIFFGetR/G/B pull them out.
    if (TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 0)) {
        p.width = int(w), p.height = int(h);
        p.pixels.resize(raster.size() * 3);
        for (size_t i = 0; i < raster.size(); ++i) {
            p.pixels[3 * i] = uint8_t(TIFFGetR(raster[i]));
            p.pixels[3 * i + 1] = uint8_t(TIFFGetG(raster[i]));
            p.pixels[3 * i + 2] = uint8_t(TIFFGetB(raster[i]));
        }
    }
    TIFFClose(tif);
    // width is set only after a successful RGBA read, so a failed read yields nullopt.
    if (!p.width) return std::nullopt;
    return p;
}

// Returns 0 when the file cannot be opened. TIFFGetFieldDefaulted supplies the TIFF default for an
// absent tag.
uint16_t tag16(const fs::path& file, ttag_t tag) {
    TIFF* tif = TIFFOpen(file.c_str(), "r");
    uint16_t v = 0;
    if (tif) {
        TIFFGetFieldDefaulted(tif, tag, &v);
        TIFFClose(tif);
    }
    return v;
}

// Reads the whole file into memory and decodes it with the same size limit the library uses,
// unless a test passes a smaller maxBytes.
int readFile(const fs::path& file, mrd::Dib& dib, MessageLog& log,
             uint64_t maxBytes = mrd::kMaxDibBytes) {
    Bytes bytes = readBytes(file);
    common::MemorySource source(bytes);
    ProgressLog progress;
    return mrd::readTiff(source, file.filename().c_str(), dib, progress, log, maxBytes);
}

// Grey ramps below 8 bits are the library's own (i x 2^(8 - bits)); the codec stretches them
// to 255, so those pictures may differ by up to a step.
int tolerance(const fs::path& file) {
    // Example: 4-bit grey has levels i × 16 in the library, so its top level is 240 against the
    // codec's 255. The difference of 15 is under 256 >> 4 = 16. Palette, RGB and other colour
    // photometrics, several samples, 1-bit and 8-bit or deeper images get no slack.
    const uint16_t bits = tag16(file, TIFFTAG_BITSPERSAMPLE);
    const uint16_t photometric = tag16(file, TIFFTAG_PHOTOMETRIC);
    if (photometric > PHOTOMETRIC_MINISBLACK || tag16(file, TIFFTAG_SAMPLESPERPIXEL) != 1 ||
        bits == 1 || bits >= 8)
        return 0;
    return 256 >> bits;
}

// The decoded DIB must match libtiff's RGBA result within the tolerance for that file's depth.
void expectLikeOracle(const fs::path& file) {
    SCOPED_TRACE(file.filename().string());
    auto expected = oracle(file);
    ASSERT_TRUE(expected);
    mrd::Dib dib;
    MessageLog log;
    ASSERT_EQ(readFile(file, dib, log), 0);
    EXPECT_LE(maxDifference(dibToRgb(dib), *expected), tolerance(file));
}

// Files the codec refuses must fail with exactly the listed code. Every other .tif/.tiff file is
// compared with the RGBA result. At least 15 comparisons must take place, so an almost empty
// directory cannot pass silently.
TEST(TiffRead, LibtiffTestImagesDecodeLikeTheRgbaInterface) {
    const fs::path dir = KOPRA_TIFF_TEST_IMAGES;
    if (!fs::exists(dir)) GTEST_SKIP() << dir << " missing";
    // Compressions our codec build does not have, and 64-bit samples.
    const std::map<std::string, int> refused = {
        {"deflate-last-strip-extra-data.tiff", mrd::ErrTiffUnsupported},
        {"logluv-3c-16b.tiff", mrd::ErrTiffUnsupported},
        {"ojpeg_chewey_subsamp21_multi_strip.tiff", mrd::ErrTiffUnsupported},
        {"ojpeg_single_strip_no_rowsperstrip.tiff", mrd::ErrTiffUnsupported},
        {"ojpeg_zackthecat_subsamp22_single_strip.tiff", mrd::ErrTiffUnsupported},
        {"quad-tile.jpg.tiff", mrd::ErrTiffUnsupported},
        {"test_float64_predictor2_be_lzw.tif", mrd::ErrTiffUnsupported},
        {"test_float64_predictor2_le_lzw.tif", mrd::ErrTiffUnsupported},
    };
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".tif" && entry.path().extension() != ".tiff") continue;
        if (auto r = refused.find(name); r != refused.end()) {
            mrd::Dib dib;
            MessageLog log;
            EXPECT_EQ(readFile(entry.path(), dib, log), r->second) << name;
            continue;
        }
        expectLikeOracle(entry.path());
        ++compared;
    }
    EXPECT_GE(compared, 15);
}

// A Python script using PIL writes the cases into a scratch directory. Every file there is
// compared, at least 20 of them, and the directory is removed afterwards.
TEST(TiffRead, OtherWritersFilesDecodeLikeTheRgbaInterface) {
    if (!haveTool(KOPRA_PIL_PYTHON " -c 'import PIL'")) GTEST_SKIP() << "PIL missing";
    const fs::path dir = scratch("tiff_writers");
    ASSERT_TRUE(run(std::string(KOPRA_PIL_PYTHON " ") + KOPRA_MAKE_TIFF_CASES + " " + dir.string()));
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        expectLikeOracle(entry.path());
        ++compared;
    }
    EXPECT_GE(compared, 20);
    fs::remove_all(dir);
}

// A little-endian TIFF of one strip (or tile), assembled entry by entry.
struct TinyTiff {
    struct Entry {
        uint16_t tag, type;
        uint32_t count, value;
    };
    std::vector<Entry> entries;
    std::vector<std::pair<uint16_t, uint32_t>> rationals; // tag, numerator (over 1)
    Bytes pixels;
    bool tiled = false;
    TinyTiff& add(uint16_t tag, uint32_t value, uint16_t type = 3) {
        entries.push_back({tag, type, 1, value});
        return *this;
    }
    Bytes bytes() const {
        Bytes b = {'I', 'I', 42, 0, 8, 0, 0, 0};
        auto le16 = [&](uint32_t v) { b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)}); };
        auto le32 = [&](uint32_t v) { le16(v), le16(v >> 16); };
        // The 2 extra entries are the offsets and byte counts added below. Example: grey() adds 4
        // entries, so count = 6 and the pixels start at 8 + 2 + 72 + 4 = 86.
        const size_t count = entries.size() + rationals.size() + 2;
        const uint32_t dataAt = uint32_t(8 + 2 + 12 * count + 4);
        std::vector<Entry> all = entries;
        // The standard tags are 273 StripOffsets / 279 StripByteCounts, or 324 TileOffsets / 325
        // TileByteCounts when tiled, each as one LONG (type 4).
        all.push_back({uint16_t(tiled ? 324 : 273), 4, 1, dataAt});        // offsets
        all.push_back({uint16_t(tiled ? 325 : 279), 4, 1, uint32_t(pixels.size())}); // counts
        uint32_t rationalAt = dataAt + uint32_t(pixels.size());
        for (const auto& r : rationals) {
            // Type 5 is RATIONAL. Its 8 bytes follow the pixels, so the entry holds their offset.
            all.push_back({r.first, 5, 1, rationalAt});
            rationalAt += 8;
        }
        // TIFF requires IFD entries in ascending tag order, and add() may append them in any
        // order.
        std::sort(all.begin(), all.end(), [](auto& a, auto& c) { return a.tag < c.tag; });
        le16(uint32_t(all.size()));
        for (const Entry& e : all) {
            le16(e.tag), le16(e.type), le32(e.count);
            // A SHORT value sits in the first two bytes of the 4-byte value field, padded with
            // zero.
            if (e.type == 3) le16(e.value), le16(0);
            else le32(e.value);
        }
        le32(0);
        b.insert(b.end(), pixels.begin(), pixels.end());
        for (const auto& r : rationals) le32(r.second), le32(1);
        return b;
    }
};

// The 64 MiB limit makes oversized pictures fail with ErrNoMemory without needing gigabytes.
int readBytesAsTiff(const Bytes& bytes, mrd::Dib& dib, MessageLog& log, ProgressLog& progress) {
    common::MemorySource source(bytes);
    return mrd::readTiff(source, "tiny.tif", dib, progress, log, 64u << 20);
}

// Width and length are stored as LONG (type 4), and BitsPerSample and Photometric as SHORT. Each
// row is rounded up to whole bytes: width 5 at 2 bits takes (10 + 7) / 8 = 2 bytes.
TinyTiff grey(uint32_t width, uint32_t height, uint16_t bits, uint16_t photometric) {
    TinyTiff t;
    t.add(256, width, 4).add(257, height, 4).add(258, bits).add(262, photometric);
    const size_t bytes = (size_t(width) * bits + 7) / 8 * height;
    // Beyond 1 MiB only one pixel byte is written, and the strip's byte count says 1.
    t.pixels.assign(bytes <= (1u << 20) ? bytes : 1, 0); // pixels of huge ones are missing
    return t;
}

TEST(TiffRead, ColourTablesAndResolutions) {
    ProgressLog progress;
    MessageLog log;
    mrd::Dib dib;
    // 1 bit: white first for min-is-white, black first for min-is-black.
    ASSERT_EQ(readBytesAsTiff(grey(8, 1, 1, 0).bytes(), dib, log, progress), 0);
    EXPECT_EQ(dib.colours[0], (mrd::RgbQuad{255, 255, 255, 0}));
    EXPECT_EQ(dib.colours[1], (mrd::RgbQuad{0, 0, 0, 255}));
    ASSERT_EQ(readBytesAsTiff(grey(8, 1, 1, 1).bytes(), dib, log, progress), 0);
    EXPECT_EQ(dib.colours[0], (mrd::RgbQuad{0, 0, 0, 0}));
    // No resolution tags: 300 dpi.
    EXPECT_EQ(dib.header.xPelsPerMeter, 11811);
    EXPECT_EQ(dib.header.yPelsPerMeter, 11811);
    // 4-bit grey without ColorMap: the ramp 0, 16, ... 240.
    ASSERT_EQ(readBytesAsTiff(grey(2, 1, 4, 1).bytes(), dib, log, progress), 0);
    ASSERT_EQ(dib.colours.size(), 16u);
    EXPECT_EQ(dib.colours[1].red, 16);
    EXPECT_EQ(dib.colours[15].green, 240);
    // 2 bits become a 4-bit DIB, one nibble per pixel.
    TinyTiff two = grey(5, 1, 2, 1);
    two.pixels = {0x1B, 0xC0}; // 0, 1, 2, 3, 3
    ASSERT_EQ(readBytesAsTiff(two.bytes(), dib, log, progress), 0);
    EXPECT_EQ(dib.header.bitCount, 4);
    EXPECT_EQ(dib.row(0)[0], 0x01);
    EXPECT_EQ(dib.row(0)[1], 0x23);
    EXPECT_EQ(dib.row(0)[2], 0x30);
    // The 2-bit ramp steps by 64, so level 3 is 192.
    EXPECT_EQ(dib.colours[3].red, 192);
    EXPECT_TRUE(log.shown.empty());
}

// Tag 296 is ResolutionUnit (3 = centimetre), and 282/283 are X/YResolution. 10 pixels per cm
// gives 1000 per metre.
TEST(TiffRead, ResolutionInCentimetres) {
    TinyTiff t = grey(8, 1, 8, 1);
    t.add(296, 3); // centimetres
    t.rationals = {{282, 10}, {283, 10}};
    ProgressLog progress;
    MessageLog log;
    mrd::Dib dib;
    ASSERT_EQ(readBytesAsTiff(t.bytes(), dib, log, progress), 0);
    EXPECT_EQ(dib.header.xPelsPerMeter, 1000);
    EXPECT_EQ(dib.header.yPelsPerMeter, 1000);
}

// Expected codes: noWidth lacks tag 256. huge declares 10^10 pixel bytes, far over the 64 MiB
// limit. hugeTiles declares one tile of 0x40000000 × 0x4000 bytes. Compression 7 is JPEG. In
// "strip missing", the 4096-byte strip loses its last 4000 bytes, since there are no rationals
// after it.
TEST(TiffRead, BadAndHostileFilesEndWithACode) {
    TinyTiff noWidth;
    noWidth.add(257, 1, 4).add(258, 8).add(262, 1);
    noWidth.pixels = {0};
    TinyTiff huge = grey(100000, 100000, 8, 1); // 10 GB of pixels
    huge.pixels = {0};
    TinyTiff hugeTiles = grey(64, 64, 8, 1);
    hugeTiles.tiled = true;
    hugeTiles.add(322, 0x40000000, 4).add(323, 0x4000, 4); // TileWidth, TileLength
    TinyTiff jpeg = grey(8, 8, 8, 1);
    jpeg.add(259, 7); // JPEG compression: not in our codec build
    const struct {
        const char* what;
        Bytes file;
        int code;
    } cases[] = {
        {"not a TIFF", {'G', 'I', 'F', '8', '9', 'a', 0, 0}, mrd::ErrOpen},
        {"empty", {}, mrd::ErrOpen},
        {"no width (the codec refuses it)", noWidth.bytes(), mrd::ErrOpen},
        {"picture larger than memory", huge.bytes(), mrd::ErrNoMemory},
        {"absurd tiles", hugeTiles.bytes(), mrd::ErrNoMemory},
        {"JPEG compression", jpeg.bytes(), mrd::ErrTiffUnsupported},
        {"strip missing", [] { TinyTiff t = grey(64, 64, 8, 1); Bytes b = t.bytes(); b.resize(b.size() - 4000); return b; }(), mrd::ErrEndOfFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProgressLog progress;
        MessageLog log;
        mrd::Dib dib;
        EXPECT_EQ(readBytesAsTiff(c.file, dib, log, progress), c.code);
        // A failed read must leave no pixels in the DIB.
        EXPECT_TRUE(dib.pixels.empty());
    }
    // The codec's complaint reaches the user as a "TIFF Error".
    ProgressLog progress;
    MessageLog log;
    mrd::Dib dib;
    // rfind with position 0 is a starts-with test: the shown text must begin with "Module ".
    readBytesAsTiff({'G', 'I', 'F', '8'}, dib, log, progress);
    ASSERT_FALSE(log.shown.empty());
    EXPECT_EQ(log.shown[0].first, mrd::CodecMessageKind::TiffError);
    EXPECT_EQ(log.shown[0].second.rfind("Module ", 0), 0u) << log.shown[0].second;
}

// ProgressLog is set to stop at the fifth report. By then five percents have been logged, the last
// for row 4 of 20 (4 × 100 / 20 = 20), and the read ends as cancelled.
TEST(TiffRead, CancelStopsWithoutAPicture) {
    TinyTiff t = grey(8, 20, 8, 1);
    ProgressLog progress;
    progress.stopAt = 5;
    MessageLog log;
    mrd::Dib dib;
    EXPECT_EQ(readBytesAsTiff(t.bytes(), dib, log, progress), mrd::ErrCancelled);
    EXPECT_EQ(progress.percents.size(), 5u);
    EXPECT_EQ(progress.percents[4], 20); // row 4 of 20
}

// A picture in each depth the writers take, with a colour table where it has one.
mrd::Dib writerDib(uint16_t bits, bool whiteFirst = false) {
    const int w = 37, h = 23;
    auto dib = *mrd::Dib::create(w, h, bits, bits <= 8 ? 1u << bits : 0);
    for (size_t i = 0; i < dib.colours.size(); ++i)
        dib.colours[i] = {uint8_t(i * 37), uint8_t(255 - i * 11), uint8_t(i * 5), 0};
    if (bits == 1) {
        dib.colours[0] = whiteFirst ? mrd::RgbQuad{255, 255, 255, 0} : mrd::RgbQuad{0, 0, 0, 0};
        dib.colours[1] = whiteFirst ? mrd::RgbQuad{0, 0, 0, 0} : mrd::RgbQuad{255, 255, 255, 0};
    }
    // Only the (w × bits + 7) / 8 data bytes are filled, so the row padding stays zero.
    for (int y = 0; y < h; ++y) // the row's padding stays 0
        for (uint32_t b = 0; b < (w * bits + 7u) / 8; ++b)
            dib.row(y)[b] = uint8_t(b * 29 + y * 7 + (b * y) % 13);
    // 3780 pixels per metre is 96.012 dpi.
    dib.header.xPelsPerMeter = dib.header.yPelsPerMeter = 3780;
    return dib;
}

// Each test writes into its own scratch directory, which is removed after the test.
class TiffWrite : public ::testing::Test {
protected:
    void SetUp() override { dir_ = scratch("tiff_write"); }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// Compression codes: 1 none, 2 CCITT modified Huffman, 3 Group 3, 4 Group 4, 5 LZW, 32773
// PackBits. Photometric: 1 MinIsBlack (1-bit black first, or 8-bit grey), 3 palette, 2 RGB. The
// 0x200 grey flag leaves 24-bit output RGB.
TEST_F(TiffWrite, EveryCompressionIsReadBackByTheCodecsTools) {
    if (!haveTool("tiffinfo") || !haveTool("tiffcmp")) GTEST_SKIP() << "libtiff tools missing";
    const struct {
        uint16_t bits;
        uint32_t flags;
        uint16_t compression, photometric;
    } cases[] = {
        {1, 0x00, 1, 1},     {1, 0x02, 32773, 1}, {1, 0x20, 1, 1},     {1, 0x60, 2, 1},
        {1, 0x80, 3, 1},     {1, 0xA0, 4, 1},     {1, 0xC0, 32773, 1}, {4, 0x00, 1, 3},
        {4, 0x02, 5, 3},     {4, 0x40, 5, 3},     {4, 0xC0, 32773, 3}, {8, 0x20, 1, 3},
        {8, 0x40, 5, 3},     {8, 0xC0, 32773, 3}, {8, 0x200, 1, 1},    {8, 0x240, 5, 1},
        {24, 0x00, 1, 2},    {24, 0x02, 5, 2},    {24, 0xC0, 32773, 2}, {24, 0x200, 1, 2},
    };
    // This holds the uncompressed file of each depth. Each depth's uncompressed case is listed
    // before its compressed ones, so it is on hand when they are compared.
    std::map<uint16_t, fs::path> uncompressed;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits, flags " + std::to_string(c.flags));
        mrd::Dib dib = writerDib(c.bits);
        const fs::path file = dir_ / ("w" + std::to_string(c.bits) + "_" + std::to_string(c.flags) + ".tif");
        mrd::MemorySink out;
        ProgressLog progress;
        MessageLog log;
        ASSERT_EQ(mrd::writeTiff(out, "w.tif", dib.packed(),
                                 mrd::tiffOptionsFromFlags(c.flags, c.bits), progress, log), 0);
        EXPECT_TRUE(log.shown.empty());
        writeBytes(file, out.bytes);
        EXPECT_TRUE(run("tiffinfo -D " + file.string() + " >/dev/null"));
        EXPECT_EQ(tag16(file, TIFFTAG_COMPRESSION), c.compression);
        EXPECT_EQ(tag16(file, TIFFTAG_PHOTOMETRIC), c.photometric);
        // Grey (0x200) files are left out of this comparison, since their photometric differs from
        // the palette files of the same depth.
        if (c.compression == 1 && !(c.flags & 0x200)) {
            uncompressed[c.bits] = file;
        } else if (uncompressed.count(c.bits) && !(c.flags & 0x200)) {
            // tiffcmp -t compares the image data and ignores differences in directory tags.
            EXPECT_TRUE(run("tiffcmp -t " + uncompressed[c.bits].string() + " " + file.string() +
                            " >/dev/null"));
        }

        // Read back: the same colours (greyscale: the indices as grey levels).
        mrd::Dib back;
        ASSERT_EQ(readFile(file, back, log), 0);
        EXPECT_EQ(back.header.xPelsPerMeter, 3780); // as 96.012 dpi
        // Grey output stores the palette indices as grey levels, so the pixel bytes come back
        // unchanged and entry 200 reads as grey 200.
        if (c.flags & 0x200 && c.bits == 8) {
            EXPECT_EQ(back.pixels, dib.pixels);
            EXPECT_EQ(back.colours[200], (mrd::RgbQuad{200, 200, 200, 0}));
        } else {
            EXPECT_EQ(maxDifference(dibToRgb(back), dibToRgb(dib)), 0);
        }
    }
}

// With default options, colour 0 decides: white first gives MinIsWhite (0), black first gives
// MinIsBlack (1).
TEST_F(TiffWrite, BilevelPhotometricFollowsTheFirstColour) {
    for (bool whiteFirst : {false, true}) {
        mrd::MemorySink out;
        ProgressLog progress;
        MessageLog log;
        ASSERT_EQ(mrd::writeTiff(out, "b.tif", writerDib(1, whiteFirst).packed(), {}, progress, log), 0);
        writeBytes(dir_ / "b.tif", out.bytes);
        EXPECT_EQ(tag16(dir_ / "b.tif", TIFFTAG_PHOTOMETRIC), whiteFirst ? 0 : 1);
    }
}

// A cancel at the eleventh report still ends with 0, and the file declares all 23 rows.
// Afterwards, an empty DIB is refused with ErrParameters.
TEST_F(TiffWrite, CancelKeepsTheRowsSoFar) {
    mrd::MemorySink out;
    ProgressLog progress;
    progress.stopAt = 11;
    MessageLog log;
    ASSERT_EQ(mrd::writeTiff(out, "c.tif", writerDib(8).packed(), {}, progress, log), 0);
    writeBytes(dir_ / "c.tif", out.bytes);
    TIFF* tif = TIFFOpen((dir_ / "c.tif").c_str(), "r");
    ASSERT_TRUE(tif);
    uint32_t height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    EXPECT_EQ(height, 23u);
    TIFFClose(tif);
    EXPECT_EQ(mrd::writeTiff(out, "c.tif", {}, {}, progress, log), mrd::ErrParameters);
}

// The fax stream wrapped in a TIFF of its own and decoded by the codec.
Bytes decodeFax(const Bytes& stream, uint32_t width, uint32_t height, uint16_t compression,
                uint16_t photometric, const fs::path& file) {
    TIFF* tif = TIFFOpen(file.c_str(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(tif, TIFFTAG_FILLORDER, FILLORDER_LSB2MSB);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
    if (compression == COMPRESSION_CCITTFAX3)
        TIFFSetField(tif, TIFFTAG_GROUP3OPTIONS, GROUP3OPT_FILLBITS);
    // TIFFWriteRawStrip stores the bytes as given, without compressing them again.
    TIFFWriteRawStrip(tif, 0, const_cast<uint8_t*>(stream.data()), tmsize_t(stream.size()));
    TIFFClose(tif);
    tif = TIFFOpen(file.c_str(), "r");
    Bytes rows;
    std::vector<uint8_t> line(TIFFScanlineSize(tif));
    for (uint32_t y = 0; y < height; ++y) {
        // A decode error stops early, so the row-count assertion in the caller catches it.
        if (TIFFReadScanline(tif, line.data(), y, 0) < 0) break;
        rows.insert(rows.end(), line.begin(), line.end());
    }
    TIFFClose(tif);
    return rows;
}

// Flags 0 and 0xA0 both give Group 4, 0x80 gives Group 3, 0x60 gives modified Huffman and 0xC0
// gives PackBits.
TEST_F(TiffWrite, FaxStreamDecodesToTheDibsBits) {
    const struct {
        uint32_t flags;
        uint16_t compression;
    } cases[] = {{0, 4}, {0xA0, 4}, {0x80, 3}, {0x60, 2}, {0xC0, 32773}};
    for (bool whiteFirst : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.flags) + (whiteFirst ? " white first" : ""));
            mrd::Dib dib = writerDib(1, whiteFirst);
            mrd::MemorySink out;
            ProgressLog progress;
            MessageLog log;
            ASSERT_EQ(mrd::writeFax(out, dib.packed(), mrd::faxOptionsFromFlags(c.flags),
                                    progress, log), 0);
            ASSERT_GT(out.bytes.size(), 0u);
            // The stream starts with coded data, not a little-endian TIFF's "II" header.
            EXPECT_NE(out.bytes[0], 'I'); // no TIFF header
            Bytes rows = decodeFax(out.bytes, 37, 23, c.compression, whiteFirst ? 0 : 1,
                                   dir_ / "fax.tif");
            // Each decoded row is TIFFScanlineSize bytes: 37 pixels make 5 bytes, so 23 rows make
            // 115 bytes.
            ASSERT_EQ(rows.size(), 5u * 23);
            for (int y = 0; y < 23; ++y)
                for (int x = 0; x < 37; ++x) {
                    // Pixels are compared one bit at a time, top row first, so the 3 padding bits
                    // at the end of each row are never compared.
                    const int want = (dib.rowFromTop(y)[x / 8] >> (7 - x % 8)) & 1;
                    const int got = (rows[size_t(y) * 5 + x / 8] >> (7 - x % 8)) & 1;
                    ASSERT_EQ(got, want) << x << "," << y;
                }
        }
    // Group 4 by default, least significant bit first: the same bits as the codec writes with
    // fill order 2.
    mrd::MemorySink out;
    ProgressLog progress;
    MessageLog log;
    // writeFax accepts 1-bit DIBs only, so an 8-bit picture gives ErrParameters.
    EXPECT_EQ(mrd::writeFax(out, writerDib(8).packed(), mrd::faxOptionsFromFlags(0), progress, log),
              mrd::ErrParameters);
}

} // namespace
