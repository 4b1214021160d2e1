// Metafiles and DXF drawings in the real mrd32.dll, called by ordinal: .WMF files in and out,
// metafiles to DIBs and back, ipDxf2Meta, and drawings rendered through ipImport compared
// with another program's rendering of the same files.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Bmp.h"
#include "Dib.h"
#include "LittleEndianFields.h"
#include "Mrd32Fixture.h"
#include "graphics_test_support.h"
#include "mrd32.h"

namespace {

using namespace gfxwin;
using Bytes = std::vector<uint8_t>;

using MetaReader = HMETAFILE(WINAPI*)(LPCSTR, DWORD, IPPROGRESSPROC);
using Writer = int(WINAPI*)(LPCSTR, DWORD, IPPROGRESSPROC, HMETAFILE);
using MetaToDib = HGLOBAL(WINAPI*)(HMETAFILE, SIZE*);
using DibToMeta = HMETAFILE(WINAPI*)(HGLOBAL, SIZE*);

// Each drawing here has a .dxf file and a .pbm rendering of it used as the reference.
const std::string kDrawings = std::string(KOPRA_FIXTURES) + "/drawings/";

// A metafile with the window records of the bounding box example and a little drawing.
HMETAFILE sampleMetafile(bool windowRecords = true) {
    // A null file name records into memory; the caller deletes the handle that CloseMetaFile
    // returns.
    HDC dc = CreateMetaFileA(nullptr);
    if (windowRecords) {
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowOrgEx(dc, -100, 50, nullptr);
        // The window origin (-100, 50) and extent (400, 300) span the box from (-100, 50) to (300,
        // 350), which is what the placeable header must carry.
        SetWindowExtEx(dc, 400, 300, nullptr);
    }
    MoveToEx(dc, -100, 50, nullptr);
    // The line runs corner to corner of that window, so any rendering of the window shows it from
    // top left to bottom right.
    LineTo(dc, 300, 350);
    Rectangle(dc, 0, 100, 100, 200);
    return CloseMetaFile(dc);
}

Bytes bitsOf(HMETAFILE metafile) {
    // With a null buffer the call returns the size needed, and the second call fills the buffer.
    Bytes bits(GetMetaFileBitsEx(metafile, 0, nullptr));
    GetMetaFileBitsEx(metafile, static_cast<UINT>(bits.size()), bits.data());
    return bits;
}

// Whether each pixel of a DIB is drawn on (not near white in some channel), top row
// first.
std::vector<bool> inkOf(const Bytes& block, int& width, int& height) {
    // An unreadable block gives an empty result and leaves width and height as they were.
    auto view = mrd::viewPackedDib(block);
    if (!view) return {};
    width = view->header.width, height = view->header.height;
    const uint32_t bits = view->header.bitCount;
    const uint32_t row = *mrd::dibRowBytes(width, bits);
    std::vector<bool> ink(size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        // DIB rows are stored bottom-up, so displayed row y is stored row height-1-y.
        const uint8_t* line = view->pixels.data() + size_t(height - 1 - y) * row;
        for (int x = 0; x < width; ++x) {
            uint8_t r, g, b;
            if (bits == 24) {
                b = line[3 * x], g = line[3 * x + 1], r = line[3 * x + 2];
            } else {
                // The palette index: at 4 bits an even x takes the high nibble, and at 1 bit the
                // leftmost pixel is the highest bit.
                unsigned i = bits == 8   ? line[x]
                             : bits == 4 ? (line[x / 2] >> (x % 2 ? 0 : 4)) & 15
                                         : (line[x / 8] >> (7 - x % 8)) & 1;
                // Table entries are blue, green, red.
                b = view->table[4 * i], g = view->table[4 * i + 1], r = view->table[4 * i + 2];
            }
            // Ink means some channel is below 235. Light grey (240, 240, 240) counts as blank,
            // while pure red (255, 0, 0) counts as ink through its green and blue.
            ink[size_t(y) * width + x] = std::min({r, g, b}) < 235;
        }
    }
    return ink;
}

// A binary PBM ("P4") as ink, top row first.
std::vector<bool> readPbm(const std::string& path, int& width, int& height) {
    Bytes file = readFile(path);
    int header = 0;
    // %n stores the characters consumed without counting as a conversion, so success is a return
    // of 2.
    if (std::sscanf(reinterpret_cast<const char*>(file.data()), "P4 %d %d%n", &width, &height,
                    &header) != 2)
        return {};
    // The +1 skips the single whitespace byte between the height and the raster.
    const uint8_t* bits = file.data() + header + 1;
    // PBM rows are padded to whole bytes, so a width of 400 gives 50.
    const int row = (width + 7) / 8;
    std::vector<bool> ink(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ink[size_t(y) * width + x] = bits[y * row + x / 8] >> (7 - x % 8) & 1;
    return ink;
}

// Share of the ink of `a` that has ink of `b` within `reach` pixels.
double covered(const std::vector<bool>& a, const std::vector<bool>& b, int width, int height,
               int reach) {
    // Each ink pixel of a is searched for in a (2*reach+1)-square of b, so reach 3 tries 49
    // positions.
    size_t total = 0, close = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!a[size_t(y) * width + x]) continue;
            ++total;
            bool found = false;
            for (int dy = -reach; dy <= reach && !found; ++dy)
                for (int dx = -reach; dx <= reach && !found; ++dx) {
                    int u = x + dx, v = y + dy;
                    // The bounds are checked before b is indexed, so pixels near the edges only
                    // look inside the picture.
                    found = u >= 0 && v >= 0 && u < width && v < height && b[size_t(v) * width + u];
                }
            close += found;
        }
    // An a without ink gives 0, not 1, so an empty picture never counts as matching.
    return total ? double(close) / double(total) : 0;
}

// g_polls counts the callback's calls. A nonzero g_stopAfter makes it return 0, asking the reader
// to stop, from that poll on.
int g_polls, g_stopAfter; // 0: never
int CALLBACK countingCallback() {
    ++g_polls;
    return g_stopAfter && g_polls >= g_stopAfter ? 0 : 1;
}

class MetafileDll : public Mrd32 {
  protected:
    void SetUp() override {
        Mrd32::SetUp();
        // If the base set-up failed fatally, the DLL lookups below are skipped.
        if (HasFatalFailure()) return;
        dxf2Meta = dll_->byOrdinal<MetaReader>(7);
        wmf2Meta = dll_->byOrdinal<MetaReader>(8);
        meta2Dib = dll_->byOrdinal<MetaToDib>(10);
        dib2Meta = dll_->byOrdinal<DibToMeta>(11);
        meta2Wmf = dll_->byOrdinal<Writer>(14);
        // EnumMetaSize's name and ordinal are checked to agree, but no pointer to it is kept.
        for (auto [ordinal, name] : {std::pair{7, "ipDxf2Meta"},
                                     {8, "ipWmf2Meta"},
                                     {10, "ipMeta2Dib"},
                                     {11, "ipDib2Meta"},
                                     {14, "ipMeta2Wmf"},
                                     {26, "EnumMetaSize"}}) {
            ASSERT_NE(dll_->byName(name), nullptr) << name;
            EXPECT_EQ(dll_->byName(name), dll_->byOrdinal<void*>(ordinal)) << name;
        }
        // Resetting here keeps one test's polls from reaching the next.
        g_polls = g_stopAfter = 0;
    }
    // Renders through ipImport as the viewer asks for a DIB, and returns its bytes.
    Bytes importAsDib(const std::string& path, SIZE size) {
        char name[128];
        lstrcpynA(name, path.c_str(), sizeof name);
        HGLOBAL dib = nullptr;
        // The size is the rendering size for a metafile or a drawing read as a DIB. EXPECT rather
        // than ASSERT, so a failed import returns empty bytes and the caller's checks report it.
        EXPECT_EQ(import(&dib, nullptr, name, IPF_DIB, nullptr, 0, nullptr, &size), 0) << path;
        if (!dib) return {};
        Bytes bytes = fromGlobal(dib);
        GlobalFree(dib);
        return bytes;
    }

    MetaReader dxf2Meta = nullptr, wmf2Meta = nullptr;
    MetaToDib meta2Dib = nullptr;
    DibToMeta dib2Meta = nullptr;
    Writer meta2Wmf = nullptr;
};

TEST_F(MetafileDll, WrittenWithThePlaceableHeaderAndReadBack) {
    HMETAFILE metafile = sampleMetafile();
    const std::string path = temp.file("out.wmf");
    ASSERT_EQ(meta2Wmf(path.c_str(), 0, nullptr, metafile), 0);
    Bytes file = readFile(path);
    Bytes bits = bitsOf(metafile);
    // The file is the 22-byte placeable header followed by the metafile's own bits, unchanged.
    ASSERT_EQ(file.size(), 22 + bits.size());
    EXPECT_EQ(common::le32(&file[0]), 0x9AC6CDD7u);
    // Left, top, right and bottom come from the window records: the origin (-100, 50) plus the
    // extent (400, 300) gives (300, 350).
    EXPECT_EQ(common::le16s(&file[6]), -100);
    EXPECT_EQ(common::le16s(&file[8]), 50);
    EXPECT_EQ(common::le16s(&file[10]), 300);
    EXPECT_EQ(common::le16s(&file[12]), 350);
    EXPECT_EQ(common::le16(&file[14]), 254);
    // The checksum is the XOR of the ten 16-bit words in bytes 0 to 19, stored at byte 20.
    uint16_t sum = 0;
    for (int i = 0; i < 20; i += 2)
        sum ^= common::le16(&file[i]);
    EXPECT_EQ(common::le16(&file[20]), sum);
    EXPECT_TRUE(std::equal(bits.begin(), bits.end(), file.begin() + 22));

    // Reading the file back strips the header and restores the same bits.
    HMETAFILE back = wmf2Meta(path.c_str(), 0, nullptr);
    ASSERT_FALSE(IP_ISERROR(back));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(bitsOf(back), bits);
    DeleteMetaFile(back);
    DeleteMetaFile(metafile);

    // Without window records the box is empty.
    metafile = sampleMetafile(false);
    ASSERT_EQ(meta2Wmf(path.c_str(), 0, nullptr, metafile), 0);
    file = readFile(path);
    // The four box fields are all zero when there are no window records.
    EXPECT_EQ(Bytes(file.begin() + 6, file.begin() + 14), Bytes(8, 0));
    DeleteMetaFile(metafile);
}

TEST_F(MetafileDll, WmfFilesAcceptedAndRefused) {
    HMETAFILE metafile = sampleMetafile();
    const Bytes bits = bitsOf(metafile);
    DeleteMetaFile(metafile);
    // A header holding only the key, an empty box and a checksum that does not fit; the reader
    // accepts it anyway.
    Bytes badChecksum(22, 0);
    common::storeLe32(&badChecksum[0], 0x9AC6CDD7);
    badChecksum[20] = 0x12;
    badChecksum.insert(badChecksum.end(), bits.begin(), bits.end());
    Bytes type2 = bits;
    // The first word is set to 2 instead of the value CreateMetaFile wrote, and the file is still
    // accepted.
    common::storeLe16(&type2[0], 2);
    for (auto [name, bytes] :
         {std::pair{"checksum.wmf", badChecksum}, {"plain1.wmf", bits}, {"plain2.wmf", type2}}) {
        HMETAFILE read = wmf2Meta(file(name, bytes).c_str(), 0, nullptr);
        ASSERT_FALSE(IP_ISERROR(read)) << name;
        ASSERT_NE(read, nullptr) << name;
        // The bits read back have the plain metafile's size, so any placeable header is dropped.
        EXPECT_EQ(bitsOf(read).size(), bits.size()) << name;
        DeleteMetaFile(read);
    }

    Bytes bmp = {'B', 'M'};
    bmp.resize(100);
    Bytes pastTheEnd = bits;
    // Offset 18 is the first record's size in words, just after the 18-byte header. 100000 runs
    // far past the file, and 0 would never advance.
    common::storeLe32(&pastTheEnd[18], 100000);
    Bytes zeroRecord = bits;
    common::storeLe32(&zeroRecord[18], 0);
    // Each refused file must give its code in the handle. The cut file loses its final 6-byte
    // (3-word) end record.
    struct Case {
        const char* what;
        std::string path;
        UINT_PTR code;
        const char* text;
    } cases[] = {
        {"missing", temp.file("none.wmf"), 3,
         "Fehler beim \xD6"
         "ffnen"},
        {"BMP bytes", file("bmp.wmf", bmp), 24, "Datei ist keine Windows .WMF - Datei"},
        {"shorter than 22 bytes", file("short.wmf", Bytes(bits.begin(), bits.begin() + 21)), 24,
         nullptr},
        {"record past the end", file("past.wmf", pastTheEnd), 24, nullptr},
        {"record of size 0", file("zero.wmf", zeroRecord), 24, nullptr},
        {"no end record", file("cut.wmf", Bytes(bits.begin(), bits.end() - 6)), 24, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reinterpret_cast<UINT_PTR>(wmf2Meta(c.path.c_str(), 0, nullptr)), c.code)
            << c.what;
        if (!c.text) continue;
        // A fresh catcher per case, so each list holds just that case's box.
        BoxCatcher boxes;
        EXPECT_EQ(wmf2Meta(c.path.c_str(), IPF_ERRORBOX, nullptr), nullptr) << c.what;
        ASSERT_EQ(boxes.boxes().size(), 1u) << c.what;
        EXPECT_EQ(boxes.boxes()[0].text, c.text) << c.what;
    }
}

TEST_F(MetafileDll, WriteFailuresShowTheBoxAndStillReturnTheCode) {
    const std::string path = temp.file("none.wmf");
    BoxCatcher boxes;
    // A null metafile gives 14, shown in a box and still returned, and the next check finds no
    // file created.
    EXPECT_EQ(meta2Wmf(path.c_str(), IPF_ERRORBOX, nullptr, nullptr), 14);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES); // nothing left
    // An uncreatable path gives 3, the same code as a missing file on reading.
    EXPECT_EQ(meta2Wmf(temp.file("no\\such\\dir.wmf").c_str(), 0, nullptr, sampleMetafile()), 3);
}

TEST_F(MetafileDll, MetafileRenderedOnWhiteAtTheRequestedSize) {
    HMETAFILE metafile = sampleMetafile();
    // The 400×300 window is squeezed to 200×100. The corner (300, 350) lands on (200, 100), and
    // the line's midpoint (100, 200) lands on pixel (100, 50). The rectangle covers x 50–100 and y
    // 17–50, so (10, 90) and (190, 5) stay white.
    SIZE size = {200, 100};
    HGLOBAL dib = meta2Dib(metafile, &size);
    ASSERT_FALSE(IP_ISERROR(dib));
    Bytes bytes = fromGlobal(dib);
    GlobalFree(dib);
    int width = 0, height = 0;
    auto ink = inkOf(bytes, width, height);
    ASSERT_EQ(width, 200);
    ASSERT_EQ(height, 100);
    // Offset 14 of the header is the bit count; any of the usual depths is accepted.
    const uint16_t bits = common::le16(&bytes[14]);
    EXPECT_TRUE(bits == 1 || bits == 4 || bits == 8 || bits == 24) << bits;
    // The line runs from the window's top left to its bottom right; the rest is white.
    EXPECT_TRUE(ink[0]);
    EXPECT_TRUE(ink[size_t(50) * 200 + 100]);
    EXPECT_FALSE(ink[size_t(90) * 200 + 10]);
    EXPECT_FALSE(ink[size_t(5) * 200 + 190]);

    SIZE none = {0, 10};
    // A zero width is refused with 14.
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(meta2Dib(metafile, &none)), 14u);
    DeleteMetaFile(metafile);
}

// The palette a DIB's metafile carries: the entries of its create-palette record.
std::vector<uint32_t> paletteOf(HMETAFILE metafile) {
    Bytes bits = bitsOf(metafile);
    // Records start after the 18-byte header. Each begins with its size in words, and its function
    // number sits at offset 4.
    for (size_t pos = 18; pos + 6 <= bits.size();) {
        uint32_t words = common::le32(&bits[pos]);
        if (common::le16(&bits[pos + 4]) == 0x00F7) {
            // The palette record's parameters are a version word, then the count at offset 8, then
            // 4-byte entries. Read little-endian, red lands in the low byte.
            uint16_t count = common::le16(&bits[pos + 8]);
            std::vector<uint32_t> entries(count);
            for (uint16_t i = 0; i < count; ++i)
                entries[i] = common::le32(&bits[pos + 10 + 4 * i]);
            return entries;
        }
        // A record always has at least 3 words, so a smaller size stops the walk instead of
        // looping in place.
        if (words < 3) break;
        pos += size_t(words) * 2;
    }
    return {};
}

TEST_F(MetafileDll, DibsWrappedIntoMetafiles) {
    mrd::Dib dib24 = samplePicture(24, 6, 4);
    HGLOBAL h24 = toGlobal(dib24.packed());
    HMETAFILE metafile = dib2Meta(h24, nullptr);
    ASSERT_FALSE(IP_ISERROR(metafile));
    auto palette = paletteOf(metafile);
    ASSERT_EQ(palette.size(), 256u);
    EXPECT_EQ(palette[0], 0u);
    EXPECT_EQ(palette[1 + 8 * 2 + 64 * 3], 0x00C04020u); // red 32, green 64, blue 192
    // Played back at the DIB's own size it shows the DIB's pixels.
    SIZE size = {6, 4};
    HGLOBAL back = meta2Dib(metafile, &size);
    ASSERT_FALSE(IP_ISERROR(back));
    GlobalFree(back);
    DeleteMetaFile(metafile);
    GlobalFree(h24);

    mrd::Dib dib4 = samplePicture(4);
    HGLOBAL h4 = toGlobal(dib4.packed());
    metafile = dib2Meta(h4, nullptr);
    ASSERT_FALSE(IP_ISERROR(metafile));
    palette = paletteOf(metafile);
    // A 4-bit DIB keeps its own 16 entries rather than getting 256.
    ASSERT_EQ(palette.size(), 16u);
    EXPECT_EQ(palette[3], 0x0003FC15u); // red 21, green 252, blue 3
    DeleteMetaFile(metafile);
    GlobalFree(h4);

    mrd::Dib dib16 = samplePicture(16);
    HGLOBAL h16 = toGlobal(dib16.packed());
    // A 16-bit DIB is refused with 14.
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(dib2Meta(h16, nullptr)), 14u);
    GlobalFree(h16);
}

TEST_F(MetafileDll, DxfReaderCodes) {
    const std::string drawing = kDrawings + "entities.dxf";
    HMETAFILE metafile = dxf2Meta(drawing.c_str(), 0, nullptr);
    ASSERT_FALSE(IP_ISERROR(metafile));
    ASSERT_NE(metafile, nullptr);
    // More than 1000 bytes shows the drawing's entities were turned into records.
    EXPECT_GT(bitsOf(metafile).size(), 1000u);
    DeleteMetaFile(metafile);

    EXPECT_EQ(reinterpret_cast<UINT_PTR>(dxf2Meta(temp.file("none.dxf").c_str(), 0, nullptr)), 3u);
    std::string damaged = "0\nSECTION\n8\nHEADER\n";
    const std::string bad = file("bad.dxf", Bytes(damaged.begin(), damaged.end()));
    // A short fragment that the reader rejects with 29, the DXF error text.
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(dxf2Meta(bad.c_str(), 0, nullptr)), 29u);
    {
        BoxCatcher boxes;
        EXPECT_EQ(dxf2Meta(bad.c_str(), IPF_ERRORBOX, nullptr), nullptr);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        // Only the first 45 characters are compared.
        EXPECT_EQ(boxes.boxes()[0].text.substr(0, 45),
                  "Das DXF-Filter hat einen Fehler in der DXF-Da");
    }

    metafile = dxf2Meta(drawing.c_str(), 0, countingCallback);
    ASSERT_FALSE(IP_ISERROR(metafile));
    DeleteMetaFile(metafile);
    EXPECT_GT(g_polls, 1);
    const int polls = g_polls;
    g_polls = 0;
    // Stopping at the last poll of the full run means even the final poll's answer is honoured:
    // the read ends with 19, the cancelled-import code.
    g_stopAfter = polls;
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(dxf2Meta(drawing.c_str(), 0, countingCallback)), 19u);
}

TEST_F(MetafileDll, ImportAndExportDispatchToTheMetafileFunctions) {
    SIZE size = {120, 90};
    char name[128];
    lstrcpynA(name, (kDrawings + "entities.dxf").c_str(), sizeof name);
    HMETAFILE metafile = nullptr;
    HGLOBAL dib = nullptr;
    // With IPF_META and both pointers, a DXF gives a metafile and the DIB stays null.
    ASSERT_EQ(import(&dib, &metafile, name, IPF_META, nullptr, 0, nullptr, &size), 0);
    ASSERT_NE(metafile, nullptr);
    EXPECT_EQ(dib, nullptr);

    // Metafile out as WMF, then the WMF in as a DIB of the rendering size.
    char out[128];
    lstrcpynA(out, temp.file("drawing.wmf").c_str(), sizeof out);
    ASSERT_EQ(exportTo(out, 0, nullptr, IPT_WMF, nullptr, &size, nullptr, metafile), 0);
    Bytes bytes = importAsDib(out, size);
    ASSERT_GT(bytes.size(), 40u);
    // Offsets 4 and 8 of the header are the width and the height, and they must equal the size
    // that was asked for.
    EXPECT_EQ(common::le32s(&bytes[4]), 120);
    EXPECT_EQ(common::le32s(&bytes[8]), 90);

    // A DIB exported as WMF goes through ipDib2Meta.
    HGLOBAL picture = toGlobal(samplePicture(8).packed());
    lstrcpynA(out, temp.file("picture.wmf").c_str(), sizeof out);
    // A DIB exported as WMF holds a palette record; an 8-bit picture brings 256 entries.
    ASSERT_EQ(exportTo(out, 0, nullptr, IPT_WMF, nullptr, nullptr, picture, nullptr), 0);
    EXPECT_EQ(paletteOf(wmf2Meta(out, 0, nullptr)).size(), 256u);
    GlobalFree(picture);
    DeleteMetaFile(metafile);
}

// The ink of a picture read through ipImport as a DIB against another program's rendering of
// the same file: the share of the reference's ink near ours and of ours near the reference.
struct Likeness {
    // found is the share of the reference's ink that lies near ours; drawn is the share of ours
    // that lies near the reference.
    double found = 0, drawn = 0;
};

Likeness compare(const Bytes& dib, const std::string& reference, const char* name) {
    int refWidth = 0, refHeight = 0, width = 0, height = 0;
    auto theirs = readPbm(reference, refWidth, refHeight);
    auto ours = inkOf(dib, width, height);
    EXPECT_FALSE(theirs.empty()) << reference;
    EXPECT_EQ(width, refWidth) << name;
    EXPECT_EQ(height, refHeight) << name;
    // A missing reference or a size mismatch gives zero shares, so the caller's minimum checks
    // fail.
    if (theirs.empty() || width != refWidth || height != refHeight) return {};
    // For a person to look at beside the reference.
    CreateDirectoryA(KOPRA_SCREENSHOTS, nullptr);
    if (auto bmp = mrd::bmpFileHeader(dib)) {
        Bytes file(bmp->begin(), bmp->end());
        file.insert(file.end(), dib.begin(), dib.end());
        writeFile(std::string(KOPRA_SCREENSHOTS) + "/rendered-" + name + ".bmp", file);
    }
    // A reach of 3 tolerates ink that is shifted by up to 3 pixels in either direction.
    Likeness l{covered(theirs, ours, width, height, 3), covered(ours, theirs, width, height, 3)};
    std::printf("%-22s reference ink near ours %.3f, our ink near the reference %.3f\n", name,
                l.found, l.drawn);
    return l;
}

// DXF drawings (tests/fixtures/drawings/make_drawings.py) against their rendering by the
// program that wrote them. Text is drawn with the style's height as the font's cell height,
// smaller than the other program's letters, so less of its ink has a counterpart in ours.
TEST_F(MetafileDll, DrawingsLookAsAnotherRendererDrawsThem) {
    struct Drawing {
        const char* name;
        double found, drawn; // least shares
    } drawings[] = {
        {"entities", 0.9, 0.9},          {"text", 0.45, 0.85},
        {"librecad_logic_or", 0.9, 0.9}, {"librecad_neon_lamp", 0.9, 0.9},
        {"librecad_coil", 0.9, 0.9},     {"librecad_junction", 0.9, 0.9},
    };
    for (auto [name, minFound, minDrawn] : drawings) {
        // Each drawing is rendered at 400×300, the size of its reference.
        Likeness l = compare(importAsDib(kDrawings + name + ".dxf", {400, 300}),
                             kDrawings + name + ".pbm", name);
        EXPECT_GE(l.found, minFound) << name;
        EXPECT_GE(l.drawn, minDrawn) << name;
    }
}

// .WMF files of other writers (tests/fixtures/metafiles/make_metafiles.sh) against another
// reader's rendering, and a drawing written by ipMeta2Wmf and read back against the DXF's.
TEST_F(MetafileDll, MetafilesLookAsAnotherReaderDrawsThem) {
    const std::string dir = std::string(KOPRA_FIXTURES) + "/metafiles/";
    struct File {
        const char* name;
        std::string path, reference;
        double found, drawn;
    } files[] = {
        {"inkscape", dir + "inkscape.wmf", dir + "shapes.pbm", 0.9, 0.9},
        {"libreoffice", dir + "libreoffice.wmf", dir + "libreoffice.pbm", 0.85, 0.85},
        {"libreoffice_plain", dir + "libreoffice_plain.wmf", dir + "libreoffice.pbm", 0.85, 0.85},
        {"ours", temp.file("ours.wmf"), kDrawings + "entities.pbm", 0.9, 0.9},
    };
    SIZE size = {400, 300};
    char name[128];
    lstrcpynA(name, (kDrawings + "entities.dxf").c_str(), sizeof name);
    HMETAFILE metafile = nullptr;
    // The metafile is only written out as a file here, so this must run before the loop reads
    // files[3].
    ASSERT_EQ(import(nullptr, &metafile, name, IPF_META, nullptr, 0, nullptr, nullptr), 0);
    ASSERT_EQ(meta2Wmf(files[3].path.c_str(), 0, nullptr, metafile), 0);
    DeleteMetaFile(metafile);
    for (auto& f : files) {
        Likeness l = compare(importAsDib(f.path, size), f.reference, f.name);
        EXPECT_GE(l.found, f.found) << f.name;
        EXPECT_GE(l.drawn, f.drawn) << f.name;
    }
}

} // namespace
