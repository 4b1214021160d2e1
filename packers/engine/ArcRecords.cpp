/*
 * Walks an ARC archive from its start, or from the first header after a self-extractor's program,
 * and records where each member begins until the 0x1A 0x00 end mark. parseHeader sorts the bytes
 * it is given into a header, the end mark, damage, or too few bytes. headerAt feeds it up to 29
 * bytes read at a position, and readArcArchive steps from each record's end to the next header.
 * arcHeaderBytes builds the 29-byte form of a header for writing, and arcMethodName turns a method
 * number into listing text.
 */
#include "ArcRecords.h"

#include "Engine.h"
#include "LittleEndianFields.h"

#include <algorithm>
#include <cstring>

namespace packers {

namespace {

constexpr uint8_t kMark = 0x1A;

enum class Parsed { Ok, End, Bad, Cut };

Parsed parseHeader(const uint8_t* b, size_t n, ArcHeader& h) {
    // Two bytes are enough to tell the end mark from a header, so fewer than two means the data
    // was cut short, not damaged.
    if (n < 2) return Parsed::Cut;
    if (b[0] != kMark) return Parsed::Bad;
    if (b[1] == 0) return Parsed::End;
    h.method = b[1];
    // headerSize depends on the method just stored: 25 bytes for method 1 and 29 for the rest. For
    // example, 27 bytes left at a method-3 header give Cut.
    if (n < h.headerSize()) return Parsed::Cut;
    const uint8_t* name = b + 2;
    // The name field is the 13 bytes at offsets 2 to 14. Needing a NUL inside it keeps a name to
    // at most 12 characters.
    const void* nul = std::memchr(name, 0, 13);
    if (!nul) return Parsed::Bad;
    h.name.assign(reinterpret_cast<const char*>(name), size_t(static_cast<const uint8_t*>(nul) - name));
    if (h.name.empty()) return Parsed::Bad;
    h.packedSize = common::le32(b + 15);
    h.date = common::le16(b + 19);
    h.time = common::le16(b + 21);
    h.crc = common::le16(b + 23);
    // Method 1 headers end before offset 25, so the original size is taken to be the packed size.
    h.originalSize = h.method == 1 ? h.packedSize : common::le32(b + 25);
    return Parsed::Ok;
}

Parsed headerAt(RandomAccess& source, uint64_t pos, ArcHeader& h) {
    // 29 is the longest header. The real read count is passed on, so a short read near the end of
    // the file parses as Cut.
    uint8_t b[29];
    size_t n = source.readAt(pos, b, sizeof b);
    return parseHeader(b, n, h);
}

// A self-extractor keeps its first header within its first 64 KiB, after its program: the first
// place where a header with a known method whose data fits in the file begins.
bool findFirstHeader(RandomAccess& source, uint64_t& at) {
    // The scan covers start positions through the first 64 KiB, plus room for a whole header at
    // the last of them.
    size_t n = size_t(std::min<uint64_t>(source.size(), 65536 + 29));
    std::vector<uint8_t> head(n);
    n = source.readAt(0, head.data(), n);
    for (size_t p = 0; p + 29 <= n; ++p) {
        // This is a cheap filter before a full parse: the mark plus a method from 1 to 9, the ones
        // arcMethodName names.
        if (head[p] != kMark || head[p + 1] < 1 || head[p + 1] > 9) continue;
        ArcHeader h;
        if (parseHeader(head.data() + p, n - p, h) == Parsed::Ok &&
            p + h.headerSize() + h.packedSize <= source.size()) {
            at = p;
            return true;
        }
    }
    return false;
}

} // namespace

int readArcArchive(RandomAccess& source, ArcArchive& archive, std::string& why) {
    archive = {};
    uint64_t size = source.size(), pos = 0;
    ArcHeader h;
    Parsed p = headerAt(source, 0, h);
    // A self-extractor's program comes first; a damaged first header is just damaged.
    uint8_t first = 0;
    // The search runs only when the first byte is not the mark. A file that starts with 0x1A but
    // has a bad header is reported as damaged below, not searched.
    if (p == Parsed::Bad && source.readAt(0, &first, 1) == 1 && first != kMark) {
        if (!findFirstHeader(source, pos)) {
            why = "not an ARC archive";
            return source.failed() ? kReadWriteError : kBrokenArchive;
        }
        archive.firstHeader = pos;
        p = headerAt(source, pos, h);
    }
    // An empty source parses as Cut rather than Bad, so it reaches this check without a search and
    // gets its own reason.
    if (size == 0) {
        why = "empty file";
        return kBrokenArchive;
    }
    for (;;) {
        if (p == Parsed::End) return kOk;
        // Without its end mark the archive was cut short, perhaps exactly between members.
        if (p != Parsed::Ok) {
            why = p == Parsed::Cut ? "archive ends inside a header" : "damaged header";
            return source.failed() ? kReadWriteError : kBrokenArchive;
        }
        ArcRecord r{h, pos};
        // For example, a method-3 header at 100 with 500 packed bytes ends at 629; a 600-byte file
        // is then cut off.
        if (r.end() > size) {
            why = "member data cut off: " + h.name;
            return kBrokenArchive;
        }
        archive.records.push_back(r);
        pos = r.end();
        p = headerAt(source, pos, h);
    }
}

std::vector<uint8_t> arcHeaderBytes(const ArcHeader& h) {
    // Method 1's 25-byte layout cannot be written here. The zero fill leaves a NUL after a
    // 12-character name.
    if (h.name.empty() || h.name.size() > 12 || h.method < 2) return {};
    std::vector<uint8_t> b(29, 0);
    b[0] = kMark;
    b[1] = uint8_t(h.method);
    std::memcpy(b.data() + 2, h.name.data(), h.name.size());
    common::storeLe32(b.data() + 15, h.packedSize);
    common::storeLe16(b.data() + 19, h.date);
    common::storeLe16(b.data() + 21, h.time);
    common::storeLe16(b.data() + 23, h.crc);
    common::storeLe32(b.data() + 25, h.originalSize);
    return b;
}

std::string arcMethodName(int method) {
    switch (method) {
    case 1:
    case 2:
        return "Stored";
    case 3:
        return "Packed";
    case 4:
        return "Squeezed";
    case 5:
    case 6:
    case 7:
    case 8:
        return "Crunched";
    case 9:
        return "Squashed";
    default:
        // Unknown methods still get a word, for example "Method10".
        return "Method" + std::to_string(method);
    }
}

} // namespace packers
