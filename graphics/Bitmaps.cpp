// BMP files and packed DIBs: ipBmp2Dib, ipDib2Bmp, GrayDIB.
#include <windows.h>

#include <new>

#include "Bmp.h"
#include "Errors.h"
#include "GlobalDib.h"
#include "Gray.h"
#include "MmioSource.h"
#include "Module.h"
#include "mrd32.h"

using namespace mrd::win;

namespace {

// Shows the wait cursor for the length of a scope.
class WaitCursor {
public:
    WaitCursor() : previous_(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(previous_); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR previous_;
};

UINT_PTR readBmpFile(LPCSTR name) {
    MmioFile file(name, MMIO_READ | MMIO_DENYWRITE);
    if (!file) return mrd::ErrNotBmp;
    MmioSource source(file.handle());
    mrd::BmpReader reader(source);
    if (reader.readHeader() != 0) return mrd::ErrNotBmp;
    // The pixels go straight into the caller's block: one copy of a large picture, not two.
    const mrd::Dib& shape = reader.shape();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, shape.packedSize());
    if (!h) return mrd::ErrNotBmp;
    {
        GlobalLockGuard lock(h);
        if (lock.bytes().size() < shape.packedSize()) {
            lock.unlock();
            GlobalFree(h);
            return mrd::ErrNotBmp;
        }
        shape.writeHeaderAndTable(lock.bytes().data());
        reader.readPixels(lock.bytes().data() + shape.pixelOffset());
    }
    return reinterpret_cast<UINT_PTR>(h);
}

int writeBmpFile(LPCSTR name, HGLOBAL dib) {
    if (!dib) return mrd::ErrWrite;
    GlobalLockGuard lock(dib);
    auto header = mrd::bmpFileHeader(lock.bytes());
    if (!header) return mrd::ErrWrite;
    MmioFile file(name, MMIO_CREATE | MMIO_READWRITE);
    if (!file) return mrd::ErrWrite;
    bool ok = writeAll(file.handle(), header->data(), header->size()) &&
              writeAll(file.handle(), lock.bytes().data(), lock.bytes().size());
    ok = file.close() && ok;
    if (!ok) {
        // A half-written picture is worse than none.
        char copy[128];
        lstrcpynA(copy, name, sizeof copy);
        mmioOpenA(copy, nullptr, MMIO_DELETE);
        return mrd::ErrWrite;
    }
    return 0;
}

} // namespace

extern "C" HGLOBAL WINAPI ipBmp2Dib(LPCSTR name, DWORD flags, IPPROGRESSPROC) {
    UINT_PTR result;
    {
        WaitCursor wait;
        try {
            result = readBmpFile(name);
        } catch (const std::bad_alloc&) {
            result = mrd::ErrNotBmp;
        }
    }
    return reinterpret_cast<HGLOBAL>(readerResult(result, flags));
}

extern "C" int WINAPI ipDib2Bmp(LPCSTR name, DWORD flags, IPPROGRESSPROC, HGLOBAL dib) {
    int result;
    {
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
            if (target.bytes().size() < *size) {
                GlobalFree(grey);
                return nullptr;
            }
            mrd::greyDib(source.bytes(), target.bytes().data());
        }
        source.unlock();
        GlobalFree(dib);
        return grey;
    }
    default:
        return nullptr;
    }
}
