/*
 * Serves ByteSource reads, seeks and size queries on a borrowed handle through ReadFile,
 * SetFilePointerEx and GetFileSizeEx.
 */
#include "HandleSource.h"

#include <algorithm>

namespace kopra {

size_t HandleSource::read(void* dst, size_t n) {
    size_t total = 0;
    auto* out = static_cast<char*>(dst);
    while (total < n) {
        // Chunks of at most 1 GiB fit ReadFile's DWORD count; an error or zero-byte read (end of
        // file) returns the partial total.
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(n - total, 1u << 30)), got = 0;
        if (!ReadFile(file_, out + total, chunk, &got, nullptr) || got == 0) break;
        total += got;
    }
    return total;
}

bool HandleSource::seek(uint64_t pos) {
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(pos);
    return SetFilePointerEx(file_, to, nullptr, FILE_BEGIN) != 0;
}

uint64_t HandleSource::size() const {
    LARGE_INTEGER size;
    return GetFileSizeEx(file_, &size) ? static_cast<uint64_t>(size.QuadPart) : 0;
}

} // namespace kopra
