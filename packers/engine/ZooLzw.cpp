/*
 * Decodes ZOO method 1 LZW. Codes pulls codes of variable width, low bit first, from a ByteInput.
 * decodeLzw walks each code back through the prefix and suffix tables onto a stack, then emits the
 * stack in reverse to a ByteOutput, which caps output at originalSize and keeps the CRC. The clear
 * code resets the code width and the table, and the end code marks success. The result combines
 * the loop's own verdict with what the output reports afterwards: stopped, overflowed or short.
 */
#include "ZooLzw.h"

#include <vector>

namespace packers::zoo {

namespace {

// kMaxMax is the table size for 13-bit codes, 8192 entries.
constexpr int kClear = 256, kEnd = 257, kFirstFree = 258, kMaxBits = 13, kMaxMax = 1 << kMaxBits;

class Codes {
  public:
    explicit Codes(ByteInput& in) : in_(in) {}
    // The next code of `bits` bits, or -1 when the input ends first.
    int next(int bits) {
        // Each byte goes in above the bits still held. Because have_ is below 13 before a byte is
        // added, the window never needs more than 20 bits.
        while (have_ < bits) {
            int c = in_.get();
            if (c < 0) return -1;
            window_ |= uint32_t(c) << have_;
            have_ += 8;
        }
        // For example, with bits = 9 and a window of 0x12F3, the code is 0x0F3 and the window
        // keeps 0x9.
        int code = int(window_ & ((1u << bits) - 1));
        window_ >>= bits;
        have_ -= bits;
        return code;
    }

  private:
    ByteInput& in_;
    uint32_t window_ = 0;
    int have_ = 0;
};

} // namespace

LzwStatus decodeLzw(const InputFn& input, uint64_t originalSize, const OutputFn& output,
                    uint16_t* crc) {
    ByteInput in(input);
    ByteOutput out(output, originalSize);
    Codes codes(in);
    std::vector<uint16_t> prefix(kMaxMax, 0);
    std::vector<uint8_t> suffix(kMaxMax, 0), stack(kMaxMax + 1);
    int bits = 9, maxCode = 512, freeCode = kFirstFree, oldCode = -1;
    uint8_t finChar = 0;
    LzwStatus status = LzwStatus::Truncated;
    for (;;) {
        int code = codes.next(bits);
        if (code < 0) break;
        if (code == kEnd) {
            status = LzwStatus::Ok;
            break;
        }
        if (code == kClear) {
            bits = 9;
            maxCode = 512;
            freeCode = kFirstFree;
            oldCode = -1;
            continue;
        }
        if (oldCode < 0) { // the first code after a clear is a character
            if (code > 255) {
                status = LzwStatus::Corrupt;
                break;
            }
            oldCode = code;
            finChar = uint8_t(code);
            if (!out.put(finChar)) break;
            continue;
        }
        // A code equal to freeCode names the string being defined right now; any higher code
        // cannot exist yet.
        if (code > freeCode) {
            status = LzwStatus::Corrupt;
            break;
        }
        int inCode = code;
        size_t sp = 0;
        // In that case the string is the previous string plus its own first character, which is
        // finChar.
        if (code == freeCode) {
            stack[sp++] = finChar;
            code = oldCode;
        }
        bool bad = false;
        while (code > 255) {
            // One slot is kept free for the push below the loop, so an overlong chain is reported
            // instead of overrunning the stack.
            if (sp >= stack.size() - 1) {
                bad = true;
                break;
            }
            stack[sp++] = suffix[size_t(code)];
            code = prefix[size_t(code)];
        }
        if (bad) {
            status = LzwStatus::Corrupt;
            break;
        }
        // The code left below 256 is the string's first character, kept for the next freeCode
        // case.
        stack[sp++] = finChar = uint8_t(code);
        bool refused = false;
        while (sp > 0 && !refused)
            refused = !out.put(stack[--sp]);
        if (refused) break;
        // Once all 8192 entries are used, the table stops growing and the width stays at 13.
        if (freeCode < kMaxMax) {
            prefix[size_t(freeCode)] = uint16_t(oldCode);
            suffix[size_t(freeCode)] = finChar;
            // For example, when freeCode reaches 512 the width becomes 10 and maxCode becomes
            // 1024.
            if (++freeCode >= maxCode && bits < kMaxBits) {
                ++bits;
                maxCode <<= 1;
            }
        }
        oldCode = inCode;
    }
    // The flush runs even after an error, so the CRC covers everything written.
    bool flushed = out.flush();
    if (crc) *crc = out.crc();
    if (out.stopped() || !flushed) return LzwStatus::Stopped;
    if (status == LzwStatus::Corrupt || out.overflow()) return LzwStatus::Corrupt;
    // An end code followed by short output is corrupt, while input that simply ran out counts as
    // truncated.
    if (!out.complete()) return status == LzwStatus::Ok ? LzwStatus::Corrupt : LzwStatus::Truncated;
    return LzwStatus::Ok;
}

} // namespace packers::zoo
