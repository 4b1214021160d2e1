#pragma once
// Helpers for the GIF and PCX tests: files assembled field by field (with an LZW encoder for
// the GIF image data), a progress recorder, and reading with a memory source.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ByteSource.h"
#include "Dib.h"
#include "LittleEndianFields.h"
#include "Progress.h"

namespace pictest {

using Bytes = std::vector<uint8_t>;

inline void append(Bytes& out, const Bytes& more) {
    out.insert(out.end(), more.begin(), more.end());
}
inline void le16(Bytes& out, unsigned v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Records every poll; answers "stop" from the poll numbered stopAt (1-based) on.
struct ProgressLog final : mrd::Progress {
    std::vector<int> percents;
    size_t stopAt = 0;
    bool poll(int percent) override {
        percents.push_back(percent);
        return stopAt && percents.size() >= stopAt;
    }
};

// Codes packed least significant bit first, as GIF stores them.
class CodePacker {
  public:
    void put(unsigned code, unsigned width) {
        acc_ |= uint64_t{code} << bits_;
        bits_ += width;
        while (bits_ >= 8) {
            out_.push_back(static_cast<uint8_t>(acc_));
            acc_ >>= 8;
            bits_ -= 8;
        }
    }
    Bytes finish() {
        if (bits_) out_.push_back(static_cast<uint8_t>(acc_));
        acc_ = bits_ = 0;
        return std::move(out_);
    }

  private:
    Bytes out_;
    uint64_t acc_ = 0;
    unsigned bits_ = 0;
};

struct LzwOptions {
    bool clearFirst = true;
    bool clearWhenFull = true; // else the table stays full and codes stay 12 bits wide
    bool endCode = true;
};

// A plain GIF LZW encoder (indices must be below 2^minCodeSize).
inline Bytes lzwEncode(const Bytes& pixels, unsigned minCodeSize, LzwOptions opt = {}) {
    const unsigned clear = 1u << minCodeSize, end = clear + 1;
    unsigned next = clear + 2, width = minCodeSize + 1;
    // String (code, next pixel) -> its code; 0 for none (no string ever gets code 0).
    std::vector<uint16_t> table(size_t{4096} * 256);
    std::vector<size_t> used;
    CodePacker out;
    if (opt.clearFirst) out.put(clear, width);
    if (!pixels.empty()) {
        unsigned current = pixels[0];
        for (size_t i = 1; i < pixels.size(); ++i) {
            const size_t key = size_t{current} * 256 + pixels[i];
            if (table[key]) {
                current = table[key];
                continue;
            }
            out.put(current, width);
            if (next < 4096) {
                used.push_back(key);
                table[key] = static_cast<uint16_t>(next++);
                if (next > (1u << width) && width < 12) ++width;
            } else if (opt.clearWhenFull) {
                out.put(clear, width);
                for (size_t k : used)
                    table[k] = 0;
                used.clear();
                next = clear + 2;
                width = minCodeSize + 1;
            }
            current = pixels[i];
        }
        out.put(current, width);
    }
    if (opt.endCode) out.put(end, width);
    return out.finish();
}

// Data cut into sub-blocks of at most `chunk` bytes, ended by the zero-length one.
inline Bytes subBlocks(const Bytes& data, size_t chunk = 255, bool terminator = true) {
    Bytes out;
    for (size_t i = 0; i < data.size(); i += chunk) {
        size_t n = std::min(chunk, data.size() - i);
        out.push_back(static_cast<uint8_t>(n));
        out.insert(out.end(), data.begin() + static_cast<ptrdiff_t>(i),
                   data.begin() + static_cast<ptrdiff_t>(i + n));
    }
    if (terminator) out.push_back(0);
    return out;
}

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline Bytes colourTable(const std::vector<Rgb>& colours) {
    Bytes out;
    for (const Rgb& c : colours)
        out.insert(out.end(), {c.r, c.g, c.b});
    return out;
}

// Table size exponent n for a table of 2^(n+1) entries holding `count` colours.
inline unsigned tableExponent(size_t count) {
    unsigned n = 0;
    while ((2u << n) < count)
        ++n;
    return n;
}

// "GIF89a", the screen descriptor and the global table (padded to its power of two).
inline Bytes gifHeader(unsigned width, unsigned height, const std::vector<Rgb>& global,
                       int exponent = -1) {
    Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
    le16(out, width);
    le16(out, height);
    unsigned n = exponent >= 0 ? static_cast<unsigned>(exponent) : tableExponent(global.size());
    out.push_back(static_cast<uint8_t>((global.empty() ? 0 : 0x80) | n));
    out.push_back(0); // background
    out.push_back(0); // aspect
    if (!global.empty()) {
        std::vector<Rgb> padded = global;
        padded.resize(size_t{2} << n);
        append(out, colourTable(padded));
    }
    return out;
}

struct GifImage {
    unsigned left = 0, top = 0, width = 1, height = 1;
    bool interlaced = false;
    std::vector<Rgb> local;
    Bytes pixels; // indices in the order stored in the file
    unsigned minCodeSize = 8;
    LzwOptions lzw;
    const Bytes* data = nullptr; // sub-blocks as stored, instead of encoding `pixels`
};

inline Bytes gifImage(const GifImage& im) {
    Bytes out = {0x2C};
    le16(out, im.left);
    le16(out, im.top);
    le16(out, im.width);
    le16(out, im.height);
    unsigned n = tableExponent(im.local.size());
    out.push_back(
        static_cast<uint8_t>((im.local.empty() ? 0 : 0x80 | n) | (im.interlaced ? 0x40 : 0)));
    if (!im.local.empty()) {
        std::vector<Rgb> padded = im.local;
        padded.resize(size_t{2} << n);
        append(out, colourTable(padded));
    }
    out.push_back(static_cast<uint8_t>(im.minCodeSize));
    append(out, im.data ? *im.data : subBlocks(lzwEncode(im.pixels, im.minCodeSize, im.lzw)));
    return out;
}

// A PCX file: the 128-byte header, the image data as given, then `tail` (the 256-colour
// palette with its marker, for example).
struct PcxFile {
    uint8_t version = 5, encoding = 1, bitsPerPlane = 8, planes = 1;
    int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    uint16_t xDpi = 0, yDpi = 0;
    uint16_t bytesPerLine = 2;
    std::array<uint8_t, 48> map{};
    Bytes data, tail;

    Bytes bytes() const {
        Bytes out(128);
        out[0] = 10;
        out[1] = version;
        out[2] = encoding;
        out[3] = bitsPerPlane;
        common::storeLe16(&out[4], static_cast<uint16_t>(xMin));
        common::storeLe16(&out[6], static_cast<uint16_t>(yMin));
        common::storeLe16(&out[8], static_cast<uint16_t>(xMax));
        common::storeLe16(&out[10], static_cast<uint16_t>(yMax));
        common::storeLe16(&out[12], xDpi);
        common::storeLe16(&out[14], yDpi);
        std::copy(map.begin(), map.end(), out.begin() + 16);
        out[65] = planes;
        common::storeLe16(&out[66], bytesPerLine);
        append(out, data);
        append(out, tail);
        return out;
    }
};

// One line run-length encoded as PCX writers do (runs of 2 or more, and single bytes that
// look like a count, as runs of 1).
inline Bytes pcxRuns(const Bytes& line) {
    Bytes out;
    for (size_t i = 0; i < line.size();) {
        size_t n = 1;
        while (i + n < line.size() && line[i + n] == line[i] && n < 63)
            ++n;
        if (n > 1 || line[i] >= 0xC0) out.push_back(static_cast<uint8_t>(0xC0 | n));
        out.push_back(line[i]);
        i += n;
    }
    return out;
}

// The 256-colour palette as it follows the image data: marker, then red, green, blue.
inline Bytes pcxPalette(const std::vector<Rgb>& colours, uint8_t marker = 12) {
    Bytes out = {marker};
    std::vector<Rgb> padded = colours;
    padded.resize(256);
    append(out, colourTable(padded));
    return out;
}

inline int readWith(mrd::ReadPicture reader, const Bytes& bytes, mrd::Dib& dib,
                    mrd::Progress* progress = nullptr, uint64_t limit = mrd::kMaxDibBytes) {
    common::MemorySource source(bytes);
    mrd::NoProgress none;
    return mrd::readWholeDib(reader, source, dib, progress ? *progress : none, limit);
}

// Colour index of pixel (x, y), y from the top, in a 1-, 4- or 8-bit DIB.
inline unsigned indexAt(const mrd::Dib& dib, int x, int y) {
    const uint8_t* row = dib.row(dib.header.height - 1 - y);
    switch (dib.header.bitCount) {
    case 1:
        return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4:
        return (row[x / 2] >> (x % 2 ? 0 : 4)) & 15;
    case 8:
        return row[x];
    default:
        return 0;
    }
}

inline Rgb colourAt(const mrd::Dib& dib, int x, int y) {
    unsigned i = indexAt(dib, x, y);
    mrd::RgbQuad q = i < dib.colours.size() ? dib.colours[i] : mrd::RgbQuad{};
    return Rgb{q.red, q.green, q.blue};
}

} // namespace pictest
