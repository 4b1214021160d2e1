/*
 * Compresses a member into the block format the decoder reads, using an 8192-byte dictionary, with
 * either the 14-code -lh5- position tree or the 17-code one. run pulls input into a sliding buffer
 * through fill, finds matches along hash chains with one step of lazy matching, and collects
 * literals and (length, distance) pairs into a block. sendBlock then derives code lengths with
 * makeLengths and canonical codes with makeCodes, writes the three tables and the codes through
 * BitWriter, and clears the block state. The input's size and CRC-16 and the packed size come back
 * in the result.
 */
#include "LzhEncoder.h"

#include "Crc16.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <queue>
#include <vector>

namespace common::lzh {

namespace {

constexpr int kDictionaryBits = 13;
constexpr int kWindow = 1 << kDictionaryBits;
constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 256;
constexpr int kLiteralCodes = 510;
constexpr int kLengthCodes = 19;
constexpr int kMaxPositionCodes = 17; // -lh7-'s tree; -lh5- uses the first 14
constexpr int kMaxCodeLength = 16;
constexpr int kBlockCodes = 32768; // codes per block; the block header counts them in 16 bits
constexpr int kHashBits = 15;
constexpr int kMaxChain = 128;
constexpr int kLazyLimit = 64; // a match this long is taken without looking one byte on
constexpr int kLookahead = kMaxMatch + 2;
// When the full buffer slides down one window, at least a window of history stays behind pos_
// along with the lookahead.
constexpr int kBufferSize = 2 * kWindow + 2 * kMaxMatch + 8;
constexpr int kNil = -1;

class BitWriter {
  public:
    explicit BitWriter(const OutputFn& output) : output_(output) { bytes_.reserve(kChunk + 8); }

    // Bits go out most significant first. Only the low count_ bits of bits_ are pending; older
    // bits above them are shifted away and never read.
    void put(int n, uint32_t value) {
        if (n == 0) return;
        bits_ = (bits_ << n) | (value & ((1u << n) - 1));
        count_ += n;
        while (count_ >= 8) {
            count_ -= 8;
            bytes_.push_back(uint8_t(bits_ >> count_));
        }
        // Bytes reach the output in chunks of about 64 KiB.
        if (bytes_.size() >= kChunk) flushBytes();
    }
    // Pads the last byte with zero bits and hands everything on.
    void finish() {
        if (count_ > 0) put(8 - count_, 0);
        flushBytes();
    }
    bool ok() const { return ok_; }
    uint64_t written() const { return written_; }

  private:
    void flushBytes() {
        if (!bytes_.empty() && ok_) {
            // After a refusal ok_ stays false, and later bytes are dropped without being counted
            // in written_.
            ok_ = output_(bytes_.data(), bytes_.size());
            written_ += bytes_.size();
        }
        bytes_.clear();
    }
    static constexpr size_t kChunk = 65536;
    const OutputFn& output_;
    std::vector<uint8_t> bytes_;
    uint64_t bits_ = 0;
    int count_ = 0;
    bool ok_ = true;
    uint64_t written_ = 0;
};

// Code lengths of at most 16 bits for the symbols with non-zero frequency; answers how many
// symbols are used (0 or 1 means the tree is written as a single symbol, `single`).
int makeLengths(const uint32_t* freq, int n, uint8_t* lengths, int& single) {
    std::fill(lengths, lengths + n, uint8_t(0));
    std::vector<int> used;
    for (int i = 0; i < n; ++i)
        if (freq[i]) used.push_back(i);
    // With no used symbol the single symbol is 0, which the decoder accepts for every table.
    single = used.empty() ? 0 : used[0];
    if (used.size() < 2) return int(used.size());

    // Plain Huffman tree over the used symbols; leaves 0..m-1, inner nodes after them.
    size_t m = used.size();
    std::vector<uint64_t> weight(2 * m);
    std::vector<int> parent(2 * m, -1);
    using Node = std::pair<uint64_t, int>;
    // Min-heap on (weight, node), so equal weights merge the lower node first and the same input
    // gives the same tree.
    std::priority_queue<Node, std::vector<Node>, std::greater<Node>> queue;
    for (size_t i = 0; i < m; ++i) {
        weight[i] = freq[used[i]];
        queue.push({weight[i], int(i)});
    }
    int next = int(m);
    while (queue.size() > 1) {
        Node a = queue.top();
        queue.pop();
        Node b = queue.top();
        queue.pop();
        weight[size_t(next)] = a.first + b.first;
        parent[size_t(a.second)] = parent[size_t(b.second)] = next;
        queue.push({weight[size_t(next)], next});
        ++next;
    }
    // Depth counts, the deep ones counted as 16 and then put right (Kraft sum exactly 1).
    uint32_t count[kMaxCodeLength + 1] = {};
    for (size_t i = 0; i < m; ++i) {
        int depth = 0;
        for (int node = int(i); parent[size_t(node)] >= 0; node = parent[size_t(node)])
            ++depth;
        // Depths above 16 are counted at 16, which pushes the Kraft sum past 2^16: two sibling
        // leaves at depth 17 add 2 instead of 1.
        ++count[std::min(depth, kMaxCodeLength)];
    }
    uint32_t sum = 0;
    for (int len = 1; len <= kMaxCodeLength; ++len)
        sum += count[len] << (kMaxCodeLength - len);
    // Each pass drops one 16-bit code and moves one code from the longest length below 16 down a
    // level with a second code beside it; that move changes the sum by -2^(16-len)+2*2^(15-len)=0.
    // The sum therefore falls by one per pass and the number of codes stays m.
    while (sum != (1u << kMaxCodeLength)) {
        --count[kMaxCodeLength];
        for (int len = kMaxCodeLength - 1; len > 0; --len)
            if (count[len]) {
                --count[len];
                count[len + 1] += 2;
                break;
            }
        --sum;
    }
    // Shorter codes for the more frequent symbols.
    std::stable_sort(used.begin(), used.end(), [&](int a, int b) { return freq[a] > freq[b]; });
    size_t k = 0;
    for (int len = 1; len <= kMaxCodeLength; ++len)
        for (uint32_t j = 0; j < count[len]; ++j)
            lengths[used[k++]] = uint8_t(len);
    return int(m);
}

// Canonical codes for the lengths (shorter first, then by symbol), as the decoder rebuilds them.
void makeCodes(const uint8_t* lengths, int n, uint16_t* codes) {
    uint32_t count[kMaxCodeLength + 1] = {}, start[kMaxCodeLength + 2] = {};
    for (int i = 0; i < n; ++i)
        ++count[lengths[i]];
    count[0] = 0;
    uint32_t code = 0;
    for (int len = 1; len <= kMaxCodeLength; ++len) {
        start[len] = code;
        // The first-code rule of Huffman::build: lengths 1, 2, 2 give codes 0, 10 and 11.
        code = (code + count[len]) << 1;
    }
    for (int i = 0; i < n; ++i)
        codes[i] = lengths[i] ? uint16_t(start[lengths[i]]++) : 0;
}

// Number of significant bits: 0 for 0, 3 for 6.
int bitLength(uint32_t x) {
    int n = 0;
    while (x) {
        ++n;
        x >>= 1;
    }
    return n;
}

class Encoder {
  public:
    // Distances stay below 8192, so distance-1 has at most 13 bits and only position codes 0 to 13
    // occur with either tree.
    Encoder(PositionTree tree, const InputFn& input, const OutputFn& output)
        : input_(input), out_(output), buffer_(kBufferSize), head_(1 << kHashBits, kNil),
          prev_(kWindow, kNil), positionCodes_(tree == PositionTree::Lh5 ? 14 : 17),
          positionBits_(tree == PositionTree::Lh5 ? 4 : 5) {
        symbols_.reserve(kBlockCodes);
        positions_.reserve(kBlockCodes);
    }

    EncodeStatus run(EncodeResult& result) {
        fill();
        // Set when the previous turn already inserted pos_ and found its match.
        bool pending = false; // the match at pos_ was found by the look one byte on
        int length = 0, distance = 0;
        while (pos_ < end_ && out_.ok()) {
            fill();
            if (!pending) {
                // Inserted before the search, so the chain starts from the previous position with
                // the same hash.
                insert(pos_);
                findMatch(pos_, length, distance);
            }
            pending = false;
            if (length >= kMinMatch) {
                // A match of 64 or more, or one at the last byte, is taken without looking ahead.
                if (length < kLazyLimit && pos_ + 1 < end_) {
                    int nextLength = 0, nextDistance = 0;
                    insert(pos_ + 1);
                    findMatch(pos_ + 1, nextLength, nextDistance);
                    if (nextLength > length) {
                        // The match one byte on is longer: this byte goes out as a literal and
                        // that match is kept for the next turn.
                        literal(buffer_[size_t(pos_)]);
                        ++pos_;
                        length = nextLength;
                        distance = nextDistance;
                        pending = true;
                        continue;
                    }
                    match(length, distance);
                    // pos_ and pos_+1 are in the chains already, so insertion resumes at pos_+2.
                    for (int i = 2; i < length; ++i)
                        insert(pos_ + i);
                } else {
                    match(length, distance);
                    // pos_ was inserted before the search; only the rest of the match is added.
                    for (int i = 1; i < length; ++i)
                        insert(pos_ + i);
                }
                pos_ += length;
            } else {
                literal(buffer_[size_t(pos_)]);
                ++pos_;
            }
        }
        if (!symbols_.empty()) sendBlock();
        out_.finish();
        result.originalSize = consumed_;
        result.packedSize = out_.written();
        result.crc = crc_;
        return out_.ok() ? EncodeStatus::Ok : EncodeStatus::Stopped;
    }

  private:
    // Keeps at least kLookahead bytes ahead of pos_ while the input lasts, sliding the buffer
    // down by one window when it is full.
    void fill() {
        // Relative distances survive a slide, so a pending match stays valid across this call.
        while (!eof_ && end_ - pos_ < kLookahead) {
            if (end_ == kBufferSize) {
                // Drops the oldest window; reached only with fewer than kLookahead bytes ahead of
                // pos_, so pos_ stays a full window into the buffer.
                std::memmove(buffer_.data(), buffer_.data() + kWindow, size_t(end_ - kWindow));
                pos_ -= kWindow;
                end_ -= kWindow;
                for (int& h : head_)
                    h = h >= kWindow ? h - kWindow : kNil;
                for (int& p : prev_)
                    p = p >= kWindow ? p - kWindow : kNil;
            }
            // Reads as much as fits, not only up to kLookahead.
            size_t got = input_(buffer_.data() + end_, size_t(kBufferSize - end_));
            if (got == 0) {
                eof_ = true;
                break;
            }
            crc_ = crc16(buffer_.data() + end_, got, crc_);
            consumed_ += got;
            end_ += int(got);
        }
    }

    int hashAt(int p) const {
        const uint8_t* b = buffer_.data() + p;
        // Three bytes folded into 15 bits; different bytes can share a hash, so findMatch compares
        // the bytes themselves.
        return ((b[0] << 10) ^ (b[1] << 5) ^ b[2]) & ((1 << kHashBits) - 1);
    }

    void insert(int p) {
        // The last two bytes of the input have no three-byte hash and stay out of the chains.
        if (p + kMinMatch > end_) return;
        int h = hashAt(p);
        // prev_ is a ring indexed by position modulo the window, linking each position to the
        // previous one with the same hash.
        prev_[size_t(p & (kWindow - 1))] = head_[size_t(h)];
        head_[size_t(h)] = p;
    }

    // The longest earlier match for the bytes at p (inserted already), within the dictionary.
    void findMatch(int p, int& length, int& distance) const {
        length = 0;
        distance = 0;
        int maxLength = std::min(kMaxMatch, end_ - p);
        if (maxLength < kMinMatch) return;
        // Candidates must lie above limit, so a distance is at most 8191.
        int limit = p - kWindow;
        const uint8_t* here = buffer_.data() + p;
        // The head of the chain is p itself, so the search starts at its predecessor.
        int candidate = prev_[size_t(p & (kWindow - 1))];
        for (int chain = kMaxChain; candidate > limit && candidate >= 0 && chain > 0; --chain) {
            const uint8_t* there = buffer_.data() + candidate;
            // A candidate that cannot beat the current best at its last byte, or differs at the
            // first, is skipped without a full scan.
            if (there[length] == here[length] && there[0] == here[0]) {
                int n = 0;
                while (n < maxLength && there[n] == here[n])
                    ++n;
                if (n > length) {
                    length = n;
                    distance = p - candidate;
                    if (n == maxLength) break;
                }
            }
            int older = prev_[size_t(candidate & (kWindow - 1))];
            // A slot reused by a later position may link forward; the walk stops instead of
            // following it.
            if (older >= candidate) break;
            candidate = older;
        }
        // Matches shorter than three bytes are reported as none.
        if (length < kMinMatch) length = 0;
    }

    void literal(uint8_t c) {
        symbols_.push_back(c);
        // A placeholder keeps positions_ aligned with symbols_; sendBlock only reads it for
        // matches.
        positions_.push_back(0);
        ++literalFreq_[c];
        if (symbols_.size() == kBlockCodes) sendBlock();
    }

    void match(int length, int distance) {
        // Length 3 becomes symbol 256 and 256 becomes 509; distance 7 stores 6, whose position
        // code is bitLength(6) = 3.
        int symbol = 256 + length - kMinMatch;
        uint32_t p = uint32_t(distance - 1);
        symbols_.push_back(uint16_t(symbol));
        positions_.push_back(uint16_t(p));
        ++literalFreq_[symbol];
        ++positionFreq_[bitLength(p)];
        // The block is sent at 32768 codes, the most its 16-bit count can hold.
        if (symbols_.size() == kBlockCodes) sendBlock();
    }

    // Lengths of the small trees: 3 bits up to 6, longer ones continued in unary; after the
    // third length of the length tree, the count (0 to 3) of zero lengths that follow.
    void writeSmallLengths(const uint8_t* lengths, int n, int countBits, int special) {
        // Trailing unused symbols are not written; the decoder leaves them at length 0.
        while (n > 0 && lengths[n - 1] == 0)
            --n;
        out_.put(countBits, uint32_t(n));
        int i = 0;
        while (i < n) {
            int k = lengths[i++];
            if (k <= 6)
                out_.put(3, uint32_t(k));
            else
                out_.put(k - 3, (1u << (k - 3)) - 2);
            if (i == special) {
                // Counts the zero lengths at positions 3 to 5; the decoder reads the same 2-bit
                // count after the third length.
                while (i < 6 && lengths[i] == 0)
                    ++i;
                out_.put(2, uint32_t((i - 3) & 3));
            }
        }
    }

    // Walks the literal tree's lengths as they are written: runs of zeros become codes 0 to 2.
    template <typename Emit> void walkLiteralLengths(int n, Emit emit) {
        int i = 0;
        while (i < n) {
            int k = literalLength_[i++];
            if (k == 0) {
                int count = 1;
                while (i < n && literalLength_[i] == 0) {
                    ++i;
                    ++count;
                }
                // Runs of one or two zeros cost less as plain code 0 than as a counted run.
                if (count <= 2) {
                    for (int j = 0; j < count; ++j)
                        emit(0, 0, 0);
                } else if (count <= 18) {
                    emit(1, 4, uint32_t(count - 3));
                } else if (count == 19) {
                    emit(0, 0, 0);
                    emit(1, 4, 15);
                } else {
                    // n is at most 510, so count-20 fits the 9 bits.
                    emit(2, 9, uint32_t(count - 20));
                }
            } else {
                emit(k + 2, 0, 0);
            }
        }
    }

    void sendBlock() {
        int single = 0;
        int used = makeLengths(literalFreq_, kLiteralCodes, literalLength_, single);
        // The number of codes in the block, as the decoder reads it first.
        out_.put(16, uint32_t(symbols_.size()));
        if (used >= 2) {
            makeCodes(literalLength_, kLiteralCodes, literalCode_);
            int n = kLiteralCodes;
            while (n > 0 && literalLength_[n - 1] == 0)
                --n;
            uint32_t lengthFreq[kLengthCodes] = {};
            // First pass only counts which length-tree codes the second pass will write.
            walkLiteralLengths(n, [&](int code, int, uint32_t) { ++lengthFreq[code]; });
            uint8_t lengthLength[kLengthCodes];
            uint16_t lengthCode[kLengthCodes];
            int lengthSingle = 0;
            if (makeLengths(lengthFreq, kLengthCodes, lengthLength, lengthSingle) >= 2) {
                makeCodes(lengthLength, kLengthCodes, lengthCode);
                writeSmallLengths(lengthLength, kLengthCodes, 5, 3);
            } else {
                std::fill(std::begin(lengthCode), std::end(lengthCode), uint16_t(0));
                // A zero count and the symbol; that tree's lengths stay 0, so its code takes no
                // bits, as the decoder reads none for a single symbol.
                out_.put(5, 0);
                out_.put(5, uint32_t(lengthSingle));
            }
            out_.put(9, uint32_t(n));
            walkLiteralLengths(n, [&](int code, int extraBits, uint32_t extra) {
                out_.put(lengthLength[code], lengthCode[code]);
                out_.put(extraBits, extra);
            });
        } else {
            // With at most one literal symbol every literal code is written with zero bits; an
            // empty length tree and a 9-bit zero count say so.
            std::fill(std::begin(literalLength_), std::end(literalLength_), uint8_t(0));
            std::fill(std::begin(literalCode_), std::end(literalCode_), uint16_t(0));
            out_.put(5, 0);
            out_.put(5, 0);
            out_.put(9, 0);
            out_.put(9, uint32_t(single));
        }

        uint8_t positionLength[kMaxPositionCodes];
        uint16_t positionCode[kMaxPositionCodes] = {};
        int positionSingle = 0;
        // Only the first positionCodes_ frequencies take part, matching the size of the tree the
        // decoder expects.
        if (makeLengths(positionFreq_, positionCodes_, positionLength, positionSingle) >= 2) {
            makeCodes(positionLength, positionCodes_, positionCode);
            writeSmallLengths(positionLength, positionCodes_, positionBits_, -1);
        } else {
            out_.put(positionBits_, 0);
            out_.put(positionBits_, uint32_t(positionSingle));
        }

        for (size_t i = 0; i < symbols_.size(); ++i) {
            int s = symbols_[i];
            out_.put(literalLength_[s], literalCode_[s]);
            if (s >= 256) {
                uint32_t p = positions_[i];
                int j = bitLength(p);
                out_.put(positionLength[j], positionCode[j]);
                // The low j-1 bits follow the code; the top bit is implied by j, and codes 0 and 1
                // need no extra bits.
                if (j > 1) out_.put(j - 1, p & ((1u << (j - 1)) - 1));
            }
        }
        symbols_.clear();
        positions_.clear();
        // Frequencies start over for each block, since each block carries its own tables.
        std::fill(std::begin(literalFreq_), std::end(literalFreq_), 0u);
        std::fill(std::begin(positionFreq_), std::end(positionFreq_), 0u);
    }

    const InputFn& input_;
    BitWriter out_;
    std::vector<uint8_t> buffer_;
    std::vector<int> head_, prev_;
    int pos_ = 0, end_ = 0;
    bool eof_ = false;
    uint16_t crc_ = 0;
    uint64_t consumed_ = 0;
    int positionCodes_, positionBits_;

    std::vector<uint16_t> symbols_, positions_;
    uint32_t literalFreq_[kLiteralCodes] = {};
    uint32_t positionFreq_[kMaxPositionCodes] = {};
    uint8_t literalLength_[kLiteralCodes] = {};
    uint16_t literalCode_[kLiteralCodes] = {};
};

} // namespace

EncodeStatus encodeLh5(const InputFn& input, const OutputFn& output, EncodeResult& result) {
    return encodeBlocks(PositionTree::Lh5, input, output, result);
}

EncodeStatus encodeBlocks(PositionTree tree, const InputFn& input, const OutputFn& output,
                          EncodeResult& result) {
    result = {};
    // The buffers and per-block tables are kept off the stack.
    auto encoder = std::make_unique<Encoder>(tree, input, output);
    return encoder->run(result);
}

} // namespace common::lzh
