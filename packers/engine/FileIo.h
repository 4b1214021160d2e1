#pragma once
// The few file-system operations the packers need, over native 8-bit path names (the ANSI code
// page on Windows). One implementation per platform; the format code uses only this.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace packers {

class File {
  public:
    virtual ~File() = default;
    // Reads up to n bytes; 0 at the end or on an error (see failed()).
    virtual size_t read(void* dst, size_t n) = 0;
    virtual bool write(const void* src, size_t n) = 0;
    virtual bool seek(uint64_t pos) = 0;
    virtual uint64_t tell() const = 0;
    virtual uint64_t size() = 0;
    // Ends the file at the current position.
    virtual bool truncateHere() = 0;
    // Flushes and closes; false if anything written was lost.
    virtual bool close() = 0;
    virtual bool failed() const = 0;
    // A file from createNew() is removed when it is closed, or when the process ends however
    // it ends (on Windows; elsewhere its owner removes it), unless keep() was called first.
    virtual bool keep() = 0;

    static std::unique_ptr<File> openRead(const std::string& path);
    // Creates a temporary file that must not exist yet (so its name is never shared).
    static std::unique_ptr<File> createNew(const std::string& path);
};

struct FileInfo {
    bool exists = false;
    bool isDirectory = false;
    bool readOnly = false;
    uint64_t size = 0;
    int64_t mtime = 0; // seconds since 1970, UTC
};

FileInfo fileInfo(const std::string& path);
bool makeDirectory(const std::string& path); // true also when it exists already
bool removeFile(const std::string& path);
// Moves `from` over `to`, replacing it.
bool replaceFile(const std::string& from, const std::string& to);
bool setModificationTime(const std::string& path, int64_t mtime);
// Whether two names denote the same existing file.
bool sameFile(const std::string& a, const std::string& b);

struct DirectoryEntry {
    std::string name;
    bool isDirectory = false;
};
// The entries of a directory other than "." and ".."; false if it cannot be read.
bool listDirectory(const std::string& path, std::vector<DirectoryEntry>& entries);

// The platform's preferred separator, and whether a character separates path components.
char pathSeparator();
bool isSeparator(char c);
// dir + separator + name; name alone when dir is empty.
std::string joinPath(const std::string& dir, const std::string& name);
// The directory part of a path (without its trailing separator), "" for a bare name.
std::string parentOf(const std::string& path);
bool isAbsolutePath(const std::string& path);

// Local broken-down time of a Unix time, for listings (1980-01-01 00:00 when it cannot be had).
struct LocalTime {
    int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
LocalTime localTimeOf(int64_t unixTime);
// The Unix time of a local broken-down time.
int64_t unixTimeOf(const LocalTime& t);

// The C runtime's local time conversions (each platform has its own), behind the two above.
bool localBrokenDownTime(int64_t unixTime, std::tm& tm);
int64_t unixTimeOfBrokenDown(std::tm& tm); // mktime: normalises tm

} // namespace packers
