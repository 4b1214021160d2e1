#pragma once
// The variable-width LZW of GIF image data: the string table and the decoding of one code
// into the decoded stream.
//
// Sequence: construct with the image's minimum code size (0 to 11) and its row width, then
// hand decode() each code read at codeWidth() bits, except the end code, which ends the data.
// A clear code resets the table. The decoded bytes stay readable through at() from the
// position last passed to release() on; every string the table can hold fits kMaxString
// bytes, and a code the table does not hold is refused, so no input can make the decoder read
// or write outside its tables or its buffer.
//
// Every string a code stands for has been decoded before, as the string of an earlier code
// followed by the first byte of the next one, so the decoder copies it from there while it is
// still in the buffer (the last 256 KiB at least) and only otherwise walks the table.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace mrd {

class GifLzw {
  public:
    static constexpr unsigned kMaxCodes = 4096;
    static constexpr unsigned kMaxCodeWidth = 12;
    static constexpr unsigned kMaxMinCodeSize = 11;
    // Longest string: each defined code is one longer than a code defined before it.
    static constexpr unsigned kMaxString = kMaxCodes;
    enum : int { kBadCode = -1 };

    // pixels: of the image, to keep the buffer small for small images.
    GifLzw(unsigned minCodeSize, size_t rowWidth, uint64_t pixels)
        : minCodeSize_(minCodeSize), clear_(1u << minCodeSize), end_(clear_ + 1),
          window_(static_cast<size_t>(std::clamp<uint64_t>(pixels, kMaxString, kMaxWindow))),
          buffer_(2 * window_ + rowWidth + 2 * (kMaxString + kSlack)) {
        for (unsigned c = 0; c < clear_; ++c) {
            // Sizes above 8 name literals no 8-bit pixel can hold; they read as index 0.
            suffix_[c] = first_[c] = c < 256 ? static_cast<uint8_t>(c) : 0;
            length_[c] = 1;
            prefix_[c] = 0;
        }
        reset();
    }

    unsigned clearCode() const { return clear_; }
    unsigned endCode() const { return end_; }
    unsigned codeWidth() const { return width_; }

    // Bytes decoded so far; the byte at a position from the last release() on.
    uint64_t produced() const { return out_; }
    const uint8_t* at(uint64_t pos) const { return buffer_.data() + (pos - base_); }
    // The caller needs no byte before pos any more.
    void release(uint64_t pos) { released_ = pos; }

    // Decodes one code (not the end code), appending its string. Returns the length of the
    // string, 0 for a clear code, or kBadCode for a code that refers past the table. A first
    // code that is a literal needs no clear code before it, as other decoders allow.
    int decode(unsigned code) {
        if (code == clear_) {
            reset();
            return 0;
        }
        if (out_ - base_ > buffer_.size() - kMaxString - kSlack) shift();
        uint8_t* const dst = buffer_.data() + (out_ - base_);
        unsigned length;
        uint8_t firstChar;
        if (code < clear_) {
            length = 1;
            firstChar = *dst = suffix_[code];
        } else if (code < next_ && code != end_) {
            length = length_[code];
            copyString(code, start_[code], length, dst);
            firstChar = first_[code];
        } else if (code == next_ && old_ != kNone) {
            // The string being defined by this very code: the previous one plus its first
            // byte, which has just been decoded.
            length = oldLength_ + 1u;
            copyString(old_, oldStart_, oldLength_, dst);
            firstChar = dst[length - 1] = dst[0];
        } else {
            return kBadCode;
        }
        if (old_ != kNone && next_ < kMaxCodes) {
            prefix_[next_] = static_cast<uint16_t>(old_);
            suffix_[next_] = firstChar;
            first_[next_] = first_[old_];
            length_[next_] = static_cast<uint16_t>(oldLength_ + 1u);
            start_[next_] = oldStart_; // followed there by this code's first byte
            ++next_;
            while (next_ >= limit_ && width_ < kMaxCodeWidth) {
                ++width_;
                limit_ <<= 1;
            }
        }
        old_ = code;
        oldStart_ = out_;
        oldLength_ = length;
        out_ += length;
        return static_cast<int>(length);
    }

  private:
    static constexpr unsigned kNone = ~0u;
    static constexpr size_t kMaxWindow = size_t{256} << 10;
    static constexpr size_t kSlack = 16; // short strings are copied 16 bytes at a time

    void reset() {
        width_ = minCodeSize_ + 1;
        limit_ = 1u << width_;
        next_ = clear_ + 2;
        old_ = kNone;
    }

    // The string of a defined code, last decoded at `from`, to dst.
    void copyString(unsigned code, uint64_t from, unsigned length, uint8_t* dst) const {
        if (from >= base_) {
            // The source ends at or before dst; a short copy may read past its end but
            // writes only slack that later strings overwrite.
            const uint8_t* src = buffer_.data() + (from - base_);
            if (length <= kSlack) {
                uint8_t chunk[kSlack];
                std::memcpy(chunk, src, kSlack);
                std::memcpy(dst, chunk, kSlack);
            } else {
                std::memcpy(dst, src, length);
            }
            return;
        }
        uint8_t* end = dst + length;
        while (code > end_) {
            *--end = suffix_[code];
            code = prefix_[code];
        }
        *--end = suffix_[code];
    }

    // Drops what is neither released nor in the window, to make room at the end.
    void shift() {
        uint64_t keep = std::min(released_, out_ > window_ ? out_ - window_ : 0);
        keep = std::max(keep, base_);
        const size_t used = static_cast<size_t>(out_ - keep);
        std::memmove(buffer_.data(), buffer_.data() + (keep - base_), used);
        base_ = keep;
    }

    unsigned minCodeSize_;
    unsigned clear_, end_;
    size_t window_;
    unsigned width_ = 0, limit_ = 0, next_ = 0;
    unsigned old_ = kNone;
    uint64_t oldStart_ = 0;
    unsigned oldLength_ = 0;
    std::vector<uint8_t> buffer_;
    uint64_t base_ = 0;     // stream position of buffer_[0]
    uint64_t out_ = 0;      // stream position of the next byte
    uint64_t released_ = 0; // the caller's oldest byte still needed
    uint16_t prefix_[kMaxCodes];
    uint16_t length_[kMaxCodes];
    uint8_t suffix_[kMaxCodes];
    uint8_t first_[kMaxCodes];
    uint64_t start_[kMaxCodes];
};

} // namespace mrd
