/*
 * Holds the pieces archive operations share: a progress meter and an open existing archive. A new
 * archive is written to a temporary file beside its target and swapped in by commit, and a scratch
 * file is removed when it goes out of scope. Extractor writes each selected member to a temporary
 * sibling of its target and renames it into place, and records for each pattern whether anything
 * matched. collectSources lists the files an append takes. copyBytes, storeInstead and
 * rewriteHeader copy data and patch headers through a buffered Output.
 */
#include "Operation.h"

#include "LzhHeader.h"
#include "SafePath.h"

#include <algorithm>
#include <new>

namespace packers {

bool Meter::report(int percent) {
    // Repeated percentages are swallowed and answer true, so the callback sees each value at most
    // once in a row.
    if (percent == last_) return true;
    last_ = percent;
    return progress_.onPercent(percent);
}

bool Meter::advance(uint64_t n) {
    done_ += n;
    // Example: total 1000 with 333 bytes done gives 33; with total 0 the meter reads 100 at once.
    uint64_t percent = total_ ? std::min<uint64_t>(100, done_ * 100 / total_) : 100;
    return report(int(percent));
}

bool Meter::file(const std::string& name) {
    return progress_.onFile(name);
}

int ExistingArchive::open(const std::string& archive, Report& report) {
    FileInfo info = fileInfo(archive);
    // A missing archive and one that can't be opened give different status codes.
    if (!info.exists || info.isDirectory) {
        report.note("archive not found: " + archive);
        return kArchiveNotFound;
    }
    file_ = File::openRead(archive);
    if (!file_) {
        report.note("cannot open " + archive);
        return kReadWriteError;
    }
    access_ = std::make_unique<FileAccess>(*file_);
    return kOk;
}

std::unique_ptr<File> createSibling(const std::string& path, std::string& created) {
    // Tries "path.~k0" up to "path.~k999", passing over names that exist or can't be created;
    // after 1000 misses it answers null and leaves created alone.
    for (int i = 0; i < 1000; ++i) {
        std::string candidate = path + ".~k" + std::to_string(i);
        if (fileInfo(candidate).exists) continue;
        if (auto file = File::createNew(candidate)) {
            created = candidate;
            return file;
        }
    }
    return nullptr;
}

NewArchive::~NewArchive() {
    // Until commit has run, the temporary file is discarded; out_ goes first because it was built
    // over *file_.
    if (!done_ && file_) {
        out_.reset();
        file_->close();
        removeFile(temp_);
    }
}

namespace {

int temporaryFileError(const std::string& archive, Report& report) {
    report.note("cannot create a temporary file beside " + archive);
    return kTempFileError;
}

} // namespace

int NewArchive::create(const std::string& archive, Report& report) {
    archive_ = archive;
    file_ = createSibling(archive, temp_);
    if (!file_) return temporaryFileError(archive, report);
    out_ = std::make_unique<Output>(*file_);
    return kOk;
}

int NewArchive::commit() {
    // Flushing, truncating and keeping must all succeed; the file is closed below either way.
    bool written = out_->flush() && file_->truncateHere() && file_->keep();
    out_.reset();
    // close is on the left of &&, so it runs even when writing already failed.
    written = file_->close() && written;
    // done_ keeps the destructor from closing and removing the file a second time.
    done_ = true;
    if (!written) {
        removeFile(temp_);
        return kReadWriteError;
    }
    // Nothing is done to the archive's path before this call; if it fails the temporary file is
    // removed.
    if (!replaceFile(temp_, archive_)) {
        removeFile(temp_);
        return kTempFileError;
    }
    return kOk;
}

ScratchFile::~ScratchFile() {
    if (file_) {
        file_->close();
        removeFile(path_);
    }
}

int ScratchFile::create(const std::string& archive, Report& report) {
    file_ = createSibling(archive, path_);
    return file_ ? kOk : temporaryFileError(archive, report);
}

int replaceArchive(ExistingArchive& existing, NewArchive& out, Meter& meter) {
    // The existing archive is closed first, so it is no longer held open when its replacement
    // takes its name.
    existing.close();
    if (int s = out.commit()) return s;
    // The meter reaches 100 only after a successful commit.
    meter.finish();
    return kOk;
}

std::string asDirectoryName(std::string name) {
    // "" becomes "/", "a" becomes "a/", and "a/" is left alone.
    if (name.empty() || name.back() != '/') name += '/';
    return name;
}

LocalTime localTimeOfDos(uint32_t dosTime) {
    LocalTime t;
    kopra::lzh::dosTimeFields(dosTime, t.year, t.month, t.day, t.hour, t.minute, t.second);
    return t;
}

Extractor::Extractor(const Request& request, Progress& progress, Report& report,
                     uint64_t totalBytes)
    : request_(request), progress_(progress), report_(report), meter_(progress, totalBytes),
      used_(std::max<size_t>(1, request.members.patterns().size()), false) {}

bool Extractor::selected(const std::string& name) {
    int which = request_.members.match(name);
    if (which < 0) return false;
    // Marks the first pattern that matched; finish reports the ones never marked.
    used_[size_t(which)] = true;
    return true;
}

int Extractor::extract(const std::string& name, int64_t mtime, uint64_t size,
                       const Produce& produce) {
    std::vector<std::string> parts;
    PathVerdict verdict = outputComponents(name, request_.noPaths, parts);
    // Directory members are created without being announced; any other member is announced first,
    // and a stop requested there ends the member before anything is written.
    if (verdict != PathVerdict::Directory && !meter_.file(name)) return kStopped;
    if (verdict == PathVerdict::Unsafe) {
        report_.note("refused unsafe member name: " + name);
        fail(kReadWriteError);
        // A refused member still advances the meter by its size, so the percentage keeps counting
        // the whole archive; only a stop request turns the result into kStopped.
        return meter_.advance(size) ? kReadWriteError : kStopped;
    }
    // The directories on the way (for a directory member, all of its components).
    size_t directories = verdict == PathVerdict::Directory ? parts.size() : parts.size() - 1;
    std::string target = request_.directory;
    // For a file whose parts are a, b and c.txt, the directories a and a/b are made under the
    // request's directory.
    for (size_t i = 0; i < directories; ++i) {
        target = joinPath(target, parts[i]);
        if (!makeDirectory(target)) {
            report_.note("cannot create directory " + target);
            fail(kReadWriteError);
            return meter_.advance(size) ? kReadWriteError : kStopped;
        }
    }
    if (verdict == PathVerdict::Directory) return kOk;
    target = joinPath(target, parts.back());
    if (fileInfo(target).isDirectory) {
        report_.note("a directory is in the way of " + target);
        fail(kReadWriteError);
        return meter_.advance(size) ? kReadWriteError : kStopped;
    }

    std::string temp;
    // The data goes to a temporary name beside the target, so the target is replaced only after
    // the member has been written in full.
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
        // The sink tells a failed write from a stop request, since produce sees only false in both
        // cases.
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
        // A stop outranks a write failure, and both outrank what produce answered.
        if (writeFailed) status = kReadWriteError;
        if (stopped) status = kStopped;
        if (status == kOk && !out.flush()) status = kReadWriteError;
    }
    // The Output's scope has closed by now, before the file is kept and closed.
    if (status == kOk && !file->keep()) status = kReadWriteError;
    bool closed = file->close();
    if (status == kOk && !closed) status = kReadWriteError;
    if (status == kOk && !replaceFile(temp, target)) status = kReadWriteError;
    if (status != kOk) {
        removeFile(temp);
        // A stop is not reported as a failure of the member.
        if (status != kStopped) report_.note(std::string(statusText(status)) + ": " + name);
        fail(status);
        return status;
    }
    // The time is set on the final name after the rename; its outcome doesn't change the status.
    setModificationTime(target, mtime);
    return kOk;
}

int Extractor::finish() {
    // Unmatched patterns are looked for only when no failure has been recorded.
    if (!status_) {
        const auto& patterns = request_.members.patterns();
        for (size_t i = 0; i < patterns.size(); ++i)
            if (!used_[i]) {
                report_.note("no member matches " + patterns[i]);
                status_ = kFileNotFound;
            }
        // "Every member" that selected nothing also gives kFileNotFound, without a note.
        if (patterns.empty() && !used_[0]) status_ = kFileNotFound;
    }
    if (status_ == kOk) meter_.finish();
    return status_;
}

namespace {

// '\' becomes '/', a leading drive such as "D:" goes, and empty, "." and ".." components are
// dropped, so "D:/x/../y" gives "x/y".
std::string storedNameOf(const std::string& pattern) {
    std::string s = pattern;
    for (char& c : s)
        if (c == '\\') c = '/';
    if (s.size() >= 2 && s[1] == ':') s.erase(0, 2);
    std::string result;
    size_t start = 0;
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == '/') {
            std::string part = s.substr(start, i - start);
            start = i + 1;
            if (part.empty() || part == "." || part == "..") continue;
            if (!result.empty()) result += '/';
            result += part;
        }
    }
    return result;
}

std::string baseName(const std::string& stored) {
    size_t slash = stored.rfind('/');
    return slash == std::string::npos ? stored : stored.substr(slash + 1);
}

void addTree(const std::string& path, const std::string& stored, bool noPaths,
             std::vector<SourceFile>& files, int depth) {
    std::vector<DirectoryEntry> entries;
    // Recursion stops past depth 64, and a directory that can't be listed contributes nothing.
    if (depth > 64 || !listDirectory(path, entries)) return;
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    for (const DirectoryEntry& e : entries) {
        std::string p = joinPath(path, e.name);
        std::string s = stored.empty() ? e.name : stored + "/" + e.name;
        if (e.isDirectory) {
            addTree(p, s, noPaths, files, depth + 1);
        } else {
            FileInfo info = fileInfo(p);
            // With noPaths the stored name is the bare entry name, however deep the file lies.
            if (info.exists && !info.isDirectory) files.push_back({p, noPaths ? e.name : s, info});
        }
    }
}

} // namespace

bool sameMemberName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Backslash and slash compare alike and ASCII letters ignore case; the lengths must match
        // first.
        char x = a[i] == '\\' ? '/' : lowerAscii(a[i]), y = b[i] == '\\' ? '/' : lowerAscii(b[i]);
        if (x != y) return false;
    }
    return true;
}

bool storedAs(const std::vector<SourceFile>& files, const std::string& name) {
    return std::any_of(files.begin(), files.end(),
                       [&](const SourceFile& f) { return sameMemberName(f.stored, name); });
}

int collectSources(const Request& request, std::vector<SourceFile>& files, Report& report) {
    std::vector<std::string> patterns = request.members.patterns();
    // No patterns means every file of the request's directory, but none of its subdirectories.
    if (patterns.empty()) patterns.push_back("*.*");
    int status = kOk;
    for (const std::string& pattern : patterns) {
        std::vector<SourceFile> found;
        std::string native = pattern;
        for (char& c : native)
            if (c == '/') c = pathSeparator();
        std::string path = isAbsolutePath(native) ? native : joinPath(request.directory, native);
        std::string stored = storedNameOf(pattern);
        std::string last = baseName(pattern);
        // Wildcards count only in the last component; the rest names one directory, which is
        // listed once and sorted by name.
        if (hasWildcards(last)) {
            std::string dir = parentOf(path);
            if (dir.empty() && !isAbsolutePath(native)) dir = request.directory;
            std::string storedDir = parentOf(stored);
            std::vector<DirectoryEntry> entries;
            listDirectory(dir, entries);
            std::sort(
                entries.begin(), entries.end(),
                [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
            for (const DirectoryEntry& e : entries) {
                if (e.isDirectory || !wildcardMatch(last, e.name)) continue;
                std::string p = joinPath(dir, e.name);
                FileInfo info = fileInfo(p);
                if (!info.exists || info.isDirectory) continue;
                std::string s = storedDir.empty() ? e.name : storedDir + "/" + e.name;
                found.push_back({p, request.noPaths ? e.name : s, info});
            }
        } else {
            FileInfo info = fileInfo(path);
            // A named directory brings its whole tree, under its stored name as prefix unless
            // noPaths.
            if (info.isDirectory)
                addTree(path, request.noPaths ? "" : stored, request.noPaths, found, 0);
            else if (info.exists)
                found.push_back({path, request.noPaths ? baseName(stored) : stored, info});
        }
        size_t taken = 0;
        for (SourceFile& f : found) {
            // Files with an empty stored name, and the archive being built, are skipped without
            // counting.
            if (f.stored.empty() || sameFile(f.path, request.archive)) continue;
            bool duplicate = storedAs(files, f.stored);
            // A duplicate counts toward the match, but only the first file under a name is kept.
            ++taken;
            if (!duplicate) files.push_back(std::move(f));
        }
        // The status becomes kFileNotFound, but later patterns are still processed.
        if (taken == 0) {
            report.note("no file matches " + pattern);
            status = kFileNotFound;
        }
    }
    return status;
}

int copyBytes(RandomAccess& src, uint64_t pos, uint64_t n, Output& out, Meter& meter) {
    // The buffer holds at most 256 KiB plus one byte; with n zero it holds one byte and the loop
    // doesn't run.
    std::vector<uint8_t> buffer(size_t(std::min<uint64_t>(n, 1 << 18)) + 1);
    while (n > 0) {
        size_t want = size_t(std::min<uint64_t>(n, buffer.size()));
        size_t got = src.readAt(pos, buffer.data(), want);
        // A short read is a read error when the source reports a failure; otherwise the archive
        // ended too early and is broken.
        if (got != want) return src.failed() ? kReadWriteError : kBrokenArchive;
        if (!out.write(buffer.data(), got)) return kReadWriteError;
        if (!meter.advance(got)) return kStopped;
        pos += got;
        n -= got;
    }
    return kOk;
}

// Replaces what was written from dataPos with the input file copied unchanged, feeding each chunk
// to sum and setting total to the bytes copied.
int storeInstead(File& in, Output& out, uint64_t dataPos, Meter& meter, uint64_t counted,
                 const std::function<void(const uint8_t* data, size_t n)>& sum, uint64_t& total) {
    // Buffered output is flushed before the file position moves, and the input is rewound to its
    // start.
    if (!out.flush() || !out.file().seek(dataPos) || !in.seek(0)) return kReadWriteError;
    total = 0;
    std::vector<uint8_t> buffer(1 << 18);
    for (;;) {
        size_t got = in.read(buffer.data(), buffer.size());
        // A zero-byte read ends the copy, with success unless the input reports a failure.
        if (got == 0) return in.failed() ? kReadWriteError : kOk;
        sum(buffer.data(), got);
        total += got;
        if (!out.write(buffer.data(), got)) return kReadWriteError;
        // counted is what the meter already saw, so only bytes beyond it advance it: with counted
        // 1000, reaching 600 advances nothing and reaching 1200 advances 200.
        if (total > counted && !meter.advance(total - counted)) return kStopped;
        counted = std::max(counted, total);
    }
}

bool rewriteHeader(Output& out, uint64_t headerPos, const std::vector<uint8_t>& header) {
    // The end position is remembered so writing can go on from there once the header is patched.
    uint64_t endPos = out.position();
    // header.size() bytes are written over whatever lies at headerPos, so the header must fit the
    // space left for it.
    return out.flush() && out.file().seek(headerPos) &&
           out.file().write(header.data(), header.size()) && out.file().seek(endPos);
}

} // namespace packers
