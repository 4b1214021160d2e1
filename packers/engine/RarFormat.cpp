// RAR (versions 4 and 5): listing and extraction through libarchive. Nothing free writes RAR,
// so there is no append or delete.
#include "Formats.h"
#include "LibArchive.h"

#include <archive.h>
#include <archive_entry.h>

namespace packers::rar {

namespace {

Member memberOf(archive_entry* e) {
    Member m;
    const char* name = archive_entry_pathname(e);
    m.name = name ? name : "";
    m.size = archive_entry_size_is_set(e) ? uint64_t(archive_entry_size(e)) : 0;
    m.packed = m.size;
    m.time = localTimeOf(archive_entry_mtime(e));
    m.mode = archive_entry_mode(e);
    m.attributes = (m.mode & 0200) ? 0x20 : 0x21;
    m.encrypted = archive_entry_is_encrypted(e);
    return m;
}

bool isRegularFile(archive_entry* e) {
    return archive_entry_filetype(e) == AE_IFREG && archive_entry_hardlink(e) == nullptr;
}

} // namespace

int list(const std::string& archive, std::vector<Member>& members, Progress& progress,
         Report& report) {
    std::unique_ptr<File> file;
    if (int s = openArchive(archive, file, report)) return s;
    FileAccess access(*file);
    LibReader reader(access);
    int s = reader.open(Format::Rar);
    archive_entry* e = nullptr;
    while (s == kOk && (s = reader.next(e)) == 1) {
        s = kOk;
        bool regular = isRegularFile(e);
        Member m = memberOf(e);
        // The packed size is what reading past the member's data consumes.
        int64_t before = reader.consumed();
        int r = reader.skipData();
        int64_t after = reader.consumed();
        if (r != kOk) {
            s = r;
            break;
        }
        if (!regular) continue;
        if (after > before) m.packed = uint64_t(after - before);
        members.push_back(m);
        if (!progress.onFile(m.name)) return kStopped;
    }
    if (s != kOk) report.note(archive + ": " + reader.error());
    return s;
}

int extract(const Request& request, Progress& progress, Report& report) {
    std::unique_ptr<File> file;
    if (int s = openArchive(request.archive, file, report)) return s;
    FileAccess access(*file);
    Extractor extractor(request, progress, report, access.size());
    LibReader reader(access);
    int s = reader.open(Format::Rar);
    archive_entry* e = nullptr;
    while (s == kOk && (s = reader.next(e)) == 1) {
        s = kOk;
        Member m = memberOf(e);
        bool directory = archive_entry_filetype(e) == AE_IFDIR;
        if (directory && (m.name.empty() || m.name.back() != '/')) m.name += '/';
        if (!extractor.selected(m.name)) continue;
        if (!isRegularFile(e) && !directory) {
            report.note("not a regular file, skipped: " + m.name);
            continue;
        }
        int r = extractor.extract(m.name, archive_entry_mtime(e), 0,
                                  [&](const Sink& sink) { return reader.readData(sink); });
        if (Extractor::fatal(r)) return r;
    }
    if (s != kOk) {
        report.note(request.archive + ": " + reader.error());
        return s;
    }
    return extractor.finish();
}

} // namespace packers::rar
