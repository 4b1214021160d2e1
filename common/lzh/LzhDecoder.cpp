#include "LzhDecoder.h"

#include "Crc16.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace kopra::lzh {

namespace {

constexpr int kMaxCodeLength = 16;
constexpr int kLiteralCodes = 510; // 256 literals and match lengths 3 to 256
constexpr int kLengthCodes = 19;   // codes of the literal tree's code lengths
constexpr int kMinMatch = 3;

// Reads the packed stream most significant bit first. Past the end of the input it supplies
// zero bits and remembers that it did, so a member that needs them is reported as truncated.
class BitReader {
  public:
    explicit BitReader(const InputFn& input) : input_(input) {}

    uint32_t peek(int n) {
        while (count_ <= 24) {
            bits_ |= uint32_t(nextByte()) << (24 - count_);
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
    bool overrun() const { return padding_ * 8 > uint64_t(count_); }

  private:
    uint8_t nextByte() {
        if (pos_ == len_) {
            len_ = end_ ? 0 : input_(buffer_, sizeof buffer_);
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
    uint8_t buffer_[4096];
    size_t pos_ = 0, len_ = 0;
    bool end_ = false;
    uint64_t padding_ = 0; // zero bytes supplied past the end
    uint32_t bits_ = 0;    // the next bits, left-aligned
    int count_ = 0;        // how many of them are valid
};

// Canonical Huffman code (shorter codes first, equal lengths by symbol) as LZH writes it.
class Huffman {
  public:
    // Builds the code from one length per symbol (0 = unused). False when the lengths
    // over-subscribe the code space.
    bool build(const uint8_t* lengths, int n) {
        single_ = -1;
        int count[kMaxCodeLength + 1] = {};
        for (int i = 0; i < n; ++i)
            ++count[lengths[i]];
        count[0] = 0;
        uint32_t code = 0;
        int offset = 0;
        for (int len = 1; len <= kMaxCodeLength; ++len) {
            first_[len] = code;
            count_[len] = uint32_t(count[len]);
            offset_[len] = offset;
            offset += count[len];
            code += uint32_t(count[len]);
            if (code > (1u << len)) return false;
            code <<= 1;
        }
        sorted_.resize(size_t(offset));
        int next[kMaxCodeLength + 1];
        std::copy(offset_, offset_ + kMaxCodeLength + 1, next);
        for (int i = 0; i < n; ++i)
            if (lengths[i]) sorted_[size_t(next[lengths[i]]++)] = uint16_t(i);

        std::fill(std::begin(fast_), std::end(fast_), uint16_t(0));
        for (int len = 1; len <= kFastBits; ++len)
            for (uint32_t k = 0; k < count_[len]; ++k) {
                uint32_t c = first_[len] + k;
                uint16_t sym = sorted_[size_t(offset_[len]) + k];
                uint32_t from = c << (kFastBits - len), span = 1u << (kFastBits - len);
                for (uint32_t j = 0; j < span; ++j)
                    fast_[from + j] = uint16_t(sym | len << 11);
            }
        return true;
    }
    // A code of one symbol written without bits.
    void setSingle(int symbol) { single_ = symbol; }

    // The next symbol, or -1 for a bit pattern that is no code.
    int decode(BitReader& in) const {
        if (single_ >= 0) return single_;
        uint32_t bits = in.peek(kMaxCodeLength);
        uint16_t entry = fast_[bits >> (kMaxCodeLength - kFastBits)];
        if (entry) {
            in.skip(entry >> 11);
            return entry & 0x7FF;
        }
        for (int len = kFastBits + 1; len <= kMaxCodeLength; ++len) {
            uint32_t c = bits >> (kMaxCodeLength - len);
            if (c - first_[len] < count_[len]) {
                in.skip(len);
                return sorted_[size_t(offset_[len]) + (c - first_[len])];
            }
        }
        return -1;
    }

  private:
    static constexpr int kFastBits = 10;
    uint32_t first_[kMaxCodeLength + 1] = {};
    uint32_t count_[kMaxCodeLength + 1] = {};
    int offset_[kMaxCodeLength + 1] = {};
    std::vector<uint16_t> sorted_;
    uint16_t fast_[1 << kFastBits] = {};
    int single_ = -1;
};

class BlockDecoder {
  public:
    BlockDecoder(int dictionaryBits, const InputFn& input)
        : in_(input), positionCodes_(dictionaryBits + 1),
          positionBits_(dictionaryBits <= 13 ? 4 : 5) {
        // -lh4- shares the position code of -lh5-.
        if (dictionaryBits == 12) positionCodes_ = 14;
    }

    // crc: null when the caller checks another sum itself.
    DecodeStatus run(int dictionaryBits, uint64_t size, const OutputFn& output, uint16_t* crc) {
        const size_t windowSize = size_t(1) << dictionaryBits;
        const size_t mask = windowSize - 1;
        // Matches that reach before the start see blanks, as LZH decoders have always had.
        std::vector<uint8_t> window(windowSize, 0x20);
        size_t pos = 0, flushed = 0;
        uint64_t remaining = size;
        auto flush = [&](size_t upTo) {
            size_t n = upTo - flushed;
            if (crc) *crc = crc16(window.data() + flushed, n, *crc);
            bool go = output(window.data() + flushed, n);
            flushed = upTo == windowSize ? 0 : upTo;
            return go;
        };
        uint32_t blockLeft = 0;
        while (remaining > 0) {
            if (blockLeft == 0) {
                blockLeft = in_.get(16);
                if (blockLeft == 0)
                    return in_.overrun() ? DecodeStatus::Truncated : DecodeStatus::Corrupt;
                DecodeStatus s = readTables();
                if (s != DecodeStatus::Ok) return in_.overrun() ? DecodeStatus::Truncated : s;
            }
            --blockLeft;
            int c = literal_.decode(in_);
            if (c < 0) return in_.overrun() ? DecodeStatus::Truncated : DecodeStatus::Corrupt;
            if (c < 256) {
                window[pos++] = uint8_t(c);
                --remaining;
                if (pos == windowSize) {
                    if (!flush(windowSize)) return DecodeStatus::Stopped;
                    pos = 0;
                }
            } else {
                int p = position_.decode(in_);
                if (p < 0) return in_.overrun() ? DecodeStatus::Truncated : DecodeStatus::Corrupt;
                uint32_t distance = p == 0 ? 1 : (1u << (p - 1)) + in_.get(p - 1) + 1;
                uint64_t length = std::min<uint64_t>(uint64_t(c - 256 + kMinMatch), remaining);
                size_t from = (pos - distance) & mask;
                remaining -= length;
                while (length--) {
                    window[pos++] = window[from];
                    from = (from + 1) & mask;
                    if (pos == windowSize) {
                        if (!flush(windowSize)) return DecodeStatus::Stopped;
                        pos = 0;
                    }
                }
            }
            if (in_.overrun()) return DecodeStatus::Truncated;
        }
        if (pos != flushed && !flush(pos)) return DecodeStatus::Stopped;
        return DecodeStatus::Ok;
    }

  private:
    // Code lengths of the small trees: 3 bits, 7 and above continued in unary; for the
    // length tree a 2-bit run of zeros follows the third length.
    DecodeStatus readSmallLengths(int symbols, int countBits, int special, Huffman& tree) {
        int n = int(in_.get(countBits));
        if (n == 0) {
            int c = int(in_.get(countBits));
            if (c >= symbols) return DecodeStatus::Corrupt;
            tree.setSingle(c);
            return DecodeStatus::Ok;
        }
        if (n > symbols) return DecodeStatus::Corrupt;
        uint8_t lengths[32] = {};
        int i = 0;
        while (i < n) {
            int c = int(in_.peek(3));
            if (c != 7) {
                in_.skip(3);
            } else {
                in_.skip(3);
                while (in_.get(1)) {
                    if (++c > kMaxCodeLength) return DecodeStatus::Corrupt;
                }
            }
            lengths[i++] = uint8_t(c);
            if (i == special) {
                int zeros = int(in_.get(2));
                while (zeros-- > 0 && i < n)
                    lengths[i++] = 0;
            }
        }
        if (!tree.build(lengths, symbols)) return DecodeStatus::Corrupt;
        return DecodeStatus::Ok;
    }

    DecodeStatus readLiteralLengths() {
        int n = int(in_.get(9));
        if (n == 0) {
            int c = int(in_.get(9));
            if (c >= kLiteralCodes) return DecodeStatus::Corrupt;
            literal_.setSingle(c);
            return DecodeStatus::Ok;
        }
        if (n > kLiteralCodes) return DecodeStatus::Corrupt;
        uint8_t lengths[kLiteralCodes] = {};
        int i = 0;
        while (i < n) {
            int c = lengthTree_.decode(in_);
            if (c < 0) return DecodeStatus::Corrupt;
            if (c <= 2) {
                int zeros = c == 0 ? 1 : c == 1 ? int(in_.get(4)) + 3 : int(in_.get(9)) + 20;
                if (zeros > n - i) return DecodeStatus::Corrupt;
                i += zeros; // already zero
            } else {
                lengths[i++] = uint8_t(c - 2);
            }
            if (in_.overrun()) return DecodeStatus::Truncated;
        }
        if (!literal_.build(lengths, kLiteralCodes)) return DecodeStatus::Corrupt;
        return DecodeStatus::Ok;
    }

    DecodeStatus readTables() {
        DecodeStatus s = readSmallLengths(kLengthCodes, 5, 3, lengthTree_);
        if (s == DecodeStatus::Ok) s = readLiteralLengths();
        if (s == DecodeStatus::Ok)
            s = readSmallLengths(positionCodes_, positionBits_, -1, position_);
        return s;
    }

    BitReader in_;
    int positionCodes_;
    int positionBits_;
    Huffman lengthTree_, literal_, position_;
};

} // namespace

int dictionaryBits(std::string_view method) {
    if (method == "-lh0-") return 0;
    if (method == "-lh4-") return 12;
    if (method == "-lh5-") return 13;
    if (method == "-lh6-") return 15;
    if (method == "-lh7-") return 16;
    return -1;
}

DecodeStatus decode(std::string_view method, const InputFn& input, uint64_t originalSize,
                    const OutputFn& output, uint16_t* crcOut) {
    uint16_t crc = 0;
    if (crcOut) *crcOut = 0;
    int bits = dictionaryBits(method);
    if (bits < 0) return DecodeStatus::UnknownMethod;
    DecodeStatus status = DecodeStatus::Ok;
    if (bits == 0) {
        uint8_t buffer[16384];
        uint64_t remaining = originalSize;
        while (remaining > 0) {
            size_t got = input(buffer, size_t(std::min<uint64_t>(remaining, sizeof buffer)));
            if (got == 0) {
                status = DecodeStatus::Truncated;
                break;
            }
            if (crcOut) crc = crc16(buffer, got, crc);
            remaining -= got;
            if (!output(buffer, got)) {
                status = DecodeStatus::Stopped;
                break;
            }
        }
    } else {
        // The tables are a few kilobytes: keep them off the stack of small threads.
        auto decoder = std::make_unique<BlockDecoder>(bits, input);
        status = decoder->run(bits, originalSize, output, crcOut ? &crc : nullptr);
    }
    if (crcOut) *crcOut = crc;
    return status;
}

} // namespace kopra::lzh
