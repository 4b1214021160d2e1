#pragma once
// What the TIFF and JPEG exports share: the codecs' message boxes, a writer's output file on
// the multimedia file functions, and pixel memory in the global block a reader hands out.
#include <windows.h>

#include <mmsystem.h>

#include <functional>
#include <memory>
#include <span>

#include "ByteSink.h"
#include "CodecMessages.h"
#include "Dib.h"
#include "GlobalDib.h"
#include "ByteSource.h"
#include "PixelMemory.h"
#include "Progress.h"
#include "mrd32.h"

namespace mrd::win {

// "TIFF Warning" / "TIFF Error" (system-modal) and "JPEG Message" (task-modal, error icon)
// boxes; warnings are left out while the current ipImport/ipExport call is quiet.
class CodecMessageBoxes final : public mrd::CodecMessages {
public:
    bool quiet() const override;
    void show(mrd::CodecMessageKind kind, const std::string& text) override;
};

// A file being written through an HMMIO (not owned).
class MmioSink final : public mrd::ByteSink {
public:
    explicit MmioSink(HMMIO h) : h_(h) {}
    bool write(const void* data, size_t n) override;
    size_t read(void* dst, size_t n) override;
    bool seek(uint64_t pos) override;
    uint64_t position() const override { return pos_; }
    uint64_t size() const override { return size_; }

private:
    HMMIO h_;
    uint64_t pos_ = 0, size_ = 0;
};

// Pixel memory for a reader: the movable block that is handed out, allocated when the reader
// knows the picture's shape. Freed on destruction unless handed over.
class GlobalPixelMemory {
public:
    GlobalPixelMemory() = default;
    ~GlobalPixelMemory();
    GlobalPixelMemory(const GlobalPixelMemory&) = delete;
    GlobalPixelMemory& operator=(const GlobalPixelMemory&) = delete;

    mrd::PixelMemory memory();
    // After the reader succeeded: the header and colour table of `shape` go in front of the
    // pixels and the unlocked block is the caller's.
    HGLOBAL handOver(const mrd::Dib& shape);

private:
    HGLOBAL block_ = nullptr;
    std::unique_ptr<GlobalLockGuard> lock_;
};

// The body of a codec reader export: sets up the conversion state unless IPF_NOPROGRESS,
// opens the file (no sharing restriction), reads it into a global block, and shows a failure
// with IPF_ERRORBOX. `cannotOpen` is the code when the file cannot be opened.
using CodecReader = std::function<int(kopra::ByteSource&, mrd::Dib& shape, const mrd::PixelMemory&,
                                      mrd::Progress&, mrd::CodecMessages&)>;
UINT_PTR readCodecFile(LPCSTR name, DWORD flags, IPPROGRESSPROC callback, bool tiffMessages,
                       const CodecReader& reader);

// The body of a codec writer export: the conversion state as above, the file created with
// `openMode`, the writer run over the locked DIB. A file left unfinished by an error is
// removed; a cancel keeps the rows written so far. A row buffer that cannot be had shows
// "Zu wenig Speicher !" and counts as done. A failure is shown with IPF_ERRORBOX and returned.
using CodecWriter = std::function<int(mrd::ByteSink&, std::span<const uint8_t> dib,
                                      mrd::Progress&, mrd::CodecMessages&)>;
int writeCodecFile(LPCSTR name, DWORD flags, IPPROGRESSPROC callback, HGLOBAL dib,
                   DWORD openMode, bool tiffMessages, const CodecWriter& writer);

} // namespace mrd::win
