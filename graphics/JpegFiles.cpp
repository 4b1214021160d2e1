// JPEG files: ipJpg2Dib, ipDib2Jpg.
#include "CodecFiles.h"
#include "Jpeg.h"

using namespace mrd::win;

extern "C" HGLOBAL WINAPI ipJpg2Dib(LPCSTR name, DWORD flags, IPPROGRESSPROC callback) {
    // Reads a JPEG into a packed DIB through the shared codec reader; the lambda only adapts
    // readJpeg to that reader's signature.
    return readCodecExport(
        name, flags, callback, false,
        [](common::ByteSource& file, mrd::Dib& shape, const mrd::PixelMemory& memory,
           mrd::Progress& progress, mrd::CodecMessages& messages) {
            return mrd::readJpeg(file, shape, memory, progress, messages);
        });
}

extern "C" int WINAPI ipDib2Jpg(LPCSTR name, DWORD flags, IPPROGRESSPROC callback, HGLOBAL dib) {
    mrd::JpegWriteOptions options;
    // Quality comes from the flags, and IPF_SUBFORMAT chooses optimised Huffman tables.
    options.quality = mrd::jpegQualityFromFlags(flags);
    options.optimiseHuffman = (flags & IPF_SUBFORMAT) != 0;
    // The file is created or truncated before writing; options is captured by reference and lives
    // until writeCodecFile returns.
    return writeCodecFile(name, flags, callback, dib, MMIO_CREATE | MMIO_WRITE, false,
                          [&](mrd::ByteSink& out, std::span<const uint8_t> packed,
                              mrd::Progress& progress, mrd::CodecMessages& messages) {
                              return mrd::writeJpeg(out, packed, options, progress, messages);
                          });
}
