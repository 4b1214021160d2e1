/*
 * Implements byte sources that answer reads by position, a bounded sequential cursor over them,
 * and a buffered file writer. Every readAt clips the request to its source's size and returns the
 * count it delivered, so a short count means the end or a failed read, and failed() tells which.
 * SegmentAccess maps a position onto its pieces in the order they were added, and Cursor advances
 * only by what was actually read. Output holds bytes until its buffer would overflow or flush is
 * called.
 */
#include "Access.h"

#include <algorithm>
#include <cstring>

namespace packers {

// Seeks only when the file stands elsewhere, so consecutive reads need no seek; partial reads
// repeat until n bytes arrive or a read returns 0.
size_t FileAccess::readAt(uint64_t pos, void* dst, size_t n) {
    if (pos >= size_) return 0;
    n = size_t(std::min<uint64_t>(n, size_ - pos));
    if (file_.tell() != pos && !file_.seek(pos)) return 0;
    size_t done = 0;
    auto* out = static_cast<uint8_t*>(dst);
    while (done < n) {
        size_t got = file_.read(out + done, n - done);
        if (got == 0) break;
        done += got;
    }
    return done;
}

size_t MemoryAccess::readAt(uint64_t pos, void* dst, size_t n) {
    if (pos >= bytes_.size()) return 0;
    n = size_t(std::min<uint64_t>(n, bytes_.size() - pos));
    std::memcpy(dst, bytes_.data() + pos, n);
    return n;
}

// The source is kept by pointer, so it must outlive this object; start is the sum of the lengths
// added before.
void SegmentAccess::add(RandomAccess& source, uint64_t offset, uint64_t length) {
    pieces_.push_back({&source, offset, length, size_});
    size_ += length;
}

void SegmentAccess::add(std::vector<uint8_t> bytes) {
    owned_.push_back(std::make_unique<MemoryAccess>(std::move(bytes)));
    add(*owned_.back(), 0, owned_.back()->size());
}

// Example: pieces of 10 and 5 bytes, pos 8, n 4 reads two bytes from the first at offset 8, then
// two from the second at 0. A short read from any piece ends the whole read.
size_t SegmentAccess::readAt(uint64_t pos, void* dst, size_t n) {
    auto* out = static_cast<uint8_t*>(dst);
    size_t done = 0;
    for (const Piece& p : pieces_) {
        if (done == n) break;
        if (pos + done >= p.start + p.length) continue;
        uint64_t inPiece = pos + done - p.start;
        size_t want = size_t(std::min<uint64_t>(n - done, p.length - inPiece));
        size_t got = p.source->readAt(p.offset + inPiece, out + done, want);
        done += got;
        if (got < want) break;
    }
    return done;
}

bool SegmentAccess::failed() const {
    for (const Piece& p : pieces_)
        if (p.source->failed()) return true;
    return false;
}

size_t Cursor::read(uint8_t* dst, size_t n) {
    n = size_t(std::min<uint64_t>(n, end_ - pos_));
    size_t got = source_.readAt(pos_, dst, n);
    pos_ += got;
    return got;
}

// Example: 200,000 bytes buffered plus 100,000 more forces a flush first; a write of kSize (256
// KiB) or more then goes straight to the file.
bool Output::write(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    if (buffer_.size() + n > kSize) {
        if (!flush()) return false;
        if (n >= kSize) return file_.write(p, n);
    }
    buffer_.insert(buffer_.end(), p, p + n);
    return true;
}

bool Output::flush() {
    if (buffer_.empty()) return true;
    bool ok = file_.write(buffer_.data(), buffer_.size());
    buffer_.clear();
    return ok;
}

} // namespace packers
