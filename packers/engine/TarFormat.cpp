// TAR: listing and extraction through libarchive; append copies the existing members block by
// block and lets libarchive write the new ones after them.
#include "TarFormat.h"
#include "Meter.h"
#include "ArchiveFiles.h"
#include "MemberSources.h"

#include "Formats.h"
#include "LibArchive.h"

#include <archive_entry.h>

#include <algorithm>

namespace packers::tar {

namespace {

// TAR headers and member data both occupy whole blocks of this many bytes.
constexpr size_t kBlock = 512;

Member memberOf(archive_entry* e) {
    Member m = memberOfEntry(e);
    m.method = "stored";
    m.uid = archive_entry_uid(e);
    m.gid = archive_entry_gid(e);
    return m;
}

// Reads a numeric header field. If the first byte's top bit is set, the rest of the field is a
// big-endian base-256 number. Otherwise it is octal digits, possibly surrounded by blanks or NULs.
// For example, "0000644\0" gives 420. ok turns false on overflow or any other character.
uint64_t octalOrBinary(const uint8_t* p, size_t n, bool& ok) {
    ok = true;
    if (p[0] & 0x80) { // base-256, as GNU tar writes large sizes
        uint64_t v = p[0] & 0x7F;
        for (size_t i = 1; i < n; ++i) {
            // If any of the top 8 bits are set, the next shift would push digits out of the 64-bit
            // value.
            if (v >> 56) ok = false;
            v = v << 8 | p[i];
        }
        return v;
    }
    uint64_t v = 0;
    size_t i = 0;
    while (i < n && (p[i] == ' ' || p[i] == 0))
        ++i;
    for (; i < n && p[i] >= '0' && p[i] <= '7'; ++i) {
        if (v >> 60) ok = false;
        v = v * 8 + uint64_t(p[i] - '0');
    }
    for (; i < n; ++i)
        if (p[i] != ' ' && p[i] != 0) ok = false;
    return v;
}

// The stored checksum is the sum of all 512 header bytes, with the checksum field itself (offsets
// 148 to 155) counted as blanks. It is accepted whether the bytes are summed as unsigned or
// signed.
bool checksumOk(const uint8_t* b) {
    unsigned long unsignedSum = 0;
    long signedSum = 0;
    for (size_t i = 0; i < kBlock; ++i) {
        uint8_t c = (i >= 148 && i < 156) ? ' ' : b[i];
        unsignedSum += c;
        signedSum += static_cast<signed char>(c);
    }
    bool ok = false;
    uint64_t stored = octalOrBinary(b + 148, 8, ok);
    return ok && (stored == unsignedSum || int64_t(stored) == signedSum);
}

} // namespace

// Walks the headers from offset 0 and sets end to where the members stop: at the first all-zero
// block, or exactly at the file's end. append copies only bytes before end, so the old
// end-of-archive blocks are left out and new members follow the last old one.
int endOfMembers(RandomAccess& source, uint64_t& end, std::string& why) {
    uint64_t pos = 0, size = source.size();
    uint8_t b[kBlock];
    for (;;) {
        if (pos == size) break;
        if (pos + kBlock > size || !source.readExactlyAt(pos, b, kBlock)) {
            why = "archive ends inside a header";
            return source.failed() ? kReadWriteError : kBrokenArchive;
        }
        if (std::all_of(b, b + kBlock, [](uint8_t c) { return c == 0; })) break;
        bool ok = false;
        uint64_t dataSize = octalOrBinary(b + 124, 12, ok);
        if (!ok || !checksumOk(b)) {
            why = "not a plain TAR archive (compressed or damaged)";
            return kBrokenArchive;
        }
        char type = char(b[156]);
        // These types are given no data blocks, whatever their size field says.
        if (type >= '1' && type <= '6') dataSize = 0; // links, devices, directories, FIFOs
        uint64_t next = pos + kBlock;
        // In the header, byte 482 set means an extension block follows. In each extension block,
        // byte 504 set means another one follows.
        if (type == 'S' && b[482]) { // old GNU sparse: extension blocks follow the header
            uint8_t ext[kBlock];
            do {
                if (!source.readExactlyAt(next, ext, kBlock)) {
                    why = "archive ends inside a header";
                    return kBrokenArchive;
                }
                next += kBlock;
            } while (ext[504]);
        }
        // Rounds the data up to whole blocks, so 1000 bytes take 1024. The checks catch wraparound
        // and data running past the file's end.
        uint64_t padded = (dataSize + kBlock - 1) / kBlock * kBlock;
        if (padded < dataSize || next + padded > size || next + padded < next) {
            why = "member data cut off";
            return kBrokenArchive;
        }
        pos = next + padded;
    }
    end = pos;
    return kOk;
}

int list(const std::string& archive, std::vector<Member>& members, Progress& progress,
         Report& report) {
    auto describe = [](LibReader&, archive_entry* e, Member& m) {
        m = memberOf(e);
        return int(kOk);
    };
    return listSequentially(Format::Tar, archive, members, progress, report, describe);
}

int extract(const Request& request, Progress& progress, Report& report) {
    return extractSequentially(Format::Tar, request, progress, report, true);
}

int append(const Request& request, Progress& progress, Report& report) {
    ExistingArchive existing;
    uint64_t end = 0;
    // With a fresh request, or no archive yet, end stays 0 and the new archive holds only the new
    // files.
    if (!request.fresh && fileInfo(request.archive).exists)
        if (int s = openIndexed(request.archive, existing, end, endOfMembers, report)) return s;
    std::vector<SourceFile> sources;
    if (int s = collectSources(request, sources, report)) return s;
    uint64_t total = end;
    for (const SourceFile& f : sources)
        total += f.info.size;
    Meter meter(progress, total);
    NewArchive out;
    if (int s = out.create(request.archive, report)) return s;
    if (existing.isOpen())
        if (int s = copyBytes(existing.access(), 0, end, out.out(), meter)) return s;
    // The new members are written directly after the copied ones, and the meter's total covers
    // both.
    if (int s = writeMembers(Format::Tar, out.out(), sources, meter, report)) return s;
    return replaceArchive(existing, out, meter);
}

} // namespace packers::tar
