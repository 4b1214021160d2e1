#pragma once
// The variable-width LZW of GIF image data: the string table and the decoding of one code.
//
// Sequence: construct with the image's minimum code size (0 to 11), then hand decode() each
// code read at codeWidth() bits, except the end code, which ends the data. A clear code
// resets the table. Every string the table can hold fits kMaxString bytes, and a code the
// table does not hold is refused, so no input can make the decoder read or write outside
// its tables or the caller's buffer.
#include <cstdint>

namespace mrd {

class GifLzw {
  public:
    static constexpr unsigned kMaxCodes = 4096;
    static constexpr unsigned kMaxCodeWidth = 12;
    static constexpr unsigned kMaxMinCodeSize = 11;
    // Longest string: each defined code is one longer than a code defined before it.
    static constexpr unsigned kMaxString = kMaxCodes;

    explicit GifLzw(unsigned minCodeSize)
        : minCodeSize_(minCodeSize), clear_(1u << minCodeSize), end_(clear_ + 1) {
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

    enum : int { kBadCode = -1 };

    // Decodes one code (not the end code) into out, which has room for kMaxString bytes.
    // Returns the length of the string written, 0 for a clear code, or kBadCode for a code
    // that refers past the table. A first code that is a literal needs no clear code before
    // it, as other decoders allow.
    int decode(unsigned code, uint8_t* out) {
        if (code == clear_) {
            reset();
            return 0;
        }
        unsigned length;
        uint8_t firstChar;
        if (code < next_ && code != end_) {
            length = length_[code];
            writeString(code, out + length);
            firstChar = first_[code];
        } else if (code == next_ && old_ != kNone) {
            // The string being defined by this very code: the previous one plus its first
            // character.
            length = length_[old_] + 1u;
            writeString(old_, out + length - 1);
            firstChar = first_[old_];
            out[length - 1] = firstChar;
        } else {
            return kBadCode;
        }
        if (old_ != kNone && next_ < kMaxCodes) {
            prefix_[next_] = static_cast<uint16_t>(old_);
            suffix_[next_] = firstChar;
            first_[next_] = first_[old_];
            length_[next_] = static_cast<uint16_t>(length_[old_] + 1u);
            ++next_;
            while (next_ >= limit_ && width_ < kMaxCodeWidth) {
                ++width_;
                limit_ <<= 1;
            }
        }
        old_ = code;
        return static_cast<int>(length);
    }

  private:
    static constexpr unsigned kNone = ~0u;

    void reset() {
        width_ = minCodeSize_ + 1;
        limit_ = 1u << width_;
        next_ = clear_ + 2;
        old_ = kNone;
    }

    // Writes the string of code backwards, ending just before end.
    void writeString(unsigned code, uint8_t* end) const {
        while (code > end_) {
            *--end = suffix_[code];
            code = prefix_[code];
        }
        *--end = suffix_[code];
    }

    unsigned minCodeSize_;
    unsigned clear_, end_;
    unsigned width_ = 0, limit_ = 0, next_ = 0;
    unsigned old_ = kNone;
    uint16_t prefix_[kMaxCodes];
    uint16_t length_[kMaxCodes];
    uint8_t suffix_[kMaxCodes];
    uint8_t first_[kMaxCodes];
};

} // namespace mrd
