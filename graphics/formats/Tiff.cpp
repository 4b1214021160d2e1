/*
 * Reads the first image of a TIFF through the codec into a bottom-up DIB whose pixel memory the
 * caller supplies. readImage gathers the tags into a Layout, picks a DIB depth, sizes the Dib with
 * Dib::shape and fills its colour table. Only then does it ask the PixelMemory callback for the
 * rows, so the callback sees the final header. Grey, palette and 8-bit RGB pictures go through
 * readBlocks, which reads each scanline or tile into a scratch buffer and has copyPixels place it.
 * Everything else goes through the codec's RGBA interface in readRgba, in chunks of rows; both
 * readers poll progress between blocks.
 */
#include "Tiff.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Errors.h"
#include "TiffClient.h"

namespace mrd {

namespace {

// One inch is 0.0254 metres, so this is 1 / 0.0254.
constexpr double kInchesPerMetre = 39.37007874015748;
// The RGBA route decodes this much of the picture at a time at most (at least one row).
constexpr uint64_t kRgbaChunkBytes = 16u << 20;

// The picture's tags as read, plus the DIB depth and the RGB case chosen from them; readImage
// fills it and the readers and copyPixels use it.
struct Layout {
    uint32_t width = 0, height = 0;
    uint16_t bits = 1, photometric = 0, planar = 1, samples = 1;
    uint16_t dibBits = 0;
    bool rgb = false; // 8-bit RGB, three samples
};

// Compressions our codec build decodes, here as in the library.
bool compressionSupported(uint16_t c) {
    return c == kTiffNone || c == kTiffModifiedHuffman || c == kTiffGroup3 || c == kTiffGroup4 ||
           c == kTiffLzw || c == kTiffPackBits;
}

int32_t pelsPerMetre(float resolution, uint16_t unit) {
    // Any unit other than inch is taken as centimetres. Example: 300 per inch gives 11811.02,
    // truncated to 11811.
    double v = resolution * (unit == RESUNIT_INCH ? kInchesPerMetre : 100.0);
    if (!(v >= 0) || v > INT32_MAX) return 0; // NaN, negative or absurd
    return static_cast<int32_t>(v);
}

// The colour table of a grey or palette image: ColorMap, white-and-black, or a ramp; then
// inverted for min-is-white.
void fillColours(TIFF* tif, const Layout& l, std::vector<RgbQuad>& colours) {
    // At most one entry per possible pixel value and never more than the DIB's table holds; 2-bit
    // pictures fill 4 of the 16 entries of their 4-bit DIB.
    const size_t n = std::min<size_t>(colours.size(), size_t{1} << l.bits);
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (l.photometric == PHOTOMETRIC_PALETTE &&
        TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue) && red && green && blue) {
        // ColorMap entries are 16-bit; keeping the high byte maps 65535 to 255. RgbQuad is stored
        // blue, green, red.
        for (size_t i = 0; i < n; ++i)
            colours[i] = {uint8_t(blue[i] >> 8), uint8_t(green[i] >> 8), uint8_t(red[i] >> 8), 0};
    } else if (l.bits == 1) {
        colours[0] = {0, 0, 0, 0};
        colours[1] = {255, 255, 255, 255};
    } else {
        for (size_t i = 0; i < n; ++i) {
            // The ramp puts value i into the top bits: 4 bits give 0, 16, ... 240, while 8 bits
            // give 0 to 255.
            const uint8_t v = static_cast<uint8_t>(i << (8 - l.bits));
            colours[i] = {v, v, v, 0};
        }
    }
    // Every used entry becomes a grey of 255 minus its blue byte, so ramp value 0 turns white.
    if (l.photometric == PHOTOMETRIC_MINISWHITE)
        for (size_t i = 0; i < n; ++i) {
            const uint8_t v = static_cast<uint8_t>(255 - colours[i].blue);
            colours[i].blue = colours[i].green = colours[i].red = v;
        }
}

// Copies `count` pixels of one block row into a DIB row at column x.
void copyPixels(const Layout& l, int plane, const uint8_t* src, uint32_t x, uint32_t count,
                uint8_t* dst) {
    if (l.rgb && l.planar == PLANARCONFIG_SEPARATE) {
        // Separate planes hold one sample each: plane 0 (red) lands at offset 2 of each
        // blue-green-red triple and plane 2 at offset 0.
        uint8_t* d = dst + 3 * size_t{x} + (2 - plane);
        for (uint32_t c = 0; c < count; ++c) d[3 * size_t{c}] = src[c];
    } else if (l.rgb) {
        uint8_t* d = dst + 3 * size_t{x};
        // Contiguous pixels advance by samples bytes each and are reordered from red-green-blue
        // into the DIB's blue-green-red.
        for (uint32_t c = 0; c < count; ++c, d += 3, src += l.samples) {
            d[0] = src[2];
            d[1] = src[1];
            d[2] = src[0];
        }
    } else if (l.bits == 2) {
        // Four pixels a byte become two: each 2-bit value its own nibble.
        for (uint32_t c = 0; c < count; ++c) {
            // Example: c = 5 sits in source byte 1 at shift 4; with x = 0 it goes to the low
            // nibble of dst[2], and the other nibble of that byte is kept.
            const uint32_t v = (src[c / 4] >> (6 - 2 * (c % 4))) & 3;
            const uint32_t to = x + c;
            uint8_t& b = dst[to / 2];
            b = to % 2 ? uint8_t((b & 0xF0) | v) : uint8_t((b & 0x0F) | v << 4);
        }
    } else {
        // 1, 4 and 8 bits keep their packing, so whole bytes are copied; the count rounds up, so
        // 10 one-bit pixels take 2 bytes.
        std::memcpy(dst + size_t{x} * l.bits / 8, src, (size_t{count} * l.bits + 7) / 8);
    }
}

int readBlocks(TIFF* tif, const Layout& l, uint8_t* pixels, uint32_t rowBytes,
               Progress& progress, uint64_t maxBytes) {
    const bool tiled = TIFFIsTiled(tif);
    // For strips a block is one scanline of the full width; tiles replace both sizes below.
    uint32_t blockW = l.width, blockH = 1;
    uint64_t bufBytes, srcRowBytes;
    if (tiled) {
        if (!TIFFGetField(tif, TIFFTAG_TILEWIDTH, &blockW) ||
            !TIFFGetField(tif, TIFFTAG_TILELENGTH, &blockH) || blockW == 0 || blockH == 0)
            return ErrNotTiff;
        bufBytes = TIFFTileSize64(tif);
        srcRowBytes = TIFFTileRowSize64(tif);
    } else {
        srcRowBytes = TIFFScanlineSize64(tif);
        // The scanline buffer is the larger of the codec's scanline size and four times the packed
        // width computed here.
        bufBytes = std::max<uint64_t>(
            4 * ((uint64_t{l.bits} * l.samples * l.width + 7) / 8), srcRowBytes);
    }
    // The buffer is allocated whole, so maxBytes is checked before allocating; a size of 0 means
    // the codec could not compute one.
    if (bufBytes == 0 || bufBytes > maxBytes || srcRowBytes == 0) return ErrNoMemory;
    std::vector<uint8_t> buffer(static_cast<size_t>(bufBytes));
    const int planes = l.planar == PLANARCONFIG_SEPARATE ? l.samples : 1;
    for (int p = 0; p < planes; ++p)
        for (uint32_t y = 0; y < l.height; y += blockH)
            for (uint32_t x = 0; x < l.width; x += blockW) {
                // Progress counts rows over all planes. Example: plane 1 of 3 at y = 50 of 100
                // gives done = 150, and 150 * 100 / 300 = 50 percent.
                const uint64_t done = uint64_t{static_cast<uint32_t>(p)} * l.height + y;
                if (progress.poll(static_cast<int>(done * 100 / (uint64_t{l.height} * planes))))
                    return ErrCancelled;
                const tmsize_t got =
                    tiled ? TIFFReadTile(tif, buffer.data(), x, y, 0, static_cast<uint16_t>(p))
                          : TIFFReadScanline(tif, buffer.data(), y, static_cast<uint16_t>(p));
                if (got < 0) return ErrEndOfFile;
                // Edge tiles and the last tile rows are clipped to the picture.
                const uint32_t rows = std::min(blockH, l.height - y);
                const uint32_t cols = std::min(blockW, l.width - x);
                for (uint32_t r = 0; r < rows; ++r) {
                    // DIB rows run bottom up, so picture row y + r goes to row height - 1 - (y +
                    // r).
                    uint8_t* dst = pixels + size_t{l.height - 1 - (y + r)} * rowBytes;
                    // srcRowBytes is the distance between rows inside the tile buffer; a scanline
                    // has only row 0.
                    copyPixels(l, p, buffer.data() + r * srcRowBytes, x, cols, dst);
                }
            }
    return 0;
}

// Anything else the codec can turn into RGBA becomes 24 bits (alpha dropped: the codec
// delivers premultiplied colours).
int readRgba(TIFF* tif, const Layout& l, uint8_t* pixels, uint32_t rowBytes, Progress& progress) {
    char message[1024] = "";
    TIFFRGBAImage image;
    if (!TIFFRGBAImageBegin(&image, tif, 0, message)) return ErrTiffUnsupported;
    // Top-left orientation makes raster row r the picture's row y + r.
    image.req_orientation = ORIENTATION_TOPLEFT;
    // Rows decoded per call: about 16 MiB of 4-byte pixels, at least one row and at most the whole
    // height. Example: width 1000 gives 4194 rows.
    const uint32_t chunk = static_cast<uint32_t>(
        std::clamp<uint64_t>(kRgbaChunkBytes / (uint64_t{l.width} * 4), 1, l.height));
    int result = 0;
    std::vector<uint32_t> raster;
    // A failed allocation must still end the RGBA image begun above.
    try {
        raster.resize(size_t{l.width} * chunk);
    } catch (const std::bad_alloc&) {
        TIFFRGBAImageEnd(&image);
        return ErrNoMemory;
    }
    for (uint32_t y = 0; y < l.height && !result; y += chunk) {
        if (progress.poll(static_cast<int>(uint64_t{y} * 100 / l.height))) {
            result = ErrCancelled;
            break;
        }
        const uint32_t rows = std::min(chunk, l.height - y);
        // row_offset is the first picture row that TIFFRGBAImageGet decodes into the raster.
        image.row_offset = static_cast<int>(y);
        image.col_offset = 0;
        if (!TIFFRGBAImageGet(&image, raster.data(), l.width, rows)) {
            result = ErrEndOfFile;
            break;
        }
        for (uint32_t r = 0; r < rows; ++r) {
            const uint32_t* src = raster.data() + size_t{r} * l.width;
            uint8_t* dst = pixels + size_t{l.height - 1 - (y + r)} * rowBytes;
            // Alpha is dropped, and the colours are stored blue, green, red.
            for (uint32_t c = 0; c < l.width; ++c, dst += 3) {
                dst[0] = static_cast<uint8_t>(TIFFGetB(src[c]));
                dst[1] = static_cast<uint8_t>(TIFFGetG(src[c]));
                dst[2] = static_cast<uint8_t>(TIFFGetR(src[c]));
            }
        }
    }
    // Success, cancel and read failure all pass here, so the image begun above is ended in each
    // case.
    TIFFRGBAImageEnd(&image);
    return result;
}

int readImage(TIFF* tif, Dib& work, const PixelMemory& memory, Progress& progress,
              uint64_t maxBytes) {
    Layout l;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &l.width) ||
        !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &l.height))
        return ErrNotTiff;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &l.bits);
    // Without the tag, photometric 0 (min-is-white) is used.
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &l.photometric)) l.photometric = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &l.planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &l.samples);
    float xres = 300, yres = 300;
    // Missing resolutions fall back to 300; pelsPerMetre reads them as per inch unless the unit
    // tag says otherwise.
    if (!TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres)) xres = 300;
    if (!TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yres)) yres = 300;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    uint16_t compression = kTiffNone;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    // Compressions outside the supported set are refused before anything is sized.
    if (!compressionSupported(compression)) return ErrTiffUnsupported;
    // Dib::shape takes signed 32-bit sizes, so sizes above that are refused, as are empty
    // pictures.
    if (l.width == 0 || l.height == 0 || l.width > INT32_MAX || l.height > INT32_MAX)
        return ErrNoMemory;

    // Pictures a DIB holds as they are: one sample of 1, 2, 4 or 8 bits with a grey or palette
    // interpretation.
    const bool plainGrey = l.samples == 1 &&
                           (l.bits == 1 || l.bits == 2 || l.bits == 4 || l.bits == 8) &&
                           (l.photometric == PHOTOMETRIC_MINISWHITE ||
                            l.photometric == PHOTOMETRIC_MINISBLACK ||
                            l.photometric == PHOTOMETRIC_PALETTE);
    l.rgb = l.photometric == PHOTOMETRIC_RGB && l.samples == 3 && l.bits == 8;
    bool rgba = false;
    if (plainGrey) {
        // DIBs have no 2-bit depth, so 2-bit pixels are widened into the nibbles of a 4-bit DIB by
        // copyPixels.
        l.dibBits = l.bits == 2 ? 4 : l.bits;
    } else if (l.rgb) {
        l.dibBits = 24;
    } else {
        char message[1024];
        // Any other picture is taken only if the codec's RGBA interface accepts it, and it becomes
        // 24 bits.
        if (!TIFFRGBAImageOK(tif, message)) return ErrTiffUnsupported;
        rgba = true;
        l.dibBits = 24;
    }

    {
        // Depths up to 8 get 2^depth table entries; 24 bits get none.
        const uint32_t colours = l.dibBits <= 8 ? 1u << l.dibBits : 0;
        auto shape = Dib::shape(static_cast<int32_t>(l.width), static_cast<int32_t>(l.height),
                                l.dibBits, colours, maxBytes);
        if (!shape) return ErrNoMemory;
        work = std::move(*shape);
    }
    // clrUsed 0 means the table has the full 2^depth entries.
    work.header.clrUsed = 0;
    work.header.xPelsPerMeter = pelsPerMetre(xres, unit);
    work.header.yPelsPerMeter = pelsPerMetre(yres, unit);
    if (!work.colours.empty()) fillColours(tif, l, work.colours);

    // The memory is requested only now, once header and table are final; a null answer ends the
    // read before any pixel is decoded.
    uint8_t* pixels = memory(work);
    if (!pixels) return ErrNoMemory;
    return rgba ? readRgba(tif, l, pixels, work.rowBytes(), progress)
                : readBlocks(tif, l, pixels, work.rowBytes(), progress, maxBytes);
}

} // namespace

bool sniffTiff(std::span<const uint8_t> head) {
    // Both byte orders: "II" with 42 as a little-endian 16-bit value, "MM" with it big-endian.
    if (head.size() < 4) return false;
    return (head[0] == 'I' && head[1] == 'I' && head[2] == 42 && head[3] == 0) ||
           (head[0] == 'M' && head[1] == 'M' && head[2] == 0 && head[3] == 42);
}

int readTiff(common::ByteSource& file, const char* name, Dib& shape, const PixelMemory& memory,
             Progress& progress, CodecMessages& messages, uint64_t maxBytes) {
    auto tiff = TiffFile::openForReading(file, name, messages, maxBytes);
    if (!tiff) return ErrOpen;
    Dib work;
    int err = readImage(tiff->tif(), work, memory, progress, maxBytes);
    // The codec is closed before the result is checked, so the file is released on failure too;
    // shape is assigned only on success.
    tiff->close();
    if (err) return err;
    shape = std::move(work);
    return 0;
}

int readTiff(common::ByteSource& file, const char* name, Dib& out, Progress& progress,
             CodecMessages& messages, uint64_t maxBytes) {
    return readWholeDib(
        [&](common::ByteSource& f, Dib& shape, const PixelMemory& memory, Progress& p,
            uint64_t max) { return readTiff(f, name, shape, memory, p, messages, max); },
        file, out, progress, maxBytes);
}

} // namespace mrd
