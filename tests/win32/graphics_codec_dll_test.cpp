// ipTif2Dib, ipDib2Tif, ipDib2Fax, ipJpg2Dib and ipDib2Jpg in the real mrd32.dll: by ordinal,
// through ipImport and ipExport, with the codecs' message boxes and the quiet switch. What the
// DLL hands out or writes must be exactly what the portable readers and writers make.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ByteSource.h"
#include "Errors.h"
#include "Jpeg.h"
#include "Mrd32Fixture.h"
#include "Tiff.h"
#include "graphics_test_support.h"
#include "mrd32.h"

namespace {

using namespace gfxwin;
using Bytes = std::vector<uint8_t>;

using Writer = int(WINAPI*)(LPCSTR, DWORD, IPPROGRESSPROC, HGLOBAL);

// Discards every codec message, so making and reading the reference pictures in this file adds
// nothing to the boxes a BoxCatcher counts.
struct Silent final : mrd::CodecMessages {
    void show(mrd::CodecMessageKind, const std::string&) override {}
};

// Builds the expected TIFF with the portable writer, turning the same flag word the DLL gets into
// options through tiffOptionsFromFlags and the picture's bit count. The bytes are returned even
// when the write fails, so the caller's comparison fails as well.
Bytes tiffOf(const mrd::Dib& dib, uint32_t flags = 0) {
    mrd::MemorySink out;
    mrd::NoProgress progress;
    Silent messages;
    EXPECT_EQ(mrd::writeTiff(out, "t.tif", dib.packed(),
                             mrd::tiffOptionsFromFlags(flags, dib.header.bitCount), progress,
                             messages),
              0);
    return out.bytes;
}

// Builds the expected JPEG with the portable writer at the given quality. The tests pair
// ipExport's flags 0 with the default 75, and IPF_JPEG_Q80 with quality 79.
Bytes jpegOf(const mrd::Dib& dib, int quality = 75) {
    mrd::MemorySink out;
    mrd::NoProgress progress;
    Silent messages;
    EXPECT_EQ(mrd::writeJpeg(out, dib.packed(), {quality, false}, progress, messages), 0);
    return out.bytes;
}

// Decodes a TIFF with the portable reader and returns the packed DIB, the bytes the DLL's reader
// must hand out for the same file.
Bytes portableTiff(const Bytes& file) {
    common::MemorySource source(file);
    mrd::NoProgress progress;
    Silent messages;
    mrd::Dib dib;
    EXPECT_EQ(mrd::readTiff(source, "t.tif", dib, progress, messages), 0);
    return dib.packed();
}

// Same as portableTiff for JPEG; the JPEG reader takes no file name.
Bytes portableJpeg(const Bytes& file) {
    common::MemorySource source(file);
    mrd::NoProgress progress;
    Silent messages;
    mrd::Dib dib;
    EXPECT_EQ(mrd::readJpeg(source, dib, progress, messages), 0);
    return dib.packed();
}

// The first directory's StripByteCounts entry renamed to an unknown tag: the codec warns
// (unknown tag, unsorted directory, byte counts guessed) and still reads the picture.
Bytes withWarnings(Bytes tiff) {
    // Offset of the first directory, taken from bytes 4 to 7 as little-endian, so only a
    // little-endian file fits this walk.
    const uint32_t ifd = tiff[4] | tiff[5] << 8 | tiff[6] << 16 | uint32_t(tiff[7]) << 24;
    // Two-byte entry count at the start of the directory, also little-endian.
    const unsigned count = tiff[ifd] | tiff[ifd + 1] << 8;
    for (unsigned i = 0; i < count; ++i) {
        // Entries are 12 bytes each and follow the count; with the directory at offset 8, entry 2
        // starts at 8 + 2 + 24 = 34.
        uint8_t* e = &tiff[ifd + 2 + 12 * i];
        // The tag is the entry's first two bytes; only those change, so type, count and value stay
        // as they were.
        if ((e[0] | e[1] << 8) == 279) e[0] = 0xE8, e[1] = 0xFD; // 65000
    }
    return tiff;
}

// The codec entry points on top of the library's common fixture.
class CodecDll : public Mrd32 {
  protected:
    // The base SetUp has to run first, since dll_, import and exportTo come from it. An ASSERT
    // failing here stops the test before any null entry point is called.
    void SetUp() override {
        Mrd32::SetUp();
        // Entry points are fetched by ordinal; ExportsByNameAndOrdinal checks that each ordinal is
        // the export of the matching name.
        tif2Dib = dll_->byOrdinal<Reader>(5);
        dib2Tif = dll_->byOrdinal<Writer>(16);
        jpg2Dib = dll_->byOrdinal<Reader>(19);
        dib2Fax = dll_->byOrdinal<Writer>(21);
        dib2Jpg = dll_->byOrdinal<Writer>(25);
        ASSERT_TRUE(tif2Dib && dib2Tif && jpg2Dib && dib2Fax && dib2Jpg && import && exportTo);
    }

    Reader tif2Dib = nullptr, jpg2Dib = nullptr;
    Writer dib2Tif = nullptr, dib2Fax = nullptr, dib2Jpg = nullptr;
};

TEST_F(CodecDll, ExportsByNameAndOrdinal) {
    EXPECT_EQ(dll_->byName("ipTif2Dib"), reinterpret_cast<void*>(tif2Dib));
    EXPECT_EQ(dll_->byName("ipDib2Tif"), reinterpret_cast<void*>(dib2Tif));
    EXPECT_EQ(dll_->byName("ipJpg2Dib"), reinterpret_cast<void*>(jpg2Dib));
    EXPECT_EQ(dll_->byName("ipDib2Fax"), reinterpret_cast<void*>(dib2Fax));
    EXPECT_EQ(dll_->byName("ipDib2Jpg"), reinterpret_cast<void*>(dib2Jpg));
}

TEST_F(CodecDll, ReadersHandOutWhatThePortableReadersMake) {
    const Bytes tiff = tiffOf(samplePicture(8, 33, 17), IPF_TIFF_LZW);
    const Bytes jpeg = jpegOf(samplePicture(24, 33, 17));
    // The DLL's readers are called on files whose bytes the portable writers made, and the handle
    // they return is compared byte for byte with the portable decode.
    EXPECT_EQ(take(tif2Dib(file("a.tif", tiff).c_str(), 0, nullptr)), portableTiff(tiff));
    EXPECT_EQ(take(jpg2Dib(file("a.jpg", jpeg).c_str(), 0, nullptr)), portableJpeg(jpeg));

    // Through ipImport, by the member name after ";" (a temporary file of another name).
    for (auto [tmp, member, expected] :
         {std::tuple{file("tmp1.dat", tiff), "x.tif", portableTiff(tiff)},
          std::tuple{file("tmp2.dat", jpeg), "x.jpg", portableJpeg(jpeg)}}) {
        // The file read is the temporary one before ";" and its ".dat" extension names no picture
        // type, so only the member name after ";" can pick the TIFF or JPEG reader.
        std::string name = tmp + ";" + member;
        HGLOBAL dib = nullptr;
        ASSERT_EQ(import(&dib, nullptr, name.data(), 0, nullptr, 0, nullptr, nullptr), 0);
        EXPECT_EQ(take(dib), expected) << member;
    }
}

TEST_F(CodecDll, WritersWriteWhatThePortableWritersMake) {
    // Pictures of 1, 8 and 24 bits, all 29 by 9, go through every writer.
    const mrd::Dib pictures[] = {samplePicture(1, 29, 9), samplePicture(8, 29, 9),
                                 samplePicture(24, 29, 9)};
    for (const mrd::Dib& dib : pictures) {
        SCOPED_TRACE(dib.header.bitCount);
        // One global copy of the picture serves all writers in this pass and is freed at the end
        // of the pass.
        HGLOBAL h = toGlobal(dib.packed());
        std::string tif = temp.file("w.tif"), jpg = temp.file("w.jpg");
        ASSERT_EQ(dib2Tif(tif.c_str(), IPF_SUBFORMAT, nullptr, h), 0);
        EXPECT_EQ(readFile(tif), tiffOf(dib, IPF_SUBFORMAT));
        // The DLL is given IPF_JPEG_Q80 while the reference is made at quality 79.
        ASSERT_EQ(dib2Jpg(jpg.c_str(), IPF_JPEG_Q80, nullptr, h), 0);
        EXPECT_EQ(readFile(jpg), jpegOf(dib, 79));

        // ipExport with the type, greyscale LZW for TIFF.
        char name[128];
        // ipExport takes a writable name buffer, so the path is copied in afresh before each call.
        lstrcpyA(name, tif.c_str());
        ASSERT_EQ(exportTo(name, IPF_TIFF_GRAY_LZW, nullptr, IPT_TIF, nullptr, nullptr, h, nullptr),
                  0);
        EXPECT_EQ(readFile(tif), tiffOf(dib, IPF_TIFF_GRAY_LZW));
        lstrcpyA(name, jpg.c_str());
        ASSERT_EQ(exportTo(name, 0, nullptr, IPT_JPG, nullptr, nullptr, h, nullptr), 0);
        EXPECT_EQ(readFile(jpg), jpegOf(dib));

        // The fax writer runs on the 1-bit picture only; the other depths check its refusal.
        if (dib.header.bitCount == 1) {
            std::string fax = temp.file("w.fax");
            ASSERT_EQ(dib2Fax(fax.c_str(), 0, nullptr, h), 0);
            mrd::MemorySink stream;
            mrd::NoProgress progress;
            Silent messages;
            ASSERT_EQ(mrd::writeFax(stream, dib.packed(), mrd::faxOptionsFromFlags(0), progress,
                                    messages),
                      0);
            EXPECT_EQ(readFile(fax), stream.bytes);
        } else {
            // The fax stream takes 1-bit pictures only; nothing is left behind.
            std::string fax = temp.file("x.fax");
            EXPECT_EQ(dib2Fax(fax.c_str(), 0, nullptr, h), IPE_PARAMETERS);
            EXPECT_EQ(GetFileAttributesA(fax.c_str()), INVALID_FILE_ATTRIBUTES);
        }
        GlobalFree(h);
    }
}

TEST_F(CodecDll, CodecMessagesAndTheQuietSwitch) {
    BoxCatcher boxes;
    // Without an active catcher no box could be counted, so the rest of the test would mean
    // nothing.
    ASSERT_TRUE(boxes.active());

    // A file that cannot be opened: the codec's box, then the library's.
    const std::string missing = temp.file("none.tif");
    // IPF_ERRORBOX makes the library show its own box after the codec's, and the reader returns no
    // handle.
    EXPECT_EQ(tif2Dib(missing.c_str(), IPF_ERRORBOX, nullptr), nullptr);
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].caption, "TIFF Error");
    EXPECT_EQ(boxes.boxes()[0].text, "Module TIFFOpen: " + missing + ": Cannot open");
    EXPECT_EQ(boxes.boxes()[1].caption, kCaption);
    // The literal is split so that "ff" is not read as more hex digits of the \xD6 escape.
    EXPECT_EQ(boxes.boxes()[1].text, "Fehler beim \xD6"
                                     "ffnen");

    // Codec warnings: shown, unless ipImport is quiet.
    std::string warned = file("w.tif", withWarnings(tiffOf(samplePicture(8, 8, 4))));
    // Boxes pile up over the whole test, so each check indexes from the count taken just before
    // its call.
    const size_t before = boxes.boxes().size();
    take(tif2Dib(warned.c_str(), 0, nullptr));
    ASSERT_GT(boxes.boxes().size(), before);
    EXPECT_EQ(boxes.boxes()[before].caption, "TIFF Warning");
    // rfind with position 0 only matches at the start, which checks that the text begins with
    // "Module ".
    EXPECT_EQ(boxes.boxes()[before].text.rfind("Module ", 0), 0u) << boxes.boxes()[before].text;

    Bytes truncated = jpegOf(samplePicture(24, 64, 64));
    // Half of the encoded stream is cut off.
    truncated.resize(truncated.size() / 2);
    std::string cut = file("cut.jpg", truncated);
    const size_t beforeJpeg = boxes.boxes().size();
    take(jpg2Dib(cut.c_str(), 0, nullptr));
    ASSERT_EQ(boxes.boxes().size(), beforeJpeg + 1); // the first warning only
    EXPECT_EQ(boxes.boxes()[beforeJpeg].caption, "JPEG Message");
    EXPECT_EQ(boxes.boxes()[beforeJpeg].type & MB_ICONMASK, UINT(MB_ICONSTOP));

    // Both files that showed boxes above are read again through ipImport with IPF_QUIET; the count
    // must not change.
    const size_t quiet = boxes.boxes().size();
    for (std::string name : {warned, cut}) {
        HGLOBAL dib = nullptr;
        ASSERT_EQ(import(&dib, nullptr, name.data(), IPF_QUIET, nullptr, 0, nullptr, nullptr), 0);
        take(dib);
    }
    EXPECT_EQ(boxes.boxes().size(), quiet);

    // A fatal codec error ends the conversion with a code (the process lives on).
    std::string garbage = file("g.jpg", Bytes(100, 0x55));
    // A fatal error comes back as a small code in place of a handle, compared here as an integer.
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(jpg2Dib(garbage.c_str(), 0, nullptr)), 11u);
    EXPECT_EQ(boxes.boxes().back().caption, "JPEG Message");
}

TEST_F(CodecDll, WriterFailuresAreShownAndReturned) {
    BoxCatcher boxes;
    // A null DIB is refused with IPE_PARAMETERS, and IPF_ERRORBOX makes the library show exactly
    // one box under its caption.
    EXPECT_EQ(dib2Jpg(temp.file("n.jpg").c_str(), IPF_ERRORBOX, nullptr, nullptr), IPE_PARAMETERS);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, kCaption);
    HGLOBAL h = toGlobal(samplePicture(8).packed());
    // A path under folders that do not exist cannot be created, which gives IPE_OPEN.
    EXPECT_EQ(dib2Tif(temp.file("no\\such\\dir.tif").c_str(), 0, nullptr, h), IPE_OPEN);
    GlobalFree(h);
}

// Counts the polls of stopAtThird; each use resets it to 0 first.
int g_polls;
// Returns nonzero on the first two polls and 0 on the third, which asks the conversion to stop.
int CALLBACK stopAtThird() {
    return ++g_polls < 3;
}

TEST_F(CodecDll, CallbackCancels) {
    const std::string tif = file("c.tif", tiffOf(samplePicture(8, 10, 10)));
    const std::string jpg = file("c.jpg", jpegOf(samplePicture(24, 10, 10)));
    for (Reader reader : {tif2Dib, jpg2Dib}) {
        g_polls = 0;
        // A cancelled read returns code 19 in place of a handle, and the count of exactly 3 shows
        // that no poll follows the cancel.
        EXPECT_EQ(reinterpret_cast<UINT_PTR>(
                      reader((reader == tif2Dib ? tif : jpg).c_str(), 0, stopAtThird)),
                  19u);
        EXPECT_EQ(g_polls, 3);
    }
    // Writers stop too, keep the rows so far and report success.
    HGLOBAL h = toGlobal(samplePicture(24, 10, 10).packed());
    g_polls = 0;
    // A cancelled write still returns 0.
    EXPECT_EQ(dib2Jpg(temp.file("c2.jpg").c_str(), 0, stopAtThird, h), 0);
    EXPECT_EQ(g_polls, 3);
    GlobalFree(h);
}

} // namespace
