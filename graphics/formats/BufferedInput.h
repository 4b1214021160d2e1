#pragma once
// A read buffer over a ByteSource for the readers that take their file a few bytes at a time
// (GIF sub-blocks, PCX runs): one large read of the source per buffer, the bytes then taken
// straight from memory. Also tells how far into the file the reader has come.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ByteSource.h"

namespace mrd {

class BufferedInput {
  public:
    explicit BufferedInput(common::ByteSource& source, size_t capacity = size_t{64} << 10)
        : source_(source), buffer_(capacity) {}

    // One byte; false at the end of the file.
    bool get(uint8_t& byte) {
        if (pos_ == end_ && !refill()) return false;
        byte = buffer_[pos_++];
        return true;
    }

    // Up to n bytes; returns how many were read (fewer only at the end of the file).
    size_t read(void* dst, size_t n) {
        auto* out = static_cast<uint8_t*>(dst);
        size_t done = 0;
        while (done < n) {
            if (pos_ == end_) {
                // Large reads go straight to the caller's memory.
                if (n - done >= buffer_.size()) {
                    size_t got = readSource(out + done, n - done);
                    base_ += got;
                    done += got;
                    if (got == 0) break;
                    continue;
                }
                if (!refill()) break;
            }
            size_t take = std::min(n - done, end_ - pos_);
            std::memcpy(out + done, &buffer_[pos_], take);
            pos_ += take;
            done += take;
        }
        return done;
    }

    // Skips up to n bytes; returns how many were skipped.
    size_t skip(size_t n) {
        size_t done = 0;
        while (done < n) {
            if (pos_ == end_ && !refill()) break;
            size_t take = std::min(n - done, end_ - pos_);
            pos_ += take;
            done += take;
        }
        return done;
    }

    // Direct access for tight loops: the bytes buffered now, and how many of them are used.
    const uint8_t* data() const { return buffer_.data() + pos_; }
    size_t available() const { return end_ - pos_; }
    void consume(size_t n) { pos_ += n; }
    // Makes bytes available when none are; false at the end of the file.
    bool refill() {
        if (pos_ < end_) return true;
        base_ += end_;
        pos_ = end_ = 0;
        end_ = readSource(buffer_.data(), buffer_.size());
        return end_ > 0;
    }

    // Bytes of the file taken so far.
    uint64_t position() const { return base_ + pos_; }
    uint64_t size() const { return source_.size(); }

  private:
    size_t readSource(uint8_t* dst, size_t n) {
        size_t got = 0;
        while (got < n) {
            size_t r = source_.read(dst + got, n - got);
            if (r == 0) break;
            got += r;
        }
        return got;
    }

    common::ByteSource& source_;
    std::vector<uint8_t> buffer_;
    size_t pos_ = 0, end_ = 0;
    uint64_t base_ = 0; // file position of buffer_[0]
};

} // namespace mrd
