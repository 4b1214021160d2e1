#pragma once
// ARJ archives as records: the main header, then a local header and the packed data of each
// member, up to the end mark. Every header carries a CRC-32 and may be followed by extended
// headers, which are checked and skipped.
#include "Access.h"

#include <cstdint>
#include <string>
#include <vector>

namespace packers {

// The fields of a main or local header. Where the two kinds differ, the local meaning names
// the field and the main one is noted.
struct ArjHeader {
    uint8_t version = 11;
    uint8_t minVersion = 1;
    uint8_t hostOs = 0;   // 0 MS-DOS; 2 UNIX and 8 NeXT keep Unix times
    uint8_t flags = 0;    // kArjGarbled, kArjVolume, ... (main: the archive's flags)
    uint8_t method = 0;   // 0 stored, 1 to 3 packed, 4 fast (main: security version)
    uint8_t fileType = 0; // kArjBinary ... kArjChapterLabel (main: always kArjMainHeader)
    uint8_t reserved = 0;
    uint32_t time = 0;          // modified (main: created)
    uint32_t packedSize = 0;    // (main: time modified)
    uint32_t originalSize = 0;  // (main: archive size, secured archives only)
    uint32_t crc = 0;           // CRC-32 of the member (main: security envelope position)
    uint16_t filespecPos = 0;   // where the file name begins after its directories
    uint16_t mode = 0;          // MS-DOS attributes, or Unix permission bits from UNIX hosts
    uint8_t firstChapter = 0;   // (main: encryption version)
    uint8_t lastChapter = 0;    // (main: the archive's last chapter)
    std::vector<uint8_t> extra; // the bytes after the fixed 30, kept as they are
    std::string name;           // as stored ('/' between directories when kArjPathSym)
    std::string comment;
    uint64_t headerSize = 0; // from the header's first byte to the member data

    bool usesUnixTime() const { return hostOs == 2 || hostOs == 8; }
};

enum : uint8_t {
    kArjGarbled = 0x01, // encrypted
    kArjVolume = 0x04,  // continued in the next volume
    kArjExtFile = 0x08, // continued from the previous volume
    kArjPathSym = 0x10, // '\' stored as '/'
};

enum : uint8_t {
    kArjBinary = 0,
    kArjText = 1,
    kArjMainHeader = 2,
    kArjDirectory = 3,
    kArjVolumeLabel = 4,
    kArjChapterLabel = 5,
};

enum class ArjHeaderStatus {
    Ok,
    End,       // the end mark (a header of size 0)
    Truncated, // the input ends inside the header
    Corrupt,   // no header mark, a size out of range, a CRC that does not agree
};

// The largest basic header ARJ writes; anything larger is damage.
constexpr size_t kArjMaxBasicHeader = 2600;

// Reads the header at pos, its extended headers included.
ArjHeaderStatus readArjHeader(RandomAccess& source, uint64_t pos, ArjHeader& header);

// The bytes of a header: mark, size, basic header, CRC-32 and no extended header. Empty when
// the name and comment do not fit the basic header.
std::vector<uint8_t> writeArjHeader(const ArjHeader& header);
// The end mark that closes an archive.
std::vector<uint8_t> arjEndMark();

struct ArjRecord {
    ArjHeader header;
    uint64_t start = 0; // file offset of the header
    uint64_t dataStart() const { return start + header.headerSize; }
    uint64_t end() const { return dataStart() + header.packedSize; }
};

struct ArjArchive {
    uint64_t mainStart = 0; // a self-extractor's program comes before the main header
    ArjHeader main;
    uint64_t firstRecord = 0; // where the first member (or the end mark) begins
    std::vector<ArjRecord> records;
};

// 0; kBrokenArchive with a reason; kUnsupported for multi-volume, encrypted and chapter
// archives, which are refused as a whole rather than half read.
int readArjArchive(RandomAccess& source, ArjArchive& archive, std::string& why);

// CRC-32 as ARJ (and ZIP) compute it; start with 0.
uint32_t arjCrc32(const void* data, size_t n, uint32_t crc = 0);

} // namespace packers
