/*
 * Keeps the file in a vector with its own cursor. A write after seeking past the end grows the
 * vector, and resize zero-fills the gap.
 */
#include "ByteSink.h"

#include <algorithm>
#include <cstring>

namespace mrd {

bool MemorySink::write(const void* data, size_t n) {
    if (n == 0) return true;
    if (pos_ + n > bytes.size()) bytes.resize(pos_ + n);
    std::memcpy(bytes.data() + pos_, data, n);
    pos_ += n;
    return true;
}

size_t MemorySink::read(void* dst, size_t n) {
    if (pos_ >= bytes.size()) return 0;
    n = std::min<uint64_t>(n, bytes.size() - pos_);
    std::memcpy(dst, bytes.data() + pos_, n);
    pos_ += n;
    return n;
}

bool MemorySink::seek(uint64_t pos) {
    // Positions above 2^32 are refused.
    if (pos > (uint64_t{1} << 32)) return false;
    pos_ = pos;
    return true;
}

} // namespace mrd
