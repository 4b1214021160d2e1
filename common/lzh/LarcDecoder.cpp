// -lzs- and -lz5-: plain LZSS, each item a literal or a (window position, length) pair.
// -lzs- (2 KiB window) sends a flag bit per item, literals in 8 bits and pairs in 11 + 4 bits;
// -lz5- (4 KiB) sends a byte of eight flags (lowest first) before each eight items, literals
// as bytes and pairs in two bytes. Positions count in a ring that starts writing `kLookahead`
// bytes before its end; -lz5-'s ring starts out holding runs, ramps and zeros that matches
// may copy from.
#include "LzhCoding.h"

namespace common::lzh::detail {

namespace {

// Byte-aligned reading for -lz5-.
class ByteReader {
  public:
    explicit ByteReader(const InputFn& input) : input_(input) {}
    // The next byte, or -1 past the end of the input.
    int get() {
        if (pos_ == len_) {
            len_ = input_(buffer_, sizeof buffer_);
            pos_ = 0;
            if (len_ == 0) return -1;
        }
        return buffer_[pos_++];
    }

  private:
    const InputFn& input_;
    uint8_t buffer_[4096];
    size_t pos_ = 0, len_ = 0;
};

void presetLz5(Window& window, size_t lookahead) {
    std::vector<uint8_t>& w = window.bytes();
    size_t mask = window.mask(), k = lookahead;
    auto put = [&](uint8_t b) { w[k++ & mask] = b; };
    for (int i = 0; i < 256; ++i)
        for (int n = 0; n < 13; ++n)
            put(uint8_t(i));
    for (int i = 0; i < 256; ++i)
        put(uint8_t(i));
    for (int i = 255; i >= 0; --i)
        put(uint8_t(i));
    for (int n = 0; n < 128; ++n)
        put(0);
    // Then blanks, and zeros in the bytes in front of the first one written.
    for (size_t i = 0; i < lookahead; ++i)
        w[i & mask] = 0;
}

} // namespace

DecodeStatus decodeLarc(std::string_view method, const InputFn& input, Window& window) {
    // The window counts from the first decoded byte; a stored position p names window offset
    // p + lookahead.
    if (method == "-lzs-") {
        constexpr size_t kLookahead = 17;
        BitReader in(input);
        while (window.remaining() > 0) {
            bool go;
            if (in.get(1)) {
                go = window.put(uint8_t(in.get(8)));
            } else {
                size_t position = in.get(11);
                uint64_t length = in.get(4) + 2;
                go = window.copy((position + kLookahead) & window.mask(), length);
            }
            if (!go) return DecodeStatus::Stopped;
            if (in.overrun()) return DecodeStatus::Truncated;
        }
        return DecodeStatus::Ok;
    }
    constexpr size_t kLookahead = 18;
    presetLz5(window, kLookahead);
    ByteReader in(input);
    int flags = 0, flagsLeft = 0;
    while (window.remaining() > 0) {
        if (flagsLeft == 0) {
            if ((flags = in.get()) < 0) return DecodeStatus::Truncated;
            flagsLeft = 8;
        }
        --flagsLeft;
        int first = in.get();
        if (first < 0) return DecodeStatus::Truncated;
        bool go;
        if (flags & 1) {
            go = window.put(uint8_t(first));
        } else {
            int second = in.get();
            if (second < 0) return DecodeStatus::Truncated;
            size_t position = size_t(first) | size_t(second & 0xF0) << 4;
            uint64_t length = uint64_t(second & 0x0F) + 3;
            go = window.copy((position + kLookahead) & window.mask(), length);
        }
        flags >>= 1;
        if (!go) return DecodeStatus::Stopped;
    }
    return DecodeStatus::Ok;
}

} // namespace common::lzh::detail
