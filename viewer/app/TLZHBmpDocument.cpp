/*
 * Imports a picture file with ipImport as a packed DIB and turns it into a screen bitmap and a
 * palette held by the document. open imports the picture, and makePicture checks the DIB through
 * LockedDib before building the palette and then the bitmap. The DIB is freed after that.
 * deleteBitmap and deletePalette release the GDI objects but never delete the stock default
 * palette.
 */
#include "TLZHBmpDocument.h"

#include <cstring>
#include <vector>

#include "Application.h"
#include "FrameWindow.h"
#include "ImportName.h"
#include "mrd32.h"

namespace tambor {

namespace {

// Vector pictures become DIBs of this size.
constexpr SIZE kRenderingSize = {640, 480};

// The colour table's entries: the used-colour count, else the full table of 1, 4 and 8 bits.
DWORD tableEntries(const BITMAPINFOHEADER& header) {
    // For example, 4 bits with biClrUsed 0 gives 16 entries, and 24 bits gives none.
    if (header.biClrUsed) return header.biClrUsed;
    return header.biBitCount <= 8 ? DWORD(1) << header.biBitCount : 0;
}

// A packed DIB locked for reading, checked against its block's size.
class LockedDib {
  public:
    // The DIB counts as invalid unless every check passes, and a successful lock is still undone
    // in the destructor.
    explicit LockedDib(HGLOBAL dib) : dib_(dib), bytes_(static_cast<BYTE*>(GlobalLock(dib))) {
        if (!bytes_) return;
        const SIZE_T size = GlobalSize(dib);
        if (size < sizeof(BITMAPINFOHEADER)) return;
        const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(bytes_);
        if (header->biSize < sizeof(BITMAPINFOHEADER) || header->biSize > size) return;
        if (header->biWidth <= 0 || header->biHeight == 0 || header->biPlanes != 1) return;
        colours_ = tableEntries(*header);
        // BI_BITFIELDS puts three DWORD masks, 12 bytes, between the header and the colour table.
        const unsigned long long masks = header->biCompression == BI_BITFIELDS ? 12 : 0;
        const unsigned long long bitsAt = header->biSize + masks + 4ULL * colours_;
        const unsigned long long rows =
            header->biHeight < 0 ? 0ULL - header->biHeight : header->biHeight;
        // Rows are padded to 32 bits: width 10 at 4 bits gives (40 + 31) / 32 * 4 = 8 bytes.
        const unsigned long long rowBytes =
            ((unsigned long long)header->biWidth * header->biBitCount + 31) / 32 * 4;
        const unsigned long long image =
            header->biCompression == BI_RGB ? rowBytes * rows : header->biSizeImage;
        // The sums are 64-bit, so large header values cannot wrap around and slip past this check.
        if (bitsAt + image > size) return;
        bitsOffset_ = size_t(bitsAt);
        valid_ = true;
    }
    ~LockedDib() {
        if (bytes_) GlobalUnlock(dib_);
    }
    LockedDib(const LockedDib&) = delete;
    LockedDib& operator=(const LockedDib&) = delete;

    bool valid() const { return valid_; }
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(bytes_); }
    const BITMAPINFOHEADER& header() const { return info()->bmiHeader; }
    const RGBQUAD* colours() const {
        return reinterpret_cast<const RGBQUAD*>(bytes_ + header().biSize +
                                                (header().biCompression == BI_BITFIELDS ? 12 : 0));
    }
    DWORD colourCount() const { return colours_; }
    const void* bits() const { return bytes_ + bitsOffset_; }

  private:
    HGLOBAL dib_;
    BYTE* bytes_;
    DWORD colours_ = 0;
    size_t bitsOffset_ = 0;
    bool valid_ = false;
};

// The logical palette of a DIB's colour table (entry flags 0); the system's default palette
// when the DIB has no table.
HPALETTE paletteOf(const LockedDib& dib) {
    const DWORD count = dib.colourCount();
    // palNumEntries is a WORD, so larger tables use the default palette.
    if (count == 0 || count > 0xFFFF) return static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    std::vector<BYTE> block(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
    auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = WORD(count);
    const RGBQUAD* colours = dib.colours();
    for (DWORD i = 0; i < count; ++i)
        palette->palPalEntry[i] = {colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue, 0};
    return CreatePalette(palette);
}

HWND mainWindow() {
    mdi::Application* app = mdi::Application::current();
    return app && app->mainWindow() ? app->mainWindow()->handle() : nullptr;
}

} // namespace

TLZHBmpDocument::~TLZHBmpDocument() {
    deleteBitmap();
    deletePalette();
}

bool TLZHBmpDocument::open(int mode, const char* path) {
    if (!TLZHFileDocument::open(mode, path)) return false;

    const std::string name =
        pictureImportName(this->path(), title(), parent() ? parent()->title() : std::string());
    char buffer[128] = {};
    // lstrcpyn truncates to 127 characters plus the terminating NUL.
    lstrcpynA(buffer, name.c_str(), sizeof buffer);
    HGLOBAL dib = nullptr;
    SIZE size = kRenderingSize;
    const int result =
        ipImport(&dib, nullptr, buffer, IPF_ERRORBOX | IPF_DIB, nullptr, 0, mainWindow(), &size);
    // A failed import still opens the document, just without a picture.
    if (result != 0 || !dib) {
        if (dib) GlobalFree(dib);
        return true;
    }

    // The old picture is released only once a new DIB has arrived.
    deletePalette();
    deleteBitmap();
    makePicture(dib);
    GlobalFree(dib);
    return true;
}

bool TLZHBmpDocument::makePicture(HGLOBAL dib) {
    LockedDib locked(dib);
    if (!locked.valid()) return false;
    palette_ = paletteOf(locked);
    // The bitmap is made for the screen with the picture's own colours realised.
    HDC screen = GetDC(nullptr);
    // Realising the palette on the screen DC makes CreateDIBitmap map the colours through it. The
    // previous palette is restored afterwards.
    HPALETTE previous = palette_ ? SelectPalette(screen, palette_, FALSE) : nullptr;
    if (palette_) RealizePalette(screen);
    bitmap_ = CreateDIBitmap(screen, &locked.header(), CBM_INIT, locked.bits(), locked.info(),
                             DIB_RGB_COLORS);
    if (previous) SelectPalette(screen, previous, FALSE);
    ReleaseDC(nullptr, screen);
    return bitmap_ != nullptr;
}

bool TLZHBmpDocument::close() {
    deleteBitmap();
    return true;
}

void TLZHBmpDocument::deleteBitmap() {
    if (bitmap_) DeleteObject(bitmap_);
    bitmap_ = nullptr;
}

void TLZHBmpDocument::deletePalette() {
    // The stock palette that paletteOf may return must not be deleted.
    if (palette_ && palette_ != GetStockObject(DEFAULT_PALETTE)) DeleteObject(palette_);
    palette_ = nullptr;
}

} // namespace tambor
