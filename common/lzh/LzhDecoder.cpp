/*
 * Decodes one LZH member. The method name picks a dictionary size; stored members are copied
 * straight through with their CRC-16, and the others are decoded into a Window by a method
 * decoder. BlockDecoder handles -lh4- to -lh7-: each block starts with a 16-bit count of codes and
 * three tables (the tree of code lengths, the literal/length tree and the position tree), read by
 * readTables in that order. run then decodes that many codes before reading the next block header.
 */
#include "LzhDecoder.h"

#include "Crc16.h"
#include "LzhCoding.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace common::lzh {

namespace {

using namespace detail;

constexpr int kLiteralCodes = 510; // 256 literals and match lengths 3 to 256
constexpr int kLengthCodes = 19;   // codes of the literal tree's code lengths
constexpr int kMinMatch = 3;

class BlockDecoder {
  public:
    // -lh5- (13 bits) gets 14 position codes, -lh6- 16 and -lh7- 17; a 4-bit count holds at most
    // 15, so the larger trees use 5 bits.
    BlockDecoder(int dictionaryBits, const InputFn& input)
        : in_(input), positionCodes_(dictionaryBits + 1),
          positionBits_(dictionaryBits <= 13 ? 4 : 5) {
        // -lh4- shares the position code of -lh5-.
        if (dictionaryBits == 12) positionCodes_ = 14;
    }

    DecodeStatus run(Window& window) {
        // A block's code count carries across loop turns and is only reread once it reaches zero.
        uint32_t blockLeft = 0;
        while (window.remaining() > 0) {
            if (blockLeft == 0) {
                blockLeft = in_.get(16);
                // A zero count while bytes are still owed is corrupt, or truncated when the reader
                // ran past the input.
                if (blockLeft == 0) return damage(in_);
                DecodeStatus s = readTables();
                if (s != DecodeStatus::Ok) return damage(in_, s);
            }
            --blockLeft;
            int c = literal_.decode(in_);
            if (c < 0) return damage(in_);
            bool go;
            if (c < 256) {
                go = window.put(uint8_t(c));
            } else {
                int p = position_.decode(in_);
                if (p < 0) return damage(in_);
                // Position code p gives distances from 2^(p-1)+1 to 2^p: p=3 with extra bits 10 is
                // 4+2+1=7, and p=1 reads no extra bit and gives 2.
                uint32_t distance = p == 0 ? 1 : (1u << (p - 1)) + in_.get(p - 1) + 1;
                // Symbols 256 to 509 are lengths 3 to 256; copyBack cuts the copy at what is left
                // of the member.
                go = window.copyBack(distance, uint64_t(c - 256 + kMinMatch));
            }
            if (!go) return DecodeStatus::Stopped;
            // Checked after every code, so decoding ends as soon as padding bits were used instead
            // of filling the member from zeros.
            if (in_.overrun()) return DecodeStatus::Truncated;
        }
        return DecodeStatus::Ok;
    }

  private:
    // Code lengths of the small trees: 3 bits, 7 and above continued in unary; for the
    // length tree a 2-bit run of zeros follows the third length.
    DecodeStatus readSmallLengths(int symbols, int countBits, int special, Huffman& tree) {
        int n = int(in_.get(countBits));
        // A count of zero means one symbol and no code bits; the next field names that symbol.
        if (n == 0) {
            int c = int(in_.get(countBits));
            if (c >= symbols) return DecodeStatus::Corrupt;
            tree.setSingle(c);
            return DecodeStatus::Ok;
        }
        if (n > symbols) return DecodeStatus::Corrupt;
        // Large enough for the 19-symbol length tree and the 17-symbol position tree.
        uint8_t lengths[32] = {};
        int i = 0;
        while (i < n) {
            int c = int(in_.peek(3));
            if (c != 7) {
                in_.skip(3);
            } else {
                in_.skip(3);
                // Each 1 bit adds one to 7 and a 0 ends the run, so 111 110 reads as 9.
                while (in_.get(1)) {
                    if (++c > kMaxCodeLength) return DecodeStatus::Corrupt;
                }
            }
            lengths[i++] = uint8_t(c);
            // Only the length tree passes special = 3; the position tree passes -1, which i never
            // equals.
            if (i == special) {
                int zeros = int(in_.get(2));
                while (zeros-- > 0 && i < n)
                    lengths[i++] = 0;
            }
        }
        // Built over all symbols, so those at or past n keep length 0.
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
                // Code 0 is one zero length, code 1 is 3 to 18 zeros from 4 extra bits, code 2 is
                // 20 to 531 zeros from 9 extra bits; codes 3 to 18 are lengths 1 to 16.
                int zeros = c == 0 ? 1 : c == 1 ? int(in_.get(4)) + 3 : int(in_.get(9)) + 20;
                if (zeros > n - i) return DecodeStatus::Corrupt;
                // lengths starts zeroed, so skipping the run leaves those symbols unused.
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
        // The literal lengths are coded with the length tree, so it must be read first.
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
    static constexpr struct {
        std::string_view method;
        int bits;
    } kMethods[] = {
        {"-lh0-", 0},  {"-lz4-", 0},  {"-lh1-", 12}, {"-lh3-", 13}, {"-lh4-", 12},
        {"-lh5-", 13}, {"-lh6-", 15}, {"-lh7-", 16}, {"-lzs-", 11}, {"-lz5-", 12},
    };
    for (const auto& m : kMethods)
        if (m.method == method) return m.bits;
    return -1;
}

DecodeStatus decode(std::string_view method, const InputFn& input, uint64_t originalSize,
                    const OutputFn& output, uint16_t* crcOut) {
    uint16_t crc = 0;
    // Cleared first, so an unknown method also reports 0.
    if (crcOut) *crcOut = 0;
    int bits = dictionaryBits(method);
    if (bits < 0) return DecodeStatus::UnknownMethod;
    DecodeStatus status = DecodeStatus::Ok;
    if (bits == 0) {
        uint8_t buffer[16384];
        uint64_t remaining = originalSize;
        while (remaining > 0) {
            // Never asks for more than is left of the member, so no input beyond originalSize is
            // read.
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
        // The CRC is kept only when the caller asked for one.
        Window window(bits, originalSize, output, crcOut != nullptr);
        if (method == "-lh1-") {
            status = decodeLh1(input, window);
        } else if (method == "-lh3-") {
            status = decodeLh3(input, window);
        } else if (method == "-lzs-" || method == "-lz5-") {
            status = decodeLarc(method, input, window);
        } else {
            // The tables are a few kilobytes: keep them off the stack of small threads.
            auto decoder = std::make_unique<BlockDecoder>(bits, input);
            status = decoder->run(window);
        }
        // finish runs only after a complete member; otherwise bytes still in the window are not
        // handed out.
        if (status == DecodeStatus::Ok && !window.finish()) status = DecodeStatus::Stopped;
        // Covers only the bytes already handed to the output.
        crc = window.crc();
    }
    if (crcOut) *crcOut = crc;
    return status;
}

} // namespace common::lzh
