// RAR (versions 4 and 5): listing and extraction through libarchive. Nothing free writes RAR,
// so there is no append or delete.
#include "Formats.h"
#include "LibArchive.h"

#include <archive.h>
#include <archive_entry.h>

namespace packers::rar {

namespace {

Member memberOf(archive_entry* e) {
    Member m = memberOfEntry(e);
    m.encrypted = archive_entry_is_encrypted(e);
    return m;
}

} // namespace

int list(const std::string& archive, std::vector<Member>& members, Progress& progress,
         Report& report) {
    auto describe = [](LibReader& reader, archive_entry* e, Member& m) {
        m = memberOf(e);
        // The packed size is what reading past the member's data consumes.
        int64_t before = reader.consumed();
        int s = reader.skipData();
        int64_t after = reader.consumed();
        if (after > before) m.packed = uint64_t(after - before);
        return s;
    };
    return listSequentially(Format::Rar, archive, members, progress, report, describe);
}

int extract(const Request& request, Progress& progress, Report& report) {
    return extractSequentially(Format::Rar, request, progress, report, false);
}

} // namespace packers::rar
