// The picture readers in the real mrd32.dll, called by ordinal, directly and through ipImport.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Errors.h"
#include "Gif.h"
#include "Pcx.h"
#include "graphics_file_builders.h"
#include "Mrd32Fixture.h"
#include "mrd32.h"
#include "LittleEndianFields.h"

namespace {

using namespace gfxwin;
using pictest::Bytes;
using pictest::Rgb;

// A 2-image GIF: an interlaced one over the whole screen, a second with its own colours.
Bytes sampleGif() {
    // Checks that the GIF and PCX readers exported from mrd32.dll return, byte for byte, the
    // packed DIB that the portable readers build from the same file. They are checked both when
    // called by ordinal and when ipImport picks the reader by name. Sample files come from the
    // picture builders and are written to the fixture's temporary files. A shared counting
    // callback records how often readers poll it and can answer stop at a chosen poll; SetUp
    // resets its counters before each test.
    const std::vector<Rgb> global = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    Bytes file = pictest::gifHeader(30, 20, global);
    pictest::GifImage a;
    a.width = 30, a.height = 20, a.interlaced = true;
    // Pixel i gets (i / 7) % 4, so runs of seven cycle through the four global colours: i = 0..6
    // give 0, 7..13 give 1, and 28 gives 0 again.
    for (int i = 0; i < 600; ++i)
        a.pixels.push_back(uint8_t((i / 7) % 4));
    pictest::GifImage b;
    b.left = 5, b.top = 6, b.width = 4, b.height = 3;
    b.local = {{9, 9, 9}, {255, 0, 0}};
    b.pixels = {0, 1, 0, 1, 1, 0, 1, 0, 0, 0, 1, 1};
    // 2 is the smallest LZW minimum code size GIF allows, and it is used here for a two-colour
    // image.
    b.minCodeSize = 2;
    pictest::append(file, pictest::gifImage(a));
    pictest::append(file, pictest::gifImage(b));
    // This is the GIF trailer; the failure test drops exactly this byte to get a file that ends
    // early.
    file.push_back(0x3B);
    return file;
}

// A 16-colour planar PCX of 21 x 5.
Bytes samplePcx() {
    pictest::PcxFile f;
    f.planes = 4, f.bitsPerPlane = 1;
    // The maxima are inclusive, so xMax 20 and yMax 4 give 21 x 5 pixels; 21 one-bit pixels need 3
    // bytes, padded to 4 per plane line.
    f.xMax = 20, f.yMax = 4, f.bytesPerLine = 4;
    for (unsigned i = 0; i < 16; ++i) {
        // Palette entry i is (i * 16, i, 200), so entry 15 is (240, 15, 200).
        f.map[3 * i] = uint8_t(i * 16), f.map[3 * i + 1] = uint8_t(i), f.map[3 * i + 2] = 200;
    }
    // Each row holds four plane lines whose first byte is (0x35 * (y + 1)) ^ (plane * 0x11) cut to
    // 8 bits: y 1, plane 2 gives 0x6A ^ 0x22 = 0x48, and y 4, plane 0 gives 0x109 cut to 0x09.
    for (int y = 0; y < 5; ++y)
        for (int plane = 0; plane < 4; ++plane)
            pictest::append(f.data, pictest::pcxRuns({uint8_t(0x35 * (y + 1) ^ (plane * 0x11)),
                                                    uint8_t(0xF0 >> plane), 0xAA, 0}));
    return f.bytes();
}

// What the portable reader makes of the same bytes: the DLL must hand out exactly this.
Bytes portable(mrd::ReadPicture reader, const Bytes& file) {
    mrd::Dib dib;
    EXPECT_EQ(pictest::readWith(reader, file, dib), 0);
    return dib.packed();
}

int g_polls;
int g_stopAfter; // 0: never
int CALLBACK countingCallback() {
    ++g_polls;
    // With g_stopAfter 3, polls 1 and 2 answer 1 and poll 3 answers 0; with 0, every poll answers
    // 1.
    return g_stopAfter && g_polls >= g_stopAfter ? 0 : 1;
}

// The readers' tests count the polls of the callback.
class Mrd32Readers : public Mrd32 {
protected:
    void SetUp() override {
        Mrd32::SetUp();
        g_polls = g_stopAfter = 0;
    }
};

TEST_F(Mrd32Readers, ReadersByOrdinalHandOutThePackedDib) {
    const Bytes gif = sampleGif(), pcx = samplePcx();
    Bytes fromGif = take(gif2Dib(file("a.gif", gif).c_str(), 0, nullptr));
    Bytes expectGif = portable(mrd::readGif, gif);
    // GlobalSize may report more than was allocated, so the DLL's block can be longer; only the
    // leading bytes are compared after the resize.
    ASSERT_GE(fromGif.size(), expectGif.size());
    // A 40-byte BITMAPINFOHEADER plus 256 four-byte palette entries gives 1064, then 20 rows of 32
    // bytes add 640, for 1704.
    EXPECT_EQ(fromGif.size(), 1064u + 32 * 20); // rows of 30 padded to 32
    fromGif.resize(expectGif.size());
    EXPECT_TRUE(fromGif == expectGif);
    EXPECT_EQ(common::le32(&fromGif[36]), 5u); // colours important: the global 4 and grey 9

    Bytes fromPcx = take(pcx2Dib(file("b.pcx", pcx).c_str(), 0, nullptr));
    Bytes expectPcx = portable(mrd::readPcx, pcx);
    ASSERT_GE(fromPcx.size(), expectPcx.size());
    fromPcx.resize(expectPcx.size());
    EXPECT_TRUE(fromPcx == expectPcx);
    // Offset 14 is biBitCount: the four one-bit planes come out as a 4-bit DIB.
    EXPECT_EQ(common::le16(&fromPcx[14]), 4u);

    // Any name: the readers do not look at the extension.
    EXPECT_EQ(take(gif2Dib(file("gif.dat", gif).c_str(), 0, nullptr)).size(), 1064u + 32 * 20);
}

TEST_F(Mrd32Readers, FailuresGiveTheirCodesOrTheirBox) {
    Bytes gif = sampleGif();
    Bytes pcx = samplePcx();
    Bytes pcx24 = pcx;
    // Bytes 3 and 65 of the PCX header are the bits per pixel per plane and the plane count, so 8
    // bits in 3 planes make a 24-bit file.
    pcx24[3] = 8, pcx24[65] = 3;
    struct Case {
        const char* what;
        Reader* reader;
        std::string path;
        UINT_PTR code;
        const char* text;
    } cases[] = {
        {"GIF missing", &gif2Dib, temp.file("none.gif"), 16, "Datei nicht gefunden"},
        {"PCX missing", &pcx2Dib, temp.file("none.pcx"), 16, "Datei nicht gefunden"},
        {"a PCX read as GIF", &gif2Dib, file("c.pcx", pcx), 17, "Keine g\xFCltige GIF-Datei"},
        {"GIF without trailer", &gif2Dib, file("d.gif", Bytes(gif.begin(), gif.end() - 1)), 8,
         "Unerwartetes Dateiende oder Lesefehler"},
        {"PCX header only", &pcx2Dib, file("e.pcx", Bytes(pcx.begin(), pcx.begin() + 100)), 25,
         "Keine g\xFCltige PCX-Datei"},
        {"24-bit PCX", &pcx2Dib, file("f.pcx", pcx24), 20,
         "Die GIF- oder PCX-Datei hat mehr als 256 Farben und kann daher von diesem Programm "
         "nicht verarbeitet werden"},
    };
    // Each case runs twice. Without IPF_ERRORBOX, the code comes back cast into the HGLOBAL
    // result. With it, the reader returns null and shows exactly one box with the shared caption.
    for (const Case& c : cases) {
        EXPECT_EQ(reinterpret_cast<UINT_PTR>((*c.reader)(c.path.c_str(), 0, nullptr)), c.code)
            << c.what;
        BoxCatcher boxes;
        EXPECT_EQ((*c.reader)(c.path.c_str(), IPF_ERRORBOX, nullptr), nullptr) << c.what;
        ASSERT_EQ(boxes.boxes().size(), 1u) << c.what;
        EXPECT_EQ(boxes.boxes()[0].caption, kCaption);
        EXPECT_EQ(boxes.boxes()[0].text, c.text) << c.what;
    }
}

TEST_F(Mrd32Readers, CallbackIsPolledAndCanCancel) {
    const std::string gif = file("a.gif", sampleGif()), pcx = file("b.pcx", samplePcx());
    for (Reader* reader : {&gif2Dib, &pcx2Dib}) {
        const std::string& path = reader == &gif2Dib ? gif : pcx;
        g_polls = g_stopAfter = 0;
        take((*reader)(path.c_str(), 0, countingCallback));
        EXPECT_GT(g_polls, 0);
        const int polls = g_polls;

        g_polls = 0;
        g_stopAfter = polls; // the last poll answers "stop"
        // Code 19 shows that a stop on the very last poll still cancels. A g_polls equal to the
        // first run's count shows the reader asks no more after a stop.
        EXPECT_EQ(reinterpret_cast<UINT_PTR>((*reader)(path.c_str(), 0, countingCallback)), 19u);
        EXPECT_EQ(g_polls, polls);
    }
    EXPECT_EQ(g_polls, 5); // PCX: once per row
}

std::string g_nested;
UINT_PTR g_nestedResult;
Reader g_nestedReader;
int CALLBACK nestingCallback() {
    // Only the first poll starts the inner read; the code it leaves keeps later polls from
    // repeating it, and returning 1 lets the outer read finish.
    if (!g_nestedResult)
        g_nestedResult = reinterpret_cast<UINT_PTR>(g_nestedReader(g_nested.c_str(), 0, nullptr));
    return 1;
}

TEST_F(Mrd32Readers, ASecondConversionWhileOneRunsIsRefused) {
    g_nested = file("a.gif", sampleGif());
    for (Reader reader : {gif2Dib, pcx2Dib}) {
        g_nestedResult = 0;
        g_nestedReader = reader;
        HGLOBAL outer = gif2Dib(g_nested.c_str(), 0, nestingCallback);
        // The inner call is refused with 21, whichever reader it uses, because the outer GIF read
        // still holds the state.
        EXPECT_EQ(g_nestedResult, 21u);
        take(outer);
    }
    // Once the first has finished, the state is free again.
    take(pcx2Dib(file("b.pcx", samplePcx()).c_str(), 0, nullptr));
}

TEST_F(Mrd32Readers, ImportPicksTheReaderByName) {
    const Bytes gif = sampleGif(), pcx = samplePcx();
    // For a name like tmp;pics\member.gif, the bytes come from the part before the semicolon and
    // the reader is chosen by the extension after it.
    const std::string tmp = file("lzh1.tmp", gif);
    struct Case {
        std::string name;
        Bytes expect;
    } cases[] = {
        {file("pic.GIF", gif), portable(mrd::readGif, gif)},
        {file("pic.PCX", pcx), portable(mrd::readPcx, pcx)},
        // A temporary file read under the type of the member it came from.
        {tmp + ";pics\\member.gif", portable(mrd::readGif, gif)},
    };
    for (const Case& c : cases) {
        char name[128];
        // The name goes to import in a 128-byte char buffer; lstrcpynA cuts longer names to 127
        // characters.
        lstrcpynA(name, c.name.c_str(), sizeof name);
        HGLOBAL dib = nullptr;
        ASSERT_EQ(import(&dib, nullptr, name, IPF_DIB, countingCallback, 0, nullptr, nullptr), 0)
            << c.name;
        Bytes got = take(dib);
        ASSERT_GE(got.size(), c.expect.size()) << c.name;
        got.resize(c.expect.size());
        EXPECT_TRUE(got == c.expect) << c.name;
    }
    EXPECT_GT(g_polls, 0); // the caller's callback reaches the readers

    // A reader's failure through ipImport: its code, or its box and 0.
    char bad[128];
    const std::string cut = file("lzh2.tmp", Bytes(pcx.begin(), pcx.begin() + 100));
    lstrcpynA(bad, (cut + ";x.pcx").c_str(), sizeof bad); // a PCX header cut short: 25
    HGLOBAL dib = nullptr;
    // Without IPF_ERRORBOX, the reader's code 25 comes back from import itself and dib stays null.
    EXPECT_EQ(import(&dib, nullptr, bad, IPF_DIB, nullptr, 0, nullptr, nullptr), 25);
    EXPECT_EQ(dib, nullptr);
    BoxCatcher boxes;
    // With IPF_ERRORBOX, the same failure yields 0 and no DIB, so a caller must check dib rather
    // than the return value.
    EXPECT_EQ(import(&dib, nullptr, bad, IPF_DIB | IPF_ERRORBOX, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(dib, nullptr);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Keine g\xFCltige PCX-Datei");
}

} // namespace
