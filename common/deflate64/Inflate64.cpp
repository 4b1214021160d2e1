/*
 * Decodes a Deflate64 stream block by block into a 64 KiB ring window, which is handed to the
 * output function each time it fills and once more at the end. BitReader takes bits least
 * significant first from a PackedInput. Huffman turns code lengths into a 32768-entry lookup
 * table. Inflater reads each block header, builds the fixed or transmitted tables, and copies
 * literals and matches into the window. Every count is checked against the limit before its bytes
 * are written, and truncation is judged from the zero padding the input hands out past its end.
 */
#include "Inflate64.h"

#include "PackedInput.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace common::deflate64 {

namespace {

constexpr int kMaxBits = 15;
constexpr int kLiteralCodes = 288;
constexpr int kDistanceCodes = 32;

// Least significant bit first. Past the end of the input it supplies zero bits and remembers
// that it did, so a stream that needs them is reported as truncated.
class BitReader {
  public:
    explicit BitReader(const InputFn& input) : input_(input) {}

    // Refills a byte at a time until n bits are held; with fewer than n bits before, at most n + 7
    // are held afterwards, 23 for the largest n of 16.
    uint32_t peek(int n) {
        while (count_ < n) {
            bits_ |= uint64_t(input_.next()) << count_;
            count_ += 8;
        }
        return uint32_t(bits_ & ((uint64_t(1) << n) - 1));
    }
    void skip(int n) {
        bits_ >>= n;
        count_ -= n;
    }
    // Codes with no extra bits call get(0), which reads nothing.
    uint32_t get(int n) {
        if (n == 0) return 0;
        uint32_t v = peek(n);
        skip(n);
        return v;
    }
    // Bits arrive in whole bytes, so count_ % 8 is what is left of the current byte; whole
    // buffered bytes stay.
    void alignToByte() { skip(count_ % 8); }
    // Padding bytes still in the buffer are harmless; with one padding byte and 8 bits buffered
    // there is no overrun, but after skipping one bit 8 > 7 reports it.
    bool overrun() const { return input_.padding() * 8 > uint64_t(count_); }

  private:
    common::PackedInput input_;
    uint64_t bits_ = 0;
    int count_ = 0;
};

// Canonical Huffman code looked up by the next 15 bits at once (codes are stored bit-reversed).
class Huffman {
  public:
    // False when the lengths over-subscribe the code space. An incomplete code is allowed
    // (deflate writes one for a single distance); its unused patterns decode as errors.
    bool build(const uint8_t* lengths, int n) {
        // count[0] is cleared so that unused symbols take no code space.
        int count[kMaxBits + 1] = {};
        for (int i = 0; i < n; ++i)
            ++count[lengths[i]];
        count[0] = 0;
        uint32_t next[kMaxBits + 2] = {};
        uint32_t code = 0;
        for (int len = 1; len <= kMaxBits; ++len) {
            // Each length's first code is (previous first code + previous count) << 1: lengths
            // {2,1,3,3} give first codes 0, 2 and 6 for lengths 1 to 3, so the codes are 0, 10,
            // 110 and 111.
            code = (code + uint32_t(count[len - 1])) << 1;
            if (len == 1) code = 0;
            next[len] = code;
            if (code + uint32_t(count[len]) > (1u << len)) return false;
        }
        std::fill(table_.begin(), table_.end(), uint16_t(0));
        for (int sym = 0; sym < n; ++sym) {
            int len = lengths[sym];
            if (!len) continue;
            // Codes are read least significant bit first, so the reversed code forms the low bits
            // of the 15-bit index; every index that shares those low len bits, stepping by 1 <<
            // len, gets the entry.
            uint32_t c = next[len]++, reversed = 0;
            for (int i = 0; i < len; ++i)
                reversed |= ((c >> i) & 1u) << (len - 1 - i);
            for (uint32_t k = reversed; k < table_.size(); k += 1u << len)
                table_[k] = uint16_t(sym | len << 9);
        }
        return true;
    }
    // The next symbol, or -1 for a bit pattern that is no code.
    int decode(BitReader& in) const {
        // Peeks 15 bits even for shorter codes but skips only the code's own length, so padding
        // peeked here counts as overrun only if it is consumed.
        uint16_t entry = table_[in.peek(kMaxBits)];
        if (!entry) return -1;
        in.skip(entry >> 9);
        return entry & 0x1FF;
    }

  private:
    std::vector<uint16_t> table_ = std::vector<uint16_t>(size_t(1) << kMaxBits);
};

// Index 28 is length code 285: base 3 with 16 extra bits reaches lengths from 3 to 65538.
constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                      15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                      67, 83, 99, 115, 131, 163, 195, 227, 3};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 16};
// Codes 30 and 31 reach 49153 + 16383 = 65536, the whole window.
constexpr uint32_t kDistanceBase[32] = {1,    2,    3,    4,     5,     7,     9,     13,
                                        17,   25,   33,   49,    65,    97,    129,   193,
                                        257,  385,  513,  769,   1025,  1537,  2049,  3073,
                                        4097, 6145, 8193, 12289, 16385, 24577, 32769, 49153};
constexpr uint8_t kDistanceExtra[32] = {0, 0, 0, 0, 1, 1, 2,  2,  3,  3,  4,  4,  5,  5,  6,  6,
                                        7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14};

class Inflater {
  public:
    Inflater(const InputFn& input, uint64_t limit, const OutputFn& output)
        : in_(input), limit_(limit), output_(output), window_(kWindow) {}

    InflateStatus run() {
        bool last = false;
        while (!last) {
            // Each block starts with its last-block bit and a 2-bit type; type 3 is corrupt.
            last = in_.get(1) != 0;
            uint32_t type = in_.get(2);
            InflateStatus s = type == 0   ? stored()
                              : type == 1 ? fixedTables()
                              : type == 2 ? dynamicTables()
                                          : InflateStatus::Corrupt;
            // Stored blocks copy their bytes inside stored(); only Huffman blocks go on to decode
            // codes.
            if (s == InflateStatus::Ok && type != 0) s = codes();
            // Overrun is checked before the status, so a Corrupt result caused by padding bits is
            // reported as Truncated.
            if (in_.overrun()) return InflateStatus::Truncated;
            if (s != InflateStatus::Ok) return s;
        }
        return flush() ? InflateStatus::Ok : InflateStatus::Stopped;
    }

  private:
    static constexpr size_t kWindow = size_t(1) << 16;

    // The window goes to the output only when it fills, because the next byte overwrites its
    // start; output therefore arrives in whole 64 KiB windows, the last one partial.
    bool put(uint8_t byte) {
        window_[pos_++] = byte;
        if (pos_ == kWindow) {
            if (!flush()) return false;
            pos_ = 0;
            flushed_ = 0;
        }
        return true;
    }
    bool flush() {
        size_t n = pos_ - flushed_;
        // With nothing pending the output is not called, so an empty stream never calls it.
        bool go = n == 0 || output_(window_.data() + flushed_, n);
        flushed_ = pos_;
        return go;
    }

    InflateStatus stored() {
        in_.alignToByte();
        // After the byte boundary come the length and its ones' complement.
        uint32_t len = in_.get(16), nlen = in_.get(16);
        if (in_.overrun()) return InflateStatus::Truncated;
        if ((len ^ 0xFFFF) != nlen) return InflateStatus::Corrupt;
        // produced_ never exceeds limit_, so the subtraction cannot wrap, and the whole block is
        // refused before any of its bytes is written.
        if (len > limit_ - produced_) return InflateStatus::TooLong;
        produced_ += len;
        while (len--) {
            uint8_t b = uint8_t(in_.get(8));
            if (in_.overrun()) return InflateStatus::Truncated;
            if (!put(b)) return InflateStatus::Stopped;
        }
        return InflateStatus::Ok;
    }

    InflateStatus fixedTables() {
        uint8_t lengths[kLiteralCodes + kDistanceCodes];
        // The fixed deflate lengths form complete codes, so build cannot fail here; all 32
        // distance codes get 5 bits, including 30 and 31.
        std::fill(lengths, lengths + 144, uint8_t(8));
        std::fill(lengths + 144, lengths + 256, uint8_t(9));
        std::fill(lengths + 256, lengths + 280, uint8_t(7));
        std::fill(lengths + 280, lengths + 288, uint8_t(8));
        std::fill(lengths + 288, lengths + 320, uint8_t(5));
        literal_.build(lengths, kLiteralCodes);
        distance_.build(lengths + kLiteralCodes, kDistanceCodes);
        return InflateStatus::Ok;
    }

    InflateStatus dynamicTables() {
        // Up to 288 literal lengths, 32 distance lengths and 19 code-length lengths.
        int nLiteral = int(in_.get(5)) + 257, nDistance = int(in_.get(5)) + 1;
        int nCodeLength = int(in_.get(4)) + 4;
        // All 32 distance codes are used by Deflate64; 286 and 287 never are.
        if (nLiteral > 286) return InflateStatus::Corrupt;
        // Code-length lengths come in this fixed order; those not sent stay 0.
        static constexpr uint8_t kOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                               11, 4,  12, 3, 13, 2, 14, 1, 15};
        uint8_t codeLengths[19] = {};
        for (int i = 0; i < nCodeLength; ++i)
            codeLengths[kOrder[i]] = uint8_t(in_.get(3));
        Huffman lengthCode;
        if (!lengthCode.build(codeLengths, 19)) return InflateStatus::Corrupt;
        uint8_t lengths[kLiteralCodes + kDistanceCodes] = {};
        // Literal and distance lengths are read as one run, so a repeat may cross from one table
        // into the other.
        int n = nLiteral + nDistance, i = 0;
        while (i < n) {
            int sym = lengthCode.decode(in_);
            if (sym < 0) return in_.overrun() ? InflateStatus::Truncated : InflateStatus::Corrupt;
            if (sym < 16) {
                lengths[i++] = uint8_t(sym);
                continue;
            }
            uint8_t value = 0;
            int repeat;
            if (sym == 16) {
                // Code 16 repeats the previous length, so it cannot come first.
                if (i == 0) return InflateStatus::Corrupt;
                value = lengths[i - 1];
                repeat = 3 + int(in_.get(2));
            } else if (sym == 17) {
                repeat = 3 + int(in_.get(3));
            } else {
                repeat = 11 + int(in_.get(7));
            }
            // A repeat past the announced count is refused rather than written past n.
            if (repeat > n - i) return InflateStatus::Corrupt;
            while (repeat--)
                lengths[i++] = value;
            if (in_.overrun()) return InflateStatus::Truncated;
        }
        if (lengths[256] == 0) return InflateStatus::Corrupt; // no end of block
        // Literal and distance lengths are one sequence; split them.
        uint8_t distances[kDistanceCodes] = {};
        std::copy(lengths + nLiteral, lengths + n, distances);
        // Clears the slots after nLiteral, which would otherwise give distance lengths to literal
        // symbols.
        std::fill(lengths + nLiteral, lengths + kLiteralCodes, uint8_t(0));
        if (!literal_.build(lengths, kLiteralCodes) || !distance_.build(distances, kDistanceCodes))
            return InflateStatus::Corrupt;
        return InflateStatus::Ok;
    }

    InflateStatus codes() {
        for (;;) {
            int sym = literal_.decode(in_);
            if (sym < 0 || in_.overrun())
                return in_.overrun() ? InflateStatus::Truncated : InflateStatus::Corrupt;
            if (sym < 256) {
                // A literal is counted against the limit before it is written.
                if (produced_ == limit_) return InflateStatus::TooLong;
                ++produced_;
                if (!put(uint8_t(sym))) return InflateStatus::Stopped;
                continue;
            }
            if (sym == 256) return InflateStatus::Ok;
            sym -= 257;
            // Symbols 286 and 287 have lengths only in the fixed table and are no length code.
            if (sym >= 29) return InflateStatus::Corrupt;
            uint32_t length = kLengthBase[sym] + in_.get(kLengthExtra[sym]);
            int d = distance_.decode(in_);
            if (d < 0) return in_.overrun() ? InflateStatus::Truncated : InflateStatus::Corrupt;
            uint32_t distance = kDistanceBase[d] + in_.get(kDistanceExtra[d]);
            if (in_.overrun()) return InflateStatus::Truncated;
            // produced_ does not yet include this match: after 10 bytes, distance 10 reaches the
            // first byte and 11 is corrupt.
            if (distance > produced_) return InflateStatus::Corrupt; // before the start
            if (length > limit_ - produced_) return InflateStatus::TooLong;
            produced_ += length;
            // With pos_ 5 and distance 10, from is 65531; copying byte by byte lets an overlapping
            // match, shorter in distance than in length, repeat bytes it has just written.
            size_t from = (pos_ + kWindow - distance) & (kWindow - 1);
            while (length--) {
                uint8_t b = window_[from];
                from = (from + 1) & (kWindow - 1);
                if (!put(b)) return InflateStatus::Stopped;
            }
        }
    }

    BitReader in_;
    uint64_t limit_;
    const OutputFn& output_;
    std::vector<uint8_t> window_;
    size_t pos_ = 0, flushed_ = 0;
    uint64_t produced_ = 0;
    Huffman literal_, distance_;
};

} // namespace

InflateStatus inflate64(const InputFn& input, uint64_t limit, const OutputFn& output) {
    // The Inflater, with the 4 KiB input buffer inside its BitReader, is allocated on the heap
    // rather than the stack.
    auto inflater = std::make_unique<Inflater>(input, limit, output);
    return inflater->run();
}

} // namespace common::deflate64
