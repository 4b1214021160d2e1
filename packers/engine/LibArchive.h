#pragma once
// libarchive over our random access sources and buffered output, and the operations the formats
// share through it.
#include "Access.h"
#include "Engine.h"
#include "Meter.h"
#include "Extraction.h"
#include "MemberSources.h"

#include <string>
#include <vector>

struct archive;
struct archive_entry;

namespace packers {

class LibReader {
  public:
    // The archive begins at `start` of the source (after a self-extractor's program, say).
    explicit LibReader(RandomAccess& source, uint64_t start = 0);
    ~LibReader();
    LibReader(const LibReader&) = delete;
    LibReader& operator=(const LibReader&) = delete;

    // Opens the source with the readers of one format (TAR also behind a compression filter).
    int open(Format format);
    // 1 with the next entry, 0 at the end, or a failure status.
    int next(archive_entry*& entry);
    // Hands the current entry's data to the sink; the format's own checks (CRC) apply.
    int readData(const Sink& sink);
    // Passes over the current entry's data.
    int skipData();
    // Archive bytes consumed so far.
    int64_t consumed();
    std::string error() const;

    // For libarchive's callbacks only.
    int64_t readChunk(const void** buffer);
    int64_t seekTo(int64_t offset, int whence);
    int64_t skipBy(int64_t request);

  private:
    int failure();

    RandomAccess& source_;
    archive* archive_ = nullptr;
    uint64_t start_;
    uint64_t pos_ = 0; // from start_
    std::vector<uint8_t> buffer_;
    std::vector<uint8_t> data_;
};

// libarchive writing into our buffered output: new ZIP (deflate) or TAR (POSIX) members.
class LibWriter {
  public:
    LibWriter() = default;
    ~LibWriter();
    LibWriter(const LibWriter&) = delete;
    LibWriter& operator=(const LibWriter&) = delete;

    // With binaryNames (TAR on Windows, see setStoredName) names go over as UTF-8 bytes.
    int open(Format format, Output& out, bool binaryNames = false);
    // Adds one file under its stored name, counting its bytes on the meter.
    int add(const SourceFile& file, Meter& meter, Report& report);
    // Writes what ends the archive (the central directory, the end blocks).
    int close();

    // For libarchive's callbacks only.
    bool put(const void* data, size_t n) { return out_->write(data, n); }

  private:
    void setStoredName(archive_entry* entry, const std::string& ansi);

    Format format_ = Format::Zip;
    bool binaryNames_ = false; // TAR: names go over as UTF-8 bytes (see setStoredName)
    archive* archive_ = nullptr;
    Output* out_ = nullptr;
    bool closed_ = false;
};

// An entry's name in the ANSI code page: decoded where the format stated an encoding (RAR's
// Unicode names, TAR's path records), else UTF-8 when valid and otherwise as stored. With
// decodedOnly every name counts as decoded (RAR: the others are read as OEM text).
std::string entryName(archive_entry* entry, bool decodedOnly);
// libarchive's name for the OEM code page.
std::string oemCharsetName();

// The listing fields every libarchive entry has (name, sizes, time, mode; the packed size is
// the size). The formats add their own.
Member memberOfEntry(archive_entry* entry);
// A file with data of its own (not a directory, link or device).
bool isRegularFile(archive_entry* entry);

// Hands the data of the one member of `archive` (a member cut out of a larger archive) to the
// sink; a failure is noted under the member's name.
int readOnlyMember(RandomAccess& archive, Format format, const std::string& name, const Sink& sink,
                   Report& report);

// Packs the files as new members, announcing each on the meter, and ends the archive.
int writeMembers(Format format, Output& out, const std::vector<SourceFile>& files, Meter& meter,
                 Report& report);

// The listing of an archive read once, front to back (TAR, RAR): its regular files, each
// described by describe(), which may read past the entry's data; a failure it answers ends the
// listing. A damaged archive leaves the members before the damage in `members`. The archive
// begins at `start` of the file.
using Describe = std::function<int(LibReader& reader, archive_entry* entry, Member& member)>;
int listSequentially(Format format, const std::string& archive, std::vector<Member>& members,
                     Progress& progress, Report& report, const Describe& describe,
                     uint64_t start = 0);

// Extraction from an archive read once, front to back (TAR, RAR). With brokenMemberEndsRun a
// member whose data is damaged ends the run: a TAR stream cannot be followed past it.
int extractSequentially(Format format, const Request& request, Progress& progress, Report& report,
                        bool brokenMemberEndsRun, uint64_t start = 0);

} // namespace packers
