#include "ArjDecoder.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace packers {

namespace {

using common::lzh::InputFn;
using common::lzh::OutputFn;

// Reads most significant bit first from a 64-bit reservoir. Past the end of the input it
// supplies zero bits and remembers how many bytes of them it made up.
class BitStream {
  public:
    explicit BitStream(const InputFn& input) : input_(input), buffer_(1 << 16) {}

    // At least 32 bits ready afterwards: enough for one whole symbol of the fast method.
    void refill() {
        while (count_ <= 56) {
            bits_ |= uint64_t(nextByte()) << (56 - count_);
            count_ += 8;
        }
    }
    uint32_t get(int n) { // n from 1 to 16, after refill()
        uint32_t v = uint32_t(bits_ >> (64 - n));
        bits_ <<= n;
        count_ -= n;
        return v;
    }
    bool bit() { return get(1) != 0; }
    bool overrun() const { return padding_ * 8 > uint64_t(count_); }

  private:
    uint8_t nextByte() {
        if (pos_ == len_) {
            len_ = end_ ? 0 : input_(buffer_.data(), buffer_.size());
            pos_ = 0;
            if (len_ == 0) {
                end_ = true;
                ++padding_;
                return 0;
            }
        }
        return buffer_[pos_++];
    }

    const InputFn& input_;
    std::vector<uint8_t> buffer_;
    size_t pos_ = 0, len_ = 0;
    bool end_ = false;
    uint64_t padding_ = 0;
    uint64_t bits_ = 0;
    int count_ = 0;
};

// Method 4: each item starts with a length code, up to seven 1 bits ended by a 0 (none after
// the seventh) and then as many value bits, 0 meaning a literal of 8 bits; a match of that
// value plus 2 bytes follows with its position, up to four 1 bits after a 9-bit base, then 9
// plus that many value bits. ARJ keeps a 26,624-byte window; positions reach back at most
// 15,872 bytes, so a 32 KiB window that wraps by mask decodes the same.
DecodeStatus decodeFast(const InputFn& input, uint64_t size, const OutputFn& output) {
    constexpr size_t kWindow = 1 << 15, kMask = kWindow - 1;
    std::vector<uint8_t> window(kWindow, 0);
    BitStream in(input);
    size_t pos = 0;
    uint64_t remaining = size;
    while (remaining > 0) {
        in.refill();
        int width = 0;
        uint32_t value = 0;
        while (width < 7 && in.bit())
            value += 1u << width++;
        if (width) value += in.get(width);
        if (value == 0) {
            window[pos++] = uint8_t(in.get(8));
            --remaining;
        } else {
            uint64_t length = std::min<uint64_t>(value + 2, remaining);
            width = 9;
            uint32_t back = 0;
            while (width < 13 && in.bit())
                back += 1u << width++;
            back += in.get(width);
            size_t from = (pos - back - 1) & kMask;
            remaining -= length;
            while (length--) {
                window[pos++] = window[from];
                from = (from + 1) & kMask;
                if (pos == kWindow) {
                    if (!output(window.data(), kWindow)) return DecodeStatus::Stopped;
                    pos = 0;
                }
            }
        }
        if (in.overrun()) return DecodeStatus::Truncated;
        if (pos == kWindow) {
            if (!output(window.data(), kWindow)) return DecodeStatus::Stopped;
            pos = 0;
        }
    }
    if (pos && !output(window.data(), pos)) return DecodeStatus::Stopped;
    return DecodeStatus::Ok;
}

DecodeStatus copyStored(const InputFn& input, uint64_t size, const OutputFn& output) {
    std::vector<uint8_t> buffer(1 << 16);
    while (size > 0) {
        size_t got = input(buffer.data(), size_t(std::min<uint64_t>(size, buffer.size())));
        if (got == 0) return DecodeStatus::Truncated;
        size -= got;
        if (!output(buffer.data(), got)) return DecodeStatus::Stopped;
    }
    return DecodeStatus::Ok;
}

} // namespace

DecodeStatus decodeArj(int method, const InputFn& input, uint64_t originalSize,
                       const OutputFn& output) {
    switch (method) {
    case 0:
        return copyStored(input, originalSize, output);
    case 1:
    case 2:
    case 3:
        // ARJ's block coding is that of -lh7- (510 literal and length codes, 17 position
        // codes counted in 5 bits) over a 26,624-byte window, which every position of the
        // 64 KiB window covers. Where ARJ's decoder starts with zeros in its window the LZH
        // one has blanks; no encoder refers to bytes before the start, so it never shows.
        return common::lzh::decode("-lh7-", input, originalSize, output);
    case 4:
        return decodeFast(input, originalSize, output);
    default:
        return DecodeStatus::UnknownMethod;
    }
}

} // namespace packers
