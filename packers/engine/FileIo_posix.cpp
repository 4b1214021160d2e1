// POSIX side of the file layer, for the native builds and tests.
#include "FileIo.h"

#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace packers {

namespace {

// Wraps one descriptor and tracks the position itself, so tell() needs no system call; pos_
// changes only on a successful read, write or seek.
class PosixFile final : public File {
  public:
    explicit PosixFile(int fd) : fd_(fd) {}
    ~PosixFile() override {
        if (fd_ >= 0) ::close(fd_);
    }
    size_t read(void* dst, size_t n) override {
        // Retries when a signal interrupts the call. Any other error sets failed_ and answers 0,
        // just as the end of the file does, so callers must check failed().
        for (;;) {
            ssize_t got = ::read(fd_, dst, n);
            if (got >= 0) {
                pos_ += uint64_t(got);
                return size_t(got);
            }
            if (errno != EINTR) {
                failed_ = true;
                return 0;
            }
        }
    }
    bool write(const void* src, size_t n) override {
        const auto* p = static_cast<const uint8_t*>(src);
        // Loops over short writes until every byte is out, retrying on EINTR.
        while (n > 0) {
            ssize_t put = ::write(fd_, p, n);
            if (put < 0) {
                if (errno == EINTR) continue;
                failed_ = true;
                return false;
            }
            p += put;
            n -= size_t(put);
            pos_ += uint64_t(put);
        }
        return true;
    }
    bool seek(uint64_t pos) override {
        // On failure pos_ keeps its old value.
        if (::lseek(fd_, off_t(pos), SEEK_SET) < 0) return false;
        pos_ = pos;
        return true;
    }
    uint64_t tell() const override { return pos_; }
    uint64_t size() override {
        struct stat st {};
        // A failed fstat answers 0, which looks the same as an empty file.
        return ::fstat(fd_, &st) == 0 ? uint64_t(st.st_size) : 0;
    }
    bool truncateHere() override { return ::ftruncate(fd_, off_t(pos_)) == 0; }
    bool close() override {
        // fd_ is cleared first so the destructor does not close the descriptor again; a second
        // close answers false.
        int fd = fd_;
        fd_ = -1;
        // A file that ever failed a read or write reports a failed close, even when the close
        // itself succeeded.
        return fd >= 0 && ::close(fd) == 0 && !failed_;
    }
    bool failed() const override { return failed_; }
    // Nothing to do here, since files from createNew are not removed on close on this platform.
    bool keep() override { return true; } // the owner removes what it does not keep

  private:
    int fd_;
    uint64_t pos_ = 0;
    bool failed_ = false;
};

} // namespace

std::unique_ptr<File> File::openRead(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    // Anything other than a regular file, such as a directory or a device, is refused.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<PosixFile>(fd);
}

std::unique_ptr<File> File::createNew(const std::string& path) {
    // O_EXCL with O_NOFOLLOW fails when the name exists, even as a symbolic link, so an existing
    // file is never opened.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return nullptr;
    return std::make_unique<PosixFile>(fd);
}

FileInfo fileInfo(const std::string& path) {
    FileInfo info;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return info;
    info.exists = true;
    info.isDirectory = S_ISDIR(st.st_mode);
    // Only the owner's write bit is considered.
    info.readOnly = (st.st_mode & S_IWUSR) == 0;
    info.size = uint64_t(st.st_size);
    info.mtime = int64_t(st.st_mtime);
    return info;
}

bool makeDirectory(const std::string& path) {
    if (::mkdir(path.c_str(), 0755) == 0) return true;
    // EEXIST counts as success only when the existing entry is a directory.
    return errno == EEXIST && fileInfo(path).isDirectory;
}

bool removeFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

bool replaceFile(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool setModificationTime(const std::string& path, int64_t mtime) {
    // Sets both the access time and the modification time to mtime, with zero microseconds.
    struct timeval times[2] = {{time_t(mtime), 0}, {time_t(mtime), 0}};
    return ::utimes(path.c_str(), times) == 0;
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    // The same device and inode mean the same file, whatever the two names are.
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool listDirectory(const std::string& path, std::vector<DirectoryEntry>& entries) {
    // An empty path means the current directory; joinPath then yields the bare name, so fileInfo
    // looks in the same place.
    DIR* dir = ::opendir(path.empty() ? "." : path.c_str());
    if (!dir) return false;
    while (struct dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        // fileInfo uses stat, which follows links, so a link to a directory is listed as a
        // directory.
        entries.push_back({name, fileInfo(joinPath(path, name)).isDirectory});
    }
    ::closedir(dir);
    return true;
}

char pathSeparator() {
    return '/';
}
bool isSeparator(char c) {
    return c == '/';
}
bool isAbsolutePath(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

bool localBrokenDownTime(int64_t unixTime, std::tm& tm) {
    time_t tt = time_t(unixTime);
    return ::localtime_r(&tt, &tm) != nullptr;
}

int64_t unixTimeOfBrokenDown(std::tm& tm) {
    // mktime's -1 for a time it cannot represent is passed on unchanged.
    return int64_t(::mktime(&tm));
}

} // namespace packers
