#pragma once
// Packed device-independent bitmaps, built and inspected as plain bytes.
//
// A packed DIB is what every raster reader of the library produces and every writer takes: a
// 40-byte information header, the colour table (4-byte entries: blue, green, red, reserved 0),
// then the pixel rows bottom row first, each padded to a multiple of 4 bytes. Readers fill a
// Dib and the library copies packedSize() bytes of writePacked() into movable global memory.
//
// Every size is computed with checked arithmetic and bounded by kMaxDibBytes, so a header
// that claims an absurd picture is refused before anything is allocated.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace mrd {

inline constexpr uint32_t kInfoHeaderSize = 40; // BITMAPINFOHEADER
inline constexpr uint32_t kCoreHeaderSize = 12; // BITMAPCOREHEADER
inline constexpr uint32_t kMaxColours = 256;
// Largest packed DIB the library builds. A 32-bit process rarely finds much more contiguous
// memory, and no picture the library reads needs it.
inline constexpr uint64_t kMaxDibBytes = 512ull << 20;

struct RgbQuad {
    uint8_t blue = 0, green = 0, red = 0, reserved = 0;
    friend bool operator==(const RgbQuad&, const RgbQuad&) = default;
};

// The fields of the 40-byte information header, in its order.
struct DibHeader {
    int32_t width = 0;
    int32_t height = 0; // positive: rows stored bottom-up
    uint16_t planes = 1;
    uint16_t bitCount = 0;
    uint32_t compression = 0; // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
    uint32_t sizeImage = 0;   // bytes of pixel data
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t clrUsed = 0;
    uint32_t clrImportant = 0;
};

inline constexpr uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3;

// Bytes of one pixel row: ((width x bits + 31) / 32) x 4. Empty for width < 0, for a bit
// count of 0, or when the row alone would exceed kMaxDibBytes.
std::optional<uint32_t> dibRowBytes(int64_t width, uint32_t bitCount);
// Row bytes x |height| (a negative height is a top-down picture of as many rows), bounded.
std::optional<uint32_t> dibImageBytes(int64_t width, int64_t height, uint32_t bitCount);

// Colour counts: of a 12-byte core header (2, 16 or 256 for 1, 4 or 8 bits, else 0) and of a
// 40-byte header (clrUsed when non-zero, else the same rule).
uint32_t coreColourCount(uint32_t bitCount);
uint32_t colourCount(const DibHeader& h);
// Colour table bytes: count x 4 for the 40-byte header, count x 3 for the core header;
// empty for other header sizes or when the count exceeds kMaxColours.
std::optional<uint32_t> colourTableBytes(uint32_t headerSize, uint32_t count);

// Header, table and pixels of a packed DIB held elsewhere (for example in locked global
// memory), checked against the block's size. A 12-byte core header is described as its
// 40-byte equivalent; headerSize and colour table bytes stay as stored.
struct DibView {
    DibHeader header;
    uint32_t headerSize = 0;   // 12 or 40 (or a later header size, whose first 40 bytes count)
    uint32_t colours = 0;      // colour count by the rules above
    uint32_t tableBytes = 0;   // as stored (3- or 4-byte entries)
    std::span<const uint8_t> table;
    std::span<const uint8_t> pixels; // what the block holds after the table (may be short)
};
std::optional<DibView> viewPackedDib(std::span<const uint8_t> block);

// An uncompressed picture being built: the header, its colour table and its pixel rows
// (bottom row first). header.sizeImage is the size of the pixel data, which pixels holds
// (pixels is empty for a shape).
class Dib {
public:
    // A zero-filled picture (every pixel colour 0, every table entry black). bitCount 1, 4, 8,
    // 16, 24 or 32; colours at most kMaxColours (pass colourCount rules yourself: 256 for a
    // full 8-bit table). Empty when the size is not positive or the total exceeds maxBytes.
    static std::optional<Dib> create(int32_t width, int32_t height, uint16_t bitCount,
                                     uint32_t colours, uint64_t maxBytes = kMaxDibBytes);
    // The same checks and header, but no pixel memory: for a reader that puts the pixels
    // straight into memory of the caller's (pixelOffset() bytes into a packedSize() block).
    static std::optional<Dib> shape(int32_t width, int32_t height, uint16_t bitCount,
                                    uint32_t colours, uint64_t maxBytes = kMaxDibBytes);

    DibHeader header;
    std::vector<RgbQuad> colours; // header.clrUsed entries, or the default count when 0
    std::vector<uint8_t> pixels;

    uint32_t rowBytes() const { return rowBytes_; }
    // Row y counted from the bottom (y = 0 is the last row of the picture as seen).
    uint8_t* row(int32_t y) { return pixels.data() + static_cast<size_t>(y) * rowBytes_; }
    const uint8_t* row(int32_t y) const {
        return pixels.data() + static_cast<size_t>(y) * rowBytes_;
    }
    // Row counted from the top, as most files store them.
    uint8_t* rowFromTop(int32_t y) { return row(header.height - 1 - y); }

    // 40 + colours x 4 + header.sizeImage.
    size_t packedSize() const;
    // Where the pixels start in the packed form: 40 + colours x 4.
    size_t pixelOffset() const;
    // Writes exactly packedSize() bytes.
    void writePacked(uint8_t* out) const;
    // Writes the first pixelOffset() bytes: header and colour table.
    void writeHeaderAndTable(uint8_t* out) const;
    std::vector<uint8_t> packed() const;

private:
    uint32_t rowBytes_ = 0;
};

// The 40 bytes of an information header, little-endian.
void writeInfoHeader(uint8_t* out, const DibHeader& h);
DibHeader readInfoHeader(const uint8_t* in);

} // namespace mrd
