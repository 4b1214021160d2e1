#pragma once
// The members of an LZH archive as records: header and packed data, found by walking the
// headers (after a self-extractor's program, if there is one).
#include "Access.h"
#include "LzhHeader.h"

#include <string>
#include <vector>

namespace packers {

struct LzhRecord {
    common::lzh::Header header;
    uint64_t start = 0; // file offset of the header
    uint64_t dataStart() const { return start + header.headerSize; }
    uint64_t end() const { return dataStart() + header.packedSize; }
};

struct LzhArchive {
    uint64_t firstHeader = 0; // bytes of a self-extractor's program before the first header
    std::vector<LzhRecord> records;
};

// More members than this make the archive count as broken: the walk holds every record.
constexpr size_t kMaxLzhRecords = 1u << 20;

// 0, or kBrokenArchive with a reason. Every record lies wholly after the one before it.
int readLzhArchive(RandomAccess& source, LzhArchive& archive, std::string& why);

} // namespace packers
