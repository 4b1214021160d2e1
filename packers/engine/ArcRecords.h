#pragma once
// The members of an ARC archive: each a header marked by 0x1A and its packed data, up to the
// end mark 0x1A 0x00. Method 1 headers are the early ones without the original size.
#include "Access.h"

#include <cstdint>
#include <string>
#include <vector>

namespace packers {

struct ArcHeader {
    int method = 2;
    std::string name; // at most 12 characters
    uint32_t packedSize = 0, originalSize = 0;
    uint16_t date = 0, time = 0, crc = 0;
    uint32_t headerSize() const { return method == 1 ? 25 : 29; }
};

struct ArcRecord {
    ArcHeader header;
    uint64_t start = 0;
    uint64_t dataStart() const { return start + header.headerSize(); }
    uint64_t end() const { return dataStart() + header.packedSize; }
};

struct ArcArchive {
    uint64_t firstHeader = 0; // bytes of a self-extractor's program before the first header
    std::vector<ArcRecord> records;
};

// 0, or kBrokenArchive / kReadWriteError with a reason.
int readArcArchive(RandomAccess& source, ArcArchive& archive, std::string& why);

// The 29 bytes of a header for writing (methods 2 and up); empty for a name that does not fit.
std::vector<uint8_t> arcHeaderBytes(const ArcHeader& header);

// The words an ARC listing uses for a method.
std::string arcMethodName(int method);

} // namespace packers
