/*
 * Reads and seeks over a borrowed byte span, keeping one position that read advances and seek
 * sets.
 */
#include "ByteSource.h"

#include <algorithm>
#include <cstring>

namespace common {

size_t MemorySource::read(void* dst, size_t n) {
    // Seek keeps pos_ within the span, so this cannot wrap.
    size_t count = std::min(n, bytes_.size() - pos_);
    if (count) std::memcpy(dst, bytes_.data() + pos_, count);
    pos_ += count;
    return count;
}

bool MemorySource::seek(uint64_t pos) {
    if (pos > bytes_.size()) return false;
    pos_ = static_cast<size_t>(pos);
    return true;
}

} // namespace common
