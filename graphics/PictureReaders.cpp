// The picture readers' exports: ipBmp2Dib, ipGif2Dib, ipPcx2Dib.
#include "PictureReaders.h"

#include <new>
#include <optional>
#include <utility>

#include "Bmp.h"
#include "ConversionState.h"
#include "Errors.h"
#include "Gif.h"
#include "GlobalLock.h"
#include "MmioFile.h"
#include "Module.h"
#include "Pcx.h"
#include "WaitCursor.h"

namespace mrd::win {

namespace {

// The block being filled: freed unless it is handed out.
class PictureBlock {
  public:
    PictureBlock() = default;
    ~PictureBlock() {
        lock_.reset();
        if (block_) GlobalFree(block_);
    }
    PictureBlock(const PictureBlock&) = delete;
    PictureBlock& operator=(const PictureBlock&) = delete;

    // The pixel memory of the shape's packed DIB (zero-filled), or nullptr.
    uint8_t* allocate(const Dib& shape) {
        block_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, shape.packedSize());
        if (!block_) return nullptr;
        lock_.emplace(block_);
        if (lock_->bytes().size() < shape.packedSize()) return nullptr;
        return lock_->bytes().data() + shape.pixelOffset();
    }
    // Writes header and colour table in front of the pixels and gives the block away.
    HGLOBAL release(const Dib& shape) {
        shape.writeHeaderAndTable(lock_->bytes().data());
        lock_.reset();
        return std::exchange(block_, nullptr);
    }

  private:
    HGLOBAL block_ = nullptr;
    std::optional<win32::GlobalLockGuard> lock_;
};

} // namespace

UINT_PTR readPictureFile(LPCSTR name, DWORD mmioMode, ReadPicture read, Progress& progress) {
    try {
        win32::MmioFile file(name, mmioMode);
        if (!file) return ErrNotFound;
        win32::MmioSource source(file.handle());
        PictureBlock block;
        Dib shape;
        const int err = read(
            source, shape, [&](const Dib& s) { return block.allocate(s); }, progress, kMaxDibBytes);
        if (err) return static_cast<UINT_PTR>(err);
        return reinterpret_cast<UINT_PTR>(block.release(shape));
    } catch (const std::bad_alloc&) {
        return ErrNoMemory;
    }
}

HGLOBAL readPictureExport(LPCSTR name, DWORD flags, IPPROGRESSPROC callback, ReadPicture read) {
    UINT_PTR result;
    {
        ConversionScope scope(flags, callback);
        ConversionProgress progress;
        result = scope.status() ? static_cast<UINT_PTR>(scope.status())
                                : readPictureFile(name, MMIO_READ | MMIO_DENYNONE, read, progress);
    }
    return reinterpret_cast<HGLOBAL>(readerResult(result, flags));
}

} // namespace mrd::win

using namespace mrd::win;

// BMP needs no conversion state: it shows the wait cursor, opens the file denying writers,
// and every failure is 22.
extern "C" HGLOBAL WINAPI ipBmp2Dib(LPCSTR name, DWORD flags, IPPROGRESSPROC) {
    UINT_PTR result;
    {
        win32::WaitCursor wait;
        mrd::NoProgress progress;
        result = readPictureFile(name, MMIO_READ | MMIO_DENYWRITE, mrd::readBmp, progress);
        if (mrd::isErrorResult(result)) result = mrd::ErrNotBmp;
    }
    return reinterpret_cast<HGLOBAL>(readerResult(result, flags));
}

extern "C" HGLOBAL WINAPI ipGif2Dib(LPCSTR name, DWORD flags, IPPROGRESSPROC progress) {
    return readPictureExport(name, flags, progress, mrd::readGif);
}

extern "C" HGLOBAL WINAPI ipPcx2Dib(LPCSTR name, DWORD flags, IPPROGRESSPROC progress) {
    return readPictureExport(name, flags, progress, mrd::readPcx);
}
