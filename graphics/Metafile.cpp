// Metafiles: .WMF files in and out (ipWmf2Meta, ipMeta2Wmf with EnumMetaSize), and the
// conversions between metafiles and packed DIBs (ipMeta2Dib, ipDib2Meta).
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "Dib.h"
#include "Errors.h"
#include "GlobalLock.h"
#include "LittleEndianFields.h"
#include "MmioFile.h"
#include "Module.h"
#include "WaitCursor.h"
#include "Wmf.h"
#include "mrd32.h"

using namespace mrd::win;
using win32::GlobalLockGuard;
using win32::MmioFile;
using win32::MmioSource;
using win32::WaitCursor;
using win32::writeAll;
namespace wmf = mrd::wmf;

namespace {

// A memory context like the screen's; deleted with the object.
class ScreenMemoryDc {
  public:
    // The screen context is released at once; dc_ stays null when creation fails, and callers
    // check get().
    ScreenMemoryDc() {
        HDC screen = GetDC(nullptr);
        dc_ = CreateCompatibleDC(screen);
        ReleaseDC(nullptr, screen);
    }
    ~ScreenMemoryDc() {
        if (dc_) DeleteDC(dc_);
    }
    ScreenMemoryDc(const ScreenMemoryDc&) = delete;
    ScreenMemoryDc& operator=(const ScreenMemoryDc&) = delete;
    HDC get() const { return dc_; }

  private:
    HDC dc_ = nullptr;
};

UINT_PTR readWmf(LPCSTR name) {
    MmioFile file(name, MMIO_READ | MMIO_DENYNONE);
    if (!file) return mrd::ErrOpen;
    MmioSource source(file.handle());
    uint8_t first[wmf::kPlaceableHeaderSize];
    // Too short for the placeable header means not a WMF.
    if (source.read(first, sizeof first) < sizeof first) return mrd::ErrNotWmf;
    // metafileStart tells from the first bytes where the metafile data begins.
    auto start = wmf::metafileStart(first);
    if (!start) return mrd::ErrNotWmf;
    // Larger sizes are refused as ErrNoMemory, so the vector length stays in range.
    if (source.size() > 0x7FFFFFFF) return mrd::ErrNoMemory;
    std::vector<uint8_t> data(static_cast<size_t>(source.size() - *start));
    if (!source.seek(*start)) return mrd::ErrNotWmf;
    // Trimmed to what was read, so a short read leaves no zero tail.
    data.resize(source.read(data.data(), data.size()));
    // The system's player believes the sizes it reads: check them before it sees them.
    auto length = wmf::checkMetafile(data);
    if (!length) return mrd::ErrNotWmf;
    // Only the checked length goes to the system; bytes past it are ignored.
    HMETAFILE metafile = SetMetaFileBitsEx(static_cast<UINT>(*length), data.data());
    // A failed close discards the metafile just made.
    if (!file.close()) {
        if (metafile) DeleteMetaFile(metafile);
        return mrd::ErrClose;
    }
    return reinterpret_cast<UINT_PTR>(metafile); // 0 when the system refused the data
}

// Four signed 16-bit little-endian values at offsets 6, 8, 10 and 12: left, top, right, bottom.
wmf::Box boxOf(const uint8_t* header) {
    return {common::le16s(header + 6), common::le16s(header + 8), common::le16s(header + 10),
            common::le16s(header + 12)};
}

// The metafile's data, or empty when there is none.
std::vector<uint8_t> metafileBits(HMETAFILE metafile) {
    // A first call with no buffer asks for the size.
    UINT size = metafile ? GetMetaFileBitsEx(metafile, 0, nullptr) : 0;
    std::vector<uint8_t> bits(size);
    // A short copy counts as no data.
    if (size && GetMetaFileBitsEx(metafile, size, bits.data()) != size) bits.clear();
    return bits;
}

int writeWmf(LPCSTR name, HMETAFILE metafile) {
    MmioFile file(name, MMIO_CREATE | MMIO_WRITE);
    if (!file) return mrd::ErrOpen;
    uint8_t header[wmf::kPlaceableHeaderSize] = {};
    if (metafile) {
        ScreenMemoryDc dc;
        // EnumMetaSize gets the header buffer and widens its box record by record.
        EnumMetaFile(dc.get(), metafile, EnumMetaSize, reinterpret_cast<LPARAM>(header));
    }
    auto placeable = wmf::placeableHeader(boxOf(header));
    const bool headerWritten = writeAll(file.handle(), placeable.data(), placeable.size());
    int result = 0;
    std::vector<uint8_t> bits = metafileBits(metafile);
    // Missing bits count before a write error, so a null metafile gives ErrNoMemory.
    if (bits.empty())
        result = mrd::ErrNoMemory;
    else if (!headerWritten || !writeAll(file.handle(), bits.data(), bits.size()))
        result = mrd::ErrWrite;
    if (!file.close() && !result) result = mrd::ErrClose;
    // No half-written file is left behind.
    if (result) DeleteFileA(name);
    return result;
}

// Packed DIB of a bitmap that is selected into no context, or nullptr.
HGLOBAL dibFromBitmap(HBITMAP bitmap, DWORD compression, WORD bits, HPALETTE palette) {
    BITMAP bm;
    if (!bitmap || !GetObject(bitmap, sizeof bm, &bm)) return nullptr;
    if (!palette) palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    // 0 means the bitmap's own depth.
    if (!bits) bits = static_cast<WORD>(bm.bmPlanes * bm.bmBitsPixel);
    mrd::DibHeader h;
    h.width = bm.bmWidth;
    h.height = bm.bmHeight;
    h.bitCount = bits;
    h.compression = compression;
    SIZE dimension;
    // The dimension is in tenths of a millimetre: pels per metre = pixels * 10000 / dimension,
    // e.g. 500 pixels over 1270 gives 3937.
    if (GetBitmapDimensionEx(bitmap, &dimension) && dimension.cx && dimension.cy) {
        h.xPelsPerMeter = MulDiv(bm.bmWidth, 10000, dimension.cx);
        h.yPelsPerMeter = MulDiv(bm.bmHeight, 10000, dimension.cy);
    }
    const size_t table = 4 * size_t{mrd::colourCount(h)};
    const size_t headerAndTable = mrd::kInfoHeaderSize + table;

    HDC screen = GetDC(nullptr);
    // Realised on the screen so GetDIBits maps colours through this palette.
    HPALETTE previous = SelectPalette(screen, palette, FALSE);
    RealizePalette(screen);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, headerAndTable);
    bool ok = false;
    if (block) {
        {
            GlobalLockGuard lock(block);
            if (!lock.bytes().empty()) {
                mrd::writeInfoHeader(lock.bytes().data(), h);
                auto* info = reinterpret_cast<BITMAPINFO*>(lock.bytes().data());
                // With no bits buffer this pass only fills in header and colour table; the header
                // is read back for its sizeImage.
                GetDIBits(screen, bitmap, 0, static_cast<UINT>(bm.bmHeight), nullptr, info,
                          DIB_RGB_COLORS);
                h = mrd::readInfoHeader(lock.bytes().data());
            }
        }
        if (h.sizeImage == 0) {
            auto image = mrd::dibImageBytes(h.width, h.height, h.bitCount);
            h.sizeImage = image ? *image : 0;
            // When the driver leaves sizeImage 0 it is computed; compressed output gets 1.5 times
            // the room, e.g. 1000 becomes 1500.
            if (compression != BI_RGB) h.sizeImage = h.sizeImage / 2 * 3;
        }
        // No growth leaves ok false, and the small block is freed below.
        HGLOBAL grown = h.sizeImage ? GlobalReAlloc(block, headerAndTable + h.sizeImage,
                                                    GMEM_MOVEABLE | GMEM_ZEROINIT)
                                    : nullptr;
        if (grown) {
            block = grown;
            GlobalLockGuard lock(block);
            if (lock.bytes().size() >= headerAndTable + h.sizeImage) {
                mrd::writeInfoHeader(lock.bytes().data(), h);
                auto* info = reinterpret_cast<BITMAPINFO*>(lock.bytes().data());
                // Success only when every row was copied.
                ok = GetDIBits(screen, bitmap, 0, static_cast<UINT>(bm.bmHeight),
                               lock.bytes().data() + headerAndTable, info,
                               DIB_RGB_COLORS) == bm.bmHeight;
            }
        }
        if (!ok) {
            GlobalFree(block);
            block = nullptr;
        }
    }
    // The screen's palette is restored on every path.
    SelectPalette(screen, previous, FALSE);
    ReleaseDC(nullptr, screen);
    return block;
}

UINT_PTR renderMetafile(HMETAFILE metafile, const SIZE* size) {
    // A missing or non-positive size is reported as ErrNoMemory.
    if (!size || size->cx <= 0 || size->cy <= 0) return mrd::ErrNoMemory;
    ScreenMemoryDc dc;
    if (!dc.get()) return mrd::ErrNoMemory;
    // The screen's depth, as long as a packed DIB can have it; deeper screens give 24 bits.
    int bits = GetDeviceCaps(dc.get(), BITSPIXEL) * GetDeviceCaps(dc.get(), PLANES);
    // E.g. 16- and 32-bit screens give 24.
    if (bits != 1 && bits != 4 && bits != 8) bits = 24;
    HBITMAP bitmap;
    // 24 bits use a DIB section; 1, 4 and 8 bits a one-plane bitmap of that depth.
    if (bits == 24) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = size->cx;
        info.bmiHeader.biHeight = size->cy;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        void* pixels;
        bitmap = CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    } else {
        bitmap = CreateBitmap(size->cx, size->cy, 1, static_cast<UINT>(bits), nullptr);
    }
    if (!bitmap) return mrd::ErrNoMemory;
    WaitCursor wait;
    HGDIOBJ previous = SelectObject(dc.get(), bitmap);
    RECT all = {0, 0, size->cx, size->cy};
    // The background is white before playback.
    FillRect(dc.get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetMapMode(dc.get(), MM_ANISOTROPIC);
    // The viewport spans the bitmap, so the metafile's own window extent scales its picture onto
    // it.
    SetViewportExtEx(dc.get(), size->cx - 1, size->cy - 1, nullptr);
    const bool played = metafile && PlayMetaFile(dc.get(), metafile);
    // Deselected first: dibFromBitmap needs a bitmap selected into no context.
    SelectObject(dc.get(), previous);
    HGLOBAL dib =
        played ? dibFromBitmap(bitmap, BI_RGB, static_cast<WORD>(bits), nullptr) : nullptr;
    // The bitmap goes in every case; the DIB is a separate block.
    DeleteObject(bitmap);
    // Every failure, playback included, is reported as ErrNoMemory.
    return dib ? reinterpret_cast<UINT_PTR>(dib) : UINT_PTR{mrd::ErrNoMemory};
}

// The palette a DIB is drawn with in a metafile: its own colours, or a 3-3-2 spread of 256
// for 24 bits; nullptr for any other DIB.
HPALETTE paletteOf(const mrd::DibView& dib) {
    std::vector<uint8_t> block(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
    auto* log = reinterpret_cast<LOGPALETTE*>(block.data());
    log->palVersion = 0x300;
    // Only headers of the info-header size get a palette; others make wrapDib fail.
    if (dib.headerSize != mrd::kInfoHeaderSize) return nullptr;
    if (dib.colours > 0 && dib.colours <= 256) {
        log->palNumEntries = static_cast<WORD>(dib.colours);
        for (uint32_t i = 0; i < dib.colours; ++i)
            log->palPalEntry[i] = {dib.table[4 * i + 2], dib.table[4 * i + 1], dib.table[4 * i], 0};
    } else if (dib.colours == 0 && dib.header.bitCount == 24) {
        log->palNumEntries = 256;
        // Red from i % 8, green from i / 8 % 8, blue from i / 64; e.g. i = 75 gives red 96, green
        // 32, blue 64.
        for (int i = 0; i < 256; ++i)
            log->palPalEntry[i] = {static_cast<BYTE>(i % 8 * 32), static_cast<BYTE>(i / 8 % 8 * 32),
                                   static_cast<BYTE>(i / 64 * 64), 0};
    } else {
        return nullptr;
    }
    return CreatePalette(log);
}

UINT_PTR wrapDib(HGLOBAL dib) {
    GlobalLockGuard lock(dib);
    auto view = mrd::viewPackedDib(lock.bytes());
    // Only uncompressed pictures whose rows the block holds are handed to the system.
    std::optional<uint32_t> image;
    if (view)
        image = mrd::dibImageBytes(view->header.width, view->header.height, view->header.bitCount);
    const bool whole =
        view && view->header.compression == BI_RGB && image && view->pixels.size() >= *image;
    HDC dc = CreateMetaFileA(nullptr);
    HPALETTE palette = whole ? paletteOf(*view) : nullptr;
    bool drawn = false;
    // Without a palette nothing is drawn and ErrNoMemory follows, so only DIBs paletteOf accepts
    // become metafiles.
    if (dc && palette) {
        WaitCursor wait;
        // Header with the image size and colour count filled in (a metafile records no
        // pixels for an image size of 0 on some systems).
        std::vector<uint8_t> info(mrd::kInfoHeaderSize + view->tableBytes);
        mrd::DibHeader h = view->header;
        h.sizeImage = *image;
        h.clrUsed = view->colours;
        mrd::writeInfoHeader(info.data(), h);
        std::copy(view->table.begin(), view->table.end(), info.begin() + mrd::kInfoHeaderSize);
        SelectPalette(dc, palette, FALSE);
        RealizePalette(dc);
        SetMapMode(dc, MM_ANISOTROPIC);
        // The picture is recorded stretched over a 1000 by 1000 logical window.
        SetWindowExtEx(dc, 1000, 1000, nullptr);
        SetWindowOrgEx(dc, 0, 0, nullptr);
        drawn = StretchDIBits(dc, 0, 0, 1000, 1000, 0, 0, h.width, h.height, view->pixels.data(),
                              reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS,
                              SRCCOPY) != static_cast<int>(GDI_ERROR);
    }
    if (palette) DeleteObject(palette);
    // Closed whenever the context exists, so a failed recording still releases it.
    HMETAFILE metafile = dc ? CloseMetaFile(dc) : nullptr;
    if (!drawn || !metafile) {
        if (metafile) DeleteMetaFile(metafile);
        return mrd::ErrNoMemory;
    }
    return reinterpret_cast<UINT_PTR>(metafile);
}

} // namespace

extern "C" int CALLBACK EnumMetaSize(HDC, HANDLETABLE*, METARECORD* record, int, LPARAM data) {
    auto* header = reinterpret_cast<uint8_t*>(data);
    // rdSize counts 16-bit words: 3 words of size and function plus the 2 parameters read make 5;
    // shorter records are skipped. Returning 1 continues the enumeration.
    if (!record || !header || record->rdSize < 5) return 1;
    wmf::Box box = boxOf(header);
    const int16_t parameters[2] = {static_cast<int16_t>(record->rdParm[0]),
                                   static_cast<int16_t>(record->rdParm[1])};
    wmf::followRecord(box, record->rdFunction, parameters);
    // Stored as unsigned 16 bits, the same bits as the signed values.
    common::storeLe16(header + 6, static_cast<uint16_t>(box.left));
    common::storeLe16(header + 8, static_cast<uint16_t>(box.top));
    common::storeLe16(header + 10, static_cast<uint16_t>(box.right));
    common::storeLe16(header + 12, static_cast<uint16_t>(box.bottom));
    return 1;
}

extern "C" HMETAFILE WINAPI ipWmf2Meta(LPCSTR name, DWORD flags, IPPROGRESSPROC) {
    UINT_PTR result;
    {
        WaitCursor wait;
        try {
            result = readWmf(name);
        } catch (const std::bad_alloc&) {
            result = mrd::ErrNoMemory;
        }
    }
    // The wait cursor ends with the scope, before readerResult runs.
    return reinterpret_cast<HMETAFILE>(readerResult(result, flags));
}

extern "C" int WINAPI ipMeta2Wmf(LPCSTR name, DWORD flags, IPPROGRESSPROC, HMETAFILE metafile) {
    int result;
    {
        WaitCursor wait;
        try {
            result = writeWmf(name, metafile);
        } catch (const std::bad_alloc&) {
            result = mrd::ErrNoMemory;
        }
    }
    // The error box shows only with IPF_ERRORBOX, after the wait cursor is gone.
    if (result && (flags & IPF_ERRORBOX)) ipErrorMsg(result);
    return result;
}

extern "C" HGLOBAL WINAPI ipMeta2Dib(HMETAFILE metafile, SIZE* size) {
    return reinterpret_cast<HGLOBAL>(renderMetafile(metafile, size));
}

// The size is not used; the picture always maps to the 1000 by 1000 window, and a bad_alloc
// becomes ErrNoMemory cast to a handle.
extern "C" HMETAFILE WINAPI ipDib2Meta(HGLOBAL dib, SIZE*) {
    try {
        return reinterpret_cast<HMETAFILE>(wrapDib(dib));
    } catch (const std::bad_alloc&) {
        return reinterpret_cast<HMETAFILE>(static_cast<UINT_PTR>(mrd::ErrNoMemory));
    }
}
