#include "CodecFiles.h"

#include <climits>
#include <new>
#include <string>

#include "ConversionState.h"
#include "Errors.h"
#include "MmioSource.h"

#include "Module.h"

namespace mrd::win {

bool CodecMessageBoxes::quiet() const { return mrd::win::quiet(); }

void CodecMessageBoxes::show(mrd::CodecMessageKind kind, const std::string& text) {
    switch (kind) {
    case mrd::CodecMessageKind::TiffWarning:
        MessageBoxA(nullptr, text.c_str(), "TIFF Warning", MB_OK | MB_SYSTEMMODAL);
        break;
    case mrd::CodecMessageKind::TiffError:
        MessageBoxA(nullptr, text.c_str(), "TIFF Error", MB_OK | MB_SYSTEMMODAL);
        break;
    case mrd::CodecMessageKind::Jpeg:
        MessageBoxA(nullptr, text.c_str(), "JPEG Message", MB_OK | MB_TASKMODAL | MB_ICONHAND);
        break;
    }
}

bool MmioSink::write(const void* data, size_t n) {
    auto* p = static_cast<const char*>(data);
    size_t left = n;
    while (left) {
        LONG chunk = static_cast<LONG>(left > 0x40000000 ? 0x40000000 : left);
        if (mmioWrite(h_, p, chunk) != chunk) return false;
        p += chunk;
        left -= static_cast<size_t>(chunk);
    }
    pos_ += n;
    if (pos_ > size_) size_ = pos_;
    return true;
}

size_t MmioSink::read(void* dst, size_t n) {
    if (n > 0x40000000) n = 0x40000000;
    LONG got = mmioRead(h_, static_cast<HPSTR>(dst), static_cast<LONG>(n));
    if (got <= 0) return 0;
    pos_ += static_cast<uint64_t>(got);
    return static_cast<size_t>(got);
}

bool MmioSink::seek(uint64_t pos) {
    if (pos > LONG_MAX) return false;
    if (mmioSeek(h_, static_cast<LONG>(pos), SEEK_SET) != static_cast<LONG>(pos)) return false;
    pos_ = pos;
    return true;
}

GlobalPixelMemory::~GlobalPixelMemory() {
    lock_.reset();
    if (block_) GlobalFree(block_);
}

mrd::PixelMemory GlobalPixelMemory::memory() {
    return [this](const mrd::Dib& shape) -> uint8_t* {
        block_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, shape.packedSize());
        if (!block_) return nullptr;
        lock_ = std::make_unique<GlobalLockGuard>(block_);
        if (lock_->bytes().size() < shape.packedSize()) return nullptr;
        return lock_->bytes().data() + shape.pixelOffset();
    };
}

HGLOBAL GlobalPixelMemory::handOver(const mrd::Dib& shape) {
    if (!block_ || !lock_) return nullptr;
    shape.writeHeaderAndTable(lock_->bytes().data());
    lock_.reset();
    HGLOBAL h = block_;
    block_ = nullptr;
    return h;
}

namespace {

// What the TIFF codec's own open says about a file it cannot open.
void showCannotOpen(mrd::CodecMessages& messages, LPCSTR name) {
    messages.show(mrd::CodecMessageKind::TiffError,
                  std::string("Module TIFFOpen: ") + (name ? name : "") + ": Cannot open");
}

UINT_PTR readFile(LPCSTR name, bool tiffMessages, const CodecReader& reader) {
    CodecMessageBoxes messages;
    MmioFile file(name, MMIO_READ | MMIO_DENYNONE);
    if (!file) {
        if (tiffMessages) showCannotOpen(messages, name);
        return mrd::ErrOpen;
    }
    MmioSource source(file.handle());
    GlobalPixelMemory block;
    ConversionProgress progress;
    mrd::Dib shape;
    int err = reader(source, shape, block.memory(), progress, messages);
    if (err) return static_cast<UINT_PTR>(err);
    return reinterpret_cast<UINT_PTR>(block.handOver(shape));
}

int writeFile(LPCSTR name, HGLOBAL dib, DWORD openMode, bool tiffMessages,
              const CodecWriter& writer) {
    if (!dib) return mrd::ErrParameters;
    GlobalLockGuard lock(dib);
    if (lock.bytes().empty()) return mrd::ErrParameters;
    CodecMessageBoxes messages;
    MmioFile file(name, openMode);
    if (!file) {
        if (tiffMessages) showCannotOpen(messages, name);
        return mrd::ErrOpen;
    }
    MmioSink sink(file.handle());
    ConversionProgress progress;
    int err;
    try {
        err = writer(sink, lock.bytes(), progress, messages);
    } catch (const std::bad_alloc&) {
        MessageBoxA(GetFocus(), "Zu wenig Speicher !", "Fehler", MB_OK | MB_ICONHAND);
        err = 0;
    }
    if (!file.close() && !err) err = mrd::ErrWrite;
    if (err) DeleteFileA(name); // a half-written picture is worse than none
    return err;
}

} // namespace

UINT_PTR readCodecFile(LPCSTR name, DWORD flags, IPPROGRESSPROC callback, bool tiffMessages,
                       const CodecReader& reader) {
    UINT_PTR result;
    {
        ConversionScope scope(flags, callback);
        try {
            result = scope.status() ? static_cast<UINT_PTR>(scope.status())
                                    : readFile(name, tiffMessages, reader);
        } catch (const std::bad_alloc&) {
            result = mrd::ErrNoMemory;
        }
    }
    return readerResult(result, flags);
}

int writeCodecFile(LPCSTR name, DWORD flags, IPPROGRESSPROC callback, HGLOBAL dib,
                   DWORD openMode, bool tiffMessages, const CodecWriter& writer) {
    int result;
    {
        ConversionScope scope(flags, callback);
        try {
            result = scope.status() ? scope.status()
                                    : writeFile(name, dib, openMode, tiffMessages, writer);
        } catch (const std::bad_alloc&) {
            result = mrd::ErrNoMemory;
        }
    }
    if (result && (flags & IPF_ERRORBOX)) ipErrorMsg(result);
    return result;
}

} // namespace mrd::win
