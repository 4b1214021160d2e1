// ARC: our own header walk and decoders for every method of the format's classic programs;
// new members crunched (method 8) or stored, delete by copying the other members.
#include "ArcCoding.h"
#include "ArcRecords.h"
#include "Formats.h"
#include "LzhHeader.h"
#include "MemberPacking.h"
#include "Meter.h"
#include "ArchiveFiles.h"
#include "Extraction.h"
#include "RecordEditing.h"
#include "MemberSources.h"
#include "DosTime.h"

#include <algorithm>

namespace packers::arc {

namespace {

// ARC keeps the DOS date and time as two 16-bit words; date high and time low make one DOS
// timestamp.
LocalTime timeOf(const ArcHeader& h) {
    return localTimeOfDos(uint32_t(h.date) << 16 | h.time);
}

// ARC members always carry a CRC-16, so hasCrc is set for each.
Member memberOf(const ArcHeader& h) {
    Member m;
    m.name = h.name;
    m.size = h.originalSize;
    m.packed = h.packedSize;
    m.method = arcMethodName(h.method);
    m.crc = h.crc;
    m.hasCrc = true;
    m.time = timeOf(h);
    return m;
}

// The Cursor ends at the record's end, so a decoder never reads into the next header. A full
// decode with a wrong CRC is a CRC error. Damaged or short data is a broken archive, or a read
// error when the source reports one.
int decodeMember(RandomAccess& source, const ArcRecord& r, const Sink& sink, Report& report) {
    const ArcHeader& h = r.header;
    if (!knownMethod(h.method)) {
        report.note(h.name + ": unknown method " + std::to_string(h.method) +
                    " (made by a later program)");
        return kBrokenArchive;
    }
    Cursor cursor(source, r.dataStart(), r.end());
    uint16_t crc = 0;
    DecodeStatus d = decode(
        h.method, [&](uint8_t* dst, size_t n) { return cursor.read(dst, n); }, h.originalSize,
        sink, &crc);
    switch (d) {
    case DecodeStatus::Ok:
        if (crc == h.crc) return kOk;
        report.note(h.name + ": CRC error");
        return kCrcError;
    case DecodeStatus::Stopped:
        return kStopped;
    default:
        report.note(h.name + ": damaged packed data");
        return source.failed() ? kReadWriteError : kBrokenArchive;
    }
}

// ARC keeps a plain MS-DOS name and no directories.
std::string arcName(const std::string& stored) {
    // Without a slash find_last_of gives npos, and npos + 1 is 0, so the whole name is kept.
    return shortDosName(stored.substr(stored.find_last_of('/') + 1));
}

// The header is built after packing because it needs the sizes and CRC: method 2 when the data
// went stored, else 8. Sizes over 32 bits do not fit its fields, so a note is made and no header
// bytes are returned.
int writeMember(const SourceFile& src, Output& out, Meter& meter, Report& report) {
    LocalTime t = localTimeOf(src.info.mtime);
    uint32_t dos = common::lzh::dosTimeFrom(t.year, t.month, t.day, t.hour, t.minute, t.second);
    return writePackedMember(
        src, out, meter,
        [](const InputFn& input, const OutputFn& output, EncodedSizes& sizes) {
            EncodeResult r;
            bool ok = encodeCrunched(input, output, r);
            sizes = {r.originalSize, r.packedSize, r.crc};
            return ok;
        },
        [&](const PackedData& d) {
            ArcHeader h;
            h.method = d.stored ? 2 : 8;
            h.name = src.stored;
            h.date = uint16_t(dos >> 16);
            h.time = uint16_t(dos);
            h.crc = d.crc;
            if (d.packedSize > 0xFFFFFFFFu || d.originalSize > 0xFFFFFFFFu) {
                report.note("too large for an ARC archive: " + src.path);
                return std::vector<uint8_t>{};
            }
            h.packedSize = uint32_t(d.packedSize);
            h.originalSize = uint32_t(d.originalSize);
            return arcHeaderBytes(h);
        },
        report);
}

// Closes the archive after the last member; remove passes it as the closing bytes.
const uint8_t kEndMark[2] = {0x1A, 0x00};

} // namespace

int list(const std::string& archive, std::vector<Member>& members, Progress& progress,
         Report& report) {
    ExistingArchive existing;
    ArcArchive arc;
    if (int s = openIndexed(archive, existing, arc, readArcArchive, report)) return s;
    for (const ArcRecord& r : arc.records) {
        if (!progress.onFile(r.header.name)) return kStopped;
        members.push_back(memberOf(r.header));
    }
    return kOk;
}

// The total counts only members matching the request, for progress. A member failure that is not
// fatal moves on to the next member, while a fatal one ends extraction.
int extract(const Request& request, Progress& progress, Report& report) {
    ExistingArchive existing;
    ArcArchive arc;
    if (int s = openIndexed(request.archive, existing, arc, readArcArchive, report)) return s;
    uint64_t total = 0;
    for (const ArcRecord& r : arc.records)
        if (request.members.match(r.header.name) >= 0) total += r.header.originalSize;
    Extractor extractor(request, progress, report, total);
    for (const ArcRecord& r : arc.records) {
        if (!extractor.selected(r.header.name)) continue;
        int s = extractor.extract(
            r.header.name, unixTimeOf(timeOf(r.header)), r.header.originalSize,
            [&](const Sink& sink) { return decodeMember(existing.access(), r, sink, report); });
        if (Extractor::fatal(s)) return s;
    }
    return extractor.finish();
}

int append(const Request& request, Progress& progress, Report& report) {
    ExistingArchive existing;
    ArcArchive arc;
    FileInfo info = fileInfo(request.archive);
    // A missing or empty archive is started fresh, with no records to copy.
    if (info.exists && info.size > 0)
        if (int s = openIndexed(request.archive, existing, arc, readArcArchive, report)) return s;
    std::vector<SourceFile> collected, sources;
    if (int s = collectSources(request, collected, report)) return s;
    // Names are cut to DOS short names without directories; when two files map to one name, the
    // first is kept.
    for (SourceFile& f : collected) {
        std::string name = arcName(f.stored);
        if (storedAs(sources, name)) {
            report.note("skipped " + f.path + ": another file is stored as " + name);
            continue;
        }
        f.stored = name;
        sources.push_back(std::move(f));
    }

    uint64_t total = 0;
    for (const SourceFile& f : sources)
        total += f.info.size;
    for (const ArcRecord& r : arc.records)
        total += r.end() - r.start;
    Meter meter(progress, total);
    NewArchive out;
    if (int s = out.create(request.archive, report)) return s;
    if (existing.isOpen()) {
        RandomAccess& source = existing.access();
        // Bytes before the first header are copied as they are, then each existing record whole,
        // except those whose name a new file takes, which are replaced.
        if (int s = copyBytes(source, 0, arc.firstHeader, out.out(), meter)) return s;
        for (const ArcRecord& r : arc.records) {
            if (storedAs(sources, r.header.name)) continue; // replaced
            if (int s = copyBytes(source, r.start, r.end() - r.start, out.out(), meter)) return s;
        }
    }
    for (const SourceFile& f : sources) {
        if (!meter.file(f.stored)) return kStopped;
        if (int s = writeMember(f, out.out(), meter, report)) return s;
    }
    // The end mark follows the new members, last of all.
    if (!out.out().write(kEndMark, 2)) return kReadWriteError;
    return replaceArchive(existing, out, meter);
}

int remove(const Request& request, Progress& progress, Report& report) {
    ExistingArchive existing;
    ArcArchive arc;
    if (int s = openIndexed(request.archive, existing, arc, readArcArchive, report)) return s;
    // nameOf gives removeRecords each record's name to match against the request, and the end mark
    // goes as the closing bytes.
    auto nameOf = [](const ArcRecord& r) { return r.header.name; };
    return removeRecords(request, progress, report, existing, arc.firstHeader, arc.records, nameOf,
                         std::vector<uint8_t>(kEndMark, kEndMark + 2));
}

} // namespace packers::arc
