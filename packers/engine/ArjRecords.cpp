/*
 * Reads and writes ARJ headers and walks an ARJ archive. readArjHeader checks a header's mark,
 * basic size and CRC-32, then decodes the fixed fields, name and comment. It checks and skips the
 * extended headers and records the header's full length so the walk can step to the member data
 * and past it. readArjArchive finds the main header at offset 0 or after a self-extractor's
 * program, turns away garbled, multi-volume and chapter archives, and collects each member record
 * up to the end mark. writeArjHeader builds the bytes of one header with no extended headers.
 */
#include "ArjRecords.h"

#include "Engine.h"
#include "LittleEndianFields.h"

#include <zlib.h>

#include <algorithm>

namespace packers {

namespace {

using common::le16;
using common::le32;

constexpr uint8_t kMark0 = 0x60, kMark1 = 0xEA;
constexpr size_t kFixedPart = 30; // the basic header's fields before the extra data

// The NUL-terminated text at p within [p, end); false when there is no NUL.
bool takeText(const uint8_t*& p, const uint8_t* end, std::string& text) {
    const uint8_t* nul = std::find(p, end, uint8_t(0));
    if (nul == end) return false;
    text.assign(reinterpret_cast<const char*>(p), size_t(nul - p));
    p = nul + 1;
    return true;
}

} // namespace

uint32_t arjCrc32(const void* data, size_t n, uint32_t crc) {
    const auto* p = static_cast<const Bytef*>(data);
    while (n > 0) {
        // zlib's crc32 takes a uInt length, so the data goes in pieces of at most 1 GiB, each
        // continuing the previous value.
        uInt piece = uInt(std::min<size_t>(n, 1u << 30));
        crc = uint32_t(crc32(crc, p, piece));
        p += piece;
        n -= piece;
    }
    return crc;
}

ArjHeaderStatus readArjHeader(RandomAccess& source, uint64_t pos, ArjHeader& h) {
    uint8_t head[4];
    // An archive ends with its end mark: running out of bytes before it is damage too.
    if (!source.readExactlyAt(pos, head, 4)) return ArjHeaderStatus::Truncated;
    if (head[0] != kMark0 || head[1] != kMark1) return ArjHeaderStatus::Corrupt;
    size_t basicSize = le16(head + 2);
    // A basic size of 0 is the end mark; its headerSize of 4 covers the mark and that size.
    if (basicSize == 0) {
        h = {};
        h.headerSize = 4;
        return ArjHeaderStatus::End;
    }
    // The smallest basic header is the 30 fixed bytes plus the NULs that end the name and the
    // comment.
    if (basicSize < kFixedPart + 2 || basicSize > kArjMaxBasicHeader)
        return ArjHeaderStatus::Corrupt;
    // Four more bytes hold the CRC-32 that follows the basic header.
    uint8_t basic[kArjMaxBasicHeader + 4];
    if (!source.readExactlyAt(pos + 4, basic, basicSize + 4)) return ArjHeaderStatus::Truncated;
    // The CRC-32 covers the basic header only, not the mark or the size before it.
    if (arjCrc32(basic, basicSize) != le32(basic + basicSize)) return ArjHeaderStatus::Corrupt;
    size_t firstSize = basic[0];
    // Byte 0 counts the fixed fields plus the extra data and must lie within the basic header.
    if (firstSize < kFixedPart || firstSize > basicSize) return ArjHeaderStatus::Corrupt;

    ArjHeader r;
    r.version = basic[1];
    r.minVersion = basic[2];
    r.hostOs = basic[3];
    r.flags = basic[4];
    r.method = basic[5];
    r.fileType = basic[6];
    r.reserved = basic[7];
    r.time = le32(basic + 8);
    r.packedSize = le32(basic + 12);
    r.originalSize = le32(basic + 16);
    r.crc = le32(basic + 20);
    r.filespecPos = le16(basic + 24);
    r.mode = le16(basic + 26);
    r.firstChapter = basic[28];
    r.lastChapter = basic[29];
    // The bytes between the fixed part and firstSize are kept as extra so writeArjHeader can
    // reproduce them.
    r.extra.assign(basic + kFixedPart, basic + firstSize);
    const uint8_t* p = basic + firstSize;
    const uint8_t* end = basic + basicSize;
    // The name and then the comment must each end in a NUL before the basic header ends.
    if (!takeText(p, end, r.name) || !takeText(p, end, r.comment)) return ArjHeaderStatus::Corrupt;

    // Extended headers: a size, that many bytes and their CRC-32, until a size of 0.
    uint64_t at = pos + 4 + basicSize + 4;
    std::vector<uint8_t> extended;
    for (;;) {
        uint8_t size[2];
        if (!source.readExactlyAt(at, size, 2)) return ArjHeaderStatus::Truncated;
        at += 2;
        size_t n = le16(size);
        // Extended headers are checked against their CRC but not kept.
        if (n == 0) break;
        extended.resize(n + 4);
        if (!source.readExactlyAt(at, extended.data(), n + 4)) return ArjHeaderStatus::Truncated;
        if (arjCrc32(extended.data(), n) != le32(extended.data() + n))
            return ArjHeaderStatus::Corrupt;
        at += n + 4;
    }
    // headerSize runs from the mark through the closing zero size. For example, a 40-byte basic
    // header with no extended headers gives 4 + 40 + 4 + 2 = 50.
    r.headerSize = at - pos;
    h = std::move(r);
    return ArjHeaderStatus::Ok;
}

std::vector<uint8_t> writeArjHeader(const ArjHeader& h) {
    std::vector<uint8_t> basic;
    basic.reserve(kFixedPart + h.extra.size() + h.name.size() + h.comment.size() + 2);
    // The first byte counts the fixed part plus extra; the check at 970 keeps it within one byte.
    basic.push_back(uint8_t(kFixedPart + h.extra.size()));
    for (uint8_t b : {h.version, h.minVersion, h.hostOs, h.flags, h.method, h.fileType, h.reserved})
        basic.push_back(b);
    for (uint32_t v : {h.time, h.packedSize, h.originalSize, h.crc})
        common::appendLe32(basic, v);
    common::appendLe16(basic, h.filespecPos);
    common::appendLe16(basic, h.mode);
    basic.push_back(h.firstChapter);
    basic.push_back(h.lastChapter);
    basic.insert(basic.end(), h.extra.begin(), h.extra.end());
    basic.insert(basic.end(), h.name.begin(), h.name.end());
    basic.push_back(0);
    basic.insert(basic.end(), h.comment.begin(), h.comment.end());
    basic.push_back(0);
    // The checks come after building because the basic size is known only then. NULs inside the
    // name or comment would end those texts early when read back.
    if (h.extra.size() > 255 - kFixedPart || basic.size() > kArjMaxBasicHeader ||
        h.name.find('\0') != std::string::npos || h.comment.find('\0') != std::string::npos)
        return {};
    std::vector<uint8_t> out = {kMark0, kMark1};
    common::appendLe16(out, uint16_t(basic.size()));
    out.insert(out.end(), basic.begin(), basic.end());
    common::appendLe32(out, arjCrc32(basic.data(), basic.size()));
    // readArjHeader reads the extended headers until it meets this zero size.
    common::appendLe16(out, 0); // no extended header
    return out;
}

std::vector<uint8_t> arjEndMark() {
    return {kMark0, kMark1, 0, 0};
}

namespace {

const char* reason(ArjHeaderStatus s) {
    return s == ArjHeaderStatus::Truncated ? "archive ends inside a header"
                                           : "damaged header (mark, size or CRC)";
}

// A self-extractor keeps its main header after its program: the first mark whose header is
// sound and says it is a main header.
bool findMainHeader(RandomAccess& source, uint64_t& at) {
    // Only the first 1 MiB is searched for the main header.
    constexpr size_t kScan = 1 << 20;
    size_t n = size_t(std::min<uint64_t>(source.size(), kScan));
    std::vector<uint8_t> head(n);
    n = source.readAt(0, head.data(), n);
    for (size_t p = 0; p + 1 < n; ++p) {
        if (head[p] != kMark0 || head[p + 1] != kMark1) continue;
        ArjHeader h;
        // A full header read with its CRC check means stray mark bytes in a program rarely pass as
        // a header.
        if (readArjHeader(source, p, h) == ArjHeaderStatus::Ok && h.fileType == kArjMainHeader) {
            at = p;
            return true;
        }
    }
    return false;
}

// Why an archive or member cannot be read as a plain ARJ archive, or null.
const char* refusal(const ArjHeader& h, bool main) {
    if (h.flags & kArjGarbled) return "encrypted (garbled) archives are not supported";
    // Members are also turned away for kArjExtFile; the main header is checked for kArjVolume
    // alone.
    if (h.flags & (main ? kArjVolume : kArjVolume | kArjExtFile))
        return "multi-volume archives are not supported";
    // A main header with a last chapter, or a member that is a chapter label or carries a chapter
    // number, marks a chapter archive.
    if (main ? h.lastChapter != 0
             : (h.fileType == kArjChapterLabel || h.firstChapter != 0 || h.lastChapter != 0))
        return "chapter archives are not supported";
    return nullptr;
}

} // namespace

int readArjArchive(RandomAccess& source, ArjArchive& archive, std::string& why) {
    archive = {};
    uint64_t size = source.size();
    auto broken = [&](const std::string& text) {
        why = text;
        return source.failed() ? int(kReadWriteError) : int(kBrokenArchive);
    };
    ArjHeaderStatus status = readArjHeader(source, 0, archive.main);
    // The first header must be a sound main header at offset 0; otherwise the file is searched for
    // one.
    if (status != ArjHeaderStatus::Ok || archive.main.fileType != kArjMainHeader) {
        if (!findMainHeader(source, archive.mainStart))
            return broken(size == 0 ? "empty file" : "not an ARJ archive");
        // findMainHeader has already read a sound main header at this position, so the status is
        // not checked again.
        readArjHeader(source, archive.mainStart, archive.main);
    }
    if (const char* no = refusal(archive.main, true)) {
        why = no;
        return kUnsupported;
    }
    // The walk starts right after the main header; the main header's packed-size field plays no
    // part.
    uint64_t pos = archive.mainStart + archive.main.headerSize;
    archive.firstRecord = pos;
    for (;;) {
        ArjRecord record;
        record.start = pos;
        status = readArjHeader(source, pos, record.header);
        if (status == ArjHeaderStatus::End) return kOk;
        if (status != ArjHeaderStatus::Ok) return broken(reason(status));
        if (const char* no = refusal(record.header, false)) {
            why = no;
            return kUnsupported;
        }
        // A member whose data runs past the end of the file ends the walk as damage, naming that
        // member.
        if (record.end() > size) return broken("member data cut off: " + record.header.name);
        pos = record.end();
        archive.records.push_back(std::move(record));
    }
}

} // namespace packers
