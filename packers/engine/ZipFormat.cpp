// ZIP: listing from our own central directory reader, extraction of each member through
// libarchive, append with libarchive's deflate writer, delete by copying records unchanged.
#include "Formats.h"
#include "LibArchive.h"
#include "LzhHeader.h"
#include "ZipDirectory.h"

#include <archive_entry.h>

#include <algorithm>

namespace packers::zip {

namespace {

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

Member memberOf(const ZipEntry& e) {
    Member m;
    m.name = e.name;
    m.size = e.size;
    m.packed = e.packed;
    m.method = methodName(e.method);
    m.crc = e.crc;
    m.hasCrc = true;
    kopra::lzh::dosTimeFields(e.dosTime, m.time.year, m.time.month, m.time.day, m.time.hour,
                              m.time.minute, m.time.second);
    uint8_t host = uint8_t(e.versionMadeBy >> 8);
    if (host == 3) { // Unix: permissions in the high half
        m.mode = e.externalAttributes >> 16;
        m.attributes = (m.mode & 0200) ? 0x20 : 0x21;
    } else {
        m.attributes = uint8_t(e.externalAttributes);
    }
    m.encrypted = e.encrypted();
    return m;
}

int64_t unixTimeOfEntry(const ZipEntry& e) {
    LocalTime t;
    kopra::lzh::dosTimeFields(e.dosTime, t.year, t.month, t.day, t.hour, t.minute, t.second);
    return unixTimeOf(t);
}

int openDirectory(const std::string& archive, std::unique_ptr<File>& file,
                  std::unique_ptr<FileAccess>& access, ZipDirectory& dir, Report& report) {
    if (int s = openArchive(archive, file, report)) return s;
    access = std::make_unique<FileAccess>(*file);
    std::string why;
    if (int s = readZipDirectory(*access, dir, why)) {
        report.note(archive + ": " + why);
        return s;
    }
    return kOk;
}

int decodeMember(RandomAccess& source, const ZipDirectory& dir, const ZipEntry& e, const Sink& sink,
                 Report& report) {
    SegmentAccess one;
    std::string why;
    if (!singleMemberArchive(source, dir, e, one, why)) {
        report.note(why);
        return source.failed() ? kReadWriteError : kBrokenArchive;
    }
    LibReader reader(one);
    int s = reader.open(Format::Zip);
    archive_entry* entry = nullptr;
    if (s == kOk) {
        s = reader.next(entry);
        if (s == 1)
            s = reader.readData(sink);
        else if (s == 0)
            s = kBrokenArchive;
    }
    if (s != kOk && s != kStopped) report.note(e.name + ": " + reader.error());
    return s;
}

// Copies the local records of the entries for which keep() holds into the new archive.
template <typename Keep>
int copyEntries(RandomAccess& source, const ZipDirectory& dir, Keep keep, Output& out,
                ZipAssembler& assembler, Meter& meter, Report& report) {
    for (const ZipEntry& e : dir.entries) {
        if (!keep(e)) continue;
        uint64_t start = 0, length = 0;
        std::string why;
        if (int s = localRecordExtent(source, dir, e, start, length, why)) {
            report.note(why);
            return s;
        }
        uint64_t offset = out.position();
        if (int s = copyBytes(source, start, length, out, meter)) return s;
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
    std::unique_ptr<File> file;
    std::unique_ptr<FileAccess> access;
    ZipDirectory dir;
    if (int s = openDirectory(archive, file, access, dir, report)) return s;
    members.reserve(dir.entries.size());
    for (const ZipEntry& e : dir.entries) {
        if (e.isDirectory()) continue;
        if (!progress.onFile(e.name)) return kStopped;
        members.push_back(memberOf(e));
    }
    return kOk;
}

int extract(const Request& request, Progress& progress, Report& report) {
    std::unique_ptr<File> file;
    std::unique_ptr<FileAccess> access;
    ZipDirectory dir;
    if (int s = openDirectory(request.archive, file, access, dir, report)) return s;
    uint64_t total = 0;
    for (const ZipEntry& e : dir.entries)
        if (request.members.match(e.name) >= 0) total += e.size;
    Extractor extractor(request, progress, report, total);
    for (const ZipEntry& e : dir.entries) {
        if (!extractor.selected(e.name)) continue;
        std::string name = e.name;
        if (e.isDirectory() && (name.empty() || name.back() != '/')) name += '/';
        int s = extractor.extract(name, unixTimeOfEntry(e), e.size, [&](const Sink& sink) {
            return decodeMember(*access, dir, e, sink, report);
        });
        if (Extractor::fatal(s)) return s;
    }
    return extractor.finish();
}

int append(const Request& request, Progress& progress, Report& report) {
    std::unique_ptr<File> file;
    std::unique_ptr<FileAccess> access;
    ZipDirectory old;
    FileInfo existing = fileInfo(request.archive);
    if (existing.exists && existing.size > 0)
        if (int s = openDirectory(request.archive, file, access, old, report)) return s;
    std::vector<SourceFile> sources;
    if (int s = collectSources(request, sources, report)) return s;

    uint64_t total = existing.size;
    for (const SourceFile& f : sources)
        total += 2 * f.info.size; // packed once, then copied into place
    Meter meter(progress, total);

    // libarchive packs the new members into a scratch archive; its records are then copied
    // after the old ones, so old members keep their bytes exactly.
    ScratchFile scratch;
    NewArchive out;
    if (scratch.create(request.archive) || out.create(request.archive)) {
        report.note("cannot create a temporary file beside " + request.archive);
        return kTempFileError;
    }
    {
        Output scratchOut(scratch.file());
        LibWriter writer;
        if (int s = writer.open(Format::Zip, scratchOut)) return s;
        for (const SourceFile& f : sources) {
            if (!meter.file(f.stored)) return kStopped;
            if (int s = writer.add(f, meter, report)) return s;
        }
        if (int s = writer.close()) return s;
        if (!scratchOut.flush()) return kReadWriteError;
    }
    FileAccess packedAccess(scratch.file());
    ZipDirectory added;
    std::string why;
    if (int s = readZipDirectory(packedAccess, added, why)) {
        report.note("new members: " + why);
        return s == kBrokenArchive ? kReadWriteError : s;
    }

    ZipAssembler assembler;
    if (access) {
        if (int s = copyBytes(*access, 0, old.prefix, out.out(), meter)) return s;
        auto keep = [&](const ZipEntry& e) {
            return std::none_of(sources.begin(), sources.end(), [&](const SourceFile& f) {
                return sameMemberName(f.stored, e.name);
            });
        };
        if (int s = copyEntries(*access, old, keep, out.out(), assembler, meter, report)) return s;
    }
    auto all = [](const ZipEntry&) { return true; };
    if (int s = copyEntries(packedAccess, added, all, out.out(), assembler, meter, report))
        return s;
    if (!assembler.finish(out.out(), old.comment)) return kReadWriteError;
    access.reset();
    file.reset();
    if (int s = out.commit()) return s;
    meter.finish();
    return kOk;
}

int remove(const Request& request, Progress& progress, Report& report) {
    std::unique_ptr<File> file;
    std::unique_ptr<FileAccess> access;
    ZipDirectory dir;
    if (int s = openDirectory(request.archive, file, access, dir, report)) return s;
    std::vector<bool> used(request.members.patterns().size(), false);
    bool any = false;
    uint64_t total = 0;
    for (const ZipEntry& e : dir.entries) {
        int which = request.members.match(e.name);
        if (which >= 0) {
            any = true;
            if (!used.empty()) used[size_t(which)] = true;
        } else {
            total += e.packed;
        }
    }
    for (size_t i = 0; i < used.size(); ++i)
        if (!used[i]) {
            report.note("no member matches " + request.members.patterns()[i]);
            return kFileNotFound;
        }
    if (!any) return kFileNotFound;

    Meter meter(progress, total);
    NewArchive out;
    if (int s = out.create(request.archive)) {
        report.note("cannot create a temporary file beside " + request.archive);
        return s;
    }
    // A self-extractor's program stays in front.
    if (int s = copyBytes(*access, 0, dir.prefix, out.out(), meter)) return s;
    for (const ZipEntry& e : dir.entries)
        if (request.members.match(e.name) >= 0 && !meter.file(e.name)) return kStopped;
    ZipAssembler assembler;
    auto keep = [&](const ZipEntry& e) { return request.members.match(e.name) < 0; };
    if (int s = copyEntries(*access, dir, keep, out.out(), assembler, meter, report)) return s;
    if (!assembler.finish(out.out(), dir.comment)) return kReadWriteError;
    access.reset();
    file.reset();
    if (int s = out.commit()) return s;
    meter.finish();
    return kOk;
}

} // namespace packers::zip
