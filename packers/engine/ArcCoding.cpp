/*
 * Decodes ARC member data by method and encodes new members as method 8. decode sends bytes from a
 * ByteInput through the method's decoder into a sink. For methods 3, 4, 6, 7 and 8 that sink first
 * expands run-length escapes, then passes the bytes to a ByteOutput that bounds the size and
 * reports the CRC. How the decoder ended and the output's state then become one status.
 * encodeCrunched runs the reverse path: input through RunLengthCoder into Cruncher, whose codes
 * leave in groups through a BlockWriter after a leading byte 12.
 */
#include "ArcCoding.h"
#include "Extraction.h"

#include <algorithm>
#include <array>
#include <memory>
#include <cstring>

namespace packers::arc {

namespace {

constexpr uint8_t kRepeat = 0x90; // run-length escape: c 0x90 n is c n times; 0x90 0 is 0x90

// Undoes the run-length coding of methods 3, 4, 6, 7 and 8.
class RunLength {
  public:
    explicit RunLength(ByteOutput& out) : out_(out) {}
    // Example: 'A' 0x90 5 writes 'A', then four more, five in all; a count of 1 adds nothing.
    // repeat_ survives between calls, so the count may arrive in a later call.
    bool put(uint8_t c) {
        if (repeat_) {
            repeat_ = false;
            if (c == 0) return out_.put(kRepeat); // the escape as data leaves last_ alone
            for (int i = 1; i < c; ++i)
                if (!out_.put(last_)) return false;
            return true;
        }
        if (c == kRepeat) {
            repeat_ = true;
            return true;
        }
        last_ = c;
        return out_.put(c);
    }

  private:
    ByteOutput& out_;
    uint8_t last_ = 0;
    bool repeat_ = false;
};

// Sink for methods without run-length coding.
struct Plain {
    ByteOutput& out;
    bool put(uint8_t c) { return out.put(c); }
};

// How a decoder ended: out of input, at its own end mark, or because the sink refused.
enum class End { Input, Mark, Refused, Corrupt };

// Methods 1, 2 and 3 copy the input; for 3 the sink expands the runs.
template <typename Sink> End copyAll(ByteInput& in, Sink& sink) {
    for (int c; (c = in.get()) >= 0;)
        if (!sink.put(uint8_t(c))) return End::Refused;
    return End::Input;
}

// Method 4: a Huffman tree of at most 256 nodes, then codes read from the low bit up, ending
// at the code of the end mark 256.
template <typename Sink> End unsqueeze(ByteInput& in, Sink& sink) {
    // The node count is two bytes, low first. Each child is a signed 16-bit value: zero or more
    // names the next node, and -(s+1) is a leaf for symbol s, so -257 is the end mark and -66 is
    // symbol 65.
    int lo = in.get(), hi = in.get();
    if (hi < 0) return End::Input;
    int count = lo | hi << 8;
    if (count > 256) return End::Corrupt;
    if (count == 0) return End::Mark; // only the end mark
    auto nodes = std::vector<std::array<int, 2>>(size_t(count));
    for (auto& node : nodes)
        for (int& child : node) {
            int a = in.get(), b = in.get();
            if (b < 0) return End::Input;
            child = int16_t(uint16_t(a | b << 8));
            if (child >= count || child < -257) return End::Corrupt;
        }
    int bits = 0, left = 0;
    for (;;) {
        int i = 0;
        // Each symbol walks from node 0, one bit per step, taking bits from the low end of each
        // byte.
        while (i >= 0) {
            if (left == 0) {
                if ((bits = in.get()) < 0) return End::Input;
                left = 8;
            }
            i = nodes[size_t(i)][bits & 1];
            bits >>= 1;
            --left;
        }
        int symbol = -(i + 1);
        if (symbol == 256) return End::Mark;
        if (!sink.put(uint8_t(symbol))) return End::Refused;
    }
}

// Codes of methods 8 and 9: from 9 bits up, low bit first, read in groups of as many bytes as
// a code has bits; a group is abandoned when the width changes or the table is cleared.
class GroupedCodes {
  public:
    GroupedCodes(ByteInput& in, int maxBits) : in_(in), maxBits_(maxBits) {}
    // A new group is read after a clear, when the current one is used up, or when the free entry
    // passed the largest code of the current width, which widens codes by one bit. At maxBits,
    // maxCode_ becomes 1 << maxBits, which uncrunch's free entry never exceeds, so the width stops
    // there. Bytes missing from a short last group stay zero.
    int next(int freeEntry) {
        if (clear_ || offset_ >= size_ || freeEntry > maxCode_) {
            if (freeEntry > maxCode_) {
                ++bits_;
                maxCode_ = bits_ == maxBits_ ? 1 << maxBits_ : (1 << bits_) - 1;
            }
            if (clear_) {
                bits_ = 9;
                maxCode_ = 511;
                clear_ = false;
            }
            std::memset(group_, 0, sizeof group_);
            int n = 0;
            for (; n < bits_; ++n) {
                int c = in_.get();
                if (c < 0) break;
                group_[n] = uint8_t(c);
            }
            if (n == 0) return -1;
            offset_ = 0;
            // Offsets below size_ still hold a whole code: nine bytes at 9 bits give 72 bits and
            // size_ 64, so codes start at 0, 9, ..., 63, eight in all; three bytes give size_ 16
            // and two codes.
            size_ = n * 8 - (bits_ - 1);
        }
        // Three bytes cover a code of up to 13 bits at any shift up to 7; the three spare bytes of
        // group_ keep at + 2 inside the array.
        int at = offset_ >> 3;
        uint32_t v = uint32_t(group_[at]) | uint32_t(group_[at + 1]) << 8 |
                     uint32_t(group_[at + 2]) << 16;
        offset_ += bits_;
        return int(v >> ((offset_ - bits_) & 7)) & ((1 << bits_) - 1);
    }
    // Takes effect at the next call, which drops the rest of the group and returns to 9 bits.
    void clear() { clear_ = true; }

  private:
    ByteInput& in_;
    int maxBits_, bits_ = 9, maxCode_ = 511, offset_ = 0, size_ = 0;
    bool clear_ = false;
    uint8_t group_[16 + 3] = {};
};

constexpr int kClear = 256, kFirst = 257;

// Codes from 257 up are held as a prefix code plus a last byte. A string is rebuilt backwards on
// stack and written in reverse. The first code must be a literal byte.
template <typename Sink> End uncrunch(ByteInput& in, Sink& sink, int maxBits) {
    const int tableSize = 1 << maxBits;
    std::vector<uint16_t> prefix(size_t(tableSize), 0);
    std::vector<uint8_t> suffix(size_t(tableSize), 0), stack(size_t(tableSize) + 1);
    for (int c = 0; c < 256; ++c)
        suffix[size_t(c)] = uint8_t(c);
    GroupedCodes codes(in, maxBits);
    int freeEntry = kFirst;
    int oldCode = codes.next(freeEntry);
    if (oldCode < 0) return End::Input;
    if (oldCode > 255) return End::Corrupt;
    uint8_t finChar = uint8_t(oldCode);
    if (!sink.put(finChar)) return End::Refused;
    for (;;) {
        int code = codes.next(freeEntry);
        if (code < 0) return End::Input;
        if (code == kClear) {
            codes.clear();
            // With freeEntry at 256, the first code after a clear adds only a dummy entry at 256,
            // the clear code itself. New entries thus start at 257 one code later, keeping the
            // numbering in step with Cruncher, whose first entry after a clear is 257.
            freeEntry = kFirst - 1;
            if ((code = codes.next(freeEntry)) < 0) return End::Input;
        }
        if (code > freeEntry) return End::Corrupt;
        int inCode = code;
        size_t sp = 0;
        // A code equal to the next free entry is not in the table yet. It stands for the previous
        // string followed by that string's first byte, finChar, which is pushed first so it comes
        // out last.
        if (code == freeEntry) {
            stack[sp++] = finChar;
            code = oldCode;
        }
        while (code >= 256) {
            // Stops on a chain longer than the stack instead of writing past it.
            if (sp >= stack.size() - 1) return End::Corrupt;
            stack[sp++] = suffix[size_t(code)];
            code = prefix[size_t(code)];
        }
        stack[sp++] = finChar = uint8_t(code);
        while (sp > 0)
            if (!sink.put(stack[--sp])) return End::Refused;
        // Once the table holds tableSize entries it stops growing, and codes keep their meaning
        // until a clear.
        if (freeEntry < tableSize) {
            prefix[size_t(freeEntry)] = uint16_t(oldCode);
            suffix[size_t(freeEntry)] = finChar;
            ++freeEntry;
        }
        oldCode = inCode;
    }
}

// Methods 5 to 7: fixed 12-bit codes, high bits first, indexing a table whose places are
// found by hashing (predecessor, follower); collisions are chained.
class HashedTable {
  public:
    static constexpr uint16_t kNone = 0xFFFF;
    static constexpr int kSize = 4096;
    struct Entry {
        bool used = false;
        uint8_t follower = 0;
        uint16_t next = 0, predecessor = 0;
    };
    // The 256 single bytes are added first without a predecessor and land where their hash puts
    // them, so a literal's code is not its byte value; decoding reads the byte from follower.
    explicit HashedTable(bool newHash) : newHash_(newHash) {
        for (int c = 0; c < 256; ++c)
            add(kNone, uint8_t(c));
    }
    const Entry& operator[](int code) const { return entries_[size_t(code)]; }
    bool full() const { return left_ == 0; }
    // On a collision, follows the chain from the hashed place to its end, probes from 101 places
    // further on for a free entry, and links it there. The probe needs a free place, so callers
    // add only while full() is false.
    void add(uint16_t predecessor, uint8_t follower) {
        unsigned local = hash(predecessor, follower);
        if (entries_[local].used) {
            for (int steps = 0; entries_[local].next && steps < kSize; ++steps)
                local = entries_[local].next;
            unsigned place = (local + 101) & 0xFFF;
            while (entries_[place].used)
                place = (place + 1) & 0xFFF;
            entries_[local].next = uint16_t(place);
            local = place;
        }
        entries_[local] = {true, follower, 0, predecessor};
        --left_;
    }

  private:
    // Both hashes give a 12-bit place from predecessor plus follower. The new one multiplies, so
    // key 1 gives 2785; the old one sets bit 11, squares, and keeps bits 6 to 17.
    unsigned hash(uint16_t predecessor, uint8_t follower) const {
        uint32_t key = (uint32_t(predecessor) + follower) & 0xFFFF;
        if (newHash_) return (key * 15073u) & 0xFFF;
        key = (key | 0x0800) & 0xFFFF;
        return ((key * key) >> 6) & 0xFFF;
    }
    bool newHash_;
    int left_ = kSize;
    std::array<Entry, kSize> entries_{};
};

class PairedCodes {
  public:
    explicit PairedCodes(ByteInput& in) : in_(in) {}
    // Three bytes carry two 12-bit codes, high bits first: 0xAB 0xCD 0xEF give 0xABC, then 0xDEF.
    // An input ending inside a pair ends the codes.
    int next() {
        if (odd_) {
            odd_ = false;
            int b = in_.get();
            return b < 0 ? -1 : (held_ << 8) | b;
        }
        int a = in_.get(), b = in_.get();
        if (b < 0) return -1;
        odd_ = true;
        held_ = b & 0x0F;
        return a << 4 | b >> 4;
    }

  private:
    ByteInput& in_;
    int held_ = 0;
    bool odd_ = false;
};

// Unlike method 8 there is no clear code: entries are added until the table is full and are then
// kept. A 12-bit code always indexes inside the 4096 entries.
template <typename Sink> End uncrunchHashed(ByteInput& in, Sink& sink, bool newHash) {
    auto table = std::make_unique<HashedTable>(newHash);
    std::vector<uint8_t> stack(HashedTable::kSize + 1);
    PairedCodes codes(in);
    int oldCode = codes.next();
    if (oldCode < 0) return End::Input;
    if (!(*table)[oldCode].used) return End::Corrupt;
    uint8_t finChar = (*table)[oldCode].follower;
    if (!sink.put(finChar)) return End::Refused;
    for (;;) {
        int newCode = codes.next();
        if (newCode < 0) return End::Input;
        int code = newCode;
        size_t sp = 0;
        // An unused code names the string not yet added: the previous string plus its first byte,
        // as in uncrunch.
        if (!(*table)[code].used) {
            code = oldCode;
            stack[sp++] = finChar;
        }
        while ((*table)[code].predecessor != HashedTable::kNone) {
            if (sp >= stack.size() - 1) return End::Corrupt;
            stack[sp++] = (*table)[code].follower;
            code = (*table)[code].predecessor;
        }
        stack[sp++] = finChar = (*table)[code].follower;
        // The entry is added before the string is written, pairing the previous code with this
        // string's first byte.
        if (!table->full()) table->add(uint16_t(oldCode), finChar);
        oldCode = newCode;
        while (sp > 0)
            if (!sink.put(stack[--sp])) return End::Refused;
    }
}

template <typename Sink> End run(int method, ByteInput& in, Sink& sink) {
    switch (method) {
    case 3:
        return copyAll(in, sink);
    case 4:
        return unsqueeze(in, sink);
    case 5:
    case 6:
        return uncrunchHashed(in, sink, false);
    case 7:
        return uncrunchHashed(in, sink, true);
    case 8: {
        // Method 8 data opens with a byte naming the widest code, and only 12 is accepted; method
        // 9 has no such byte and goes to 13 bits.
        int bits = in.get();
        if (bits < 0) return End::Input;
        if (bits != 12) return End::Corrupt;
        return uncrunch(in, sink, 12);
    }
    case 9:
        return uncrunch(in, sink, 13);
    // Methods 1 and 2 are stored.
    default:
        return copyAll(in, sink);
    }
}

} // namespace

bool knownMethod(int method) {
    return method >= 1 && method <= 9;
}

// A refused write or a failed flush makes the status Stopped before corruption is considered.
// Truncated is the remaining case, so a squeezed member whose end mark comes early is Truncated.
// *crc is set whatever the status.
DecodeStatus decode(int method, const InputFn& input, uint64_t originalSize,
                    const OutputFn& output, uint16_t* crc) {
    if (!knownMethod(method)) return DecodeStatus::UnknownMethod;
    ByteInput in(input);
    ByteOutput out(output, originalSize);
    End end;
    if (method == 3 || method == 4 || method == 6 || method == 7 || method == 8) {
        RunLength sink(out);
        end = run(method, in, sink);
    } else {
        Plain sink{out};
        end = run(method, in, sink);
    }
    bool flushed = out.flush();
    if (crc) *crc = out.crc();
    if (out.stopped() || !flushed) return DecodeStatus::Stopped;
    if (end == End::Corrupt || out.overflow()) return DecodeStatus::Corrupt;
    // Squeezed data ends at its end mark; the other methods end with the packed data.
    return out.complete() ? DecodeStatus::Ok : DecodeStatus::Truncated;
}

namespace {

// Method 8's LZW coder, in the compress manner: a hashed dictionary of up to 4096 codes, a
// clear code when the ratio falls off after the table filled.
class Cruncher {
  public:
    explicit Cruncher(BlockWriter& out) : out_(out), table_(kTable, -1) {}
    // ent_ holds the code of the longest string matched so far, -1 before the first byte. A key
    // packs the next byte above that 12-bit code and is found by multiplicative hashing with
    // linear probing. The 8192 slots cannot fill, since at most 3839 entries are added before a
    // clear empties them.
    void put(uint8_t c) {
        ++inCount_;
        if (ent_ < 0) {
            ent_ = c;
            return;
        }
        uint32_t key = uint32_t(c) << 12 | uint32_t(ent_);
        size_t slot = (key * 2654435761u) >> (32 - kTableBits);
        while (table_[slot] >= 0) {
            if (keys_[slot] == key) {
                ent_ = table_[slot];
                return;
            }
            slot = (slot + 1) & (kTable - 1);
        }
        output(ent_);
        ent_ = c;
        // Once 4096 codes exist, each check, every 10,000 input bytes, compares input over output
        // times 256 with the last check; 40,000 in and 20,000 out give 512. If it did not rise,
        // the table is emptied and a clear code sent, and ratio_ is reset so the next check only
        // records.
        if (freeEntry_ < kMaxMax) {
            table_[slot] = freeEntry_++;
            keys_[slot] = key;
        } else if (inCount_ >= checkpoint_) {
            checkpoint_ = inCount_ + 10000;
            uint64_t ratio = (inCount_ << 8) / std::max<uint64_t>(1, out_.written());
            if (ratio > ratio_) {
                ratio_ = ratio;
            } else {
                ratio_ = 0;
                std::fill(table_.begin(), table_.end(), -1);
                freeEntry_ = kFirst;
                clear_ = true;
                output(kClear);
            }
        }
    }
    // Writes the pending match, then only the bytes of the last group that hold bits; 10 pending
    // bits give two bytes.
    void finish() {
        if (ent_ >= 0) output(ent_);
        if (offset_ > 0)
            for (int i = 0; i < (offset_ + 7) / 8; ++i)
                out_.put(group_[i]);
    }

  private:
    static constexpr int kTableBits = 13, kTable = 1 << kTableBits, kMaxMax = 4096;
    // Codes are ORed into group_ low bit first; a full group of bits_ codes fills exactly bits_
    // bytes and is written. Before the width changes or after a clear, a partial group still goes
    // out as bits_ bytes, matching the decoder, which abandons its group then.
    void output(int code) {
        for (int i = 0; i < bits_; ++i, ++offset_)
            if (code >> i & 1) group_[offset_ >> 3] |= uint8_t(1 << (offset_ & 7));
        if (offset_ == bits_ * 8) writeGroup(bits_);
        if (freeEntry_ > maxCode_ || clear_) {
            if (offset_ > 0) writeGroup(bits_);
            if (clear_) {
                bits_ = 9;
                maxCode_ = 511;
                clear_ = false;
            } else {
                ++bits_;
                // At 12 bits, maxCode_ becomes 4096, which freeEntry_ never exceeds, so codes stay
                // 12 bits wide.
                maxCode_ = bits_ == 12 ? kMaxMax : (1 << bits_) - 1;
            }
        }
    }
    void writeGroup(int n) {
        for (int i = 0; i < n; ++i)
            out_.put(group_[i]);
        std::memset(group_, 0, sizeof group_);
        offset_ = 0;
    }
    BlockWriter& out_;
    std::vector<int> table_;
    std::array<uint32_t, kTable> keys_{};
    int ent_ = -1, freeEntry_ = kFirst, bits_ = 9, maxCode_ = 511, offset_ = 0;
    uint64_t inCount_ = 0, checkpoint_ = 10000, ratio_ = 0;
    bool clear_ = false;
    uint8_t group_[16] = {};
};

// Run-length coding in front of the LZW coder: runs of three or more as c 0x90 n.
class RunLengthCoder {
  public:
    explicit RunLengthCoder(Cruncher& next) : next_(next) {}
    // Runs are capped at 255 and 0x90 never joins one: each 0x90 goes out as 0x90 0. Five 'A's
    // become 'A' 0x90 5, while two stay 'A' 'A'. flushRun must end the input.
    void put(uint8_t c) {
        if (c == last_ && c != kRepeat && count_ < 255) {
            ++count_;
            return;
        }
        flushRun();
        if (c == kRepeat) {
            next_.put(kRepeat);
            next_.put(0);
            return;
        }
        last_ = c;
        count_ = 1;
    }
    void flushRun() {
        if (count_ == 0) return;
        next_.put(uint8_t(last_));
        if (count_ == 2) next_.put(uint8_t(last_));
        if (count_ > 2) {
            next_.put(kRepeat);
            next_.put(uint8_t(count_));
        }
        count_ = 0;
        last_ = -1;
    }

  private:
    Cruncher& next_;
    int last_ = -1, count_ = 0;
};

} // namespace

// The leading 12 is the widest code, which run checks for method 8. The CRC-16 covers the raw
// input, and packedSize is the writer's written count, leading byte included. Runs are flushed
// before the coder finishes, and the writer is flushed last.
bool encodeCrunched(const InputFn& input, const OutputFn& output, EncodeResult& result) {
    result = {};
    BlockWriter out(output);
    out.put(12);
    auto lzw = std::make_unique<Cruncher>(out);
    RunLengthCoder rle(*lzw);
    std::vector<uint8_t> buffer(1 << 16);
    uint16_t crc = 0;
    for (size_t n; (n = input(buffer.data(), buffer.size())) > 0;) {
        crc = common::lzh::crc16(buffer.data(), n, crc);
        result.originalSize += n;
        for (size_t i = 0; i < n; ++i)
            rle.put(buffer[i]);
        if (!out.ok()) return false;
    }
    rle.flushRun();
    lzw->finish();
    bool ok = out.flush();
    result.packedSize = out.written();
    result.crc = crc;
    return ok;
}

} // namespace packers::arc
