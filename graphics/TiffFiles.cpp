// TIFF files and the bare fax stream: ipTif2Dib, ipDib2Tif, ipDib2Fax.
#include "CodecFiles.h"
#include "Tiff.h"

using namespace mrd::win;

namespace {
// Output files are created (an existing file is truncated) for reading and writing, with no
// sharing restrictions.
constexpr DWORD kCreate = MMIO_CREATE | MMIO_READWRITE | MMIO_DENYNONE;
} // namespace

// The reader lambda captures the file name because readTiff takes it as well as the byte source.
extern "C" HGLOBAL WINAPI ipTif2Dib(LPCSTR name, DWORD flags, IPPROGRESSPROC callback) {
    return readCodecExport(
        name, flags, callback, true,
        [name](common::ByteSource& file, mrd::Dib& shape, const mrd::PixelMemory& memory,
               mrd::Progress& progress, mrd::CodecMessages& messages) {
            return mrd::readTiff(file, name, shape, memory, progress, messages);
        });
}

extern "C" int WINAPI ipDib2Tif(LPCSTR name, DWORD flags, IPPROGRESSPROC callback, HGLOBAL dib) {
    return writeCodecFile(
        name, flags, callback, dib, kCreate, true,
        [&](mrd::ByteSink& out, std::span<const uint8_t> packed, mrd::Progress& progress,
            mrd::CodecMessages& messages) {
            auto view = mrd::viewPackedDib(packed);
            // The bit count from the DIB header helps choose the TIFF options; when the packed
            // bytes cannot be viewed, 0 is passed.
            auto options = mrd::tiffOptionsFromFlags(flags, view ? view->header.bitCount : 0);
            return mrd::writeTiff(out, name, packed, options, progress, messages);
        });
}

// Uses the same write path as ipDib2Tif, but with false as the last setting, and fax options come
// from the flags alone, with no bit count.
extern "C" int WINAPI ipDib2Fax(LPCSTR name, DWORD flags, IPPROGRESSPROC callback, HGLOBAL dib) {
    return writeCodecFile(
        name, flags, callback, dib, kCreate, false,
        [&](mrd::ByteSink& out, std::span<const uint8_t> packed, mrd::Progress& progress,
            mrd::CodecMessages& messages) {
            return mrd::writeFax(out, packed, mrd::faxOptionsFromFlags(flags), progress,
                                 messages);
        });
}
