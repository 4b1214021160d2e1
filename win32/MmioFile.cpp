/*
 * Wraps a multimedia file handle: opening through a copy of the name, closing once, reading it as
 * a ByteSource whose size is measured at construction, and writing a whole buffer in pieces.
 */
#include "MmioFile.h"

#include <climits>

namespace win32 {

MmioFile::MmioFile(const char* name, DWORD mode) {
    if (!name) return;
    // mmioOpen changes the name it is given when it parses it; pass a copy of the length it
    // accepts.
    char copy[128];
    // A name longer than 127 characters leaves the handle null.
    if (lstrlenA(name) > kMmioNameChars) return;
    lstrcpynA(copy, name, sizeof copy);
    h_ = mmioOpenA(copy, nullptr, mode);
}

MmioFile::~MmioFile() {
    close();
}

bool MmioFile::close() {
    if (!h_) return true;
    bool ok = mmioClose(h_, 0) == 0;
    h_ = nullptr;
    return ok;
}

MmioSource::MmioSource(HMMIO h) : h_(h) {
    // Measures the size by seeking to the end and then restores the position; a failed or zero end
    // seek leaves the size 0.
    LONG here = mmioSeek(h_, 0, SEEK_CUR);
    LONG end = mmioSeek(h_, 0, SEEK_END);
    if (end > 0) size_ = static_cast<uint64_t>(end);
    mmioSeek(h_, here < 0 ? 0 : here, SEEK_SET);
}

size_t MmioSource::read(void* dst, size_t n) {
    auto* p = static_cast<char*>(dst);
    size_t total = 0;
    while (total < n) {
        // Chunks are capped at 2^30 bytes so that each count fits a LONG.
        LONG chunk = static_cast<LONG>(n - total > 0x40000000 ? 0x40000000 : n - total);
        LONG got = mmioRead(h_, p + total, chunk);
        if (got <= 0) break;
        total += static_cast<size_t>(got);
    }
    return total;
}

bool MmioSource::seek(uint64_t pos) {
    // mmioSeek takes a LONG offset, so positions beyond LONG_MAX are refused.
    if (pos > LONG_MAX) return false;
    return mmioSeek(h_, static_cast<LONG>(pos), SEEK_SET) == static_cast<LONG>(pos);
}

bool writeAll(HMMIO h, const void* data, size_t n) {
    auto* p = static_cast<const char*>(data);
    while (n) {
        LONG chunk = static_cast<LONG>(n > 0x40000000 ? 0x40000000 : n);
        LONG put = mmioWrite(h, p, chunk);
        // Stops at the first short write; the bytes already written stay in the file.
        if (put != chunk) return false;
        p += chunk;
        n -= static_cast<size_t>(chunk);
    }
    return true;
}

} // namespace win32
