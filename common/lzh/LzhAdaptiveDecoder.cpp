// -lh1-: a 4 KiB window, literals and match lengths (up to 60) in an adaptive Huffman tree
// that is updated after every symbol, positions in a fixed code of their upper six bits
// followed by the lower six.
#include "LzhCoding.h"

#include <memory>

namespace common::lzh::detail {

namespace {

constexpr int kThreshold = 3;
constexpr int kCharCodes = 256 + 60 - kThreshold + 1;
constexpr int kTreeSize = kCharCodes * 2;
constexpr int kRoot = 0;
constexpr uint16_t kMaxFrequency = 0x8000;

// The tree keeps nodes in order of falling frequency. Nodes of equal frequency form a block
// whose leader (`edge`) is the first of them; a node's frequency rises by swapping it with
// its block's leader first, which keeps the order without searching.
class AdaptiveTree {
  public:
    AdaptiveTree() {
        const int codes = kCharCodes;
        for (int i = 0; i < kTreeSize; ++i)
            stock_[i] = int16_t(i);
        int i, j;
        for (i = 0, j = codes * 2 - 2; i < codes; ++i, --j) {
            freq_[j] = 1;
            child_[j] = int16_t(~i);
            leaf_[i] = int16_t(j);
            block_[j] = 1;
        }
        avail_ = 2;
        edge_[1] = int16_t(codes - 1);
        i = codes * 2 - 2;
        while (j >= 0) {
            uint16_t f = freq_[j] = uint16_t(freq_[i] + freq_[i - 1]);
            child_[j] = int16_t(i);
            parent_[i] = parent_[i - 1] = int16_t(j);
            if (f == freq_[j + 1])
                edge_[block_[j] = block_[j + 1]] = int16_t(j);
            else
                edge_[block_[j] = stock_[avail_++]] = int16_t(j);
            i -= 2;
            --j;
        }
    }

    int decode(BitReader& in) {
        int c = walk(in);
        updateChar(c);
        return c;
    }

  private:
    int walk(BitReader& in) const {
        int c = child_[kRoot];
        while (c > 0)
            c = child_[c - int(in.get(1))];
        return ~c;
    }

    void rebuild(int start, int end) {
        int i, j, k, l, b = 0;
        uint16_t f, g;
        for (i = j = start; i < end; ++i) {
            if ((k = child_[i]) < 0) {
                freq_[j] = uint16_t((freq_[i] + 1) / 2);
                child_[j] = int16_t(k);
                ++j;
            }
            if (edge_[b = block_[i]] == i) stock_[--avail_] = int16_t(b);
        }
        --j;
        i = end - 1;
        l = end - 2;
        while (i >= start) {
            while (i >= l) {
                freq_[i] = freq_[j];
                child_[i] = child_[j];
                --i, --j;
            }
            f = uint16_t(freq_[l] + freq_[l + 1]);
            for (k = start; f < freq_[k]; ++k) {
            }
            while (j >= k) {
                freq_[i] = freq_[j];
                child_[i] = child_[j];
                --i, --j;
            }
            freq_[i] = f;
            child_[i] = int16_t(l + 1);
            --i;
            l -= 2;
        }
        f = 0;
        for (i = start; i < end; ++i) {
            if ((j = child_[i]) < 0)
                leaf_[~j] = int16_t(i);
            else
                parent_[j] = parent_[j - 1] = int16_t(i);
            if ((g = freq_[i]) == f) {
                block_[i] = int16_t(b);
            } else {
                edge_[b = block_[i] = stock_[avail_++]] = int16_t(i);
                f = g;
            }
        }
    }

    int increment(int p) {
        int b = block_[p], q = edge_[b];
        bool adjust = false;
        if (q != p) { // swap with the block's leader
            int r = child_[p], s = child_[q];
            child_[p] = int16_t(s);
            child_[q] = int16_t(r);
            if (r >= 0)
                parent_[r] = parent_[r - 1] = int16_t(q);
            else
                leaf_[~r] = int16_t(q);
            if (s >= 0)
                parent_[s] = parent_[s - 1] = int16_t(p);
            else
                leaf_[~s] = int16_t(p);
            p = q;
            adjust = true;
        } else if (b == block_[p + 1]) {
            adjust = true;
        }
        if (adjust) {
            ++edge_[b];
            if (++freq_[p] == freq_[p - 1])
                block_[p] = block_[p - 1];
            else
                edge_[block_[p] = stock_[avail_++]] = int16_t(p);
        } else if (++freq_[p] == freq_[p - 1]) {
            stock_[--avail_] = int16_t(b); // the block is gone
            block_[p] = block_[p - 1];
        }
        return parent_[p];
    }

    void updateChar(int c) {
        if (freq_[kRoot] == kMaxFrequency) rebuild(0, kCharCodes * 2 - 1);
        ++freq_[kRoot];
        int q = leaf_[c];
        do
            q = increment(q);
        while (q != kRoot);
    }

    int16_t child_[kTreeSize] = {}, parent_[kTreeSize] = {}, block_[kTreeSize + 1] = {};
    int16_t edge_[kTreeSize] = {}, stock_[kTreeSize] = {}, leaf_[kCharCodes] = {};
    uint16_t freq_[kTreeSize + 1] = {};
    int avail_ = 0;
};

// The fixed position code of -lh1-: 3 bits for the lowest upper-six-bits value, then longer
// codes for higher ones, up to 8 bits.
void buildFixedPositions(Huffman& code) {
    static constexpr int kLengthChanges[] = {1, 4, 12, 24, 48};
    uint8_t lengths[64];
    int length = 3;
    for (int i = 0, step = 0; i < 64; ++i) {
        while (step < 5 && kLengthChanges[step] == i) {
            ++length;
            ++step;
        }
        lengths[i] = uint8_t(length);
    }
    code.build(lengths, 64);
}

} // namespace

DecodeStatus decodeLh1(const InputFn& input, Window& window) {
    BitReader in(input);
    auto tree = std::make_unique<AdaptiveTree>();
    Huffman positions;
    buildFixedPositions(positions);
    while (window.remaining() > 0) {
        int c = tree->decode(in);
        bool go;
        if (c < 256) {
            go = window.put(uint8_t(c));
        } else {
            int upper = positions.decode(in);
            uint32_t distance = (uint32_t(upper) << 6 | in.get(6)) + 1;
            go = window.copyBack(distance, uint64_t(c - 256 + kThreshold));
        }
        if (!go) return DecodeStatus::Stopped;
        if (in.overrun()) return DecodeStatus::Truncated;
    }
    return DecodeStatus::Ok;
}

} // namespace common::lzh::detail
