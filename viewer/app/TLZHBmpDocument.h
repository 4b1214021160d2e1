// The document of a picture: a file or archive member that the graphics library imports as a
// packed DIB, kept as a device-dependent bitmap and its palette. The DIB itself is freed as
// soon as both are made.
#pragma once

#include <windows.h>

#include "TLZHFileDocument.h"

namespace tambor {

class TLZHBmpDocument : public TLZHFileDocument {
  public:
    using TLZHFileDocument::TLZHFileDocument;
    // Deletes the bitmap, then the palette, then closes the file part (which deletes the
    // temporary member file).
    ~TLZHBmpDocument() override;

    // Opens the file part, then imports the picture. Only a failure of the file part fails:
    // a picture the library cannot read leaves the document open without one (the library
    // has shown why).
    bool open(int mode, const char* path) override;
    // Deletes the bitmap only; the palette and the temporary file stay until the end.
    bool close() override;
    bool isOpen() const override { return bitmap_ != nullptr; }

    // Both owned by the document; null until a picture was imported. The palette may be the
    // system's default palette (a picture with more than 256 colours), which is never deleted.
    HBITMAP bitmap() const { return bitmap_; }
    HPALETTE palette() const { return palette_; }

  private:
    void deleteBitmap();
    void deletePalette();
    // Palette and bitmap from a packed DIB; false when the block is not a usable DIB.
    bool makePicture(HGLOBAL dib);

    HBITMAP bitmap_ = nullptr;
    HPALETTE palette_ = nullptr;
};

} // namespace tambor
