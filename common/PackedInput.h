#pragma once
// Packed bytes for a decoder's bit reader, fetched a buffer at a time from a supplier. Past the
// end it hands out zeros and counts them, so that a decoder that needed them can tell its input
// was cut short.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace common {

class PackedInput {
  public:
    // Supplies up to n packed bytes into dst; answers how many, 0 at the end.
    using Supplier = std::function<size_t(uint8_t* dst, size_t n)>;

    explicit PackedInput(const Supplier& supply) : supply_(supply) {}

    uint8_t next() {
        if (pos_ == len_) {
            len_ = end_ ? 0 : supply_(buffer_, sizeof buffer_);
            pos_ = 0;
            if (len_ == 0) {
                end_ = true;
                ++padding_;
                return 0;
            }
        }
        return buffer_[pos_++];
    }
    // Zero bytes handed out past the end.
    uint64_t padding() const { return padding_; }

  private:
    const Supplier& supply_;
    uint8_t buffer_[4096];
    size_t pos_ = 0, len_ = 0;
    bool end_ = false;
    uint64_t padding_ = 0;
};

} // namespace common
