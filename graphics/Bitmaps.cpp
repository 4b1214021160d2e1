// BMP files and packed DIBs: ipDib2Bmp, GrayDIB (the reader is in PictureReaders.cpp).
#include <windows.h>

#include <new>

#include "Bmp.h"
#include "Errors.h"
#include "GlobalLock.h"
#include "Gray.h"
#include "MmioFile.h"
#include "Module.h"
#include "WaitCursor.h"
#include "mrd32.h"

using namespace mrd::win;
using namespace win32;

namespace {

// Writes a packed DIB as a BMP file, the built file header first and then the DIB's own bytes;
// every failure is reported as ErrWrite.
int writeBmpFile(LPCSTR name, HGLOBAL dib) {
    if (!dib) return mrd::ErrWrite;
    GlobalLockGuard lock(dib);
    auto header = mrd::bmpFileHeader(lock.bytes());
    // An empty header result stops before any file is created.
    if (!header) return mrd::ErrWrite;
    MmioFile file(name, MMIO_CREATE | MMIO_READWRITE);
    if (!file) return mrd::ErrWrite;
    bool ok = writeAll(file.handle(), header->data(), header->size()) &&
              writeAll(file.handle(), lock.bytes().data(), lock.bytes().size());
    // The file is closed even after a failed write, and a failed close also counts as failure.
    ok = file.close() && ok;
    if (!ok) {
        // A half-written picture is worse than none.
        char copy[128];
        lstrcpynA(copy, name, sizeof copy);
        // MMIO_DELETE makes mmioOpenA delete the named file instead of opening it.
        mmioOpenA(copy, nullptr, MMIO_DELETE);
        return mrd::ErrWrite;
    }
    return 0;
}

} // namespace

extern "C" int WINAPI ipDib2Bmp(LPCSTR name, DWORD flags, IPPROGRESSPROC, HGLOBAL dib) {
    int result;
    {
        // The wait cursor lasts only for the write, so it is gone before any error box appears.
        WaitCursor wait;
        try {
            result = writeBmpFile(name, dib);
        } catch (const std::bad_alloc&) {
            result = mrd::ErrWrite;
        }
    }
    if (result && (flags & IPF_ERRORBOX)) ipErrorMsg(result);
    return result;
}

// Greys a packed DIB: when greyKind answers TableInPlace the DIB is changed in place and the same
// handle returned; for NewDib a new block is filled, the old handle freed and the new one
// returned. A null result leaves the caller's handle untouched.
extern "C" HGLOBAL WINAPI GrayDIB(HGLOBAL dib) {
    if (!dib) return nullptr;
    GlobalLockGuard source(dib);
    switch (mrd::greyKind(source.bytes())) {
    case mrd::GreyKind::TableInPlace:
        mrd::greyTableInPlace(source.bytes());
        return dib;
    case mrd::GreyKind::NewDib: {
        auto size = mrd::greyDibSize(source.bytes());
        HGLOBAL grey = size ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, *size) : nullptr;
        if (!grey) return nullptr;
        {
            GlobalLockGuard target(grey);
            // A lock shorter than the computed size could not hold greyDib's output, so the new
            // block is freed instead.
            if (target.bytes().size() < *size) {
                GlobalFree(grey);
                return nullptr;
            }
            mrd::greyDib(source.bytes(), target.bytes().data());
        }
        // The source is unlocked before GlobalFree releases it.
        source.unlock();
        GlobalFree(dib);
        return grey;
    }
    default:
        return nullptr;
    }
}
