#pragma once
// Helpers for the graphics host tests: BMP files built field by field, and the colour of a
// DIB pixel whatever its depth.
#include <array>
#include <cstdint>
#include <vector>

#include "Dib.h"
#include "LittleEndianFields.h"

namespace gfxtest {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The colour of pixel (x, y), y counted from the top of the picture as seen.
inline Rgb pixelAt(const mrd::Dib& dib, int x, int y) {
    const uint8_t* row = dib.row(dib.header.height - 1 - y);
    auto entry = [&](unsigned i) {
        mrd::RgbQuad q = i < dib.colours.size() ? dib.colours[i] : mrd::RgbQuad{};
        return Rgb{q.red, q.green, q.blue};
    };
    switch (dib.header.bitCount) {
    case 1: return entry((row[x / 8] >> (7 - x % 8)) & 1);
    case 4: return entry((row[x / 2] >> (x % 2 ? 0 : 4)) & 15);
    case 8: return entry(row[x]);
    case 24: return Rgb{row[3 * x + 2], row[3 * x + 1], row[3 * x]};
    default: return {};
    }
}

// A BMP (or headerless DIB) assembled from its parts; every field can be set wrong on purpose.
struct BmpFile {
    bool fileHeader = true;
    uint32_t headerSize = 40;
    int32_t width = 1;
    int32_t height = 1;
    uint16_t planes = 1;
    uint16_t bits = 24;
    uint32_t compression = 0;
    uint32_t sizeImage = 0;
    uint32_t clrUsed = 0;
    uint32_t clrImportant = 0;
    int32_t xPels = 0, yPels = 0;
    std::vector<uint8_t> extra;   // bytes right after the header (masks)
    std::vector<uint8_t> table;   // colour table as stored
    std::vector<uint8_t> pixels;  // pixel data as stored
    int64_t offset = -1;          // pixel offset in the file header; -1: right after the table

    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> out(fileHeader ? 14 : 0);
        std::vector<uint8_t> h(headerSize < 4 ? 4 : headerSize);
        common::storeLe32(&h[0], headerSize);
        if (headerSize == 12) {
            common::storeLe16(&h[4], static_cast<uint16_t>(width));
            common::storeLe16(&h[6], static_cast<uint16_t>(height));
            common::storeLe16(&h[8], planes);
            common::storeLe16(&h[10], bits);
        } else if (headerSize >= 40) {
            common::storeLe32(&h[4], static_cast<uint32_t>(width));
            common::storeLe32(&h[8], static_cast<uint32_t>(height));
            common::storeLe16(&h[12], planes);
            common::storeLe16(&h[14], bits);
            common::storeLe32(&h[16], compression);
            common::storeLe32(&h[20], sizeImage);
            common::storeLe32(&h[24], static_cast<uint32_t>(xPels));
            common::storeLe32(&h[28], static_cast<uint32_t>(yPels));
            common::storeLe32(&h[32], clrUsed);
            common::storeLe32(&h[36], clrImportant);
        }
        out.insert(out.end(), h.begin(), h.end());
        out.insert(out.end(), extra.begin(), extra.end());
        out.insert(out.end(), table.begin(), table.end());
        size_t pixelStart = out.size();
        out.insert(out.end(), pixels.begin(), pixels.end());
        if (fileHeader) {
            common::storeLe16(&out[0], 0x4D42);
            common::storeLe32(&out[2], static_cast<uint32_t>(out.size()));
            common::storeLe32(&out[10], static_cast<uint32_t>(offset < 0 ? pixelStart : offset));
        }
        return out;
    }
};

} // namespace gfxtest
