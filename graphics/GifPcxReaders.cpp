// GIF and PCX files: ipGif2Dib, ipPcx2Dib.
#include <windows.h>

#include <memory>
#include <new>

#include "ConversionState.h"
#include "Errors.h"
#include "Gif.h"
#include "GlobalDib.h"
#include "MmioSource.h"
#include "Module.h"
#include "Pcx.h"
#include "mrd32.h"

using namespace mrd::win;

namespace {

using Reader = int (*)(kopra::ByteSource&, mrd::Dib&, const mrd::PixelMemory&, mrd::Progress&,
                       uint64_t);

// Reads the file polling the conversion state; the pixels go straight into the block that is
// handed out (one copy of a large picture, not two). The block or an error code.
UINT_PTR readFile(LPCSTR name, Reader reader) {
    MmioFile file(name, MMIO_READ | MMIO_DENYNONE);
    if (!file) return mrd::ErrNotFound;
    // Reads go through the file's mmio handle; the source must not outlive the file.
    MmioSource source(file.handle());
    HGLOBAL block = nullptr;
    std::unique_ptr<GlobalLockGuard> lock;
    // The reader asks for storage once it knows the shape; the pointer lies past header and table,
    // and nullptr tells it memory ran out.
    auto memory = [&](const mrd::Dib& shape) -> uint8_t* {
        block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, shape.packedSize());
        if (!block) return nullptr;
        // The lock is kept after the lambda returns so the pixel pointer stays valid until the
        // header is written.
        lock = std::make_unique<GlobalLockGuard>(block);
        if (lock->bytes().size() < shape.packedSize()) return nullptr;
        return lock->bytes().data() + shape.pixelOffset();
    };
    ConversionProgress progress;
    mrd::Dib shape;
    int err = reader(source, shape, memory, progress, mrd::kMaxDibBytes);
    // Success means the memory call succeeded, so lock exists; header and table fill the front of
    // the same block.
    if (!err) shape.writeHeaderAndTable(lock->bytes().data());
    // Unlocked before the block is freed or handed out.
    lock.reset();
    if (err) {
        if (block) GlobalFree(block);
        return static_cast<UINT_PTR>(err);
    }
    return reinterpret_cast<UINT_PTR>(block);
}

UINT_PTR convert(LPCSTR name, DWORD flags, IPPROGRESSPROC callback, Reader reader) {
    UINT_PTR result;
    {
        ConversionScope scope(flags, callback);
        try {
            result =
                scope.status() ? static_cast<UINT_PTR>(scope.status()) : readFile(name, reader);
        } catch (const std::bad_alloc&) {
            result = mrd::ErrNoMemory;
        }
    }
    // readerResult runs after the scope has ended.
    return readerResult(result, flags);
}

} // namespace

extern "C" HGLOBAL WINAPI ipGif2Dib(LPCSTR name, DWORD flags, IPPROGRESSPROC progress) {
    return reinterpret_cast<HGLOBAL>(convert(name, flags, progress, mrd::readGif));
}

extern "C" HGLOBAL WINAPI ipPcx2Dib(LPCSTR name, DWORD flags, IPPROGRESSPROC progress) {
    return reinterpret_cast<HGLOBAL>(convert(name, flags, progress, mrd::readPcx));
}
