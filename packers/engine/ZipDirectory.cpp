/*
 * Reads a ZIP archive's central directory into ZipEntry values and builds new directories and end
 * records from those stored records. readZipDirectory finds the end record, and a ZIP64 end record
 * when its locator is present, then derives the prefix and directory start and keeps each central
 * record's bytes beside its decoded fields. localRecordExtent and memberDataStart use those values
 * to find a member's local record, which must lie in front of directoryStart. ZipAssembler and
 * singleMemberArchive reuse the stored central records, changing only the disk number and the
 * local offset, so member bytes can be copied without being packed again.
 */
#include "ZipDirectory.h"

#include "Engine.h"
#include "LittleEndianFields.h"
#include "NameCoding.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace packers {

using common::appendLe16;
using common::appendLe32;
using common::appendLe64;
using common::le16;
using common::le32;
using common::le64;
using common::storeLe32;
using common::storeLe64;

namespace {

// Signatures of the ZIP records read or written here, compared with the first four little-endian
// bytes of each record.
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kDescriptorSignature = 0x08074b50;
// Fixed lengths of the end record, a central record and a local header, before their
// variable-length name, extra and comment parts.
constexpr size_t kEndSize = 22;
constexpr size_t kCentralSize = 46;
constexpr size_t kLocalSize = 30;
// A central directory larger than this is refused rather than read into memory.
constexpr uint64_t kMaxDirectory = uint64_t(256) << 20;

// The ZIP64 extended information of a central record: where its offset field lives, if the
// record keeps the offset there.
bool zip64OffsetSlot(const std::vector<uint8_t>& r, size_t& slot) {
    // Bytes 28 and 30 of a central record hold the name and extra field lengths; the extra field
    // follows the 46-byte fixed part and the name.
    size_t n = le16(&r[28]), m = le16(&r[30]);
    size_t p = kCentralSize + n, end = p + m;
    while (p + 4 <= end) {
        uint16_t id = le16(&r[p]), len = le16(&r[p + 2]);
        // A block that runs past the extra field ends the search, so a damaged field never yields
        // a slot outside the record.
        if (p + 4 + len > end) return false;
        if (id == 1) {
            size_t q = p + 4;
            // Inside the ZIP64 block the 8-byte values come in a fixed order and are present only
            // when their 32-bit field is saturated: the uncompressed size (offset 24) first, then
            // the packed size (offset 20). With both saturated the offset slot is 16 bytes into
            // the block.
            if (le32(&r[24]) == 0xFFFFFFFF) q += 8;
            if (le32(&r[20]) == 0xFFFFFFFF) q += 8;
            // The block must still hold 8 bytes for the offset itself.
            if (q + 8 > p + 4 + len) return false;
            slot = q;
            return true;
        }
        p += 4 + len;
    }
    return false;
}

// Applies the ZIP64 extended information of a central record to the entry.
bool applyZip64(ZipEntry& e, const uint8_t* extra, size_t m, uint16_t disk) {
    // Walks the extra field's blocks (id, length, data) looking for the ZIP64 block, id 1.
    size_t p = 0;
    while (p + 4 <= m) {
        uint16_t id = le16(extra + p), len = le16(extra + p + 2);
        if (p + 4 + len > m) break;
        if (id == 1) {
            const uint8_t* d = extra + p + 4;
            size_t q = 0;
            auto take = [&](uint64_t& field) {
                if (q + 8 > len) return false;
                field = le64(d + q);
                q += 8;
                return true;
            };
            // Order matters: size, packed size, then local offset, each read only when its 32-bit
            // value is 0xFFFFFFFF; a saturated value with no 8 bytes left is damage.
            if (e.size == 0xFFFFFFFF && !take(e.size)) return false;
            if (e.packed == 0xFFFFFFFF && !take(e.packed)) return false;
            if (e.localOffset == 0xFFFFFFFF && !take(e.localOffset)) return false;
            (void)disk;
            return true;
        }
        p += 4 + len;
    }
    // Without a ZIP64 block the entry is good only if none of the three values needs one.
    return e.size != 0xFFFFFFFF && e.packed != 0xFFFFFFFF && e.localOffset != 0xFFFFFFFF;
}

// The name as the caller sees it: UTF-8 when the flag says so, else the Unicode path field
// when it was made for this very name (its CRC), else the DOS convention; but Unix zippers
// store the names as the system has them, today UTF-8, without a flag.
std::string decodedName(uint16_t flags, uint16_t versionMadeBy, const uint8_t* name, size_t n,
                        const uint8_t* extra, size_t m) {
    std::string_view stored(reinterpret_cast<const char*>(name), n);
    // Bit 11 set: the stored bytes are UTF-8 already.
    if (flags & kZipUtf8Flag) return ansiName(stored, NameEncoding::Utf8);
    size_t p = 0;
    while (p + 4 <= m) {
        uint16_t id = le16(extra + p), len = le16(extra + p + 2);
        if (p + 4 + len > m) break;
        const uint8_t* d = extra + p + 4;
        // The Unicode path block holds version 1, the CRC-32 of the stored name, then the UTF-8
        // name; a CRC that does not match means the name was changed after the block was written,
        // so the block is ignored.
        if (id == 0x7075 && len >= 5 && d[0] == 1 && le32(d + 1) == crc32(0, name, uInt(n))) {
            std::string_view unicode(reinterpret_cast<const char*>(d + 5), len - 5u);
            if (isValidUtf8(unicode)) return ansiName(unicode, NameEncoding::Utf8);
        }
        p += 4 + len;
    }
    // The high byte of "version made by" is the host system; 3 marks a Unix writer, whose names
    // are taken as UTF-8 only if they are valid UTF-8, else as OEM.
    bool fromUnix = (versionMadeBy >> 8) == 3;
    return ansiName(stored, fromUnix && isValidUtf8(stored) ? NameEncoding::Utf8 : NameEncoding::Oem);
}

} // namespace

bool ZipEntry::isDirectory() const {
    // A trailing slash or backslash marks a directory whatever the writer.
    if (!name.empty() && (name.back() == '/' || name.back() == '\\')) return true;
    // MS-DOS directory attribute from an MS-DOS or Windows writer.
    uint8_t host = uint8_t(versionMadeBy >> 8);
    // Bit 0x10 of the external attributes is the DOS directory attribute; the size must also be 0,
    // so a file with that bit and data stays a file.
    return (host == 0 || host == 10 || host == 11 || host == 14) && (externalAttributes & 0x10) &&
           size == 0;
}

int readZipDirectory(RandomAccess& source, ZipDirectory& dir, std::string& why) {
    // Resets the output so that a failure leaves no entries from an earlier call.
    dir = {};
    uint64_t fileSize = source.size();
    if (fileSize < kEndSize) {
        why = "too short for a ZIP archive";
        return kBrokenArchive;
    }
    // The end record lies within the last 22 + 65535 bytes; prefer the one whose comment
    // reaches exactly to the end of the file.
    size_t tailSize = size_t(std::min<uint64_t>(fileSize, kEndSize + 0xFFFF));
    // The tail covers the whole file when it is shorter than 22 + 65535 bytes; for a 100-byte file
    // tailSize is 100 and tailStart 0.
    uint64_t tailStart = fileSize - tailSize;
    std::vector<uint8_t> tail(tailSize);
    if (!source.readExactlyAt(tailStart, tail.data(), tailSize)) {
        why = "cannot read the archive";
        return source.failed() ? kReadWriteError : kBrokenArchive;
    }
    size_t end = SIZE_MAX, loose = SIZE_MAX;
    // Scans backwards from the last position where a 22-byte end record fits (78 for a 100-byte
    // tail), so the record nearest the end wins.
    for (size_t i = tailSize - kEndSize + 1; i-- > 0;) {
        if (le32(&tail[i]) != kEndSignature) continue;
        size_t commentLength = le16(&tail[i + 20]);
        // A record whose comment ends exactly at the file's end is taken at once.
        if (i + kEndSize + commentLength == tailSize) {
            end = i;
            break;
        }
        // Otherwise the last-found record whose comment still fits in the tail is kept as a
        // fallback; one whose comment length runs past the file is never used.
        if (loose == SIZE_MAX && i + kEndSize + commentLength <= tailSize) loose = i;
    }
    if (end == SIZE_MAX) end = loose;
    if (end == SIZE_MAX) {
        why = "no ZIP end record";
        return kBrokenArchive;
    }
    const uint8_t* e = &tail[end];
    uint64_t endPos = tailStart + end;
    // Disk numbers: this one's and the central directory's (the ZIP64 end record's when there
    // is one: the end record may then hold anything there).
    uint32_t disk = le16(e + 4), directoryDisk = le16(e + 6);
    uint64_t count = le16(e + 10), cdSize = le32(e + 12), cdOffset = le32(e + 16);
    // The comment length is clipped to the bytes actually present after the record.
    size_t commentLength = std::min<size_t>(le16(e + 20), tailSize - end - kEndSize);
    dir.comment.assign(e + kEndSize, e + kEndSize + commentLength);

    uint64_t cdEnd = endPos; // where the central directory should end
    // A ZIP64 locator is the 20 bytes directly before the end record; if it cannot be read or has
    // another signature, the 16- and 32-bit values of the end record stand.
    if (endPos >= 20) {
        uint8_t locator[20];
        if (source.readExactlyAt(endPos - 20, locator, 20) &&
            le32(locator) == kZip64LocatorSignature) {
            // The ZIP64 end record normally sits right before its locator.
            uint8_t record[56];
            // The 56-byte fixed part of the ZIP64 end record is looked for directly in front of
            // the locator first, clamped to offset 0 near the start of the file.
            uint64_t at = endPos - 20 >= 56 ? endPos - 20 - 56 : 0;
            bool found = source.readExactlyAt(at, record, 56) && le32(record) == kZip64EndSignature;
            if (!found) {
                // Failing that, the locator's stored offset (bytes 8 to 15) is tried; it is
                // archive-relative, so it only matches when there is no prefix.
                at = le64(locator + 8);
                found = source.readExactlyAt(at, record, 56) && le32(record) == kZip64EndSignature;
            }
            if (!found) {
                why = "ZIP64 end record missing";
                return kBrokenArchive;
            }
            disk = le32(record + 16);
            directoryDisk = le32(record + 20);
            count = le64(record + 32);
            cdSize = le64(record + 40);
            cdOffset = le64(record + 48);
            // With ZIP64 the central directory is expected to end where the ZIP64 end record
            // begins, not at the plain end record.
            cdEnd = at;
        }
    }
    if (disk != 0 || directoryDisk != 0) {
        why = "multi-volume ZIP archives are not supported";
        return kBrokenArchive;
    }
    // The directory must fit between offset 0 and cdEnd, and its stored offset must not point past
    // where it actually starts; written this way neither subtraction can wrap.
    if (cdSize > cdEnd || cdOffset > cdEnd - cdSize) {
        why = "central directory out of place";
        return kBrokenArchive;
    }
    // Bytes in front of the archive follow from where the directory actually ends: with cdEnd
    // 1000, cdSize 200 and cdOffset 300, directoryStart is 800 and prefix 500.
    dir.prefix = cdEnd - cdSize - cdOffset;
    dir.directoryStart = cdEnd - cdSize;
    // Every central record is at least 46 bytes, so more entries than cdSize / 46 cannot be real;
    // the size cap bounds the allocation below.
    if (cdSize > kMaxDirectory || count > cdSize / kCentralSize) {
        why = "central directory too large or entry count wrong";
        return kBrokenArchive;
    }
    std::vector<uint8_t> cd(static_cast<size_t>(cdSize));
    if (!source.readExactlyAt(dir.directoryStart, cd.data(), cd.size())) {
        why = "cannot read the central directory";
        return source.failed() ? kReadWriteError : kBrokenArchive;
    }
    dir.entries.reserve(size_t(count));
    size_t p = 0;
    for (uint64_t i = 0; i < count; ++i) {
        // Each record is checked for room and signature before any field is read.
        if (p + kCentralSize > cd.size() || le32(&cd[p]) != kCentralSignature) {
            why = "damaged central directory";
            return kBrokenArchive;
        }
        const uint8_t* r = &cd[p];
        size_t n = le16(r + 28), m = le16(r + 30), k = le16(r + 32);
        // A record spans its fixed part, name, extra field and comment (length at byte 32).
        size_t total = kCentralSize + n + m + k;
        if (p + total > cd.size()) {
            why = "damaged central directory";
            return kBrokenArchive;
        }
        ZipEntry entry;
        entry.versionMadeBy = le16(r + 4);
        entry.flags = le16(r + 8);
        entry.method = le16(r + 10);
        // The DOS date (byte 14) goes in the high half and the time (byte 12) in the low half, the
        // layout localTimeOfDos takes.
        entry.dosTime = uint32_t(le16(r + 14)) << 16 | le16(r + 12);
        entry.crc = le32(r + 16);
        entry.packed = le32(r + 20);
        entry.size = le32(r + 24);
        entry.externalAttributes = le32(r + 38);
        entry.localOffset = le32(r + 42);
        entry.name = decodedName(entry.flags, entry.versionMadeBy, r + kCentralSize, n,
                                 r + kCentralSize + n, m);
        // The 32-bit sizes and offset read above are replaced from the ZIP64 block here, so
        // applyZip64 must come after them.
        if (!applyZip64(entry, r + kCentralSize + n, m, le16(r + 34))) {
            why = "damaged ZIP64 information";
            return kBrokenArchive;
        }
        // The whole stored record is kept for ZipAssembler and singleMemberArchive, which copy it
        // rather than rebuild it.
        entry.record.assign(r, r + total);
        dir.entries.push_back(std::move(entry));
        p += total;
    }
    return kOk;
}

int localRecordExtent(RandomAccess& source, const ZipDirectory& dir, const ZipEntry& entry,
                      uint64_t& start, uint64_t& length, std::string& why) {
    // The stored offset is archive-relative; adding the prefix gives the file offset.
    start = dir.prefix + entry.localOffset;
    uint8_t h[kLocalSize];
    // Local records must start in front of the central directory.
    if (start > dir.directoryStart || !source.readExactlyAt(start, h, kLocalSize) ||
        le32(h) != kLocalSignature) {
        why = "local header missing: " + entry.name;
        return source.failed() ? kReadWriteError : kBrokenArchive;
    }
    size_t n = le16(h + 26), m = le16(h + 28);
    // Packed data follows the 30-byte header, its name (length at byte 26) and extra field (byte
    // 28); the sum is checked against wrapping and against the directory start.
    uint64_t dataEnd = start + kLocalSize + n + m + entry.packed;
    if (dataEnd < start || dataEnd > dir.directoryStart) {
        why = "member data out of place: " + entry.name;
        return kBrokenArchive;
    }
    uint64_t end = dataEnd;
    // Bit 3: sizes and CRC follow the data in a descriptor whose length is derived below.
    if (entry.flags & 8) {
        // Data descriptor: optional signature, CRC, then 4- or (ZIP64) 8-byte sizes.
        bool zip64 = false;
        std::vector<uint8_t> extra(m);
        if (m && source.readExactlyAt(start + kLocalSize + n, extra.data(), m)) {
            for (size_t p = 0; p + 4 <= m;) {
                uint16_t id = le16(&extra[p]), len = le16(&extra[p + 2]);
                if (id == 1) zip64 = true;
                p += 4 + len;
            }
        }
        uint8_t sig[4] = {};
        source.readExactlyAt(dataEnd, sig, 4);
        // The descriptor is 4 bytes of CRC plus two sizes of 4 bytes, or 8 when the local extra
        // field holds a ZIP64 block, with 4 more for the optional signature: 12, 16, 20 or 24
        // bytes in all. A failed signature read leaves the zeroed bytes, so no signature is
        // counted.
        end += (le32(sig) == kDescriptorSignature ? 4 : 0) + 4 + (zip64 ? 16 : 8);
        if (end > dir.directoryStart) {
            why = "data descriptor out of place: " + entry.name;
            return kBrokenArchive;
        }
    }
    // The length runs from the local header to the end of the data or descriptor, the bytes a copy
    // must move unchanged.
    length = end - start;
    return kOk;
}

int memberDataStart(RandomAccess& source, const ZipDirectory& dir, const ZipEntry& entry,
                    uint64_t& dataStart, std::string& why) {
    uint64_t start = 0, length = 0;
    if (int s = localRecordExtent(source, dir, entry, start, length, why)) return s;
    uint8_t h[kLocalSize];
    // The header is read again because localRecordExtent returns only its extent, not its name and
    // extra lengths.
    if (!source.readExactlyAt(start, h, kLocalSize)) return kReadWriteError;
    dataStart = start + kLocalSize + le16(h + 26) + le16(h + 28);
    return kOk;
}

bool ZipAssembler::add(const ZipEntry& entry, uint64_t offset) {
    std::vector<uint8_t> r = entry.record;
    // Bytes 34 and 35 hold the disk number where the member starts; the new archive is a single
    // volume.
    r[34] = r[35] = 0; // disk number
    size_t slot = 0;
    // When the stored offset is saturated and a ZIP64 slot exists, the new offset goes there as 64
    // bits and the 32-bit field stays 0xFFFFFFFF.
    if (le32(&r[42]) == 0xFFFFFFFF && zip64OffsetSlot(r, slot)) {
        storeLe64(&r[slot], offset);
    } else {
        // Without a ZIP64 slot the offset must fit in 32 bits; 0xFFFFFFFF itself would read as
        // "see ZIP64", so it is refused too.
        if (offset >= 0xFFFFFFFF) return false;
        storeLe32(&r[42], uint32_t(offset));
    }
    records_.push_back(std::move(r));
    return true;
}

bool ZipAssembler::finish(Output& out, const std::vector<uint8_t>& comment) {
    // The directory is written at the output's current position, right after the copied local
    // records, which add's offsets must already match.
    uint64_t cdStart = out.position();
    uint64_t cdSize = 0;
    for (const auto& r : records_) {
        if (!out.write(r.data(), r.size())) return false;
        cdSize += r.size();
    }
    uint64_t count = records_.size();
    std::vector<uint8_t> tail;
    // ZIP64 end records are needed once any value reaches the saturation value of its end record
    // field.
    bool zip64 = count >= 0xFFFF || cdSize >= 0xFFFFFFFF || cdStart >= 0xFFFFFFFF;
    if (zip64) {
        uint64_t at = cdStart + cdSize;
        appendLe32(tail, kZip64EndSignature);
        // ZIP64 end record: remaining length 44, versions 4.5 made by and needed, disks 0 and 0,
        // entry counts on this disk and in all, then the directory's size and offset.
        appendLe64(tail, 44);
        appendLe16(tail, 45);
        appendLe16(tail, 45);
        appendLe32(tail, 0);
        appendLe32(tail, 0);
        appendLe64(tail, count);
        appendLe64(tail, count);
        appendLe64(tail, cdSize);
        appendLe64(tail, cdStart);
        // The locator follows: disk 0, the ZIP64 end record's offset (right after the directory)
        // and one disk in all.
        appendLe32(tail, kZip64LocatorSignature);
        appendLe32(tail, 0);
        appendLe64(tail, at);
        appendLe32(tail, 1);
    }
    appendLe32(tail, kEndSignature);
    appendLe16(tail, 0);
    appendLe16(tail, 0);
    // Values too large for the plain end record are saturated there; a reader then takes them from
    // the ZIP64 record.
    appendLe16(tail, uint32_t(std::min<uint64_t>(count, 0xFFFF)));
    appendLe16(tail, uint32_t(std::min<uint64_t>(count, 0xFFFF)));
    appendLe32(tail, uint32_t(std::min<uint64_t>(cdSize, 0xFFFFFFFF)));
    appendLe32(tail, uint32_t(std::min<uint64_t>(cdStart, 0xFFFFFFFF)));
    // The comment is cut to 65535 bytes to fit its 16-bit length.
    size_t commentLength = std::min<size_t>(comment.size(), 0xFFFF);
    appendLe16(tail, uint32_t(commentLength));
    tail.insert(tail.end(), comment.begin(), comment.begin() + long(commentLength));
    return out.write(tail.data(), tail.size());
}

bool singleMemberArchive(RandomAccess& source, const ZipDirectory& dir, const ZipEntry& entry,
                         SegmentAccess& out, std::string& why) {
    uint64_t start = 0, length = 0;
    if (localRecordExtent(source, dir, entry, start, length, why) != kOk) return false;
    // The copied central record is patched as in ZipAssembler::add, with the local record now at
    // offset 0.
    std::vector<uint8_t> r = entry.record;
    r[34] = r[35] = 0;
    size_t slot = 0;
    if (le32(&r[42]) == 0xFFFFFFFF && zip64OffsetSlot(r, slot))
        storeLe64(&r[slot], 0);
    else
        storeLe32(&r[42], 0);
    // The plain end record below stores the length as the directory offset, so it must fit in 32
    // bits.
    if (length >= 0xFFFFFFFF) {
        why = "member too large: " + entry.name;
        return false;
    }
    std::vector<uint8_t> tail = r;
    appendLe32(tail, kEndSignature);
    appendLe16(tail, 0);
    appendLe16(tail, 0);
    appendLe16(tail, 1);
    appendLe16(tail, 1);
    // One entry in all; the directory is just the patched record and starts right after the local
    // record, at offset length.
    appendLe32(tail, uint32_t(r.size()));
    appendLe32(tail, uint32_t(length));
    appendLe16(tail, 0);
    // The output is the source's local record bytes followed by the built directory and end
    // record, with nothing copied until it is read.
    out.add(source, start, length);
    out.add(std::move(tail));
    return true;
}

} // namespace packers
