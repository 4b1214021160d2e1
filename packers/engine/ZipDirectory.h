#pragma once
// The ZIP container: reading the central directory (ZIP64 included), the extent of a member's
// local record, and writing an archive from copied records. Member data is never touched here.
#include "Access.h"

#include <cstdint>
#include <string>
#include <vector>

namespace packers {

// General purpose flag: the name (and comment) are UTF-8.
constexpr uint16_t kZipUtf8Flag = 1 << 11;

struct ZipEntry {
    std::string name; // in the ANSI code page (the record keeps the stored bytes)
    uint16_t flags = 0, method = 0, versionMadeBy = 0;
    uint32_t dosTime = 0, crc = 0, externalAttributes = 0;
    uint64_t packed = 0, size = 0;
    uint64_t localOffset = 0;    // as stored (add the directory's prefix for the file offset)
    std::vector<uint8_t> record; // the central directory record as stored

    bool isDirectory() const;
    bool encrypted() const { return flags & 1; }
};

struct ZipDirectory {
    std::vector<ZipEntry> entries; // central directory order
    std::vector<uint8_t> comment;
    uint64_t prefix = 0;         // bytes in front of the archive (a self-extractor's program)
    uint64_t directoryStart = 0; // file offset of the central directory
};

// Reads the central directory. Answers 0, or kBrokenArchive with a reason in `why`.
int readZipDirectory(RandomAccess& source, ZipDirectory& directory, std::string& why);

// File offset and length of an entry's local record: header, data and data descriptor.
int localRecordExtent(RandomAccess& source, const ZipDirectory& directory, const ZipEntry& entry,
                      uint64_t& start, uint64_t& length, std::string& why);

// File offset of an entry's packed data, after its local header.
int memberDataStart(RandomAccess& source, const ZipDirectory& directory, const ZipEntry& entry,
                    uint64_t& dataStart, std::string& why);

// Collects central directory records for copied local records and ends the archive.
class ZipAssembler {
  public:
    // Records that the local record of `entry` now starts at `offset` of the new archive.
    bool add(const ZipEntry& entry, uint64_t offset);
    // Writes the central directory and its end records at the output's position.
    bool finish(Output& out, const std::vector<uint8_t>& comment);

  private:
    std::vector<std::vector<uint8_t>> records_;
};

// One member as an archive of its own: its local record followed by a central directory of
// one entry, for a reader that wants a whole archive.
bool singleMemberArchive(RandomAccess& source, const ZipDirectory& directory, const ZipEntry& entry,
                         SegmentAccess& out, std::string& why);

} // namespace packers
