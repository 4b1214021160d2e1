// ZIP: listing from our own central directory reader, extraction of each member through
// libarchive, append with libarchive's deflate writer, delete by copying records unchanged.
#include "Formats.h"
#include "LibArchive.h"
#include "ZipDirectory.h"
#include "Meter.h"
#include "ArchiveFiles.h"
#include "Extraction.h"
#include "RecordEditing.h"
#include "MemberSources.h"
#include "DosTime.h"

#include "Inflate64.h"

#include <zlib.h>

namespace packers::zip {

namespace {

// Display names for ZIP method numbers; numbers not listed show as "Unknown".
const char* methodName(uint16_t method) {
    switch (method) {
    case 0:
        return "Stored";
    case 1:
        return "Shrunk";
    case 2:
    case 3:
    case 4:
    case 5:
        return "Reduced";
    case 6:
        return "Imploded";
    case 8:
        return "Deflated";
    case 9:
        return "Deflat64";
    case 12:
        return "BZip2";
    case 14:
        return "LZMA";
    case 93:
        return "Zstd";
    case 95:
        return "XZ";
    case 98:
        return "PPMd";
    case 99:
        return "AES";
    default:
        return "Unknown";
    }
}

// Converts a central directory entry into the listing form, keeping both sizes and the stored CRC.
Member memberOf(const ZipEntry& e) {
    Member m;
    m.name = e.name;
    m.size = e.size;
    m.packed = e.packed;
    m.method = methodName(e.method);
    m.crc = e.crc;
    m.hasCrc = true;
    m.time = localTimeOfDos(e.dosTime);
    uint8_t host = uint8_t(e.versionMadeBy >> 8);
    // For Unix writers the high 16 bits of the external attributes are the st_mode bits.
    if (host == 3) { // Unix: permissions in the high half
        m.mode = e.externalAttributes >> 16;
        // DOS attributes are derived from the owner's write bit: 0x20 (archive) when writable,
        // 0x21 (archive and read-only) otherwise.
        m.attributes = (m.mode & 0200) ? 0x20 : 0x21;
    } else {
        // Other writers keep DOS attributes in the low byte.
        m.attributes = uint8_t(e.externalAttributes);
    }
    m.encrypted = e.encrypted();
    return m;
}

// Deflate64, which libarchive lacks: our own decoder, checked against the directory's size and
// CRC.
int inflateMember(RandomAccess& source, const ZipDirectory& dir, const ZipEntry& e,
                  const Sink& sink, Report& report) {
    // The data start is found through the local header, whose name and extra lengths may differ
    // from the central record's.
    uint64_t dataStart = 0;
    std::string why;
    if (int s = memberDataStart(source, dir, e, dataStart, why)) {
        report.note(why);
        return s;
    }
    // Encrypted data is refused here, before any decoding is attempted.
    if (e.encrypted()) {
        report.note(e.name + ": encrypted");
        return kBrokenArchive;
    }
    // The cursor is limited to the packed bytes, so the decoder cannot read into the next member.
    Cursor cursor(source, dataStart, dataStart + e.packed);
    uLong crc = crc32(0, nullptr, 0);
    uint64_t produced = 0;
    using common::deflate64::InflateStatus;
    // The expected size goes to the decoder, and each output block updates the CRC and the byte
    // count before reaching the sink.
    InflateStatus s = common::deflate64::inflate64(
        [&](uint8_t* dst, size_t n) { return cursor.read(dst, n); }, e.size,
        [&](const uint8_t* data, size_t n) {
            crc = crc32(crc, data, uInt(n));
            produced += n;
            return sink(data, n);
        });
    // A stop reported by the decoder is returned before any damage check.
    if (s == InflateStatus::Stopped) return kStopped;
    // A read failure of the source counts as an I/O error even when the decoder only saw short
    // input.
    if (source.failed()) return kReadWriteError;
    // Output must match the directory's size exactly, not just decode without error.
    if (s != InflateStatus::Ok || produced != e.size) {
        report.note(e.name + ": damaged packed data");
        return kBrokenArchive;
    }
    // zlib's crc32 returns uLong; only its low 32 bits are compared with the stored CRC.
    if (uint32_t(crc) != e.crc) {
        report.note(e.name + ": CRC error");
        return kCrcError;
    }
    return kOk;
}

int decodeMember(RandomAccess& source, const ZipDirectory& dir, const ZipEntry& e, const Sink& sink,
                 Report& report) {
    // Method 9 is Deflate64, decoded by inflateMember; every other method goes through libarchive.
    if (e.method == 9) return inflateMember(source, dir, e, sink, report);
    SegmentAccess one;
    std::string why;
    // libarchive is given a one-member archive built over the member's bytes, so it never has to
    // read the rest of the file.
    if (!singleMemberArchive(source, dir, e, one, why)) {
        report.note(why);
        return source.failed() ? kReadWriteError : kBrokenArchive;
    }
    // The member is looked up by its decoded name in that single-member archive.
    return readOnlyMember(one, Format::Zip, e.name, sink, report);
}

// Copies the local records of the entries for which keep() holds into the new archive.
template <typename Keep>
int copyEntries(RandomAccess& source, const ZipDirectory& dir, Keep keep, Output& out,
                ZipAssembler& assembler, Meter& meter, Report& report) {
    // Entries are copied in central directory order, so the new directory keeps that order.
    for (const ZipEntry& e : dir.entries) {
        if (!keep(e)) continue;
        uint64_t start = 0, length = 0;
        std::string why;
        if (int s = localRecordExtent(source, dir, e, start, length, why)) {
            report.note(why);
            return s;
        }
        // The offset is taken before copying; it is where this local record will start in the new
        // archive.
        uint64_t offset = out.position();
        if (int s = copyBytes(source, start, length, out, meter)) return s;
        // add fails only when the offset needs 64 bits and the stored record has no ZIP64 slot for
        // it.
        if (!assembler.add(e, offset)) {
            report.note("archive would exceed 4 GiB without ZIP64 records");
            return kReadWriteError;
        }
    }
    return kOk;
}

} // namespace

int list(const std::string& archive, std::vector<Member>& members, Progress& progress,
         Report& report) {
    ExistingArchive existing;
    ZipDirectory dir;
    if (int s = openIndexed(archive, existing, dir, readZipDirectory, report)) return s;
    members.reserve(dir.entries.size());
    for (const ZipEntry& e : dir.entries) {
        // Directory entries are left out of the listing, so progress sees only files.
        if (e.isDirectory()) continue;
        if (!progress.onFile(e.name)) return kStopped;
        members.push_back(memberOf(e));
    }
    return kOk;
}

int extract(const Request& request, Progress& progress, Report& report) {
    ExistingArchive existing;
    ZipDirectory dir;
    if (int s = openIndexed(request.archive, existing, dir, readZipDirectory, report)) return s;
    // The total counts the sizes of entries any pattern selects, the amount the meter expects to
    // extract.
    uint64_t total = 0;
    for (const ZipEntry& e : dir.entries)
        if (request.members.match(e.name) >= 0) total += e.size;
    Extractor extractor(request, progress, report, total);
    for (const ZipEntry& e : dir.entries) {
        if (!extractor.selected(e.name)) continue;
        // Stored data is its own size; Deflate makes at most 1032 bytes of one.
        uint64_t maxRatio = e.method == 0 ? 1 : e.method == 8 ? 1032 : 0;
        // An entry whose size is not plausible for its packed size is skipped; the extractor
        // decides whether extraction stops.
        if (!plausibleSize(e.size, e.packed, maxRatio)) {
            if (!extractor.refuseSize(e.name, e.size)) return kStopped;
            continue;
        }
        // Directory entries are passed as directory names so the extractor creates a directory
        // instead of a file.
        std::string name = e.isDirectory() ? asDirectoryName(e.name) : e.name;
        // The DOS time is taken as local time and converted to a Unix time for the extracted file.
        int64_t mtime = unixTimeOf(localTimeOfDos(e.dosTime));
        int s = extractor.extract(name, mtime, e.size, [&](const Sink& sink) {
            return decodeMember(existing.access(), dir, e, sink, report);
        });
        // Only errors the extractor calls fatal end the loop; others let the remaining members be
        // tried.
        if (Extractor::fatal(s)) return s;
    }
    return extractor.finish();
}

int append(const Request& request, Progress& progress, Report& report) {
    ExistingArchive existing;
    ZipDirectory old;
    FileInfo info = fileInfo(request.archive);
    // An absent or empty archive is not opened, so only the new members are written and the old
    // comment stays empty.
    if (info.exists && info.size > 0)
        if (int s = openIndexed(request.archive, existing, old, readZipDirectory, report)) return s;
    std::vector<SourceFile> sources;
    if (int s = collectSources(request, sources, report)) return s;

    // The old file's size plus twice each source's size, since sources are packed and then copied.
    uint64_t total = info.size;
    for (const SourceFile& f : sources)
        total += 2 * f.info.size; // packed once, then copied into place
    Meter meter(progress, total);

    // libarchive packs the new members into a scratch archive; its records are then copied
    // after the old ones, so old members keep their bytes exactly.
    ScratchFile scratch;
    NewArchive out;
    if (int s = scratch.create(request.archive, report)) return s;
    if (int s = out.create(request.archive, report)) return s;
    {
        // The scratch output lives in its own scope so it is flushed and closed before the scratch
        // file is read back.
        Output scratchOut(scratch.file());
        if (int s = writeMembers(Format::Zip, scratchOut, sources, meter, report)) return s;
        if (!scratchOut.flush()) return kReadWriteError;
    }
    FileAccess packedAccess(scratch.file());
    ZipDirectory added;
    std::string why;
    if (int s = readZipDirectory(packedAccess, added, why)) {
        report.note("new members: " + why);
        // A broken directory in the archive just written is a write-side failure, so it is
        // reported as a read/write error.
        return s == kBrokenArchive ? kReadWriteError : s;
    }

    ZipAssembler assembler;
    if (existing.isOpen()) {
        RandomAccess& source = existing.access();
        // The old prefix, such as a self-extractor's program, is copied first so old offsets
        // relative to it still hold.
        if (int s = copyBytes(source, 0, old.prefix, out.out(), meter)) return s;
        // Old members whose name a new source will be stored as are left out; the new copy
        // replaces them.
        auto keep = [&](const ZipEntry& e) { return !storedAs(sources, e.name); };
        if (int s = copyEntries(source, old, keep, out.out(), assembler, meter, report)) return s;
    }
    auto all = [](const ZipEntry&) { return true; };
    if (int s = copyEntries(packedAccess, added, all, out.out(), assembler, meter, report))
        return s;
    // The old archive's comment is kept on the new one.
    if (!assembler.finish(out.out(), old.comment)) return kReadWriteError;
    // Only after the whole new archive is written does it take the old one's place.
    return replaceArchive(existing, out, meter);
}

int remove(const Request& request, Progress& progress, Report& report) {
    ExistingArchive existing;
    ZipDirectory dir;
    if (int s = openIndexed(request.archive, existing, dir, readZipDirectory, report)) return s;
    std::vector<bool> drop;
    auto nameOf = [](const ZipEntry& e) { return e.name; };
    // selectForDeletion fills drop with one flag per entry, in central directory order.
    if (int s = selectForDeletion(request.members, dir.entries, nameOf, drop, report)) return s;
    // The meter expects the packed sizes of the kept entries, the bulk of what is copied.
    uint64_t total = 0;
    for (size_t i = 0; i < dir.entries.size(); ++i)
        if (!drop[i]) total += dir.entries[i].packed;

    Meter meter(progress, total);
    NewArchive out;
    if (int s = out.create(request.archive, report)) return s;
    RandomAccess& source = existing.access();
    // A self-extractor's program stays in front.
    if (int s = copyBytes(source, 0, dir.prefix, out.out(), meter)) return s;
    // Each dropped member is announced to the meter, which can stop the whole operation.
    for (size_t i = 0; i < dir.entries.size(); ++i)
        if (drop[i] && !meter.file(dir.entries[i].name)) return kStopped;
    ZipAssembler assembler;
    // copyEntries passes references into dir.entries, so the pointer difference gives the entry's
    // index into drop.
    auto keep = [&](const ZipEntry& e) { return !drop[size_t(&e - dir.entries.data())]; };
    if (int s = copyEntries(source, dir, keep, out.out(), assembler, meter, report)) return s;
    if (!assembler.finish(out.out(), dir.comment)) return kReadWriteError;
    return replaceArchive(existing, out, meter);
}

} // namespace packers::zip
