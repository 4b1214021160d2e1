#pragma once
// LZH member headers, levels 0 to 3: reading every level, writing levels 0 and 2.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace common::lzh {

// Reads up to n bytes of the archive in order into dst; answers how many (0 at the end).
using ReadFn = std::function<size_t(uint8_t* dst, size_t n)>;

struct Header {
    std::string method = "-lh0-"; // five characters, e.g. "-lh5-"
    int level = 2;
    uint64_t packedSize = 0;   // bytes of member data after the header
    uint64_t originalSize = 0; // bytes after decoding
    uint16_t crc = 0;          // CRC-16 of the decoded data
    uint8_t attribute = 0x20;  // MS-DOS attribute
    uint8_t osId = 'M';        // level 0 headers without an extension area read as 0
    // Levels 0 and 1 keep an MS-DOS local time; levels 2 and 3 (and extensions) a Unix time.
    bool hasUnixTime = false;
    int64_t unixTime = 0;
    uint32_t dosTime = 0; // date in the high 16 bits, time in the low 16
    // Directories and file name joined with '/' (stored separators 0xFF and '\' become '/').
    std::string name;
    uint64_t headerSize = 0; // bytes from the header's first byte to the member data

    bool isDirectory() const { return method == "-lhd-"; }
};

enum class HeaderStatus {
    Ok,
    End,         // the terminating zero byte, or the input ended where a header would begin
    Truncated,   // the input ended inside a header
    Corrupt,     // checksum, CRC or size fields do not agree
    Unsupported, // header level above 3
};

// Reads one header, consuming exactly its bytes, so the next read starts at the member data.
HeaderStatus readHeader(const ReadFn& read, Header& out);

// The bytes of a header for `h` at level 0 or 2 (others are refused with an empty result, as is
// a level-0 name that does not fit its one-byte length). The packed and original sizes, CRC,
// method, name and time are taken from `h`; its level and headerSize are ignored.
std::vector<uint8_t> writeHeader(const Header& h, int level);

// MS-DOS date and time (local) from broken-down fields and back; years 1980 to 2107.
uint32_t dosTimeFrom(int year, int month, int day, int hour, int minute, int second);
void dosTimeFields(uint32_t dosTime, int& year, int& month, int& day, int& hour, int& minute,
                   int& second);

} // namespace common::lzh
