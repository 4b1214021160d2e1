#include "Gif.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "BufferedInput.h"
#include "Errors.h"
#include "LittleEndianFields.h"
#include "Lzw.h"

namespace mrd {

using common::le16;

namespace {

constexpr uint8_t kExtensionIntroducer = 0x21;
constexpr uint8_t kImageSeparator = 0x2C;
constexpr uint8_t kTrailer = 0x3B;

// GIF colour index -> DIB colour index, for one image.
using ColourMap = std::array<uint8_t, 256>;

// The DIB colour table that every colour table of the file feeds: each distinct colour gets
// the next free entry, a colour seen before keeps its first entry.
class SharedPalette {
  public:
    explicit SharedPalette(std::vector<RgbQuad>& table) : table_(table) { slots_.fill(kEmpty); }

    // The DIB index of the colour, or -1 when it would be the 257th distinct one.
    int enter(uint8_t red, uint8_t green, uint8_t blue) {
        const uint32_t key = uint32_t{blue} | uint32_t{green} << 8 | uint32_t{red} << 16;
        size_t slot = (key * 2654435761u) >> (32 - kSlotBits);
        for (;; slot = (slot + 1) & (kSlots - 1)) {
            if (slots_[slot] == kEmpty) break;
            if (keys_[slots_[slot]] == key) return slots_[slot];
        }
        if (count_ == kMaxColours) return -1;
        keys_[count_] = key;
        slots_[slot] = static_cast<uint16_t>(count_);
        table_[count_] = RgbQuad{blue, green, red, 0};
        return static_cast<int>(count_++);
    }

    uint32_t count() const { return count_; }

  private:
    static constexpr int kSlotBits = 10;
    static constexpr size_t kSlots = size_t{1} << kSlotBits;
    static constexpr uint16_t kEmpty = 0xFFFF;

    std::vector<RgbQuad>& table_;
    uint32_t count_ = 0;
    std::array<uint32_t, kMaxColours> keys_{};
    std::array<uint16_t, kSlots> slots_;
};

// Reads a colour table of `entries` entries into the palette and the map. Entries the file
// does not define keep mapping to DIB index 0.
int readColourTable(BufferedInput& in, unsigned entries, SharedPalette& palette, ColourMap& map) {
    uint8_t rgb[3 * 256];
    const size_t want = size_t{entries} * 3;
    const size_t got = in.read(rgb, want);
    // Colours read in full are entered first: a table that overflows the palette before it
    // is cut short reports the overflow, as reading entry by entry would.
    for (unsigned i = 0; i < got / 3; ++i) {
        int index = palette.enter(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
        if (index < 0) return ErrTooManyColours;
        map[i] = static_cast<uint8_t>(index);
    }
    return got == want ? 0 : ErrEndOfFile;
}

// Skips sub-blocks up to and including the zero-length one that ends them.
int skipSubBlocks(BufferedInput& in) {
    for (;;) {
        uint8_t length;
        if (!in.get(length)) return ErrEndOfFile;
        if (length == 0) return 0;
        if (in.skip(length) != length) return ErrEndOfFile;
    }
}

// The LZW codes of one image, read least significant bit first from its sub-blocks. The
// sub-blocks are gathered into one buffer ahead of the decoder, never beyond the one of
// zero length that ends them.
class CodeReader {
  public:
    explicit CodeReader(BufferedInput& in) : in_(in), data_(kTarget + 256 + 8) {}

    // The next code of `width` bits; false when the data ends first.
    bool next(unsigned width, unsigned& code) {
        if (bits_ < width) {
            refill();
            if (bits_ < width) return false;
        }
        code = static_cast<unsigned>(acc_) & ((1u << width) - 1);
        acc_ >>= width;
        bits_ -= width;
        return true;
    }

    // Whether the zero-length sub-block was read, and whether a read failed before it.
    bool terminated() const { return terminated_; }
    bool failed() const { return failed_; }

  private:
    static constexpr size_t kTarget = 16 << 10;

    void refill() {
        for (;;) {
            if (avail_ - pos_ >= 8) {
                uint64_t word;
                std::memcpy(&word, &data_[pos_], 8);
                word = le64(word);
                acc_ |= word << bits_;
                const unsigned take = (63 - bits_) >> 3;
                pos_ += take;
                bits_ += take * 8;
                return;
            }
            while (bits_ <= 56 && pos_ < avail_) {
                acc_ |= uint64_t{data_[pos_++]} << bits_;
                bits_ += 8;
            }
            if (bits_ > 56 || !gather()) return;
        }
    }

    static uint64_t le64(uint64_t v) {
        if constexpr (std::endian::native == std::endian::little)
            return v;
        else
            return __builtin_bswap64(v);
    }

    // Appends whole sub-blocks until kTarget bytes are buffered or the data ends; false when
    // nothing was added.
    bool gather() {
        const size_t left = avail_ - pos_;
        std::memmove(data_.data(), data_.data() + pos_, left);
        pos_ = 0;
        avail_ = left;
        while (avail_ < kTarget && !terminated_ && !failed_) {
            uint8_t length;
            if (!in_.get(length)) {
                failed_ = true;
                break;
            }
            if (length == 0) {
                terminated_ = true;
                break;
            }
            const size_t got = in_.read(&data_[avail_], length);
            avail_ += got;
            if (got != length) failed_ = true;
        }
        return avail_ > left;
    }

    BufferedInput& in_;
    std::vector<uint8_t> data_;
    size_t pos_ = 0, avail_ = 0;
    uint64_t acc_ = 0;
    unsigned bits_ = 0;
    bool terminated_ = false, failed_ = false;
};

// The order in which an image's rows arrive: top to bottom, or the four interlace passes
// (every 8th row from 0, every 8th from 4, every 4th from 2, every 2nd from 1).
class RowOrder {
  public:
    RowOrder(uint32_t height, bool interlaced)
        : height_(height), pass_(interlaced ? 1 : 0), done_(height == 0) {}

    bool done() const { return done_; }
    uint32_t row() const { return row_; }

    void advance() {
        static constexpr uint32_t kStep[] = {1, 8, 8, 4, 2};
        static constexpr uint32_t kStart[] = {0, 0, 4, 2, 1};
        row_ += kStep[pass_];
        while (row_ >= height_) {
            // Rows beyond the last pass belong to no row of the image and are dropped.
            if (pass_ == 0 || pass_ == 4) {
                done_ = true;
                return;
            }
            row_ = kStart[++pass_];
        }
    }

  private:
    uint32_t height_;
    uint32_t row_ = 0;
    unsigned pass_;
    bool done_;
};

struct Canvas {
    uint8_t* pixels; // bottom row first
    size_t rowBytes;
    uint32_t width, height;
    uint8_t* rowFromTop(uint32_t y) const { return pixels + (height - 1 - y) * rowBytes; }
};

// Decodes one image (after its separator) onto the canvas.
int decodeImage(BufferedInput& in, Canvas& canvas, const ColourMap& globalMap,
                SharedPalette& palette, Progress& progress) {
    uint8_t d[9];
    if (in.read(d, sizeof d) != sizeof d) return ErrEndOfFile;
    const uint32_t left = le16(d), top = le16(d + 2);
    const uint32_t width = le16(d + 4), height = le16(d + 6);
    const uint8_t flags = d[8];

    ColourMap map = globalMap;
    if (flags & 0x80) {
        map.fill(0);
        if (int err = readColourTable(in, 2u << (flags & 7), palette, map)) return err;
    }

    uint8_t minCodeSize;
    if (!in.get(minCodeSize)) return ErrEndOfFile;
    if (minCodeSize > GifLzw::kMaxMinCodeSize) return ErrNotGif;

    auto lzw = std::make_unique<GifLzw>(minCodeSize, width, uint64_t{width} * height);
    CodeReader codes(in);
    RowOrder rows(width == 0 ? 0 : height, (flags & 0x40) != 0);

    // The part of each row that lies on the canvas.
    const uint32_t visible = left < canvas.width ? std::min(width, canvas.width - left) : 0;
    // Rows are copied as they are when every index the codes can name maps to itself.
    const unsigned indices = std::min(256u, 1u << minCodeSize);
    bool identity = true;
    for (unsigned i = 0; i < indices; ++i)
        identity = identity && map[i] == i;

    uint64_t rowStart = 0; // stream position of the row being decoded
    // Draws the first `count` pixels of the current row.
    auto drawRow = [&](uint32_t count) {
        const uint32_t y = top + rows.row();
        const uint32_t n = std::min(count, visible);
        if (y >= canvas.height || !n) return;
        const uint8_t* line = lzw->at(rowStart);
        uint8_t* dst = canvas.rowFromTop(y) + left;
        if (identity) {
            std::memcpy(dst, line, n);
        } else {
            for (uint32_t x = 0; x < n; ++x)
                dst[x] = map[line[x]];
        }
    };
    auto emitRow = [&] {
        drawRow(width);
        rowStart += width;
        rows.advance();
    };

    const uint64_t fileSize = in.size();
    const unsigned endCode = lzw->endCode();
    bool cutShort = false;
    for (uint8_t counter = 0;; ++counter) {
        if (counter == 0) {
            const uint64_t pos = in.position();
            const int percent =
                fileSize ? static_cast<int>(std::min<uint64_t>(pos, fileSize) * 100 / fileSize) : 0;
            if (progress.poll(percent)) return ErrCancelled;
        }
        unsigned code;
        if (!codes.next(lzw->codeWidth(), code)) {
            cutShort = true;
            break;
        }
        if (code == endCode) break;
        if (lzw->decode(code) < 0) return ErrNotGif;
        while (!rows.done() && lzw->produced() - rowStart >= width)
            emitRow();
        // Data beyond the image is decoded, not drawn.
        if (rows.done()) rowStart = lzw->produced();
        lzw->release(rowStart);
    }
    if (cutShort) return ErrEndOfFile;
    // An end code before the last row is full: the pixels decoded so far stand, as they would
    // had each been drawn the moment it was decoded.
    if (!rows.done()) drawRow(static_cast<uint32_t>(lzw->produced() - rowStart));

    // After the end code only the zero-length sub-block should follow; blocks some writers
    // leave between them are passed over.
    if (codes.terminated()) return 0;
    if (codes.failed()) return ErrEndOfFile;
    return skipSubBlocks(in);
}

int decodeFile(BufferedInput& in, Dib& out, const PixelMemory& memory, Progress& progress,
               uint64_t maxBytes) {
    uint8_t head[13];
    if (in.read(head, sizeof head) != sizeof head) return ErrNotGif;
    if (std::memcmp(head, "GIF", 3) != 0) return ErrNotGif;
    const uint32_t width = le16(head + 6), height = le16(head + 8);
    const uint8_t flags = head[10];
    if (width == 0 || height == 0) return ErrNotGif;

    auto dib = Dib::shape(static_cast<int32_t>(width), static_cast<int32_t>(height), 8, kMaxColours,
                          maxBytes);
    if (!dib) return ErrNoMemory;
    uint8_t* pixels = memory(*dib);
    if (!pixels) return ErrNoMemory;

    SharedPalette palette(dib->colours);
    ColourMap globalMap{};
    const unsigned entries = 2u << (flags & 7);
    if (flags & 0x80) {
        if (int err = readColourTable(in, entries, palette, globalMap)) return err;
    } else {
        // A ramp to show something sensible; later tables overwrite it from entry 0.
        for (unsigned i = 0; i < entries; ++i) {
            const auto grey = static_cast<uint8_t>(i * 256 / entries);
            dib->colours[i] = RgbQuad{grey, grey, grey, 0};
        }
        for (unsigned i = 0; i < 256; ++i)
            globalMap[i] = static_cast<uint8_t>(i);
    }

    Canvas canvas{pixels, dib->rowBytes(), width, height};
    for (;;) {
        uint8_t introducer;
        if (!in.get(introducer)) return ErrEndOfFile;
        if (introducer == kTrailer) break;
        if (introducer == kExtensionIntroducer) {
            uint8_t label;
            if (!in.get(label)) return ErrEndOfFile;
            if (int err = skipSubBlocks(in)) return err;
        } else if (introducer == kImageSeparator) {
            if (int err = decodeImage(in, canvas, globalMap, palette, progress)) return err;
        } else {
            return ErrNotGif;
        }
    }
    dib->header.clrImportant = palette.count();
    out = std::move(*dib);
    return 0;
}

} // namespace

bool sniffGif(std::span<const uint8_t> head) {
    return head.size() >= 3 && std::memcmp(head.data(), "GIF", 3) == 0;
}

int readGif(common::ByteSource& file, Dib& shape, const PixelMemory& memory, Progress& progress,
            uint64_t maxBytes) {
    try {
        if (!file.seek(0)) return ErrNotGif;
        BufferedInput in(file);
        return decodeFile(in, shape, memory, progress, maxBytes);
    } catch (const std::bad_alloc&) {
        return ErrNoMemory;
    }
}

} // namespace mrd
