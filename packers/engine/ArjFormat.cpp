// ARJ: our own header walk and decoders for every operation; new members packed with method 1
// (stored when packing does not make them smaller), existing members copied unchanged, delete
// by copying the records that stay.
#include "ArjDecoder.h"
#include "ArjRecords.h"
#include "Formats.h"
#include "LzhEncoder.h"
#include "LzhHeader.h"
#include "Meter.h"
#include "ArchiveFiles.h"
#include "Extraction.h"
#include "RecordEditing.h"
#include "MemberSources.h"
#include "DosTime.h"

#include <algorithm>
#include <ctime>

namespace packers::arj {

namespace {

namespace klzh = common::lzh;

// Volume labels are no members; chapter labels never get this far (readArjArchive).
bool isEntry(const ArjHeader& h) {
    // Main headers, chapter labels and volume labels have other types; only binary, text and
    // directory entries count.
    return h.fileType == kArjBinary || h.fileType == kArjText || h.fileType == kArjDirectory;
}

bool isDirectory(const ArjHeader& h) {
    return h.fileType == kArjDirectory;
}

std::string memberName(const ArjHeader& h) {
    std::string name = h.name;
    // Names from non-Unix-time hosts separate directories with backslashes; Unix-time hosts keep
    // the name as stored.
    if (!h.usesUnixTime()) std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

// UNIX hosts keep a Unix time; all others the MS-DOS local date and time.
LocalTime timeOf(const ArjHeader& h) {
    // h.time holds a Unix time or a packed MS-DOS date and time, depending on the host.
    return h.usesUnixTime() ? localTimeOf(int64_t(h.time)) : localTimeOfDos(h.time);
}

int64_t unixTimeOfHeader(const ArjHeader& h) {
    // An MS-DOS time goes through the local time it names to reach a Unix time.
    return h.usesUnixTime() ? int64_t(h.time) : unixTimeOf(localTimeOfDos(h.time));
}

Member memberOf(const ArjHeader& h) {
    Member m;
    m.name = memberName(h);
    m.size = h.originalSize;
    m.packed = h.packedSize;
    m.method = "-m" + std::to_string(h.method);
    m.crc = h.crc;
    m.hasCrc = true;
    m.time = timeOf(h);
    if (h.usesUnixTime()) {
        // A Unix mode keeps its permission bits under the regular-file type 0100000. The MS-DOS
        // attributes get the archive bit 0x20, plus read-only 0x01 when the owner write bit 0200
        // is clear.
        m.mode = 0100000 | (h.mode & 0777);
        m.attributes = (h.mode & 0200) ? 0x20 : 0x21;
    } else {
        // Other hosts keep MS-DOS attributes in the low byte of the mode.
        m.attributes = uint8_t(h.mode);
    }
    return m;
}

int openArj(const std::string& archive, ExistingArchive& existing, ArjArchive& arj,
            Report& report) {
    return openIndexed(archive, existing, arj, readArjArchive, report);
}

int decodeMember(RandomAccess& source, const ArjRecord& r, const Sink& sink, Report& report) {
    const ArjHeader& h = r.header;
    std::string name = memberName(h);
    // decodeArj would give UnknownMethod; checking here first yields a named note and kUnsupported
    // instead of a damage report.
    if (h.method > 4) {
        report.note(name + ": unsupported method " + std::to_string(h.method));
        return kUnsupported;
    }
    // The cursor is bounded to this member's data, so the decoder cannot read into the next
    // header.
    Cursor cursor(source, r.dataStart(), r.end());
    uint32_t crc = 0;
    bool stopped = false;
    DecodeStatus d = decodeArj(
        h.method, [&](uint8_t* dst, size_t n) { return cursor.read(dst, n); }, h.originalSize,
        [&](const uint8_t* data, size_t n) {
            // The CRC-32 is summed over the decoded bytes as they pass and compared only after the
            // whole member is done.
            crc = arjCrc32(data, n, crc);
            stopped = !sink(data, n);
            return !stopped;
        });
    switch (d) {
    case DecodeStatus::Ok:
        // On a mismatch the sink has already received every byte; the caller decides what to do
        // with them.
        if (crc == h.crc) return kOk;
        report.note(name + ": CRC error");
        return kCrcError;
    case DecodeStatus::Stopped:
        return kStopped;
    default:
        report.note(name + ": damaged packed data");
        // Truncated input, like any status other than Ok or Stopped, counts as damage unless the
        // source itself failed to read.
        return source.failed() ? kReadWriteError : kBrokenArchive;
    }
}

uint32_t dosTimeOf(int64_t unixTime) {
    LocalTime t = localTimeOf(unixTime);
    return klzh::dosTimeFrom(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

// A local header for a file of ours: MS-DOS host, '/' between directories.
ArjHeader headerFor(const SourceFile& src) {
    ArjHeader h;
    h.method = 1;
    h.fileType = kArjBinary;
    h.name = src.stored;
    size_t slash = h.name.rfind('/');
    if (slash != std::string::npos) {
        // With a directory part, kArjPathSym is set and filespecPos points just past the last '/';
        // for "docs/a.txt" that is 5.
        h.flags = kArjPathSym;
        h.filespecPos = uint16_t(slash + 1);
    }
    h.time = dosTimeOf(src.info.mtime);
    // 0x21 is read-only plus archive and 0x20 is archive alone.
    h.mode = src.info.readOnly ? 0x21 : 0x20;
    return h;
}

// The main header of a new archive, named like the archive file.
std::vector<uint8_t> mainHeaderFor(const std::string& archive) {
    ArjHeader h;
    h.fileType = kArjMainHeader;
    size_t base = archive.find_last_of("/\\:");
    // The name is what follows the last '/', '\\' or ':'; for "C:\\dir\\a.arj" that is "a.arj".
    h.name = base == std::string::npos ? archive : archive.substr(base + 1);
    // readArjArchive steps past a main header by its headerSize alone, so the time placed in the
    // packed-size field never moves the walk.
    h.time = h.packedSize = dosTimeOf(std::time(nullptr));
    h.extra.assign(4, 0); // protection factor, second flags, two spare bytes
    return writeArjHeader(h);
}

// Member data of one file: method 1 unless that is no smaller than the file, then stored.
// The header goes first with zero sizes and is written again once they are known.
int writeMember(const SourceFile& src, Output& out, Meter& meter, Report& report) {
    // ARJ's size fields are 32 bits wide.
    if (src.info.size > 0xFFFFFFFFu) {
        report.note("too large for an ARJ archive: " + src.path);
        return kReadWriteError;
    }
    auto in = File::openRead(src.path);
    if (!in) {
        report.note("cannot read " + src.path);
        return kReadWriteError;
    }
    ArjHeader h = headerFor(src);
    // The placeholder has zero sizes and CRC. It is empty when the fields do not fit, such as a
    // basic header longer than kArjMaxBasicHeader.
    std::vector<uint8_t> placeholder = writeArjHeader(h);
    if (placeholder.empty()) {
        report.note("name too long for an ARJ header: " + src.stored);
        return kReadWriteError;
    }
    uint64_t headerPos = out.position();
    if (!out.write(placeholder.data(), placeholder.size())) return kReadWriteError;
    // storeInstead seeks back to this position if packing loses.
    uint64_t dataPos = out.position();

    bool stopped = false, tooBig = false, writeFailed = false, readFailed = false;
    uint32_t crc = 0;
    uint64_t readBytes = 0;
    klzh::EncodeResult result;
    klzh::encodeBlocks(
        klzh::PositionTree::Lh7,
        [&](uint8_t* dst, size_t n) -> size_t {
            // After a stop, both callbacks answer as if at the end so the encoder winds down.
            if (stopped) return 0;
            size_t got = in->read(dst, n);
            if (got == 0 && in->failed()) readFailed = true;
            // The CRC-32 of the original bytes is taken while reading, so packed members need no
            // second pass over the file.
            crc = arjCrc32(dst, got, crc);
            readBytes += got;
            // Progress counts input bytes; readBytes tells storeInstead how many are already
            // counted.
            if (got && !meter.advance(got)) stopped = true;
            return stopped ? 0 : got;
        },
        [&](const uint8_t* data, size_t n) {
            if (stopped) return false;
            // Once the packed output would reach the file size given by fileInfo, packing cannot
            // win and is abandoned. For example, with a 1000-byte file and 900 bytes written, a
            // 100-byte piece stops it.
            if (out.position() - dataPos + n >= src.info.size) {
                tooBig = true;
                return false;
            }
            writeFailed = !out.write(data, n);
            return !writeFailed;
        },
        result);
    if (stopped) return kStopped;
    if (writeFailed) return kReadWriteError;
    if (readFailed) {
        report.note("cannot read " + src.path);
        return kReadWriteError;
    }
    // The result check also catches a file that grew after fileInfo, where the size test at 740
    // may not have fired.
    if (tooBig || result.packedSize >= result.originalSize) {
        h.method = 0;
        // storeInstead rereads the file from its start and sums every piece again, so the CRC
        // starts over.
        crc = 0;
        uint64_t total = 0;
        auto sum = [&](const uint8_t* data, size_t n) { crc = arjCrc32(data, n, crc); };
        if (int s = storeInstead(*in, out, dataPos, meter, readBytes, sum, total)) return s;
        // The file is measured again here because it can change size while it is being read.
        if (total > 0xFFFFFFFFu) {
            report.note(src.path + " grew too large for an ARJ archive while it was packed");
            return kReadWriteError;
        }
        h.originalSize = h.packedSize = uint32_t(total);
    } else {
        h.originalSize = uint32_t(result.originalSize);
        h.packedSize = uint32_t(result.packedSize);
    }
    h.crc = crc;
    // rewriteHeader keeps the header's length; the name and flags are unchanged and the sizes and
    // CRC have fixed width, so the rewritten header has the same length.
    if (!rewriteHeader(out, headerPos, writeArjHeader(h))) return kReadWriteError;
    return kOk;
}

} // namespace

int list(const std::string& archive, std::vector<Member>& members, Progress& progress,
         Report& report) {
    ExistingArchive existing;
    ArjArchive arj;
    if (int s = openArj(archive, existing, arj, report)) return s;
    for (const ArjRecord& r : arj.records) {
        // Only files are listed; directories and labels are skipped.
        if (!isEntry(r.header) || isDirectory(r.header)) continue;
        if (!progress.onFile(memberName(r.header))) return kStopped;
        members.push_back(memberOf(r.header));
    }
    return kOk;
}

int extract(const Request& request, Progress& progress, Report& report) {
    ExistingArchive existing;
    ArjArchive arj;
    if (int s = openArj(request.archive, existing, arj, report)) return s;
    uint64_t total = 0;
    // The total covers the selected entries so the extractor can report progress against it.
    for (const ArjRecord& r : arj.records)
        if (isEntry(r.header) && request.members.match(memberName(r.header)) >= 0)
            total += r.header.originalSize;
    Extractor extractor(request, progress, report, total);
    for (const ArjRecord& r : arj.records) {
        if (!isEntry(r.header)) continue;
        std::string stored = memberName(r.header);
        // A directory can be selected by its stored name or by its directory-name form.
        std::string name = isDirectory(r.header) ? asDirectoryName(stored) : stored;
        if (!extractor.selected(stored) && !extractor.selected(name)) continue;
        // Stored members are their own size; no method makes more than 2048 bytes of one.
        if (!isDirectory(r.header) && !plausibleSize(r.header.originalSize, r.header.packedSize,
                                                     r.header.method == 0 ? 1 : 2048)) {
            // A false answer from refuseSize means the run was stopped.
            if (!extractor.refuseSize(stored, r.header.originalSize)) return kStopped;
            continue;
        }
        int s = extractor.extract(
            name, unixTimeOfHeader(r.header), isDirectory(r.header) ? 0 : r.header.originalSize,
            [&](const Sink& sink) { return decodeMember(existing.access(), r, sink, report); });
        // Errors that are not fatal leave the remaining members to be tried.
        if (Extractor::fatal(s)) return s;
    }
    return extractor.finish();
}

int append(const Request& request, Progress& progress, Report& report) {
    ExistingArchive existing;
    ArjArchive arj;
    FileInfo info = fileInfo(request.archive);
    // A missing or empty file is started as a new archive rather than opened.
    if (info.exists && info.size > 0)
        if (int s = openArj(request.archive, existing, arj, report)) return s;
    std::vector<SourceFile> sources;
    if (int s = collectSources(request, sources, report)) return s;
    // An existing archive keeps its self-extractor's program and its main header.
    std::vector<uint8_t> main =
        existing.isOpen() ? std::vector<uint8_t>{} : mainHeaderFor(request.archive);
    if (!existing.isOpen() && main.empty()) {
        report.note("archive name too long for an ARJ header: " + request.archive);
        return kReadWriteError;
    }
    auto write = [&](const SourceFile& f, Output& out, Meter& meter) {
        return writeMember(f, out, meter, report);
    };
    // firstRecord, the records, their names, the new sources, the main header (if any),
    // writeMember and the end mark all go to appendRecords.
    return appendRecords(
        request, progress, report, existing, arj.firstRecord, arj.records,
        [](const ArjRecord& r) { return memberName(r.header); }, sources, main, write,
        arjEndMark());
}

int remove(const Request& request, Progress& progress, Report& report) {
    ExistingArchive existing;
    ArjArchive arj;
    if (int s = openArj(request.archive, existing, arj, report)) return s;
    auto nameOf = [](const ArjRecord& r) { return memberName(r.header); };
    // The records that stay are chosen by memberName, and the end mark closes the rewritten
    // archive.
    return removeRecords(request, progress, report, existing, arj.firstRecord, arj.records, nameOf,
                         arjEndMark());
}

} // namespace packers::arj
