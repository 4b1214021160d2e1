/*
 * Builds canonical Huffman decoding tables and moves decoded bytes through the window. build
 * records, per code length, the first code, the number of codes and where their symbols start in a
 * list sorted by length, then fills a 1024-entry table for codes of up to 10 bits. decode tries
 * that table and walks lengths 11 to 16 on a miss. Window bytes go out through flush when put
 * fills the window and at finish.
 */
#include "LzhCoding.h"

#include "Crc16.h"

#include <algorithm>

namespace common::lzh::detail {

bool Huffman::build(const uint8_t* lengths, int n) {
    // Clears a single symbol left by an earlier table, so a rebuilt code reads bits again.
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
        // Lengths {1,1,1} push code to 3 at length 1, above 2, so build fails; a set that leaves
        // codes unused still passes.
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

int Huffman::decode(BitReader& in) const {
    if (single_ >= 0) return single_;
    uint32_t bits = in.peek(kMaxCodeLength);
    uint16_t entry = fast_[bits >> (kMaxCodeLength - kFastBits)];
    if (entry) {
        in.skip(entry >> 11);
        return entry & 0x7FF;
    }
    for (int len = kFastBits + 1; len <= kMaxCodeLength; ++len) {
        uint32_t c = bits >> (kMaxCodeLength - len);
        // Unsigned wrap makes a c below first_[len] fail this test as well.
        if (c - first_[len] < count_[len]) {
            in.skip(len);
            return sorted_[size_t(offset_[len]) + (c - first_[len])];
        }
    }
    return -1;
}

Window::Window(int bits, uint64_t size, const OutputFn& output, bool keepCrc)
    : output_(output), bytes_(size_t(1) << bits, 0x20), remaining_(size), keepCrc_(keepCrc) {}

bool Window::copy(size_t from, uint64_t length) {
    length = std::min(length, remaining_);
    // Byte by byte, so a distance shorter than the length repeats the bytes just written.
    while (length--) {
        uint8_t b = bytes_[from];
        from = (from + 1) & mask();
        if (!put(b)) return false;
    }
    return true;
}

bool Window::flush(size_t upTo) {
    size_t n = upTo - flushed_;
    if (keepCrc_) crc_ = crc16(bytes_.data() + flushed_, n, crc_);
    bool go = n == 0 || output_(bytes_.data() + flushed_, n);
    flushed_ = upTo;
    return go;
}

bool Window::wrap() {
    bool go = flush(pos_);
    pos_ = flushed_ = 0;
    return go;
}

bool Window::finish() {
    return flush(pos_);
}

} // namespace common::lzh::detail
