#pragma once
// The members of a ZOO archive: the archive header with its tag and the offset of the first
// directory entry, then entries chained by offsets up to one whose link is 0. An entry points
// to its data; type 2 entries add a long name and a directory name. Deleted entries stay in
// the chain with a flag.
#include "Access.h"

#include <cstdint>
#include <string>
#include <vector>

namespace packers {

struct ZooEntry {
    int type = 2, method = 0;
    uint32_t next = 0, offset = 0;
    uint16_t date = 0, time = 0, crc = 0;
    uint32_t originalSize = 0, packedSize = 0;
    bool deleted = false;
    uint32_t comment = 0;
    uint16_t commentSize = 0;
    std::string shortName, longName, directory;
    uint64_t start = 0;      // file offset of the entry
    uint32_t entrySize = 0;  // bytes of the entry itself, its variable part included
    std::string name() const; // directory/name, '/' separated, relative
};

struct ZooArchive {
    uint32_t commentPos = 0; // the archive's comment, if any
    uint16_t commentSize = 0;
    std::vector<ZooEntry> entries; // in chain order, deleted ones included
};

// 0, or kBrokenArchive / kReadWriteError with a reason.
int readZooArchive(RandomAccess& source, ZooArchive& archive, std::string& why);

// The archive header of a new archive; its comment, if any, follows it, then the first entry.
std::vector<uint8_t> zooArchiveHeader(uint32_t commentPos, uint16_t commentSize);
constexpr uint32_t kZooHeaderSize = 42;

// A type 2 entry, or the entry that ends the chain; empty when a name is too long.
std::vector<uint8_t> zooEntryBytes(const ZooEntry& entry, bool chainEnd = false);

// The bytes of an existing entry with new links: next, data offset and comment offset, and its
// check value made again.
void relinkZooEntry(std::vector<uint8_t>& bytes, uint32_t next, uint32_t offset, uint32_t comment);

} // namespace packers
