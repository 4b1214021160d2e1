// ZOO: our own walk of the entry chain, methods 0 (stored), 1 (LZW) and 2 (the -lh5- coding);
// new members packed with method 2 or stored; append and delete write the kept entries again,
// re-linked, beside the original (deleted entries are left out).
#include "Formats.h"
#include "LzhDecoder.h"
#include "LzhEncoder.h"
#include "LzhHeader.h"
#include "MemberPacking.h"
#include "ZooLzw.h"
#include "ZooRecords.h"
#include "Meter.h"
#include "ArchiveFiles.h"
#include "Extraction.h"
#include "MemberSources.h"
#include "DosTime.h"

#include <algorithm>

namespace packers::zoo {

namespace {

// ZOO keeps the DOS date and time in separate 16-bit fields; joined with the date high they make
// the DOS time.
LocalTime timeOf(const ZooEntry& e) {
    return localTimeOfDos(uint32_t(e.date) << 16 | e.time);
}

Member memberOf(const ZooEntry& e) {
    Member m;
    m.name = e.name();
    m.size = e.originalSize;
    m.packed = e.packedSize;
    // Methods other than 0, 1 and 2 are listed as "?"; decodeMember refuses them.
    m.method = e.method == 0 ? "stored" : e.method == 1 ? "lzw" : e.method == 2 ? "lzh" : "?";
    m.crc = e.crc;
    m.hasCrc = true;
    m.time = timeOf(e);
    return m;
}

int decodeMember(RandomAccess& source, const ZooEntry& e, const Sink& sink, Report& report) {
    // The cursor spans only this entry's packed data, from its data offset.
    Cursor cursor(source, e.offset, uint64_t(e.offset) + e.packedSize);
    InputFn input = [&](uint8_t* dst, size_t n) { return cursor.read(dst, n); };
    uint16_t crc = 0;
    bool damaged = false, stopped = false;
    // Each case yields stopped and damaged flags, and the CRC is checked after the switch for all
    // methods.
    switch (e.method) {
    case 0:
    case 2: {
        common::lzh::DecodeStatus d =
            common::lzh::decode(e.method == 0 ? "-lh0-" : "-lh5-", input, e.originalSize, sink, &crc);
        stopped = d == common::lzh::DecodeStatus::Stopped;
        damaged = d != common::lzh::DecodeStatus::Ok && !stopped;
        // Stored data must fill the entry exactly.
        if (e.method == 0 && e.packedSize != e.originalSize) damaged = true;
        break;
    }
    case 1: {
        LzwStatus d = decodeLzw(input, e.originalSize, sink, &crc);
        stopped = d == LzwStatus::Stopped;
        damaged = d != LzwStatus::Ok && !stopped;
        break;
    }
    default:
        report.note(e.name() + ": unknown method " + std::to_string(e.method));
        return kBrokenArchive;
    }
    if (stopped) return kStopped;
    if (damaged) {
        report.note(e.name() + ": damaged packed data");
        // Damage seen together with a failed read is reported as an I/O error instead.
        return source.failed() ? kReadWriteError : kBrokenArchive;
    }
    // The 16-bit CRC from the decoder is compared with the entry's.
    if (crc != e.crc) {
        report.note(e.name() + ": CRC error");
        return kCrcError;
    }
    return kOk;
}

std::string lastPart(const std::string& name) {
    // With no slash, npos + 1 wraps to 0 and the whole name is returned; "a/b/c.txt" gives
    // "c.txt".
    return name.substr(name.find_last_of('/') + 1);
}

// The archiver library's ZOO listings show names without their directories, so a name or
// wildcard also selects a member by its last part (as ZOO itself matches). The pattern that
// selects it, or -1.
int matchEntry(const MemberSpec& spec, const ZooEntry& e) {
    std::string name = e.name();
    int which = spec.match(name);
    // The full name is tried first, so a pattern on the full path wins over one on the last part.
    return which >= 0 ? which : spec.match(lastPart(name));
}

// Entries flagged deleted stay in the chain but are skipped everywhere here, so they are never
// copied into a new archive.
std::vector<const ZooEntry*> liveEntries(const ZooArchive& zoo) {
    std::vector<const ZooEntry*> live;
    for (const ZooEntry& e : zoo.entries)
        if (!e.deleted) live.push_back(&e);
    return live;
}

// Copies an existing entry, its comment and its data to the end of out, linked to what follows.
int copyEntry(RandomAccess& source, const ZooEntry& e, Output& out, Meter& meter) {
    // The entry's header bytes are read as a block so that only its links need to change.
    std::vector<uint8_t> bytes(e.entrySize);
    if (source.readAt(e.start, bytes.data(), bytes.size()) != bytes.size())
        return source.failed() ? kReadWriteError : kBrokenArchive;
    uint64_t at = out.position();
    // New positions follow from where the header lands: with at 100, a 56-byte header and a
    // 10-byte comment, the comment is at 156, the data at 166 and the next entry at 166 plus the
    // packed size. A missing comment is linked as 0.
    uint64_t comment = e.commentSize ? at + bytes.size() : 0;
    uint64_t data = at + bytes.size() + e.commentSize;
    uint64_t next = data + e.packedSize;
    // ZOO links are 32-bit, so an archive growing past 4 GiB is refused.
    if (next > 0xFFFFFFFFu) return kReadWriteError;
    // The next, data and comment links are rewritten in the copied header before it is written.
    relinkZooEntry(bytes, uint32_t(next), uint32_t(data), uint32_t(comment));
    if (!out.write(bytes.data(), bytes.size())) return kReadWriteError;
    // Comment and data are copied in the order the links above expect: comment right after the
    // header, then data.
    if (e.commentSize)
        if (int s = copyBytes(source, e.comment, e.commentSize, out, meter)) return s;
    return copyBytes(source, e.offset, e.packedSize, out, meter);
}

int writeMember(const SourceFile& src, Output& out, Meter& meter, Report& report) {
    LocalTime t = localTimeOf(src.info.mtime);
    // The member's modification time goes into a DOS time, split into date and time fields below.
    uint32_t dos = common::lzh::dosTimeFrom(t.year, t.month, t.day, t.hour, t.minute, t.second);
    size_t slash = src.stored.rfind('/');
    std::string base = slash == std::string::npos ? src.stored : src.stored.substr(slash + 1);
    std::string dir = slash == std::string::npos ? "" : src.stored.substr(0, slash);
    // writePackedMember runs the encoder and then asks the callback for the header bytes from the
    // packed sizes and positions it reports.
    return writePackedMember(
        src, out, meter,
        [](const InputFn& input, const OutputFn& output, EncodedSizes& sizes) {
            common::lzh::EncodeResult r;
            bool ok = common::lzh::encodeLh5(input, output, r) == common::lzh::EncodeStatus::Ok;
            // ZOO ends the coding with an empty block: a block size of 0 in the next 16 bits.
            static const uint8_t kEnd[2] = {0, 0};
            ok = ok && output(kEnd, 2);
            // The packed size includes the two end-marker bytes written above.
            sizes = {r.originalSize, r.packedSize + 2, r.crc};
            return ok;
        },
        [&](const PackedData& d) {
            ZooEntry e;
            // Data the packer leaves stored uses method 0, otherwise method 2.
            e.method = d.stored ? 0 : 2;
            e.date = uint16_t(dos >> 16);
            e.time = uint16_t(dos);
            e.crc = d.crc;
            e.shortName = shortDosName(base);
            e.longName = base;
            e.directory = dir;
            // Offsets, links and sizes in a ZOO entry are 32-bit; an empty header reports the
            // failure to writePackedMember.
            if (d.endPos > 0xFFFFFFFFu || d.originalSize > 0xFFFFFFFFu) {
                report.note("too large for a ZOO archive: " + src.path);
                return std::vector<uint8_t>{};
            }
            e.originalSize = uint32_t(d.originalSize);
            e.packedSize = uint32_t(d.packedSize);
            e.next = uint32_t(d.endPos);
            // The first encoding only measures the header's length, so the data offset can be set
            // to just after it.
            std::vector<uint8_t> bytes = zooEntryBytes(e);
            e.offset = uint32_t(d.headerPos + bytes.size());
            // An empty result here means the names did not fit an entry; the same empty vector is
            // returned.
            if (bytes.empty()) report.note("name too long for a ZOO entry: " + src.stored);
            return bytes.empty() ? bytes : zooEntryBytes(e);
        },
        report);
}

// Starts a new archive with the old one's comment, if it has one.
int startArchive(RandomAccess* source, const ZooArchive& zoo, Output& out, Meter& meter) {
    // The old comment is carried over only when there is an old archive and its comment is not
    // empty.
    bool comment = source && zoo.commentSize > 0;
    std::vector<uint8_t> header =
        zooArchiveHeader(comment ? kZooHeaderSize : 0, comment ? zoo.commentSize : 0);
    if (!out.write(header.data(), header.size())) return kReadWriteError;
    return comment ? copyBytes(*source, zoo.commentPos, zoo.commentSize, out, meter) : kOk;
}

int finishArchive(Output& out) {
    ZooEntry end;
    // The chain ends with an extra entry built from default values and marked as the end.
    std::vector<uint8_t> bytes = zooEntryBytes(end, true);
    return out.write(bytes.data(), bytes.size()) ? kOk : kReadWriteError;
}

} // namespace

int list(const std::string& archive, std::vector<Member>& members, Progress& progress,
         Report& report) {
    ExistingArchive existing;
    ZooArchive zoo;
    if (int s = openIndexed(archive, existing, zoo, readZooArchive, report)) return s;
    for (const ZooEntry* e : liveEntries(zoo)) {
        if (!progress.onFile(e->name())) return kStopped;
        members.push_back(memberOf(*e));
    }
    return kOk;
}

int extract(const Request& request, Progress& progress, Report& report) {
    ExistingArchive existing;
    ZooArchive zoo;
    if (int s = openIndexed(request.archive, existing, zoo, readZooArchive, report)) return s;
    std::vector<const ZooEntry*> live = liveEntries(zoo);
    uint64_t total = 0;
    for (const ZooEntry* e : live)
        if (matchEntry(request.members, *e) >= 0) total += e->originalSize;
    Extractor extractor(request, progress, report, total);
    for (const ZooEntry* e : live) {
        std::string name = e->name();
        // Members are selected by full name or by last part, matching how the total was counted.
        if (!extractor.selected(name) && !extractor.selected(lastPart(name))) continue;
        int s = extractor.extract(
            name, unixTimeOf(timeOf(*e)), e->originalSize,
            [&](const Sink& sink) { return decodeMember(existing.access(), *e, sink, report); });
        if (Extractor::fatal(s)) return s;
    }
    return extractor.finish();
}

int append(const Request& request, Progress& progress, Report& report) {
    ExistingArchive existing;
    ZooArchive zoo;
    FileInfo info = fileInfo(request.archive);
    if (info.exists && info.size > 0)
        if (int s = openIndexed(request.archive, existing, zoo, readZooArchive, report)) return s;
    std::vector<SourceFile> sources;
    if (int s = collectSources(request, sources, report)) return s;
    std::vector<const ZooEntry*> live = liveEntries(zoo);

    uint64_t total = 0;
    for (const SourceFile& f : sources)
        total += f.info.size;
    for (const ZooEntry* e : live)
        total += e->packedSize + e->commentSize;
    Meter meter(progress, total);
    NewArchive out;
    if (int s = out.create(request.archive, report)) return s;
    // No source when there was no old archive; live is then taken from the default archive value.
    RandomAccess* source = existing.isOpen() ? &existing.access() : nullptr;
    if (int s = startArchive(source, zoo, out.out(), meter)) return s;
    for (const ZooEntry* e : live) {
        // Old entries a new source will be stored as are not copied.
        if (storedAs(sources, e->name())) continue; // replaced
        if (int s = copyEntry(*source, *e, out.out(), meter)) return s;
    }
    // New members go after the kept old entries, each announced to the meter first.
    for (const SourceFile& f : sources) {
        if (!meter.file(f.stored)) return kStopped;
        if (int s = writeMember(f, out.out(), meter, report)) return s;
    }
    if (int s = finishArchive(out.out())) return s;
    return replaceArchive(existing, out, meter);
}

int remove(const Request& request, Progress& progress, Report& report) {
    ExistingArchive existing;
    ZooArchive zoo;
    if (int s = openIndexed(request.archive, existing, zoo, readZooArchive, report)) return s;
    std::vector<const ZooEntry*> live = liveEntries(zoo);
    std::vector<bool> drop(live.size(), false);
    // used records, per pattern, whether any live entry matched it, so that a pattern matching
    // nothing is reported.
    std::vector<bool> used(request.members.patterns().size(), false);
    for (size_t i = 0; i < live.size(); ++i) {
        int which = matchEntry(request.members, *live[i]);
        drop[i] = which >= 0;
        if (which >= 0 && !used.empty()) used[size_t(which)] = true;
    }
    // Deletion stops before anything is written when any pattern matched no member.
    for (size_t p = 0; p < used.size(); ++p)
        if (!used[p]) {
            report.note("no member matches " + request.members.patterns()[p]);
            return kFileNotFound;
        }
    // With no member to drop there is nothing to write, and the archive is left as it is.
    if (std::find(drop.begin(), drop.end(), true) == drop.end()) return kFileNotFound;
    uint64_t total = 0;
    // The meter total counts the data and comments of the kept entries, which are all that gets
    // copied.
    for (size_t i = 0; i < live.size(); ++i)
        if (!drop[i]) total += live[i]->packedSize + live[i]->commentSize;

    Meter meter(progress, total);
    NewArchive out;
    if (int s = out.create(request.archive, report)) return s;
    RandomAccess& source = existing.access();
    // The new archive keeps the old comment, and kept entries are copied and re-linked after it.
    if (int s = startArchive(&source, zoo, out.out(), meter)) return s;
    for (size_t i = 0; i < live.size(); ++i) {
        // Dropped entries are only announced to the meter, which can stop the deletion; their
        // bytes are not copied.
        if (drop[i]) {
            if (!meter.file(live[i]->name())) return kStopped;
            continue;
        }
        if (int s = copyEntry(source, *live[i], out.out(), meter)) return s;
    }
    if (int s = finishArchive(out.out())) return s;
    return replaceArchive(existing, out, meter);
}

} // namespace packers::zoo
