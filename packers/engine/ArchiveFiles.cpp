/*
 * Manages the files of an archive update. ExistingArchive opens the old archive for random reads.
 * NewArchive writes the replacement to a new sibling name, and commit moves it over the old path.
 * ScratchFile holds a sibling file that is deleted along with its object. Members are written
 * through NewArchive::out, and unchanged bytes are copied with copyBytes. storeInstead and
 * rewriteHeader let a member header be written first and patched once its sizes are known.
 * replaceArchive closes the existing archive before commit so the move can take place.
 */
#include "ArchiveFiles.h"

#include <algorithm>

namespace packers {

int ExistingArchive::open(const std::string& archive, Report& report) {
    FileInfo info = fileInfo(archive);
    // A directory at that path is treated as a missing archive.
    if (!info.exists || info.isDirectory) {
        report.note("archive not found: " + archive);
        return kArchiveNotFound;
    }
    file_ = File::openRead(archive);
    if (!file_) {
        report.note("cannot open " + archive);
        return kReadWriteError;
    }
    // access_ reads through *file_, so close() resets access_ before file_.
    access_ = std::make_unique<FileAccess>(*file_);
    return kOk;
}

std::unique_ptr<File> createSibling(const std::string& path, std::string& created) {
    // Tries names ending .~k0 through .~k999, skipping any that exist or cannot be created, and
    // gives nullptr after all 1000 fail.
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
    // Runs only before a commit. It drops the output, closes the file and deletes the temporary so
    // an abandoned update leaves nothing behind.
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
    // Buffered bytes are flushed first, then the file is cut at the current position, which drops
    // packed bytes that storeInstead wrote over. The && chain stops at the first failure.
    bool written = out_->flush() && file_->truncateHere() && file_->keep();
    out_.reset();
    // close runs even after a failure so the temporary can be removed; a failed close also counts
    // as lost data.
    written = file_->close() && written;
    // done_ is set before the error paths because commit removes the temporary itself, and the
    // destructor must not try again.
    done_ = true;
    if (!written) {
        removeFile(temp_);
        return kReadWriteError;
    }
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
    existing.close();
    // A failed commit's status is passed on unchanged; the meter is finished only on success.
    if (int s = out.commit()) return s;
    meter.finish();
    return kOk;
}

int copyBytes(RandomAccess& src, uint64_t pos, uint64_t n, Output& out, Meter& meter) {
    // The buffer is at most 256 KiB plus one byte. When n is 0 it is a single byte and the loop
    // does not run.
    std::vector<uint8_t> buffer(size_t(std::min<uint64_t>(n, 1 << 18)) + 1);
    while (n > 0) {
        size_t want = size_t(std::min<uint64_t>(n, buffer.size()));
        size_t got = src.readAt(pos, buffer.data(), want);
        // A short read is a read error when the source reports one; otherwise the archive is
        // shorter than its records claim.
        if (got != want) return src.failed() ? kReadWriteError : kBrokenArchive;
        if (!out.write(buffer.data(), got)) return kReadWriteError;
        if (!meter.advance(got)) return kStopped;
        pos += got;
        n -= got;
    }
    return kOk;
}

int storeInstead(File& in, Output& out, uint64_t dataPos, Meter& meter, uint64_t counted,
                 const std::function<void(const uint8_t* data, size_t n)>& sum, uint64_t& total) {
    // out is flushed before its file seeks, so buffered bytes land before the position moves back.
    // in is rewound to read the file again from its start.
    if (!out.flush() || !out.file().seek(dataPos) || !in.seek(0)) return kReadWriteError;
    total = 0;
    std::vector<uint8_t> buffer(1 << 18);
    for (;;) {
        size_t got = in.read(buffer.data(), buffer.size());
        if (got == 0) return in.failed() ? kReadWriteError : kOk;
        sum(buffer.data(), got);
        total += got;
        if (!out.write(buffer.data(), got)) return kReadWriteError;
        // For example, with counted at 300,000 and 256 KiB pieces: after the first piece total is
        // 262,144 and nothing is advanced. After the second, total is 524,288 and 224,288 is
        // advanced. From then on counted follows total, so each piece advances by its own size.
        if (total > counted && !meter.advance(total - counted)) return kStopped;
        counted = std::max(counted, total);
    }
}

bool rewriteHeader(Output& out, uint64_t headerPos, const std::vector<uint8_t>& header) {
    // The end is remembered so writing carries on after the member data once the header has been
    // rewritten in place.
    uint64_t endPos = out.position();
    return out.flush() && out.file().seek(headerPos) &&
           out.file().write(header.data(), header.size()) && out.file().seek(endPos);
}

} // namespace packers
