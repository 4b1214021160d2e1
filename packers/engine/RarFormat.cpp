// RAR (versions 4 and 5): listing and extraction through libarchive. Nothing free writes RAR,
// so there is no append or delete. A volume of a multi-volume archive is refused: libarchive
// reads one file at a time, so a member continued in the next volume would come out cut short
// (for RAR 5 even without an error).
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

// Whether the archive's main header says it is one volume of several. The marker may follow
// a self-extractor's program.
bool isVolume(RandomAccess& source) {
    static constexpr uint8_t kMarker[] = {'R', 'a', 'r', '!', 0x1A, 0x07};
    constexpr size_t kSearch = 1 << 20;
    std::vector<uint8_t> head(size_t(std::min<uint64_t>(source.size(), kSearch + 64)));
    head.resize(source.readAt(0, head.data(), head.size()));
    auto at = std::search(head.begin(), head.end(), std::begin(kMarker), std::end(kMarker));
    if (at == head.end()) return false;
    const uint8_t* p = &*at + sizeof kMarker;
    const uint8_t* end = head.data() + head.size();
    if (end - p >= 8 && p[0] == 0x00) { // RAR 4: CRC, type 0x73, flags (bit 0: volume)
        p += 1;
        return p[2] == 0x73 && (p[3] & 0x01);
    }
    if (end - p < 6 || p[0] != 0x01 || p[1] != 0x00) return false;
    p += 2 + 4; // RAR 5: version bytes, then the main header's CRC
    uint64_t size, type, flags, skip, archiveFlags;
    if (!readNumber(p, end, size) || !readNumber(p, end, type) || type != 1 ||
        !readNumber(p, end, flags))
        return false;
    if ((flags & 1) && !readNumber(p, end, skip)) return false; // extra area size
    if ((flags & 2) && !readNumber(p, end, skip)) return false; // data size
    return readNumber(p, end, archiveFlags) && (archiveFlags & 1);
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

bool isRar5(RandomAccess& source) {
    static constexpr uint8_t kMarker5[] = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x01, 0x00};
    constexpr size_t kSearch = 1 << 20;
    std::vector<uint8_t> head(size_t(std::min<uint64_t>(source.size(), kSearch + 64)));
    head.resize(source.readAt(0, head.data(), head.size()));
    return std::search(head.begin(), head.end(), std::begin(kMarker5), std::end(kMarker5)) !=
           head.end();
}

// Multi-volume archives, and RAR 5 archives cut short, are broken archives here.
int refuseVolumesAndCuts(const std::string& archive, Report& report) {
    ExistingArchive existing;
    if (int s = existing.open(archive, report)) return s;
    if (isVolume(existing.access())) {
        report.note(archive + ": one volume of a multi-volume RAR archive; multi-volume "
                              "archives are not supported");
        return kBrokenArchive;
    }
    if (isRar5(existing.access()) && !endsWithEndBlock(existing.access())) {
        report.note(archive + ": archive cut short (no end-of-archive block)");
        return kBrokenArchive;
    }
    return kOk;
}

} // namespace

int list(const std::string& archive, std::vector<Member>& members, Progress& progress,
         Report& report) {
    if (int s = refuseVolumesAndCuts(archive, report)) return s;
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
    if (int s = refuseVolumesAndCuts(request.archive, report)) return s;
    return extractSequentially(Format::Rar, request, progress, report, false);
}

} // namespace packers::rar
