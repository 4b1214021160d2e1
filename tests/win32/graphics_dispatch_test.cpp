// What ipImport and ipExport hand to readers, writers and the picture-kind conversions, seen
// through recorders put into the dispatch slots.
#include <windows.h>

#include <gtest/gtest.h>

#include <new>

#include "ConversionState.h"
#include "Dispatch.h"
#include "Module.h"
#include "graphics_inprocess.h"
#include "graphics_test_support.h"

namespace {

using namespace gfxwin;
using namespace mrd::win;

// What one recorder saw in its last call: arguments, and the conversion state (quiet switch, busy
// flag, progress dialog) at the moment it ran.
struct Seen {
    int calls = 0;
    DWORD flags = 0;
    std::string name;
    bool quiet = false;
    bool busy = false;
    HWND dialog = nullptr;
    UINT_PTR object = 0;
    SIZE size{};
    bool sizeGiven = false;
} g_reader, g_writer, g_toMeta, g_toDib;

// What fakeReader returns: a picture handle, or a small number that the dispatcher passes on as an
// error code.
UINT_PTR g_readerResult;
// When nonzero, both conversion fakes return this value in place of a made picture.
UINT_PTR g_conversionResult;

// A memory metafile with one line; the caller must delete it.
HMETAFILE makeMetafile() {
    HDC dc = CreateMetaFileA(nullptr);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 10, 10);
    return CloseMetaFile(dc);
}

void record(Seen& s, LPCSTR name, DWORD flags) {
    ++s.calls;
    s.flags = flags;
    // Conversion fakes pass no name, which is stored as an empty string.
    s.name = name ? name : "";
    s.quiet = quiet();
    s.busy = conversionBusy();
    s.dialog = conversionDialog();
}

UINT_PTR WINAPI fakeReader(LPCSTR name, DWORD flags, IPPROGRESSPROC) {
    record(g_reader, name, flags);
    return g_readerResult;
}
int WINAPI fakeDibWriter(LPCSTR name, DWORD flags, IPPROGRESSPROC, HGLOBAL dib) {
    record(g_writer, name, flags);
    g_writer.object = reinterpret_cast<UINT_PTR>(dib);
    return 0;
}
int WINAPI fakeMetaWriter(LPCSTR name, DWORD flags, IPPROGRESSPROC, HMETAFILE meta) {
    record(g_writer, name, flags);
    g_writer.object = reinterpret_cast<UINT_PTR>(meta);
    return 0;
}
// Does not free the DIB it gets, so globalAlive can show whether the dispatcher freed it.
UINT_PTR WINAPI fakeDibToMeta(HGLOBAL dib, SIZE*) {
    record(g_toMeta, nullptr, 0);
    g_toMeta.object = reinterpret_cast<UINT_PTR>(dib);
    return g_conversionResult ? g_conversionResult : reinterpret_cast<UINT_PTR>(makeMetafile());
}
// Makes a 24-bit picture of the size given; the tests expect the dispatcher not to call it without
// a size.
UINT_PTR WINAPI fakeMetaToDib(HMETAFILE meta, SIZE* size) {
    record(g_toDib, nullptr, 0);
    g_toDib.object = reinterpret_cast<UINT_PTR>(meta);
    g_toDib.sizeGiven = size != nullptr;
    if (size) g_toDib.size = *size;
    if (g_conversionResult) return g_conversionResult;
    return reinterpret_cast<UINT_PTR>(toGlobal(samplePicture(24, size->cx, size->cy).packed()));
}

bool metafileAlive(UINT_PTR meta) {
    // Asking for the bits with a zero-size buffer returns the metafile's size, or 0 for a handle
    // that is no longer valid.
    return GetMetaFileBitsEx(reinterpret_cast<HMETAFILE>(meta), 0, nullptr) != 0;
}
bool globalAlive(UINT_PTR h) {
    return GlobalFlags(reinterpret_cast<HGLOBAL>(h)) != GMEM_INVALID_HANDLE;
}

// Swaps the slots for recorders and puts the real ones back afterwards.
class DispatchTest : public ::testing::Test {
protected:
    // The whole reader slots of GIF and WMF are saved, but only their read member is replaced, so
    // the rest of each slot stays in use.
    void SetUp() override {
        g_reader = g_writer = g_toMeta = g_toDib = Seen{};
        g_readerResult = 0;
        g_conversionResult = 0;
        saved_ = *readerSlot(IPT_GIF);
        savedWmf_ = *readerSlot(IPT_WMF);
        savedTif_ = *dibWriterSlot(IPT_TIF);
        savedMetaWriter_ = *metaWriterSlot(IPT_WMF);
        savedToMeta_ = dibToMetaSlot();
        savedToDib_ = metaToDibSlot();
        readerSlot(IPT_GIF)->read = fakeReader;
        readerSlot(IPT_WMF)->read = fakeReader;
        *dibWriterSlot(IPT_TIF) = fakeDibWriter;
        *metaWriterSlot(IPT_WMF) = fakeMetaWriter;
        // The conversion slots are references, so assigning to them replaces the dispatcher's
        // conversions directly.
        dibToMetaSlot() = fakeDibToMeta;
        metaToDibSlot() = fakeMetaToDib;
    }
    void TearDown() override {
        *readerSlot(IPT_GIF) = saved_;
        *readerSlot(IPT_WMF) = savedWmf_;
        *dibWriterSlot(IPT_TIF) = savedTif_;
        *metaWriterSlot(IPT_WMF) = savedMetaWriter_;
        dibToMetaSlot() = savedToMeta_;
        metaToDibSlot() = savedToDib_;
    }

    ReaderSlot saved_{}, savedWmf_{};
    DibWriterFn savedTif_ = nullptr;
    MetaWriterFn savedMetaWriter_ = nullptr;
    DibToMetaFn savedToMeta_ = nullptr;
    MetaToDibFn savedToDib_ = nullptr;
};

TEST_F(DispatchTest, ReaderGetsFileFlagsAndTheState) {
    g_readerResult = reinterpret_cast<UINT_PTR>(toGlobal(samplePicture(8).packed()));
    TestWindow parent;
    HGLOBAL dib = nullptr;
    // The part before ";" names the file to read, the member after it gives the type, here GIF.
    char name[128] = "c:\\temp\\lzh1.tmp;pics\\photo.gif";
    ASSERT_EQ(ipImport(&dib, nullptr, name, IPF_ERRORBOX | IPF_QUIET, nullptr, 0, parent.hwnd(),
                       nullptr),
              0);
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(dib), g_readerResult);
    EXPECT_EQ(g_reader.calls, 1);
    EXPECT_EQ(g_reader.name, "c:\\temp\\lzh1.tmp") << "the part before ';' is read";
    // IPF_DIB is added because a DIB was asked for, and IPF_NOPROGRESS because the dispatcher runs
    // the progress itself.
    EXPECT_EQ(g_reader.flags, DWORD(IPF_ERRORBOX | IPF_QUIET | IPF_DIB | IPF_NOPROGRESS));
    EXPECT_TRUE(g_reader.quiet);
    EXPECT_TRUE(g_reader.busy);
    // The progress window only comes up when a parent is given.
    EXPECT_NE(g_reader.dialog, nullptr) << "with a parent, the progress window is up";
    EXPECT_FALSE(quiet()) << "the quiet switch holds for one call";
    EXPECT_FALSE(conversionBusy());
    GlobalFree(dib);

    // With IPF_NOPROGRESS the caller holds the state itself.
    g_readerResult = 0;
    // With IPF_NOPROGRESS the dispatcher sets up no state of its own, so the reader sees neither
    // busy nor quiet.
    ASSERT_EQ(ipImport(&dib, nullptr, name, IPF_NOPROGRESS, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_FALSE(g_reader.busy);
    EXPECT_FALSE(g_reader.quiet);
    EXPECT_EQ(dib, nullptr) << "a reader's 0 is no picture";
}

UINT_PTR WINAPI throwingReader(LPCSTR name, DWORD flags, IPPROGRESSPROC) {
    record(g_reader, name, flags);
    throw std::bad_alloc();
}
int WINAPI throwingDibWriter(LPCSTR name, DWORD flags, IPPROGRESSPROC, HGLOBAL) {
    record(g_writer, name, flags);
    throw std::bad_alloc();
}

// Memory that runs out anywhere in a conversion: code 14 (or its box), and the conversion
// state released on the way out, so the next call is not refused as busy.
TEST_F(DispatchTest, OutOfMemoryReleasesTheStateAndStaysInside) {
    readerSlot(IPT_GIF)->read = throwingReader;
    *dibWriterSlot(IPT_TIF) = throwingDibWriter;
    TestWindow parent;
    char name[128] = "x.gif";
    // A non-null start value shows that a failing import clears the caller's handle.
    HGLOBAL dib = reinterpret_cast<HGLOBAL>(1);
    EXPECT_EQ(ipImport(&dib, nullptr, name, IPF_QUIET, nullptr, 0, nullptr, nullptr), 14);
    EXPECT_EQ(dib, nullptr);
    // The state was held while the reader ran and is released although the reader threw.
    EXPECT_TRUE(g_reader.busy);
    EXPECT_FALSE(conversionBusy());
    EXPECT_FALSE(quiet());
    {
        BoxCatcher boxes;
        // With IPF_ERRORBOX the same failure returns 0 and shows a single box.
        EXPECT_EQ(ipImport(&dib, nullptr, name, IPF_ERRORBOX, nullptr, 0, parent.hwnd(), nullptr),
                  0);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Nicht gen\xFCgend Speicher verf\xFCgbars");
    }
    EXPECT_EQ(dib, nullptr);
    EXPECT_FALSE(conversionBusy());
    EXPECT_EQ(conversionDialog(), nullptr);

    char out[128] = "x.tif";
    HGLOBAL picture = toGlobal(samplePicture(8).packed());
    // A throwing writer gives the same code 14 as a throwing reader.
    EXPECT_EQ(ipExport(out, 0, nullptr, IPT_TIF, nullptr, nullptr, picture, nullptr), 14);
    EXPECT_EQ(g_writer.calls, 1);
    GlobalFree(picture);
    EXPECT_FALSE(conversionBusy());

    readerSlot(IPT_GIF)->read = fakeReader;
    // A reader that works again runs at once, so nothing still holds the conversion state.
    g_readerResult = 17;
    EXPECT_EQ(ipImport(&dib, nullptr, name, 0, nullptr, 0, nullptr, nullptr), 17)
        << "the next conversion runs";
}

TEST_F(DispatchTest, ReaderErrorCodes) {
    HGLOBAL dib = reinterpret_cast<HGLOBAL>(1);
    char name[128] = "x.gif";
    // Each code a reader returns becomes ipImport's result, and the caller's handle is set to
    // null.
    for (UINT_PTR code : {1u, 17u, 20u, 32u}) {
        g_readerResult = code;
        EXPECT_EQ(ipImport(&dib, nullptr, name, 0, nullptr, 0, nullptr, nullptr), int(code));
        EXPECT_EQ(dib, nullptr);
    }
}

TEST_F(DispatchTest, DibBecomesMetafileWhenOnlyThatIsWanted) {
    g_readerResult = reinterpret_cast<UINT_PTR>(toGlobal(samplePicture(8).packed()));
    HMETAFILE meta = nullptr;
    char name[128] = "x.gif";
    // Only a metafile output is given, so the DIB from the GIF reader is converted.
    ASSERT_EQ(ipImport(nullptr, &meta, name, 0, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(g_toMeta.calls, 1);
    EXPECT_EQ(g_toMeta.object, g_readerResult);
    EXPECT_FALSE(globalAlive(g_readerResult)) << "the intermediate DIB is freed";
    ASSERT_NE(meta, nullptr);
    EXPECT_TRUE(metafileAlive(reinterpret_cast<UINT_PTR>(meta)));
    DeleteMetaFile(meta);

    // A failing conversion: its code, no picture, and nothing left behind.
    g_readerResult = reinterpret_cast<UINT_PTR>(toGlobal(samplePicture(8).packed()));
    // The conversion now fails with code 14, which ipImport returns, and the reader's DIB is still
    // freed.
    g_conversionResult = 14;
    EXPECT_EQ(ipImport(nullptr, &meta, name, 0, nullptr, 0, nullptr, nullptr), 14);
    EXPECT_EQ(meta, nullptr);
    EXPECT_FALSE(globalAlive(g_readerResult));
}

TEST_F(DispatchTest, MetafileBecomesDibOfTheRenderingSize) {
    HGLOBAL dib = nullptr;
    char name[128] = "drawing.wmf";
    // The rendering size goes to the metafile-to-DIB conversion unchanged.
    SIZE size{200, 100};
    g_readerResult = reinterpret_cast<UINT_PTR>(makeMetafile());
    ASSERT_EQ(ipImport(&dib, nullptr, name, IPF_DIB, nullptr, 0, nullptr, &size), 0);
    EXPECT_EQ(g_toDib.calls, 1);
    EXPECT_EQ(g_toDib.size.cx, 200);
    EXPECT_EQ(g_toDib.size.cy, 100);
    EXPECT_FALSE(metafileAlive(g_readerResult)) << "the intermediate metafile is deleted";
    ASSERT_NE(dib, nullptr);
    GlobalFree(dib);

    // Without a rendering size the conversion cannot be made: 23, and no leak.
    g_readerResult = reinterpret_cast<UINT_PTR>(makeMetafile());
    // No size means no conversion call (the count stays 1), and the metafile read is deleted
    // anyway.
    EXPECT_EQ(ipImport(&dib, nullptr, name, IPF_DIB, nullptr, 0, nullptr, nullptr), 23);
    EXPECT_EQ(dib, nullptr);
    EXPECT_EQ(g_toDib.calls, 1);
    EXPECT_FALSE(metafileAlive(g_readerResult));

    // Both kinds accepted: the metafile as read.
    HMETAFILE meta = nullptr;
    g_readerResult = reinterpret_cast<UINT_PTR>(makeMetafile());
    // With both outputs given and both kinds allowed, the WMF reader's metafile is handed out
    // unconverted.
    EXPECT_EQ(ipImport(&dib, &meta, name, IPF_DIB | IPF_META, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(meta), g_readerResult);
    EXPECT_EQ(dib, nullptr);
    DeleteMetaFile(meta);
}

TEST_F(DispatchTest, WritersGetTheirFlagsAndConvertedObjects) {
    HGLOBAL dib = toGlobal(samplePicture(8).packed());
    char name[128] = "c:\\out\\picture.tif";
    // The extra bit 0x40 is passed to the writer as it came.
    ASSERT_EQ(ipExport(name, IPF_ERRORBOX | IPF_SUBFORMAT | IPF_QUIET | 0x40, nullptr, IPT_TIF,
                       nullptr, nullptr, dib, nullptr),
              0);
    EXPECT_EQ(g_writer.calls, 1);
    EXPECT_EQ(g_writer.name, name);
    EXPECT_EQ(g_writer.flags, DWORD(IPF_SUBFORMAT | IPF_QUIET | 0x40 | IPF_NOPROGRESS))
        << "the error box is the dispatcher's";
    EXPECT_TRUE(g_writer.quiet);
    EXPECT_TRUE(g_writer.busy);
    EXPECT_EQ(g_writer.object, reinterpret_cast<UINT_PTR>(dib));

    // A DIB exported as a metafile: made, written, deleted; the caller's DIB stays.
    g_writer = Seen{};
    // A WMF export of a DIB goes through dibToMeta first; the made metafile is deleted after
    // writing, while the caller's DIB stays.
    ASSERT_EQ(ipExport(name, 0, nullptr, IPT_WMF, nullptr, nullptr, dib, nullptr), 0);
    EXPECT_EQ(g_toMeta.calls, 1);
    EXPECT_EQ(g_writer.calls, 1);
    EXPECT_FALSE(metafileAlive(g_writer.object));
    EXPECT_TRUE(globalAlive(reinterpret_cast<UINT_PTR>(dib)));

    // A metafile exported as a raster picture needs the rendering size.
    HMETAFILE meta = makeMetafile();
    g_writer = Seen{};
    // Without a size the metafile cannot become a DIB, so 23 comes back and no writer runs.
    EXPECT_EQ(ipExport(name, 0, nullptr, IPT_TIF, nullptr, nullptr, nullptr, meta), 23);
    EXPECT_EQ(g_writer.calls, 0);
    SIZE size{30, 20};
    ASSERT_EQ(ipExport(name, 0, nullptr, IPT_TIF, nullptr, &size, nullptr, meta), 0);
    EXPECT_EQ(g_writer.calls, 1);
    // The DIB made from the caller's metafile is freed after the write, while the caller's
    // metafile stays valid.
    EXPECT_FALSE(globalAlive(g_writer.object)) << "the made DIB is freed";
    EXPECT_TRUE(metafileAlive(reinterpret_cast<UINT_PTR>(meta)));
    DeleteMetaFile(meta);
    GlobalFree(dib);
}

} // namespace
