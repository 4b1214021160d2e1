/*
 * Reads and writes ZOO directory structures. readZooArchive checks the header tag, then follows
 * entries from the header's first offset with entryAt until a link of 0, rejecting backward links
 * and member data past the end of the file. zooArchiveHeader, zooEntryBytes and relinkZooEntry
 * build byte images for writing. Whenever links change, relinkZooEntry must be used so that
 * storeCheck recomputes the type 2 check value.
 */
#include "ZooRecords.h"

#include "Crc16.h"
#include "Engine.h"
#include "LittleEndianFields.h"

#include <algorithm>
#include <cstring>

namespace packers {

namespace {

// The same tag sits at offset 20 of the archive header and at offset 0 of each entry.
constexpr uint32_t kTag = 0xFDC4A7DC;
// A type 1 entry ends after the 13-byte short name at 38. Type 2 adds a variable-part size at 51,
// a time zone byte at 53 and a check value at 54.
constexpr uint32_t kFixedSize = 51, kType2Size = 56;

// The text runs up to the first NUL, or all n bytes when there is none.
std::string textIn(const uint8_t* p, size_t n) {
    const void* nul = std::memchr(p, 0, n);
    size_t len = nul ? size_t(static_cast<const uint8_t*>(nul) - p) : n;
    return std::string(reinterpret_cast<const char*>(p), len);
}

// Parses the entry at pos; false with a reason.
bool entryAt(RandomAccess& source, uint64_t pos, ZooEntry& e, std::string& why) {
    uint8_t b[kType2Size];
    // A type 1 entry near the end of the file may yield fewer than 56 bytes, and only 51 of them
    // are required.
    size_t n = source.readAt(pos, b, sizeof b);
    if (n < kFixedSize) {
        why = "archive ends inside a directory entry";
        return false;
    }
    if (common::le32(b) != kTag) {
        why = "damaged directory entry";
        return false;
    }
    e = {};
    e.start = pos;
    e.type = b[4];
    e.method = b[5];
    e.next = common::le32(b + 6);
    e.offset = common::le32(b + 10);
    e.date = common::le16(b + 14);
    e.time = common::le16(b + 16);
    e.crc = common::le16(b + 18);
    e.originalSize = common::le32(b + 20);
    e.packedSize = common::le32(b + 24);
    e.deleted = b[30] != 0;
    e.comment = common::le32(b + 32);
    e.commentSize = common::le16(b + 36);
    e.shortName = textIn(b + 38, 13);
    e.entrySize = kFixedSize;
    if (e.next == 0) return true; // the end of the chain: nothing else counts
    if (e.type != 1 && e.type != 2) {
        why = "unknown directory entry type " + std::to_string(e.type);
        return false;
    }
    if (e.type == 2) {
        if (n < kType2Size) {
            why = "archive ends inside a directory entry";
            return false;
        }
        // The variable part starts at byte 56, and entrySize includes it.
        uint32_t varSize = common::le16(b + 51);
        e.entrySize = kType2Size + varSize;
        // With fewer than 2 bytes there are no length bytes, so longName and directory stay empty.
        if (varSize >= 2) {
            std::vector<uint8_t> v(varSize);
            if (source.readAt(pos + kType2Size, v.data(), varSize) != varSize) {
                why = "archive ends inside a directory entry";
                return false;
            }
            size_t nameLen = v[0], dirLen = v[1];
            // For example, varSize 10 with nameLen 5 and dirLen 4 needs 11 bytes and is rejected.
            if (2 + nameLen + dirLen > varSize) {
                why = "damaged directory entry";
                return false;
            }
            e.longName = textIn(v.data() + 2, nameLen);
            e.directory = textIn(v.data() + 2 + nameLen, dirLen);
        }
    }
    if (e.shortName.empty() && e.longName.empty()) {
        why = "directory entry without a name";
        return false;
    }
    return true;
}

} // namespace

std::string ZooEntry::name() const {
    std::string base = longName.empty() ? shortName : longName;
    std::string dir = directory;
    for (char& c : dir)
        if (c == '\\') c = '/';
    // Directories are kept relative: no leading separators or "./".
    size_t from = 0;
    // Leading separators and "./" are stripped repeatedly. For example, "\./a\" becomes "/./a/",
    // then "a/", and finally "a" after the trailing-slash loop. A lone "." moves from past the end
    // and leaves an empty directory.
    while (from < dir.size()) {
        if (dir[from] == '/')
            ++from;
        else if (dir.compare(from, 2, "./") == 0 || dir.substr(from) == ".")
            from += 2;
        else
            break;
    }
    dir = from < dir.size() ? dir.substr(from) : "";
    while (!dir.empty() && dir.back() == '/')
        dir.pop_back();
    return dir.empty() ? base : dir + "/" + base;
}

int readZooArchive(RandomAccess& source, ZooArchive& archive, std::string& why) {
    archive = {};
    uint8_t h[kZooHeaderSize] = {};
    uint64_t size = source.size();
    size_t n = source.readAt(0, h, sizeof h);
    // The tag and the first-entry offset lie within 34 bytes. The comment fields are read only
    // from a full 42-byte header with version 2 or higher and header type 1.
    if (n < 34 || common::le32(h + 20) != kTag) {
        why = size == 0 ? "empty file" : "not a ZOO archive";
        return source.failed() ? kReadWriteError : kBrokenArchive;
    }
    uint32_t first = common::le32(h + 24);
    if (n == kZooHeaderSize && h[32] >= 2 && h[34] == 1) {
        archive.commentPos = common::le32(h + 35);
        archive.commentSize = common::le16(h + 39);
    }
    uint64_t pos = first;
    for (;;) {
        ZooEntry e;
        // A failed source turns a parse failure into a read error rather than a broken archive.
        if (!entryAt(source, pos, e, why)) return source.failed() ? kReadWriteError : kBrokenArchive;
        if (e.next == 0) return kOk;
        // ZOO only ever links forward, past the entry: so the chain cannot loop, and there are
        // no more entries than the file has room for.
        if (e.next < pos + e.entrySize) {
            why = "the directory entries form a loop";
            return kBrokenArchive;
        }
        // The data of deleted entries is not bounds-checked.
        if (!e.deleted && uint64_t(e.offset) + e.packedSize > size) {
            why = "member data cut off: " + e.name();
            return kBrokenArchive;
        }
        pos = e.next;
        archive.entries.push_back(std::move(e));
    }
}

std::vector<uint8_t> zooArchiveHeader(uint32_t commentPos, uint16_t commentSize) {
    std::vector<uint8_t> h(kZooHeaderSize, 0);
    const char* text = "ZOO 2.10 Archive.\x1A";
    // strlen leaves the rest of the 20-byte text area zero.
    std::memcpy(h.data(), text, std::strlen(text));
    common::storeLe32(h.data() + 20, kTag);
    // The first entry follows the header and the comment.
    uint32_t first = kZooHeaderSize + commentSize;
    common::storeLe32(h.data() + 24, first);
    // Offset 28 holds the negated first offset modulo 2^32. For example, 42 becomes 0xFFFFFFD6.
    common::storeLe32(h.data() + 28, uint32_t(0) - first);
    h[32] = 2; // version needed to read the archive: 2.0
    h[33] = 0;
    h[34] = 1; // header type with the comment fields
    common::storeLe32(h.data() + 35, commentPos);
    common::storeLe16(h.data() + 39, commentSize);
    return h;
}

namespace {

void storeCheck(std::vector<uint8_t>& b) {
    // Only type 2 entries carry a check value. The field is zeroed first so that the CRC is
    // computed over the entry with that field as 0.
    if (b.size() < kType2Size || b[4] != 2) return;
    common::storeLe16(b.data() + 54, 0);
    common::storeLe16(b.data() + 54, common::lzh::crc16(b.data(), b.size()));
}

} // namespace

std::vector<uint8_t> zooEntryBytes(const ZooEntry& e, bool chainEnd) {
    // Each length byte counts the name plus its NUL, so 254 is the longest name. The short name
    // needs 12 characters plus a NUL in its 13-byte field.
    if (e.longName.size() > 254 || e.directory.size() > 254 || e.shortName.size() > 12) return {};
    std::vector<uint8_t> b(kType2Size, 0);
    common::storeLe32(b.data(), kTag);
    b[4] = 2;
    b[5] = uint8_t(e.method);
    common::storeLe32(b.data() + 6, chainEnd ? 0 : e.next);
    common::storeLe32(b.data() + 10, e.offset);
    common::storeLe16(b.data() + 14, e.date);
    common::storeLe16(b.data() + 16, e.time);
    common::storeLe16(b.data() + 18, e.crc);
    common::storeLe32(b.data() + 20, e.originalSize);
    common::storeLe32(b.data() + 24, e.packedSize);
    b[28] = e.method == 2 ? 2 : 1; // version needed to extract
    b[29] = e.method == 2 ? 1 : 0;
    std::memcpy(b.data() + 38, e.shortName.data(), e.shortName.size());
    b[53] = 127; // time zone unknown
    // The chain-end entry has no variable part, so its variable size is 0.
    if (!chainEnd) {
        size_t nameLen = e.longName.empty() ? 0 : e.longName.size() + 1;
        size_t dirLen = e.directory.empty() ? 0 : e.directory.size() + 1;
        b.push_back(uint8_t(nameLen));
        b.push_back(uint8_t(dirLen));
        b.insert(b.end(), e.longName.begin(), e.longName.end());
        if (nameLen) b.push_back(0);
        b.insert(b.end(), e.directory.begin(), e.directory.end());
        if (dirLen) b.push_back(0);
        // Eight zero bytes follow the names.
        b.resize(b.size() + 2 + 3 + 1 + 2, 0); // system, attributes, version flag and number
    }
    // For example, long name "abc" with no directory gives 2 + 4 + 8 = 14.
    common::storeLe16(b.data() + 51, uint16_t(b.size() - kType2Size));
    storeCheck(b);
    return b;
}

// b must hold at least 36 bytes. Images from zooEntryBytes always have 56 or more.
void relinkZooEntry(std::vector<uint8_t>& b, uint32_t next, uint32_t offset, uint32_t comment) {
    common::storeLe32(b.data() + 6, next);
    common::storeLe32(b.data() + 10, offset);
    common::storeLe32(b.data() + 32, comment);
    storeCheck(b);
}

} // namespace packers
