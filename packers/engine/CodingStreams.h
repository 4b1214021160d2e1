#pragma once
// Buffered byte streams for the ARC and ZOO decoders and encoders: input pulled in blocks from
// an input function, output pushed in blocks with a hard limit and the CRC-16 of what passed.
#include "Crc16.h"
#include "LzhDecoder.h"

#include <cstdint>
#include <vector>

namespace packers {

using common::lzh::InputFn;
using common::lzh::OutputFn;

class ByteInput {
  public:
    explicit ByteInput(const InputFn& input) : input_(input), buffer_(1 << 16) {}
    // The next byte, or -1 at the end of the input.
    int get() {
        if (pos_ == len_ && !fill()) return -1;
        return buffer_[pos_++];
    }

  private:
    bool fill() {
        if (ended_) return false;
        len_ = input_(buffer_.data(), buffer_.size());
        pos_ = 0;
        if (len_ == 0) ended_ = true;
        return len_ > 0;
    }
    const InputFn& input_;
    std::vector<uint8_t> buffer_;
    size_t pos_ = 0, len_ = 0;
    bool ended_ = false;
};

// Decoded bytes on their way out. Refuses (and remembers) any byte beyond the limit, which is
// the size the header promised: a stream that decodes to more is damaged.
class ByteOutput {
  public:
    ByteOutput(const OutputFn& output, uint64_t limit) : output_(output), limit_(limit) {
        buffer_.reserve(kSize);
    }
    bool put(uint8_t c) {
        if (written_ == limit_) {
            overflow_ = true;
            return false;
        }
        ++written_;
        buffer_.push_back(c);
        return buffer_.size() < kSize || flush();
    }
    bool flush() {
        if (buffer_.empty() || stopped_) return !stopped_;
        crc_ = common::lzh::crc16(buffer_.data(), buffer_.size(), crc_);
        if (!output_(buffer_.data(), buffer_.size())) stopped_ = true;
        buffer_.clear();
        return !stopped_;
    }
    uint64_t written() const { return written_; }
    bool complete() const { return written_ == limit_; }
    bool overflow() const { return overflow_; }
    bool stopped() const { return stopped_; }
    uint16_t crc() const { return crc_; }

  private:
    static constexpr size_t kSize = 1 << 16;
    const OutputFn& output_;
    std::vector<uint8_t> buffer_;
    uint64_t limit_, written_ = 0;
    uint16_t crc_ = 0;
    bool overflow_ = false, stopped_ = false;
};

// Encoded bytes collected in blocks for an output function; false once it refused.
class BlockWriter {
  public:
    explicit BlockWriter(const OutputFn& output) : output_(output) { buffer_.reserve(kSize); }
    bool put(uint8_t c) {
        buffer_.push_back(c);
        return buffer_.size() < kSize || flush();
    }
    bool flush() {
        if (!ok_ || buffer_.empty()) return ok_;
        ok_ = output_(buffer_.data(), buffer_.size());
        written_ += buffer_.size();
        buffer_.clear();
        return ok_;
    }
    bool ok() const { return ok_; }
    uint64_t written() const { return written_ + buffer_.size(); }

  private:
    static constexpr size_t kSize = 1 << 16;
    const OutputFn& output_;
    std::vector<uint8_t> buffer_;
    uint64_t written_ = 0;
    bool ok_ = true;
};

} // namespace packers
