// RAR (versions 4 and 5): listing and extraction through libarchive. Nothing free writes RAR,
// so there is no append or delete. A volume of a multi-volume archive is refused: libarchive
// reads one file at a time, so a member continued in the next volume would come out cut short
// (for RAR 5 even without an error). A self-extracting archive is read from its marker on,
// wherever the program before it ends.
#include "Formats.h"
#include "LibArchive.h"
#include "ArchiveFiles.h"
#include "LittleEndianFields.h"

#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace packers::rar {

namespace {

Member memberOf(archive_entry* e) {
    Member m = memberOfEntry(e);
    m.name = entryName(e, true);
    m.encrypted = archive_entry_is_encrypted(e);
    return m;
}

// RAR 5's variable-length numbers: seven bits a byte, lowest first.
bool readNumber(const uint8_t*& p, const uint8_t* end, uint64_t& value) {
    value = 0;
    for (int shift = 0; p < end && shift < 64; shift += 7) {
        uint8_t b = *p++;
        value |= uint64_t(b & 0x7F) << shift;
        if (!(b & 0x80)) return true;
    }
    return false;
}

// Where the archive begins, and whether its main header says it is one volume of several.
struct Start {
    uint64_t offset = 0;
    bool volume = false;
    bool rar5 = false;
};

// The main header behind a marker at p, if it is one: RAR 4's (CRC, type 0x73, flags with
// bit 0 for a volume) or RAR 5's (CRC, size, type 1, flags, archive flags with bit 0).
bool mainHeaderAt(const uint8_t* p, const uint8_t* end, bool& volume) {
    if (end - p >= 8 && p[0] == 0x00) { // the marker's last byte, CRC, type, flags
        volume = p[4] & 0x01;
        return p[3] == 0x73;
    }
    if (end - p < 6 || p[0] != 0x01 || p[1] != 0x00) return false;
    p += 2 + 4;
    uint64_t size, type, flags, skip, archiveFlags;
    if (!readNumber(p, end, size) || !readNumber(p, end, type) || type != 1 ||
        !readNumber(p, end, flags))
        return false;
    if ((flags & 1) && !readNumber(p, end, skip)) return false; // extra area size
    if ((flags & 2) && !readNumber(p, end, skip)) return false; // data size
    if (!readNumber(p, end, archiveFlags)) return false;
    volume = archiveFlags & 1;
    return true;
}

// Whether a RAR 5 archive ends with its end-of-archive block: CRC-32 of the rest, the size,
// type 5, flags and the archive's end flags. libarchive takes an archive cut anywhere in its
// last headers for a whole one that simply ends there. (RAR 4 archives may lack the block.)
bool endsWithEndBlock(RandomAccess& source) {
    uint8_t tail[24];
    size_t n = size_t(std::min<uint64_t>(source.size(), sizeof tail));
    if (!source.readExactlyAt(source.size() - n, tail, n)) return false;
    for (size_t length = 8; length <= n; ++length) {
        const uint8_t* block = tail + n - length;
        const uint8_t* p = block + 4;
        uint64_t size = 0, type = 0;
        if (!readNumber(p, tail + n, size) || size_t(p - block) + size != length ||
            !readNumber(p, tail + n, type) || type != 5)
            continue;
        if (uint32_t(crc32(0, block + 4, uInt(length - 4))) == common::le32(block)) return true;
    }
    return false;
}

// The first marker followed by a main header: at the start, or after a self-extractor's
// program (whose code may hold the marker's bytes too). Without one the archive is taken to
// begin at the start, for the library to say what is wrong.
Start findStart(RandomAccess& source) {
    static constexpr uint8_t kMarker[] = {'R', 'a', 'r', '!', 0x1A, 0x07};
    constexpr size_t kSearch = 1 << 20;
    std::vector<uint8_t> head(size_t(std::min<uint64_t>(source.size(), kSearch + 64)));
    head.resize(source.readAt(0, head.data(), head.size()));
    const uint8_t* end = head.data() + head.size();
    Start first; // a marker at the start without a whole main header: a cut archive
    for (auto at = head.begin();; ++at) {
        at = std::search(at, head.end(), std::begin(kMarker), std::end(kMarker));
        if (at == head.end()) return first;
        Start start{uint64_t(at - head.begin()), false,
                    at + sizeof kMarker < head.end() && at[sizeof kMarker] == 0x01};
        if (mainHeaderAt(&*at + sizeof kMarker, end, start.volume)) return start;
        if (at == head.begin()) first = start;
    }
}

// Where the archive begins. Multi-volume archives, and RAR 5 archives cut short, are broken
// archives here.
int openStart(const std::string& archive, Start& start, Report& report) {
    ExistingArchive existing;
    if (int s = existing.open(archive, report)) return s;
    start = findStart(existing.access());
    if (start.volume) {
        report.note(archive + ": one volume of a multi-volume RAR archive; multi-volume "
                              "archives are not supported");
        return kBrokenArchive;
    }
    if (start.rar5 && !endsWithEndBlock(existing.access())) {
        report.note(archive + ": archive cut short (no end-of-archive block)");
        return kBrokenArchive;
    }
    return kOk;
}

} // namespace

int list(const std::string& archive, std::vector<Member>& members, Progress& progress,
         Report& report) {
    Start start;
    if (int s = openStart(archive, start, report)) return s;
    auto describe = [](LibReader& reader, archive_entry* e, Member& m) {
        m = memberOf(e);
        // The packed size is what reading past the member's data consumes.
        int64_t before = reader.consumed();
        int s = reader.skipData();
        int64_t after = reader.consumed();
        if (after > before) m.packed = uint64_t(after - before);
        return s;
    };
    return listSequentially(Format::Rar, archive, members, progress, report, describe,
                            start.offset);
}

int extract(const Request& request, Progress& progress, Report& report) {
    Start start;
    if (int s = openStart(request.archive, start, report)) return s;
    return extractSequentially(Format::Rar, request, progress, report, false, start.offset);
}

} // namespace packers::rar
