// -lh3-: an 8 KiB window with static Huffman codes sent per block. The literal and length
// code (286 symbols, the last taking eight more bits for long matches) has one presence bit
// and a four-bit length per symbol; the position code of the upper six bits is either sent
// (four bits per length) or the fixed code every block may choose.
#include "LzhCoding.h"

#include <memory>

namespace common::lzh::detail {

namespace {

constexpr int kCodes = 286;
constexpr int kPositions = 128; // 8 KiB in steps of 64
constexpr int kThreshold = 3;

class Lh3Decoder {
  public:
    explicit Lh3Decoder(const InputFn& input) : in_(input) {}

    DecodeStatus run(Window& window) {
        uint32_t blockLeft = 0;
        while (window.remaining() > 0) {
            if (blockLeft == 0) {
                blockLeft = in_.get(16);
                if (!readCharCode() || !readPositionCode()) return damage(in_);
                if (blockLeft == 0) blockLeft = 0x10000; // a 16-bit count that wrapped
            }
            --blockLeft;
            int c = char_.decode(in_);
            if (c < 0) return damage(in_);
            if (c == kCodes - 1) c += int(in_.get(8));
            bool go;
            if (c < 256) {
                go = window.put(uint8_t(c));
            } else {
                int upper = position_.decode(in_);
                if (upper < 0) return damage(in_);
                uint32_t distance = (uint32_t(upper) << 6 | in_.get(6)) + 1;
                go = window.copyBack(distance, uint64_t(c - 256 + kThreshold));
            }
            if (!go) return DecodeStatus::Stopped;
            if (in_.overrun()) return DecodeStatus::Truncated;
        }
        return DecodeStatus::Ok;
    }

  private:
    // Three one-bit codes in a row announce a code of a single symbol, sent in `bits` bits:
    // answers whether they did, and in *ok whether the symbol exists.
    bool single(const uint8_t* lengths, int i, int bits, int symbols, Huffman& code, bool* ok) {
        if (i != 3 || lengths[0] != 1 || lengths[1] != 1 || lengths[2] != 1) return false;
        int c = int(in_.get(bits));
        *ok = c < symbols;
        code.setSingle(c);
        return true;
    }

    bool readCharCode() {
        uint8_t lengths[kCodes] = {};
        bool ok = true;
        for (int i = 0; i < kCodes;) {
            lengths[i] = in_.get(1) ? uint8_t(in_.get(4) + 1) : 0;
            if (single(lengths, ++i, 9, kCodes, char_, &ok)) return ok;
        }
        return char_.build(lengths, kCodes);
    }

    bool readPositionCode() {
        uint8_t lengths[kPositions] = {};
        bool ok = true;
        if (!in_.get(1)) return fixedPositions();
        for (int i = 0; i < kPositions;) {
            lengths[i] = uint8_t(in_.get(4));
            if (single(lengths, ++i, 7, kPositions, position_, &ok)) return ok;
        }
        return position_.build(lengths, kPositions);
    }

    // The fixed code: 2 bits for the lowest value, lengthening up to 9 bits.
    bool fixedPositions() {
        static constexpr int kLengthChanges[] = {1, 1, 3, 6, 13, 31, 78};
        uint8_t lengths[kPositions];
        int length = 2;
        for (int i = 0, step = 0; i < kPositions; ++i) {
            while (step < 7 && kLengthChanges[step] == i) {
                ++length;
                ++step;
            }
            lengths[i] = uint8_t(length);
        }
        return position_.build(lengths, kPositions);
    }

    BitReader in_;
    Huffman char_, position_;
};

} // namespace

DecodeStatus decodeLh3(const InputFn& input, Window& window) {
    auto decoder = std::make_unique<Lh3Decoder>(input);
    return decoder->run(window);
}

} // namespace common::lzh::detail
