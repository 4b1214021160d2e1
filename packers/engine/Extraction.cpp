/*
 * Implements the Extractor that format code drives member by member. selected() records which
 * request pattern matched a member. extract() turns the member's name into safe path components,
 * creates the directories on the way, and streams the produced bytes into a temporary sibling file
 * that replaces the target only on success. finish() reports the patterns that matched nothing.
 * The first failure passed to fail() becomes the run's status, and later ones only add notes. Each
 * failure path still advances the meter by the member's size, and it answers kStopped when the
 * caller asks to stop.
 */
#include "Extraction.h"

#include "ArchiveFiles.h"
#include "SafePath.h"

#include <algorithm>

namespace packers {

// Members up to 64 KiB always pass; above that, only the excess over 64 KiB is divided by the
// ratio. Example: size 1,065,536 with maxRatio 1000 gives (1,065,536 - 65,536) / 1000 = 1000, so a
// packed size of 999 fails and 1000 passes.
bool plausibleSize(uint64_t size, uint64_t packed, uint64_t maxRatio) {
    constexpr uint64_t kSmall = 1 << 16;
    return maxRatio == 0 || size <= kSmall || (size - kSmall) / maxRatio <= packed;
}

// Records kBrokenArchive for the run, yet still counts the member's size as done, so the answer
// only carries the caller's wish to stop.
bool Extractor::refuseSize(const std::string& name, uint64_t size) {
    report_.note(name + ": stated size is impossible for its packed size");
    fail(kBrokenArchive);
    return meter_.advance(size);
}

// An empty name becomes "/".
std::string asDirectoryName(std::string name) {
    if (name.empty() || name.back() != '/') name += '/';
    return name;
}

Extractor::Extractor(const Request& request, Progress& progress, Report& report,
                     uint64_t totalBytes)
    : request_(request), progress_(progress), report_(report), meter_(progress, totalBytes),
      used_(std::max<size_t>(1, request.members.patterns().size()), false) {}

bool Extractor::selected(const std::string& name) {
    int which = request_.members.match(name);
    if (which < 0) return false;
    used_[size_t(which)] = true;
    return true;
}

int Extractor::extract(const std::string& name, int64_t mtime, uint64_t size,
                       const Produce& produce) {
    std::vector<std::string> parts;
    PathVerdict verdict = outputComponents(name, request_.noPaths, parts);
    // Directory members are not announced to the meter; for any other member, the caller can stop
    // here before anything is written.
    if (verdict != PathVerdict::Directory && !meter_.file(name)) return kStopped;
    if (verdict == PathVerdict::Unsafe) {
        report_.note("refused unsafe member name: " + name);
        fail(kReadWriteError);
        return meter_.advance(size) ? kReadWriteError : kStopped;
    }
    // The directories on the way (for a directory member, all of its components).
    size_t directories = verdict == PathVerdict::Directory ? parts.size() : parts.size() - 1;
    // With an empty destination, joinPath yields the bare component, so the paths are relative to
    // the current directory.
    std::string target = request_.directory;
    for (size_t i = 0; i < directories; ++i) {
        target = joinPath(target, parts[i]);
        // makeDirectory also succeeds when the directory exists, so members that share directories
        // do not fail here.
        if (!makeDirectory(target)) {
            report_.note("cannot create directory " + target);
            fail(kReadWriteError);
            return meter_.advance(size) ? kReadWriteError : kStopped;
        }
    }
    if (verdict == PathVerdict::Directory) return kOk;
    target = joinPath(target, parts.back());
    // Checked before anything is created, so no temporary file is made for a target that a
    // directory occupies.
    if (fileInfo(target).isDirectory) {
        report_.note("a directory is in the way of " + target);
        fail(kReadWriteError);
        return meter_.advance(size) ? kReadWriteError : kStopped;
    }

    std::string temp;
    // createSibling fills temp with the temporary's name, which is used below to remove the file
    // or rename it over the target.
    std::unique_ptr<File> file = createSibling(target, temp);
    if (!file) {
        report_.note("cannot create " + target);
        fail(kReadWriteError);
        return meter_.advance(size) ? kReadWriteError : kStopped;
    }
    int status = kOk;
    {
        Output out(*file);
        bool writeFailed = false, stopped = false;
        // Answering false makes produce stop; the two flags record which cause it was, since
        // produce's own status cannot tell.
        Sink sink = [&](const uint8_t* data, size_t n) {
            if (!out.write(data, n)) {
                writeFailed = true;
                return false;
            }
            if (!meter_.advance(n)) {
                stopped = true;
                return false;
            }
            return true;
        };
        status = produce(sink);
        if (writeFailed) status = kReadWriteError;
        // A stop is checked last, so it outranks a write failure.
        if (stopped) status = kStopped;
        // Buffered bytes are flushed only on success; after a failure the temporary is discarded
        // anyway.
        if (status == kOk && !out.flush()) status = kReadWriteError;
    }
    if (status == kOk && !file->keep()) status = kReadWriteError;
    // close runs even after a failure, so the file is closed before the temporary is removed.
    bool closed = file->close();
    if (status == kOk && !closed) status = kReadWriteError;
    // The target is replaced only after keep and close succeeded, so it never holds a partial
    // member.
    if (status == kOk && !replaceFile(temp, target)) status = kReadWriteError;
    if (status != kOk) {
        removeFile(temp);
        // A stop is the caller's own request, so it gets no note.
        if (status != kStopped) report_.note(std::string(statusText(status)) + ": " + name);
        fail(status);
        return status;
    }
    // A failure to set the time is ignored and does not fail the member.
    setModificationTime(target, mtime);
    return kOk;
}

int Extractor::finish() {
    // Patterns are checked only when nothing failed earlier; every unused pattern gets its own
    // note.
    if (!status_) {
        const auto& patterns = request_.members.patterns();
        for (size_t i = 0; i < patterns.size(); ++i)
            if (!used_[i]) {
                report_.note("no member matches " + patterns[i]);
                status_ = kFileNotFound;
            }
        // With no patterns, a run that selected nothing at all, an empty archive included, answers
        // kFileNotFound.
        if (patterns.empty() && !used_[0]) status_ = kFileNotFound;
    }
    // The meter finishes only on success, so no final progress is reported after a failure.
    if (status_ == kOk) meter_.finish();
    return status_;
}

} // namespace packers
