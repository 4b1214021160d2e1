#pragma once
// The packers' engine: list, extract, append and delete for ZIP, TAR, LZH, RAR, ARC and ZOO
// archives,
// shared by the console programs and the support libraries.
#include "FileIo.h"
#include "MemberSpec.h"

#include <cstdint>
#include <string>
#include <vector>

namespace packers {

// Results: 0 or one of the archiver library's status codes that support libraries answer.
enum Status : int {
    kOk = 0,
    kArchiveNotFound = 2020,
    kBrokenArchive = 2021,
    kReadWriteError = 2023,
    kCrcError = 2024,
    kFileNotFound = 2027,
    kStopped = 2028,
    kUnsupported = 2029, // a kind of archive or member this archiver refuses to read
    kTempFileError = 2052,
    kOutOfMemory = 2054,
};

enum class Format { Zip, Tar, Lzh, Rar, Arj, Arc, Zoo };

struct Member {
    std::string name;    // as stored, directories separated by '/'
    uint64_t size = 0;   // uncompressed
    uint64_t packed = 0; // stored size
    std::string method;  // in the archiver's own words ("Deflated", "-lh5-", ...)
    uint32_t crc = 0;
    bool hasCrc = false;
    LocalTime time;
    uint8_t attributes = 0x20; // MS-DOS attribute bits
    uint32_t mode = 0100644;   // Unix type and permission bits
    int64_t uid = 0, gid = 0;
    bool encrypted = false;
};

// The caller's view of a running operation. Answering false stops it.
class Progress {
  public:
    virtual ~Progress() = default;
    virtual bool onFile(const std::string& name) {
        (void)name;
        return true;
    }
    virtual bool onPercent(int percent) {
        (void)percent;
        return true;
    }
};

// What a run has to tell a person besides its status (skipped members, reasons).
struct Report {
    std::vector<std::string> messages;
    void note(std::string message) { messages.push_back(std::move(message)); }
};

struct Request {
    std::string archive;
    MemberSpec members;    // member names or wildcards (Append: file names or wildcards)
    std::string directory; // Extract: destination; Append: where files are taken from; "" = .
    bool noPaths = false;  // extract or store members without their directories
    bool fresh = false;    // Append: start a new archive even if one exists (replaced at the end)
};

// Lists the file members (no directory entries) in archive order. A damaged LZH, TAR or RAR
// archive answers its failure with the members in front of the damage listed.
int listArchive(Format format, const std::string& archive, std::vector<Member>& members,
                Progress& progress, Report& report);
int extractArchive(Format format, const Request& request, Progress& progress, Report& report);
// Append and delete write a new archive beside the old one and put it in place only when
// everything succeeded; otherwise the old archive stays as it was and no temporary is left.
int appendToArchive(Format format, const Request& request, Progress& progress, Report& report);
int deleteFromArchive(Format format, const Request& request, Progress& progress, Report& report);

// Words for a status, for messages on the console.
const char* statusText(int status);

} // namespace packers
