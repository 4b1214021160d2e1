#include "LzhRecords.h"

#include "Engine.h"

#include <algorithm>

namespace packers {

namespace {

using common::lzh::HeaderStatus;

HeaderStatus headerAt(RandomAccess& source, uint64_t pos, common::lzh::Header& header) {
    Cursor cursor(source, pos, source.size());
    return common::lzh::readHeader([&](uint8_t* d, size_t n) { return cursor.read(d, n); }, header);
}

// A self-extractor keeps its first header within its first 64 KiB, after its program.
bool findFirstHeader(RandomAccess& source, uint64_t& at) {
    size_t n = size_t(std::min<uint64_t>(source.size(), 65536 + 8));
    std::vector<uint8_t> head(n);
    n = source.readAt(0, head.data(), n);
    for (size_t p = 2; p + 5 <= n; ++p) {
        if (head[p] != '-' || head[p + 1] != 'l' || head[p + 4] != '-') continue;
        common::lzh::Header h;
        if (headerAt(source, p - 2, h) == HeaderStatus::Ok) {
            at = p - 2;
            return true;
        }
    }
    return false;
}

const char* reason(HeaderStatus s) {
    switch (s) {
    case HeaderStatus::Truncated:
        return "archive ends inside a header";
    case HeaderStatus::Unsupported:
        return "unknown header level";
    default:
        return "damaged header";
    }
}

} // namespace

int readLzhArchive(RandomAccess& source, LzhArchive& archive, std::string& why) {
    archive = {};
    uint64_t pos = 0, size = source.size();
    common::lzh::Header header;
    HeaderStatus status = headerAt(source, 0, header);
    // An archive whose members were all deleted is its end mark alone.
    if (status == HeaderStatus::End && size > 0) return kOk;
    if (status != HeaderStatus::Ok) {
        if (!findFirstHeader(source, pos)) {
            why = size == 0 ? "empty file" : "not an LZH archive";
            return source.failed() ? kReadWriteError : kBrokenArchive;
        }
        archive.firstHeader = pos;
        status = headerAt(source, pos, header);
    }
    while (status == HeaderStatus::Ok) {
        LzhRecord record{header, pos};
        // Sizes are checked against what is left, not summed: a level-2 size can be near 2^64
        // and would wrap back to this very header.
        uint64_t left = size - pos;
        if (header.headerSize == 0 || header.headerSize > left ||
            header.packedSize > left - header.headerSize) {
            why = "member data cut off: " + header.name;
            return kBrokenArchive;
        }
        if (archive.records.size() >= kMaxLzhRecords) {
            why = "too many members";
            return kBrokenArchive;
        }
        archive.records.push_back(record);
        pos = record.end();
        status = headerAt(source, pos, header);
    }
    if (status != HeaderStatus::End) {
        why = reason(status);
        return source.failed() ? kReadWriteError : kBrokenArchive;
    }
    return kOk;
}

} // namespace packers
