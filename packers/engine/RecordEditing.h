#pragma once
// Delete and append for archives laid out as a prefix, member records and an end mark: the
// records that stay are copied unchanged into a new archive that takes the old one's place.
#include "ArchiveFiles.h"
#include "Engine.h"
#include "MemberSources.h"

#include <cstdint>
#include <vector>

namespace packers {

// The members of `entries` a delete request takes out (drop[i] for entries[i]): those any
// pattern matches. kFileNotFound when a pattern matches no member (noted) or nothing is taken.
template <typename Entries, typename NameOf>
int selectForDeletion(const MemberSpec& members, const Entries& entries, NameOf nameOf,
                      std::vector<bool>& drop, Report& report) {
    drop.assign(entries.size(), false);
    std::vector<bool> used(members.patterns().size(), false);
    bool any = false;
    size_t i = 0;
    for (const auto& entry : entries) {
        int which = members.match(nameOf(entry));
        if (which >= 0) {
            drop[i] = any = true;
            if (!used.empty()) used[size_t(which)] = true;
        }
        ++i;
    }
    for (size_t p = 0; p < used.size(); ++p)
        if (!used[p]) {
            report.note("no member matches " + members.patterns()[p]);
            return kFileNotFound;
        }
    return any ? kOk : kFileNotFound;
}

// Delete for archives laid out as a prefix (a self-extractor's program, a main header), member
// records (each with start and end()) and an end mark: writes the prefix, the records that stay
// and the end mark beside the archive and puts that in its place.
template <typename Record, typename NameOf>
int removeRecords(const Request& request, Progress& progress, Report& report,
                  ExistingArchive& existing, uint64_t prefix, const std::vector<Record>& records,
                  NameOf nameOf, const std::vector<uint8_t>& endMark) {
    std::vector<bool> drop;
    if (int s = selectForDeletion(request.members, records, nameOf, drop, report)) return s;
    uint64_t total = prefix;
    for (size_t i = 0; i < records.size(); ++i)
        if (!drop[i]) total += records[i].end() - records[i].start;
    Meter meter(progress, total);
    NewArchive out;
    if (int s = out.create(request.archive, report)) return s;
    RandomAccess& source = existing.access();
    if (int s = copyBytes(source, 0, prefix, out.out(), meter)) return s;
    for (size_t i = 0; i < records.size(); ++i) {
        const Record& r = records[i];
        if (drop[i]) {
            if (!meter.file(nameOf(r))) return kStopped;
            continue;
        }
        if (int s = copyBytes(source, r.start, r.end() - r.start, out.out(), meter)) return s;
    }
    if (!out.out().write(endMark.data(), endMark.size())) return kReadWriteError;
    return replaceArchive(existing, out, meter);
}

// Append for the same kind of archives: the existing prefix (or, for a new archive,
// `freshPrefix`) and the records that no new file replaces, copied unchanged; then each new
// file by writeMember(file, output, meter); then the end mark. The new archive is written beside
// the old one and put in its place at the end.
template <typename Record, typename NameOf, typename WriteMember>
int appendRecords(const Request& request, Progress& progress, Report& report,
                  ExistingArchive& existing, uint64_t prefix, const std::vector<Record>& records,
                  NameOf nameOf, const std::vector<SourceFile>& sources,
                  const std::vector<uint8_t>& freshPrefix, WriteMember writeMember,
                  const std::vector<uint8_t>& endMark) {
    uint64_t total = prefix;
    for (const SourceFile& f : sources)
        total += f.info.size;
    for (const Record& r : records)
        total += r.end() - r.start;
    Meter meter(progress, total);
    NewArchive out;
    if (int s = out.create(request.archive, report)) return s;
    if (existing.isOpen()) {
        RandomAccess& source = existing.access();
        if (int s = copyBytes(source, 0, prefix, out.out(), meter)) return s;
        for (const Record& r : records) {
            if (storedAs(sources, nameOf(r))) continue; // replaced
            if (int s = copyBytes(source, r.start, r.end() - r.start, out.out(), meter)) return s;
        }
    } else if (!out.out().write(freshPrefix.data(), freshPrefix.size())) {
        return kReadWriteError;
    }
    for (const SourceFile& f : sources) {
        if (!meter.file(f.stored)) return kStopped;
        if (int s = writeMember(f, out.out(), meter)) return s;
    }
    if (!out.out().write(endMark.data(), endMark.size())) return kReadWriteError;
    return replaceArchive(existing, out, meter);
}

} // namespace packers
