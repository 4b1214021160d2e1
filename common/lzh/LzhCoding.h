#pragma once
// Pieces the LZH method decoders share: the bit reader, canonical Huffman codes and the
// sliding window that hands out decoded bytes. Internal to the decoders.
#include "LzhDecoder.h"
#include "PackedInput.h"

#include <cstdint>
#include <vector>

namespace common::lzh::detail {

constexpr int kMaxCodeLength = 16;

// Reads the packed stream most significant bit first. Past the end of the input it supplies
// zero bits and remembers that it did, so a member that needs them is reported as truncated.
class BitReader {
  public:
    explicit BitReader(const InputFn& input) : input_(input) {}

    uint32_t peek(int n) {
        while (count_ <= 24) {
            bits_ |= uint32_t(input_.next()) << (24 - count_);
            count_ += 8;
        }
        return bits_ >> (32 - n);
    }
    void skip(int n) {
        peek(n);
        bits_ <<= n;
        count_ -= n;
    }
    uint32_t get(int n) {
        if (n == 0) return 0;
        uint32_t v = peek(n);
        skip(n);
        return v;
    }
    // Whether any bit handed out so far came from beyond the end of the input.
    bool overrun() const { return input_.padding() * 8 > uint64_t(count_); }

  private:
    common::PackedInput input_;
    uint32_t bits_ = 0; // the next bits, left-aligned
    int count_ = 0;     // how many of them are valid
};

// Canonical Huffman code (shorter codes first, equal lengths by symbol) as LZH writes it.
class Huffman {
  public:
    // Builds the code from one length per symbol (0 = unused). False when the lengths
    // over-subscribe the code space.
    bool build(const uint8_t* lengths, int n);
    // A code of one symbol written without bits.
    void setSingle(int symbol) { single_ = symbol; }
    // The next symbol, or -1 for a bit pattern that is no code.
    int decode(BitReader& in) const;

  private:
    static constexpr int kFastBits = 10;
    uint32_t first_[kMaxCodeLength + 1] = {};
    uint32_t count_[kMaxCodeLength + 1] = {};
    int offset_[kMaxCodeLength + 1] = {};
    std::vector<uint16_t> sorted_;
    uint16_t fast_[1 << kFastBits] = {};
    int single_ = -1;
};

// The dictionary of one member: decoded bytes go in at the current position and out to the
// output function as the window fills, with their CRC-16 kept. It holds blanks before the
// first byte, as LZH decoders have always had it.
class Window {
  public:
    // keepCrc: false when the caller checks another sum itself.
    Window(int bits, uint64_t size, const OutputFn& output, bool keepCrc);

    // The window's bytes, for methods that start from other contents than blanks.
    std::vector<uint8_t>& bytes() { return bytes_; }
    size_t mask() const { return bytes_.size() - 1; }
    size_t position() const { return pos_; }
    uint64_t remaining() const { return remaining_; }

    // False when the output asked to stop.
    bool put(uint8_t byte) {
        bytes_[pos_++] = byte;
        --remaining_;
        return pos_ != bytes_.size() || wrap();
    }
    // Copies `length` bytes (cut to what is left of the member) starting at window offset
    // `from`, which may overlap what is being written.
    bool copy(size_t from, uint64_t length);
    bool copyBack(uint32_t distance, uint64_t length) {
        return copy((pos_ - distance) & mask(), length);
    }
    // Hands out what is left; answers false when the output asked to stop.
    bool finish();
    uint16_t crc() const { return crc_; }

  private:
    bool wrap();
    bool flush(size_t upTo);

    const OutputFn& output_;
    std::vector<uint8_t> bytes_;
    size_t pos_ = 0, flushed_ = 0;
    uint64_t remaining_;
    bool keepCrc_;
    uint16_t crc_ = 0;
};

// What a damaged member is: truncated once the bits ran out, else what the decoder saw.
inline DecodeStatus damage(const BitReader& in, DecodeStatus seen = DecodeStatus::Corrupt) {
    return in.overrun() ? DecodeStatus::Truncated : seen;
}

// The method families beside the -lh4- to -lh7- block method. Each decodes the member into
// the window until it is complete.
DecodeStatus decodeLh1(const InputFn& input, Window& window);
DecodeStatus decodeLh3(const InputFn& input, Window& window);
DecodeStatus decodeLarc(std::string_view method, const InputFn& input, Window& window);

} // namespace common::lzh::detail
