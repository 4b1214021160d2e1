#pragma once
// Pieces every format's operations share: progress metering, the existing archive and the new
// one written beside it, member extraction into the destination, the members a delete takes
// out and the files an append takes.
#include "Access.h"
#include "Engine.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace packers {

// Percentages of a known amount of work, reported when they change.
class Meter {
  public:
    Meter(Progress& progress, uint64_t total) : progress_(progress), total_(total) {}
    // Counts n more bytes done; false when the caller asked to stop.
    bool advance(uint64_t n);
    // Announces the next member; false when the caller asked to stop.
    bool file(const std::string& name);
    bool finish() { return report(100); }

  private:
    bool report(int percent);
    Progress& progress_;
    uint64_t total_, done_ = 0;
    int last_ = -1;
};

// An existing archive open for reading.
class ExistingArchive {
  public:
    // 0; kArchiveNotFound when it does not exist, kReadWriteError when it cannot be read.
    int open(const std::string& archive, Report& report);
    bool isOpen() const { return access_ != nullptr; }
    RandomAccess& access() { return *access_; }
    // Windows cannot put a new archive in place of one that is still open.
    void close() {
        access_.reset();
        file_.reset();
    }

  private:
    std::unique_ptr<File> file_;
    std::unique_ptr<FileAccess> access_;
};

// Opens an existing archive and reads what the format needs to know of it first (the ZIP
// central directory, the LZH records, where TAR members end) with read(access, index, why);
// a failure is noted with the archive's name.
template <typename Index>
int openIndexed(const std::string& archive, ExistingArchive& existing, Index& index,
                int (*read)(RandomAccess& source, Index& index, std::string& why), Report& report) {
    if (int s = existing.open(archive, report)) return s;
    std::string why;
    if (int s = read(existing.access(), index, why)) {
        report.note(archive + ": " + why);
        return s;
    }
    return kOk;
}

// A name beside `path` that no file has yet, made by creating it (exclusively).
std::unique_ptr<File> createSibling(const std::string& path, std::string& created);

// The new archive, written beside the old one and moved over it by commit(); dropped (with
// its file) when it goes out of scope uncommitted.
class NewArchive {
  public:
    ~NewArchive();
    int create(const std::string& archive, Report& report); // 0 or kTempFileError (noted)
    Output& out() { return *out_; }
    File& file() { return *file_; }
    int commit(); // 0, kReadWriteError (data lost on close) or kTempFileError (not moved)

  private:
    std::string archive_, temp_;
    std::unique_ptr<File> file_;
    std::unique_ptr<Output> out_;
    bool done_ = false;
};

// A scratch file beside the archive that goes away with this object.
class ScratchFile {
  public:
    ~ScratchFile();
    int create(const std::string& archive, Report& report); // 0 or kTempFileError (noted)
    File& file() { return *file_; }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    std::unique_ptr<File> file_;
};

// Closes the existing archive, puts the new one in its place and reports the run complete.
int replaceArchive(ExistingArchive& existing, NewArchive& out, Meter& meter);

// Hands decoded member bytes on; answers false to stop (write error or the caller's stop).
using Sink = std::function<bool(const uint8_t* data, size_t n)>;
// Produces one member's data into the sink and answers a status.
using Produce = std::function<int(const Sink& sink)>;

// Writes selected members below the destination directory. A member goes to a temporary
// file beside its target first and replaces the target only when it decoded completely.
class Extractor {
  public:
    Extractor(const Request& request, Progress& progress, Report& report, uint64_t totalBytes);
    // Whether the request names this member; counts the pattern as used.
    bool selected(const std::string& name);
    // Extracts one selected member. Answers its status; kStopped and archive-level failures
    // should end the run (see fatal()).
    int extract(const std::string& name, int64_t mtime, uint64_t size, const Produce& produce);
    // Counts a member that is skipped without extraction but belongs to the work.
    bool skip(uint64_t size) { return meter_.advance(size); }
    // The run's status: the first failure, else kFileNotFound if a pattern matched nothing.
    int finish();
    void fail(int status) {
        if (!status_) status_ = status;
    }
    static bool fatal(int status) { return status == kStopped || status == kOutOfMemory; }

  private:
    const Request& request_;
    Progress& progress_;
    Report& report_;
    Meter meter_;
    std::vector<bool> used_;
    int status_ = 0;
};

// Directory members are extracted under a name that ends in '/'.
std::string asDirectoryName(std::string name);

// The members of `entries` a delete request takes out (drop[i] for entries[i]): those any
// pattern matches. kFileNotFound when a pattern matches no member (noted) or nothing is taken.
template <typename Entries, typename NameOf>
int selectForDeletion(const MemberSpec& members, const Entries& entries, NameOf nameOf,
                      std::vector<bool>& drop, Report& report) {
    drop.assign(entries.size(), false);
    std::vector<bool> used(members.patterns().size(), false);
    bool any = false;
    size_t i = 0;
    for (const auto& entry : entries) {
        int which = members.match(nameOf(entry));
        if (which >= 0) {
            drop[i] = any = true;
            if (!used.empty()) used[size_t(which)] = true;
        }
        ++i;
    }
    for (size_t p = 0; p < used.size(); ++p)
        if (!used[p]) {
            report.note("no member matches " + members.patterns()[p]);
            return kFileNotFound;
        }
    return any ? kOk : kFileNotFound;
}

// Copies n bytes from src at pos to out, counting them on the meter.
int copyBytes(RandomAccess& src, uint64_t pos, uint64_t n, Output& out, Meter& meter);

// After a packing attempt that did not make a file smaller: copies the file as it is to
// dataPos instead (the packed bytes after it are cut off when the archive is committed),
// handing each piece to `sum`. Only bytes beyond the `counted` ones that the attempt metered
// count as progress again. Answers a status and the file's size in `total`.
int storeInstead(File& in, Output& out, uint64_t dataPos, Meter& meter, uint64_t counted,
                 const std::function<void(const uint8_t* data, size_t n)>& sum, uint64_t& total);
// Writes a member header again where it began (its size unchanged) and goes back to the end.
bool rewriteHeader(Output& out, uint64_t headerPos, const std::vector<uint8_t>& header);

// Delete for archives laid out as a prefix (a self-extractor's program, a main header), member
// records (each with start and end()) and an end mark: writes the prefix, the records that stay
// and the end mark beside the archive and puts that in its place.
template <typename Record, typename NameOf>
int removeRecords(const Request& request, Progress& progress, Report& report,
                  ExistingArchive& existing, uint64_t prefix, const std::vector<Record>& records,
                  NameOf nameOf, const std::vector<uint8_t>& endMark) {
    std::vector<bool> drop;
    if (int s = selectForDeletion(request.members, records, nameOf, drop, report)) return s;
    uint64_t total = prefix;
    for (size_t i = 0; i < records.size(); ++i)
        if (!drop[i]) total += records[i].end() - records[i].start;
    Meter meter(progress, total);
    NewArchive out;
    if (int s = out.create(request.archive, report)) return s;
    RandomAccess& source = existing.access();
    if (int s = copyBytes(source, 0, prefix, out.out(), meter)) return s;
    for (size_t i = 0; i < records.size(); ++i) {
        const Record& r = records[i];
        if (drop[i]) {
            if (!meter.file(nameOf(r))) return kStopped;
            continue;
        }
        if (int s = copyBytes(source, r.start, r.end() - r.start, out.out(), meter)) return s;
    }
    if (!out.out().write(endMark.data(), endMark.size())) return kReadWriteError;
    return replaceArchive(existing, out, meter);
}

// The local time of an MS-DOS date and time, as ZIP and LZH headers keep them.
LocalTime localTimeOfDos(uint32_t dosTime);

struct SourceFile {
    std::string path;   // as the file system takes it
    std::string stored; // member name, '/' separators
    FileInfo info;
};

// The files an append takes: each pattern relative to the request's directory (or absolute);
// wildcards in the last component match files of that directory, a directory is taken with
// everything below it. Stored names lose drive, root, "." and ".." components, and with
// noPaths every directory. The archive itself is never taken. A pattern that matches nothing
// gives kFileNotFound.
int collectSources(const Request& request, std::vector<SourceFile>& files, Report& report);

// Case-insensitive equality of member names ('\' and '/' alike).
bool sameMemberName(const std::string& a, const std::string& b);
// Whether one of the files is stored under this member name (sameMemberName).
bool storedAs(const std::vector<SourceFile>& files, const std::string& name);

// Append for the same kind of archives: the existing prefix (or, for a new archive,
// `freshPrefix`) and the records that no new file replaces, copied unchanged; then each new
// file by writeMember(file, output, meter); then the end mark. The new archive is written beside
// the old one and put in its place at the end.
template <typename Record, typename NameOf, typename WriteMember>
int appendRecords(const Request& request, Progress& progress, Report& report,
                  ExistingArchive& existing, uint64_t prefix, const std::vector<Record>& records,
                  NameOf nameOf, const std::vector<SourceFile>& sources,
                  const std::vector<uint8_t>& freshPrefix, WriteMember writeMember,
                  const std::vector<uint8_t>& endMark) {
    uint64_t total = prefix;
    for (const SourceFile& f : sources)
        total += f.info.size;
    for (const Record& r : records)
        total += r.end() - r.start;
    Meter meter(progress, total);
    NewArchive out;
    if (int s = out.create(request.archive, report)) return s;
    if (existing.isOpen()) {
        RandomAccess& source = existing.access();
        if (int s = copyBytes(source, 0, prefix, out.out(), meter)) return s;
        for (const Record& r : records) {
            if (storedAs(sources, nameOf(r))) continue; // replaced
            if (int s = copyBytes(source, r.start, r.end() - r.start, out.out(), meter)) return s;
        }
    } else if (!out.out().write(freshPrefix.data(), freshPrefix.size())) {
        return kReadWriteError;
    }
    for (const SourceFile& f : sources) {
        if (!meter.file(f.stored)) return kStopped;
        if (int s = writeMember(f, out.out(), meter)) return s;
    }
    if (!out.out().write(endMark.data(), endMark.size())) return kReadWriteError;
    return replaceArchive(existing, out, meter);
}

} // namespace packers
