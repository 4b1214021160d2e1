/*
 * Shared bodies of the TIFF and JPEG exports: codec message boxes, a byte sink over an mmio
 * handle, and the read and write roads. Reading runs readPictureFile inside a ConversionScope and
 * turns "not found" into an open failure. Writing locks the DIB, creates the file, runs the codec
 * writer into an MmioSink and deletes the file when the writer or the close fails. Both hold the
 * process-wide conversion state only for their scope, so a conversion already running makes them
 * answer its busy status without touching the file.
 */
#include "CodecFiles.h"

#include <climits>
#include <new>
#include <string>

#include "ConversionState.h"
#include "Errors.h"
#include "GlobalLock.h"
#include "MmioFile.h"
#include "Module.h"
#include "PictureReaders.h"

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

namespace {

// A file being written through an HMMIO (not owned); the codecs seek back and may read.
class MmioSink final : public mrd::ByteSink {
public:
    // size_ is the furthest point written; reads and seeks move only pos_, so seeking back leaves
    // the size unchanged.
    explicit MmioSink(HMMIO h) : h_(h) {}
    bool write(const void* data, size_t n) override {
        if (!win32::writeAll(h_, data, n)) return false;
        pos_ += n;
        if (pos_ > size_) size_ = pos_;
        return true;
    }
    size_t read(void* dst, size_t n) override {
        // mmioRead takes a LONG, so one call reads at most LONG_MAX bytes and the caller then sees
        // a short count.
        LONG got = mmioRead(h_, static_cast<HPSTR>(dst), static_cast<LONG>(n > LONG_MAX ? LONG_MAX : n));
        // Both end of file (0) and an error (-1) come out as 0 bytes read, and the position stays.
        if (got <= 0) return 0;
        pos_ += static_cast<uint64_t>(got);
        return static_cast<size_t>(got);
    }
    bool seek(uint64_t pos) override {
        // mmioSeek answers the new offset, so any other answer, or an offset beyond LONG_MAX,
        // fails and leaves pos_ as it was.
        if (pos > LONG_MAX || mmioSeek(h_, static_cast<LONG>(pos), SEEK_SET) != static_cast<LONG>(pos))
            return false;
        pos_ = pos;
        return true;
    }
    uint64_t position() const override { return pos_; }
    uint64_t size() const override { return size_; }

private:
    HMMIO h_;
    uint64_t pos_ = 0, size_ = 0;
};

// What the TIFF codec's own open says about a file it cannot open.
void showCannotOpen(mrd::CodecMessages& messages, LPCSTR name) {
    messages.show(mrd::CodecMessageKind::TiffError,
                  std::string("Module TIFFOpen: ") + (name ? name : "") + ": Cannot open");
}

// A null or empty DIB answers ErrParameters before the file is touched; a file that cannot be
// opened answers ErrOpen.
int writeFile(LPCSTR name, HGLOBAL dib, DWORD openMode, bool tiff, const CodecWriter& writer) {
    if (!dib) return mrd::ErrParameters;
    win32::GlobalLockGuard lock(dib);
    if (lock.bytes().empty()) return mrd::ErrParameters;
    CodecMessageBoxes messages;
    win32::MmioFile file(name, openMode);
    if (!file) {
        // Only TIFF shows a box for the open failure; JPEG just returns ErrOpen.
        if (tiff) showCannotOpen(messages, name);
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
    // A failed close counts only when the writer succeeded, so the writer's own error is the one
    // returned.
    if (!file.close() && !err) err = mrd::ErrWrite;
    if (err) DeleteFileA(name); // a half-written picture is worse than none
    return err;
}

} // namespace

HGLOBAL readCodecExport(LPCSTR name, DWORD flags, IPPROGRESSPROC callback, bool tiff,
                        const CodecReader& reader) {
    UINT_PTR result;
    {
        ConversionScope scope(flags, callback);
        ConversionProgress progress;
        CodecMessageBoxes messages;
        // While another conversion runs, the scope's busy status is the result and the file is
        // never opened.
        result = scope.status()
                     ? static_cast<UINT_PTR>(scope.status())
                     : readPictureFile(
                           name, MMIO_READ | MMIO_DENYNONE,
                           [&](common::ByteSource& file, mrd::Dib& shape,
                               const mrd::PixelMemory& memory, mrd::Progress& p, uint64_t) {
                               return reader(file, shape, memory, p, messages);
                           },
                           progress);
        // The codecs' readers never answer "not found": that is the file failing to open.
        if (result == mrd::ErrNotFound) {
            // The box text follows the TIFF codec's own open message, so callers see the same
            // failure either way.
            if (tiff) showCannotOpen(messages, name);
            result = mrd::ErrOpen;
        }
    }
    return reinterpret_cast<HGLOBAL>(readerResult(result, flags));
}

int writeCodecFile(LPCSTR name, DWORD flags, IPPROGRESSPROC callback, HGLOBAL dib,
                   DWORD openMode, bool tiff, const CodecWriter& writer) {
    int result;
    {
        ConversionScope scope(flags, callback);
        try {
            // Allocation failures outside writeFile's own handler around the writer, such as in
            // its setup, become ErrNoMemory here.
            result = scope.status() ? scope.status() : writeFile(name, dib, openMode, tiff, writer);
        } catch (const std::bad_alloc&) {
            result = mrd::ErrNoMemory;
        }
    }
    // The error box comes after the scope has released the conversion state and any wait box.
    if (result && (flags & IPF_ERRORBOX)) ipErrorMsg(result);
    return result;
}

} // namespace mrd::win
