#pragma once
// The existing archive read by an operation, the new one written beside it and put in its
// place, scratch files, and the byte copying between them.
#include "Access.h"
#include "Engine.h"
#include "Meter.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace packers {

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

} // namespace packers
