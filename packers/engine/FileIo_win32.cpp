// Windows side of the file layer: ANSI path names, handles, FILETIME.
#include "FileIo.h"

// SetFileInformationByHandle (Windows Vista on).
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0600
#endif
#include <windows.h>

#include <ctime>

namespace packers {

namespace {

// Seconds between the FILETIME epoch and the Unix epoch; a FILETIME of 116444736000000000 ticks
// (this times ten million) is Unix time 0.
constexpr int64_t kFiletimeEpochSeconds = 11644473600LL;

// Joins the two 32-bit halves into a count of 100-nanosecond ticks, drops the fraction of a second
// by dividing by ten million, then shifts to the Unix epoch.
int64_t unixFromFiletime(const FILETIME& ft) {
    uint64_t v = uint64_t(ft.dwHighDateTime) << 32 | ft.dwLowDateTime;
    return int64_t(v / 10000000) - kFiletimeEpochSeconds;
}

// A File over a Win32 handle that it owns and closes on destruction unless close() already did; it
// counts its own position so tell() needs no system call.
class WinFile final : public File {
  public:
    explicit WinFile(HANDLE h) : h_(h) {}
    ~WinFile() override {
        if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    }
    size_t read(void* dst, size_t n) override {
        DWORD got = 0;
        // ReadFile takes a DWORD count, so one call reads at most 1 GiB; a caller asking for more
        // gets a short read and must loop.
        DWORD want = n > 0x40000000 ? 0x40000000 : DWORD(n);
        if (!ReadFile(h_, dst, want, &got, nullptr)) {
            failed_ = true;
            return 0;
        }
        pos_ += got;
        return got;
    }
    bool write(const void* src, size_t n) override {
        const auto* p = static_cast<const uint8_t*>(src);
        while (n > 0) {
            DWORD put = 0;
            DWORD want = n > 0x40000000 ? 0x40000000 : DWORD(n);
            // A write that reports success but puts no bytes would make this loop spin forever, so
            // it counts as a failure.
            if (!WriteFile(h_, p, want, &put, nullptr) || put == 0) {
                failed_ = true;
                return false;
            }
            p += put;
            n -= put;
            pos_ += put;
        }
        return true;
    }
    bool seek(uint64_t pos) override {
        LARGE_INTEGER to;
        to.QuadPart = LONGLONG(pos);
        // pos_ changes only when the system accepted the move, which keeps tell() in step with the
        // handle.
        if (!SetFilePointerEx(h_, to, nullptr, FILE_BEGIN)) return false;
        pos_ = pos;
        return true;
    }
    uint64_t tell() const override { return pos_; }
    uint64_t size() override {
        LARGE_INTEGER s;
        // A failed query gives 0, the same answer as an empty file.
        return GetFileSizeEx(h_, &s) ? uint64_t(s.QuadPart) : 0;
    }
    // Cuts or extends the file at the handle's current position, which seek() sets.
    bool truncateHere() override { return SetEndOfFile(h_) != 0; }
    bool close() override {
        HANDLE h = h_;
        h_ = INVALID_HANDLE_VALUE;
        // h_ is cleared first so the destructor will not close it again; a second close() returns
        // false, and an earlier read or write failure makes close() fail even when CloseHandle
        // succeeds.
        return h != INVALID_HANDLE_VALUE && CloseHandle(h) && !failed_;
    }
    bool failed() const override { return failed_; }
    // Clears the delete-on-close mark that createNew sets, so the file outlives the handle;
    // without this call a written file disappears when it is closed.
    bool keep() override {
        FILE_DISPOSITION_INFO keep{FALSE};
        return SetFileInformationByHandle(h_, FileDispositionInfo, &keep, sizeof keep) != 0;
    }

  private:
    HANDLE h_;
    uint64_t pos_ = 0;
    bool failed_ = false;
};

} // namespace

std::unique_ptr<File> File::openRead(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    // Only disk files are accepted; a pipe, console or other device handle is closed and null is
    // returned.
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        return nullptr;
    }
    return std::make_unique<WinFile>(h);
}

std::unique_ptr<File> File::createNew(const std::string& path) {
    // CREATE_NEW fails when the path already exists, and share mode 0 keeps others out while the
    // file is open; DELETE access is what allows the disposition below to be set.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    // Marked for deletion from the start: a program ended from outside (kopra32 ends its
    // archivers when the caller answers "stop") leaves no temporary file behind.
    FILE_DISPOSITION_INFO remove{TRUE};
    SetFileInformationByHandle(h, FileDispositionInfo, &remove, sizeof remove);
    return std::make_unique<WinFile>(h);
}

FileInfo fileInfo(const std::string& path) {
    FileInfo info;
    WIN32_FILE_ATTRIBUTE_DATA data;
    // A path that cannot be queried gives back info as it was default-constructed.
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return info;
    info.exists = true;
    info.isDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    info.readOnly = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    info.size = uint64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    info.mtime = unixFromFiletime(data.ftLastWriteTime);
    return info;
}

bool makeDirectory(const std::string& path) {
    if (CreateDirectoryA(path.c_str(), nullptr)) return true;
    // An existing directory counts as success, but an existing file of that name does not.
    return GetLastError() == ERROR_ALREADY_EXISTS && fileInfo(path).isDirectory;
}

bool removeFile(const std::string& path) {
    return DeleteFileA(path.c_str()) != 0;
}

bool replaceFile(const std::string& from, const std::string& to) {
    // Replaces `to` if it exists; WRITE_THROUGH makes the call return only after the move is
    // flushed.
    return MoveFileExA(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool setModificationTime(const std::string& path, int64_t mtime) {
    HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    // The reverse of unixFromFiletime: an mtime of 0 gives 116444736000000000 ticks.
    uint64_t v = uint64_t(mtime + kFiletimeEpochSeconds) * 10000000ull;
    FILETIME ft{DWORD(v), DWORD(v >> 32)};
    // Last access and last write both get the new time, while the creation time is left alone.
    BOOL ok = SetFileTime(h, nullptr, &ft, &ft);
    CloseHandle(h);
    return ok != 0;
}

bool sameFile(const std::string& a, const std::string& b) {
    char fa[MAX_PATH * 2], fb[MAX_PATH * 2];
    DWORD na = GetFullPathNameA(a.c_str(), sizeof fa, fa, nullptr);
    DWORD nb = GetFullPathNameA(b.c_str(), sizeof fb, fb, nullptr);
    // GetFullPathNameA returns 0 on error and the needed size when the buffer is too small, so
    // both cases answer false.
    if (na == 0 || nb == 0 || na >= sizeof fa || nb >= sizeof fb) return false;
    // Compares the absolute path text, ignoring case, and then requires the path to exist.
    return lstrcmpiA(fa, fb) == 0 && fileInfo(a).exists;
}

bool listDirectory(const std::string& path, std::vector<DirectoryEntry>& entries) {
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA(joinPath(path.empty() ? "." : path, "*").c_str(), &data);
    // When nothing matches, the directory is empty: this counts as success, with no entries added.
    if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        std::string name = data.cFileName;
        if (name == "." || name == "..") continue;
        // Entries are appended without clearing the vector first.
        entries.push_back({name, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileA(h, &data));
    FindClose(h);
    return true;
}

char pathSeparator() {
    return '\\';
}
bool isSeparator(char c) {
    return c == '\\' || c == '/';
}
bool isAbsolutePath(const std::string& path) {
    // A drive letter such as "C:x" counts as absolute, as does any path that starts with either
    // kind of slash.
    if (path.size() >= 2 && path[1] == ':') return true;
    return !path.empty() && isSeparator(path[0]);
}

bool localBrokenDownTime(int64_t unixTime, std::tm& tm) {
    __time64_t tt = unixTime;
    return _localtime64_s(&tm, &tt) == 0;
}

int64_t unixTimeOfBrokenDown(std::tm& tm) {
    // _mktime64 reads tm as local time, may normalize its fields, and returns -1 when the time
    // cannot be represented.
    return int64_t(_mktime64(&tm));
}

} // namespace packers
