/*
 * Parses LZH member headers of levels 0 to 3 from a byte-reading callback, and builds level-0 and
 * level-2 headers as bytes. readHeader reads the 22 bytes that all levels share, checks the
 * method's dashes and hands the growing byte buffer to readLevel01 or readLevel23. Those read the
 * rest of the header, verify its checksum or CRC and walk the chain of extension headers through
 * readExtensions and applyExtension. Extension values collect in an Extensions record, and
 * finishName merges them into the name once the chain ends, so a directory extension is prefixed
 * in whatever order it arrived. writeHeader lays out the same fields in the opposite direction and
 * patches the checksum or CRC last.
 */
#include "LzhHeader.h"

#include "Crc16.h"
#include "LittleEndianFields.h"

#include <algorithm>
#include <cstring>

namespace common::lzh {

namespace {

// Extension headers of one member may not add up to more than this (a level-1 header could
// otherwise chain them without bound).
constexpr uint64_t kMaxExtensionBytes = 1 << 20;

// Seconds between 1601-01-01 and 1970-01-01, for the Windows time stamp extension.
constexpr int64_t kFiletimeEpochSeconds = 11644473600LL;

// Stored path separators (0xFF, '\') become '/'; the name ends at a NUL.
std::string normalisedPath(const uint8_t* p, size_t n) {
    // Stops at the first NUL or after n bytes, whichever comes first, so a name padded with zeros
    // ends at its text; e.g. the bytes 'a', 0xFF, 'b' give "a/b".
    std::string s;
    s.reserve(n);
    for (size_t i = 0; i < n && p[i] != 0; ++i)
        s.push_back((p[i] == 0xFF || p[i] == '\\') ? '/' : char(p[i]));
    return s;
}

// Loops because read may answer fewer bytes than asked. An answer of 0 before n bytes have arrived
// means the input ended; that is reported as false, with dst partly filled. An n of 0 answers true
// without calling read.
bool readExactly(const ReadFn& read, uint8_t* dst, size_t n) {
    while (n > 0) {
        size_t got = read(dst, n);
        if (got == 0) return false;
        dst += got;
        n -= got;
    }
    return true;
}

// Values from extension headers that take effect only after the whole chain is read. finishName
// combines the names, hasLargeSizes decides whether level 1 subtracts the extension bytes, and
// crcOffset lets readLevel23 check the CRC once every byte is in.
struct Extensions {
    std::string fileName;
    std::string directory;
    bool hasFileName = false;
    bool hasLargeSizes = false;
    size_t crcOffset = 0; // offset of the header CRC inside the header bytes, 0 for none
};

// Applies one extension header (type byte first, then its data) to the header.
void applyExtension(const uint8_t* e, size_t n, size_t offsetInHeader, Header& h, Extensions& x) {
    // An extension of zero bytes has no type byte and is ignored. Otherwise d and dn cover the
    // data after the type byte, and an entry shorter than its field needs is skipped rather than
    // refused.
    if (n == 0) return;
    const uint8_t* d = e + 1;
    size_t dn = n - 1;
    switch (e[0]) {
    case 0x00: // header CRC
        // offsetInHeader is where this extension's type byte sits among the header bytes, so the
        // stored CRC starts one byte further on.
        if (dn >= 2) x.crcOffset = offsetInHeader + 1;
        break;
    case 0x01:
        x.fileName = normalisedPath(d, dn);
        x.hasFileName = true;
        break;
    case 0x02:
        x.directory = normalisedPath(d, dn);
        // The trailing '/' lets finishName join directory and file by plain concatenation; e.g. a
        // stored "docs" becomes "docs/", and with the file "a.txt" the name is "docs/a.txt".
        if (!x.directory.empty() && x.directory.back() != '/') x.directory += '/';
        break;
    case 0x40:
        if (dn >= 2) h.attribute = uint8_t(le16(d));
        break;
    case 0x41: // Windows time stamps: creation, modification, access (100 ns since 1601)
        if (dn >= 24) {
            // Only the second of the three 64-bit stamps is used. Dividing its 100 ns ticks by
            // 10,000,000 gives seconds since 1601, and subtracting the epoch gap gives Unix
            // seconds; e.g. 116444736000000000 ticks become 0.
            uint64_t ft = le64(d + 8);
            h.unixTime = int64_t(ft / 10000000) - kFiletimeEpochSeconds;
            h.hasUnixTime = true;
        }
        break;
    case 0x42: // 64-bit sizes
        if (dn >= 16) {
            // These replace the 32-bit sizes from the fixed part, and hasLargeSizes keeps level 1
            // from subtracting the extension bytes from them.
            h.packedSize = le64(d);
            h.originalSize = le64(d + 8);
            x.hasLargeSizes = true;
        }
        break;
    case 0x46: // the code page of the names
        if (dn >= 4) h.codePage = le32(d);
        break;
    case 0x54:
        if (dn >= 4) {
            // A 32-bit value is taken as Unix seconds. Whichever time extension comes last in the
            // chain sets the time.
            h.unixTime = int64_t(le32(d));
            h.hasUnixTime = true;
        }
        break;
    default:
        break;
    }
}

// Reads the chain of extension headers that begins with one of `firstSize` bytes; each ends
// with the size of the next one (sizeWidth bytes), and a size of 0 ends the chain.
HeaderStatus readExtensions(const ReadFn& read, uint64_t firstSize, size_t sizeWidth,
                            std::vector<uint8_t>& bytes, Header& h, Extensions& x,
                            uint64_t& total) {
    // Each extension is appended after the bytes already held, so the offsets given to
    // applyExtension are offsets within the whole header. A size too small for the type byte plus
    // the next-size field is Corrupt. The running total is checked before the resize, so a long
    // chain cannot grow the buffer past kMaxExtensionBytes. total ends as the sum of all extension
    // sizes, which level 1 needs.
    uint64_t next = firstSize;
    total = 0;
    while (next != 0) {
        if (next < 1 + sizeWidth) return HeaderStatus::Corrupt;
        total += next;
        if (total > kMaxExtensionBytes) return HeaderStatus::Corrupt;
        size_t at = bytes.size();
        bytes.resize(at + size_t(next));
        if (!readExactly(read, bytes.data() + at, size_t(next))) return HeaderStatus::Truncated;
        const uint8_t* e = bytes.data() + at;
        // n leaves out the trailing next-size field, so applyExtension sees only the type and
        // data; e.g. at level 2 an extension of size 8 holds a type byte, 5 data bytes and a
        // two-byte next size.
        size_t n = size_t(next) - sizeWidth;
        applyExtension(e, n, at, h, x);
        next = sizeWidth == 2 ? le16(e + n) : le32(e + n);
    }
    return HeaderStatus::Ok;
}

// A file-name extension replaces the fixed part's name, and the directory is prefixed afterwards.
// A header with only a directory extension therefore gets the directory in front of its fixed-part
// name.
void finishName(Header& h, const Extensions& x) {
    if (x.hasFileName) h.name = x.fileName;
    if (!x.directory.empty()) h.name = x.directory + h.name;
}

HeaderStatus readLevel01(const ReadFn& read, std::vector<uint8_t>& b, Header& h) {
    // b[0] counts the header bytes from offset 2, so the header spans s + 2 bytes, and b[21] is
    // the name length. Level 1 needs three bytes more than level 0, for the OS id and the first
    // extension size; e.g. a 5-byte name at level 1 requires an s of at least 30.
    size_t s = b[0];
    size_t base = s + 2;
    size_t n = b[21];
    size_t need = h.level == 0 ? 22 + n : 25 + n; // fields after offset 2
    if (s < need) return HeaderStatus::Corrupt;
    b.resize(base);
    // The checksum is the low byte of the sum of every base-header byte from offset 2 on.
    // Extensions are read afterwards, so they are not included.
    if (!readExactly(read, b.data() + 22, base - 22)) return HeaderStatus::Truncated;
    unsigned sum = 0;
    for (size_t i = 2; i < base; ++i)
        sum += b[i];
    if (uint8_t(sum) != b[1]) return HeaderStatus::Corrupt;

    h.packedSize = le32(b.data() + 7);
    h.originalSize = le32(b.data() + 11);
    h.dosTime = le32(b.data() + 15);
    h.name = normalisedPath(b.data() + 22, n);
    h.crc = uint16_t(le16(b.data() + 22 + n));
    if (h.level == 0) {
        h.attribute = b[19];
        // A level-0 header reaches the OS id only when s exceeds the minimum; otherwise osId is 0.
        h.osId = s > 22 + n ? b[24 + n] : 0;
        h.headerSize = base;
        return HeaderStatus::Ok;
    }
    // At level 1 the attribute comes only from a 0x40 extension; 0x20 stands when there is none.
    h.attribute = 0x20;
    h.osId = b[24 + n];
    Extensions x;
    uint64_t extensions = 0;
    HeaderStatus status = readExtensions(read, le16(b.data() + 25 + n), 2, b, h, x, extensions);
    if (status != HeaderStatus::Ok) return status;
    // Level 1 counts the extension headers in the packed size (unless a 64-bit size extension
    // gave the data size on its own).
    if (!x.hasLargeSizes) {
        // A packed size smaller than the extension bytes is refused; e.g. a packed size of 100
        // with 30 extension bytes leaves 70 bytes of data.
        if (h.packedSize < extensions) return HeaderStatus::Corrupt;
        h.packedSize -= extensions;
    }
    finishName(h, x);
    // headerSize counts the base header and every extension, so the caller's next read starts at
    // the member data.
    h.headerSize = b.size();
    return HeaderStatus::Ok;
}

HeaderStatus readLevel23(const ReadFn& read, std::vector<uint8_t>& b, Header& h) {
    // Level 2 has a 26-byte fixed part with a 16-bit total at offset 0. Level 3 has a 32-byte
    // fixed part with a 32-bit total at offset 24, and its first two bytes must hold 4.
    size_t fixed = h.level == 2 ? 26 : 32;
    b.resize(fixed);
    if (!readExactly(read, b.data() + 22, fixed - 22)) return HeaderStatus::Truncated;
    uint64_t total = h.level == 2 ? le16(b.data()) : le32(b.data() + 24);
    if (h.level == 3 && le16(b.data()) != 4) return HeaderStatus::Corrupt;
    if (total < fixed) return HeaderStatus::Corrupt;
    h.packedSize = le32(b.data() + 7);
    h.originalSize = le32(b.data() + 11);
    // At these levels the time field at offset 15 holds Unix seconds, not an MS-DOS stamp.
    h.unixTime = int64_t(le32(b.data() + 15));
    h.hasUnixTime = true;
    h.crc = uint16_t(le16(b.data() + 21));
    h.osId = b[23];
    h.attribute = 0x20;
    Extensions x;
    uint64_t extensions = 0;
    uint64_t first = h.level == 2 ? le16(b.data() + 24) : le32(b.data() + 28);
    HeaderStatus status = readExtensions(read, first, h.level == 2 ? 2 : 4, b, h, x, extensions);
    if (status != HeaderStatus::Ok) return status;
    // Writers pad a level-2 header whose size would end in a zero byte. LHa for OS-9 states a
    // size two bytes short of its headers: the chain of extension headers, which ends itself,
    // decides.
    if (b.size() > total + (h.level == 2 ? 2 : 0)) return HeaderStatus::Corrupt;
    // Any shortfall from total is read as padding of at most 16 bytes; e.g. a total of 256 after
    // reading 255 bytes leaves one byte to consume.
    size_t padding = size_t(total - std::min<uint64_t>(total, b.size()));
    if (padding > 16) return HeaderStatus::Corrupt;
    size_t at = b.size();
    b.resize(at + padding);
    if (!readExactly(read, b.data() + at, padding)) return HeaderStatus::Truncated;
    // The CRC covers the whole header with its own two bytes zeroed, so they are cleared for the
    // check and restored afterwards. A crcOffset of 0 means no CRC extension; a real offset is
    // never 0, because the fixed part comes first.
    if (x.crcOffset) {
        uint16_t stored = uint16_t(le16(b.data() + x.crcOffset));
        b[x.crcOffset] = b[x.crcOffset + 1] = 0;
        if (crc16(b.data(), b.size()) != stored) return HeaderStatus::Corrupt;
        storeLe16(&b[x.crcOffset], stored);
    }
    finishName(h, x);
    h.headerSize = b.size();
    return HeaderStatus::Ok;
}

} // namespace

// The first byte is read alone, so a zero byte or the end of input reports End without needing 21
// more bytes. h is moved into out only on Ok, so out keeps its earlier value on any failure.
HeaderStatus readHeader(const ReadFn& read, Header& out) {
    std::vector<uint8_t> b(22);
    size_t got = read(b.data(), 1);
    if (got == 0 || b[0] == 0) return HeaderStatus::End;
    if (!readExactly(read, b.data() + 1, 21)) return HeaderStatus::Truncated;
    Header h;
    h.method.assign(reinterpret_cast<const char*>(b.data() + 2), 5);
    if (h.method[0] != '-' || h.method[4] != '-') return HeaderStatus::Corrupt;
    h.level = b[20];
    HeaderStatus status;
    if (h.level <= 1)
        status = readLevel01(read, b, h);
    else if (h.level <= 3)
        status = readLevel23(read, b, h);
    else
        return HeaderStatus::Unsupported;
    if (status == HeaderStatus::Ok) out = std::move(h);
    return status;
}

// An empty result means refusal: the method is not five characters, the level is not 0 or 2, or a
// field does not fit.
std::vector<uint8_t> writeHeader(const Header& h, int level) {
    std::vector<uint8_t> v;
    if (h.method.size() != 5) return v;
    if (level == 0) {
        size_t n = h.name.size();
        // The size byte counts from offset 2, so it is 22 + n and names of up to 233 bytes fit.
        // '/' is stored as '\'. The checksum byte is written as 0 first and then replaced by the
        // low byte of the sum from offset 2.
        if (n > 255 - 22 || h.packedSize > 0xFFFFFFFFu || h.originalSize > 0xFFFFFFFFu) return {};
        v.push_back(uint8_t(22 + n));
        v.push_back(0);
        v.insert(v.end(), h.method.begin(), h.method.end());
        appendLe32(v, uint32_t(h.packedSize));
        appendLe32(v, uint32_t(h.originalSize));
        appendLe32(v, h.dosTime);
        v.push_back(h.attribute);
        v.push_back(0);
        v.push_back(uint8_t(n));
        for (char c : h.name)
            v.push_back(c == '/' ? '\\' : uint8_t(c));
        appendLe16(v, h.crc);
        unsigned sum = 0;
        for (size_t i = 2; i < v.size(); ++i)
            sum += v[i];
        v[1] = uint8_t(sum);
        return v;
    }
    if (level != 2) return v;

    // When either size exceeds 32 bits, both go into a 0x42 extension, and the fixed fields hold
    // 0xFFFFFFFF.
    bool large = h.packedSize > 0xFFFFFFFFu || h.originalSize > 0xFFFFFFFFu;
    std::string directory, file = h.name;
    // The name splits at its last '/': "a/b/c.txt" gives the directory "a/b/", stored with 0xFF
    // separators, and the file "c.txt". A name without '/' gets no directory extension.
    if (size_t slash = h.name.rfind('/'); slash != std::string::npos) {
        directory = h.name.substr(0, slash + 1);
        file = h.name.substr(slash + 1);
    }
    // Each extension: its size (the previous one's trailing field), type, data.
    std::vector<std::vector<uint8_t>> ext;
    ext.push_back({0x00, 0, 0}); // header CRC, filled in below
    {
        std::vector<uint8_t> e{0x01};
        e.insert(e.end(), file.begin(), file.end());
        ext.push_back(e);
    }
    if (!directory.empty()) {
        std::vector<uint8_t> e{0x02};
        for (char c : directory)
            e.push_back(c == '/' ? 0xFF : uint8_t(c));
        ext.push_back(e);
    }
    ext.push_back({0x40, h.attribute, 0});
    if (h.codePage != 0) {
        std::vector<uint8_t> e{0x46};
        appendLe32(e, h.codePage);
        ext.push_back(e);
    }
    if (large) {
        std::vector<uint8_t> e{0x42};
        appendLe64(e, h.packedSize);
        appendLe64(e, h.originalSize);
        ext.push_back(e);
    }
    // total starts with the 26-byte fixed part and adds each extension plus its two-byte size
    // field. A total whose low byte would be zero gets one padding byte, e.g. 512 becomes 513; the
    // limit of 0xFFFF - 1 leaves room for that byte.
    size_t total = 26;
    for (auto& e : ext)
        total += e.size() + 2;
    if (total > 0xFFFF - 1) return {};
    bool pad = (total & 0xFF) == 0;
    if (pad) ++total;

    appendLe16(v, uint16_t(total));
    v.insert(v.end(), h.method.begin(), h.method.end());
    appendLe32(v, large ? 0xFFFFFFFFu : uint32_t(h.packedSize));
    appendLe32(v, large ? 0xFFFFFFFFu : uint32_t(h.originalSize));
    appendLe32(v, uint32_t(h.unixTime));
    v.push_back(0x20);
    v.push_back(2);
    appendLe16(v, h.crc);
    v.push_back(h.osId);
    appendLe16(v, uint16_t(ext[0].size() + 2));
    // The CRC extension is written first, so its two data bytes start one byte past its type byte.
    // The CRC is computed over the whole header, padding included, while those bytes are still
    // zero, which matches how readLevel23 checks it.
    size_t crcOffset = v.size() + 1;
    for (size_t i = 0; i < ext.size(); ++i) {
        v.insert(v.end(), ext[i].begin(), ext[i].end());
        appendLe16(v, i + 1 < ext.size() ? uint16_t(ext[i + 1].size() + 2) : uint16_t(0));
    }
    if (pad) v.push_back(0);
    uint16_t crc = crc16(v.data(), v.size());
    storeLe16(&v[crcOffset], crc);
    return v;
}

// The year is clamped to 1980 to 2107, the other fields are masked to their bit widths, and
// seconds are stored halved. E.g. 2000-01-02 03:04:06 gives a date of 20<<9 | 1<<5 | 2 = 10274 and
// a time of 3<<11 | 4<<5 | 3 = 6275.
uint32_t dosTimeFrom(int year, int month, int day, int hour, int minute, int second) {
    year = std::clamp(year, 1980, 2107);
    uint32_t date = uint32_t(year - 1980) << 9 | uint32_t(month & 15) << 5 | uint32_t(day & 31);
    uint32_t time = uint32_t(hour & 31) << 11 | uint32_t(minute & 63) << 5 | uint32_t(second / 2);
    return date << 16 | time;
}

void dosTimeFields(uint32_t dosTime, int& year, int& month, int& day, int& hour, int& minute,
                   int& second) {
    // Seconds come back doubled, so an odd second is returned one lower; e.g. 59 is stored as 29
    // and read back as 58.
    uint32_t date = dosTime >> 16, time = dosTime & 0xFFFF;
    year = int(date >> 9) + 1980;
    month = int(date >> 5 & 15);
    day = int(date & 31);
    hour = int(time >> 11);
    minute = int(time >> 5 & 63);
    second = int(time & 31) * 2;
}

} // namespace common::lzh
