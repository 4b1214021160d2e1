// The TIFF and fax writers.
#include <algorithm>
#include <vector>

#include "DispatchRules.h"
#include "Errors.h"
#include "Tiff.h"
#include "TiffClient.h"

namespace mrd {

namespace {

// Maps the 3-bit compression field of the flags to a TIFF code. Example: field 4 gives Group 3;
// fields 0 and 7 give 0, and the caller then picks a default.
uint16_t compressionOfField(uint32_t field) {
    switch (field) {
    case 1: return kTiffNone;
    case 2: return kTiffLzw;
    case 3: return kTiffModifiedHuffman;
    case 4: return kTiffGroup3;
    case 5: return kTiffGroup4;
    case 6: return kTiffPackBits;
    default: return 0; // the writer's default
    }
}

// The DIB's pieces a writer needs, checked.
struct Source {
    DibView view;
    // Bytes from one DIB row to the next, as dibRowBytes gives them.
    uint32_t dibRowBytes = 0;
    // Bytes in one unpadded TIFF row: width 10 gives (10 + 7) / 8 = 2 at 1 bit, and 30 at 24 bits.
    uint32_t tiffRowBytes = 0;
    // The colour table as blue, green, red entries; empty when the DIB has none.
    std::vector<RgbQuad> table;
};

bool describe(std::span<const uint8_t> packed, Source& s) {
    auto view = viewPackedDib(packed);
    if (!view) return false;
    const DibHeader& h = view->header;
    // Only uncompressed DIBs with a positive width and height are taken, so top-down DIBs
    // (negative height) are refused.
    if (h.compression != kBiRgb || h.width <= 0 || h.height <= 0 ||
        (h.bitCount != 1 && h.bitCount != 4 && h.bitCount != 8 && h.bitCount != 24))
        return false;
    auto image = dibImageBytes(h.width, h.height, h.bitCount);
    // The pixel data must cover every row that writeRows will copy.
    if (!image || view->pixels.size() < *image) return false;
    s.view = *view;
    s.dibRowBytes = *dibRowBytes(h.width, h.bitCount);
    s.tiffRowBytes = static_cast<uint32_t>((uint64_t{static_cast<uint32_t>(h.width)} *
                                                h.bitCount + 7) / 8);
    // Core-header DIBs store 3-byte colour entries and the others 4; a trailing partial entry is
    // ignored.
    const size_t entry = view->headerSize == kCoreHeaderSize ? 3 : 4;
    for (size_t i = 0; i + entry <= view->table.size(); i += entry)
        s.table.push_back({view->table[i], view->table[i + 1], view->table[i + 2], 0});
    return true;
}

// Photometric and ColorMap: RGB for 24 bits; for 1 bit min-is-black when colour 0 is black
// (by its blue byte) and min-is-white otherwise; palette for 4 and 8 bits. Greyscale output
// is min-is-black whatever the colours.
bool setPhotometric(TIFF* tif, const Source& s, bool grey) {
    const uint16_t bits = s.view.header.bitCount;
    if (bits == 24) return TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    if (grey) return TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    if (bits == 1) {
        // With no table, 1-bit output is min-is-black.
        const bool blackFirst = s.table.empty() || s.table[0].blue == 0;
        return TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
                            blackFirst ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_MINISWHITE);
    }
    const size_t entries = size_t{1} << bits;
    std::vector<uint16_t> red(entries), green(entries), blue(entries);
    // The number of entries used is clrUsed when it is set, capped by the depth and by the table
    // present; the rest of the ColorMap stays 0 (black).
    const size_t colours = std::min<size_t>(
        {s.view.header.clrUsed ? s.view.header.clrUsed : entries, entries, s.table.size()});
    for (size_t i = 0; i < colours; ++i) {
        // 8-bit values become 16-bit by multiplying by 256: 255 becomes 65280.
        red[i] = static_cast<uint16_t>(s.table[i].red * 256);
        green[i] = static_cast<uint16_t>(s.table[i].green * 256);
        blue[i] = static_cast<uint16_t>(s.table[i].blue * 256);
    }
    return TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE) &&
           TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
}

// Top row first: 24-bit pixels as red, green, blue; other depths as they are. Returns
// false when a cancel was polled (rows so far written), or sets *failed.
bool writeRows(TIFF* tif, const Source& s, Progress& progress, std::vector<uint8_t>& row,
               bool& failed) {
    const DibHeader& h = s.view.header;
    const uint32_t height = static_cast<uint32_t>(h.height);
    for (uint32_t r = 0; r < height; ++r) {
        // Percent of rows done: row 50 of 200 polls 25.
        if (progress.poll(static_cast<int>(uint64_t{r} * 100 / height))) return false;
        // TIFF row r is DIB row height - 1 - r, since the DIB is stored bottom up.
        const uint8_t* src = s.view.pixels.data() + size_t{height - 1 - r} * s.dibRowBytes;
        if (h.bitCount == 24) {
            for (uint32_t x = 0; x < static_cast<uint32_t>(h.width); ++x) {
                // DIB pixels are blue, green, red, and TIFF RGB wants red first.
                row[3 * size_t{x}] = src[3 * size_t{x} + 2];
                row[3 * size_t{x} + 1] = src[3 * size_t{x} + 1];
                row[3 * size_t{x} + 2] = src[3 * size_t{x}];
            }
        } else {
            // Only the unpadded row is copied, so the DIB's row padding is dropped.
            std::copy_n(src, s.tiffRowBytes, row.begin());
        }
        // A refused scanline stops the rows; true is returned because it was not a cancel, and
        // failed tells the caller.
        if (TIFFWriteScanline(tif, row.data(), r, 0) < 0) {
            failed = true;
            return true;
        }
    }
    return true;
}

} // namespace

TiffWriteOptions tiffOptionsFromFlags(uint32_t flags, uint16_t bitCount) {
    TiffWriteOptions o;
    // The field sits in bits 5 to 7 of the flags.
    o.compression = compressionOfField((flags & kFieldTiff) >> 5);
    // With no field, the sub-format flag picks PackBits for 1-bit pictures and LZW for others;
    // without that flag there is no compression.
    if (!o.compression)
        o.compression = !(flags & kFlagSubFormat) ? kTiffNone
                        : bitCount == 1           ? kTiffPackBits
                                                  : kTiffLzw;
    o.grey = (flags & kFlagQuiet) != 0;
    return o;
}

TiffWriteOptions faxOptionsFromFlags(uint32_t flags) {
    TiffWriteOptions o;
    o.compression = compressionOfField((flags & kFieldTiff) >> 5);
    // Fax output defaults to Group 4.
    if (!o.compression) o.compression = kTiffGroup4;
    o.grey = (flags & kFlagQuiet) != 0;
    return o;
}

int writeTiff(ByteSink& out, const char* name, std::span<const uint8_t> packedDib,
              const TiffWriteOptions& options, Progress& progress, CodecMessages& messages) {
    Source s;
    if (!describe(packedDib, s)) return ErrParameters;
    auto file = TiffFile::openForWriting(out, name, messages);
    if (!file) return ErrOpen;
    TIFF* tif = file->tif();
    const DibHeader& h = s.view.header;
    const bool rgb = h.bitCount == 24;
    // Strips are about 32 KB: rows of 2 bytes give 16383 rows per strip, and a 40000-byte row
    // still gets 1.
    const uint32_t rowsPerStrip = std::max<uint32_t>(1, 32767 / s.tiffRowBytes);
    // Resolutions go from pixels per metre to pixels per inch: 11811 times 0.0254 is about 300.
    const bool fieldsSet =
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(h.width)) &&
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(h.height)) &&
        TIFFSetField(tif, TIFFTAG_COMPRESSION, options.compression) &&
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, rgb ? 8 : h.bitCount) &&
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, rgb ? 3 : 1) &&
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK) &&
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip) &&
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, h.xPelsPerMeter * 0.0254) &&
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, h.yPelsPerMeter * 0.0254);
    // setPhotometric runs after these fields, replaces the min-is-black set above and adds a
    // ColorMap where one is needed.
    if (!fieldsSet || !setPhotometric(tif, s, options.grey)) return ErrNotTiff;

    std::vector<uint8_t> row(size_t{rowsPerStrip} * s.tiffRowBytes);
    bool failed = false;
    // A cancel is not an error: the rows written so far are closed into the file below.
    writeRows(tif, s, progress, row, failed);
    // A scanline the codec refused is reported as ErrNoMemory.
    if (failed) return ErrNoMemory;
    // close writes the pending strips and the directory; only its failure gives ErrWrite.
    return file->close() ? 0 : ErrWrite;
}

int writeFax(ByteSink& out, std::span<const uint8_t> packedDib, const TiffWriteOptions& options,
             Progress& progress, CodecMessages& messages) {
    Source s;
    // Fax streams are 1-bit only.
    if (!describe(packedDib, s) || s.view.header.bitCount != 1) return ErrParameters;
    // The codec encodes into a TIFF held in memory; the stream is its one strip.
    MemorySink tiff;
    {
        // This scope closes the in-memory TIFF before it is read back, so its strip and directory
        // are complete.
        auto file = TiffFile::openForWriting(tiff, "", messages);
        if (!file) return ErrWrite;
        TIFF* tif = file->tif();
        const DibHeader& h = s.view.header;
        bool fieldsSet =
            TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(h.width)) &&
            TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(h.height)) &&
            TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1) &&
            TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1) &&
            TIFFSetField(tif, TIFFTAG_FILLORDER, FILLORDER_LSB2MSB) &&
            TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE) &&
            TIFFSetField(tif, TIFFTAG_YRESOLUTION, 196.0) &&
            TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) &&
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(h.height)) &&
            TIFFSetField(tif, TIFFTAG_COMPRESSION, options.compression);
        // Group 3 output sets the fill-bits option, so each EOL code ends on a byte boundary.
        if (fieldsSet && options.compression == kTiffGroup3)
            fieldsSet = TIFFSetField(tif, TIFFTAG_GROUP3OPTIONS, GROUP3OPT_FILLBITS);
        // As in writeTiff, setPhotometric replaces the photometric set above.
        if (!fieldsSet || !setPhotometric(tif, s, options.grey)) return ErrNotTiff;
        // The whole picture is one strip, but rows go to the codec one at a time through this
        // one-row buffer.
        std::vector<uint8_t> row(s.tiffRowBytes);
        bool failed = false;
        // After a cancel the strip holds the rows written so far and is still returned as the
        // stream.
        writeRows(tif, s, progress, row, failed);
        if (failed || !file->close()) return ErrWrite;
    }
    common::MemorySource source(tiff.bytes);
    NoCodecMessages quiet;
    // The TIFF is read back without messages; any failure here is reported as ErrWrite.
    auto file = TiffFile::openForReading(source, "", quiet);
    if (!file) return ErrWrite;
    uint64_t* counts = nullptr;
    // RowsPerStrip equals the height, so strip 0 holds every coded row.
    if (!TIFFGetField(file->tif(), TIFFTAG_STRIPBYTECOUNTS, &counts) || !counts) return ErrWrite;
    std::vector<uint8_t> strip(static_cast<size_t>(counts[0]));
    if (!strip.empty() &&
        TIFFReadRawStrip(file->tif(), 0, strip.data(), static_cast<tmsize_t>(strip.size())) !=
            static_cast<tmsize_t>(strip.size()))
        return ErrWrite;
    // Only the coded bytes go to out; the TIFF structure around them is dropped.
    return out.write(strip.data(), strip.size()) ? 0 : ErrWrite;
}

} // namespace mrd
