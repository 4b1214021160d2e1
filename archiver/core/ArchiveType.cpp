#include "ArchiveType.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "AsciiCase.h"
#include "LittleEndianFields.h"

namespace kopra {

namespace {

// Indexed by type code; the empty entries at both ends mean "no type".
constexpr const char* kTypeNames[] = {"", "LZH", "ARC", "ARJ", "ZIP", "RAR", "TAR", "ZOO", ""};
constexpr int kFirstType = kTypeLZH;
constexpr int kLastType = kTypeZOO;

constexpr uint64_t kZipEndRecordSize = 22; // end-of-central-directory record without comment
constexpr size_t kZipProbeSize = 10;
constexpr size_t kScanWindow = 32768;
constexpr size_t kMinimumRead = 50;
constexpr size_t kScanStop = 10; // positions this close to the end of what was read are not tried
// The ARC test looks up to 18 bytes past a position; positions go up to read - 11, so a few
// bytes past the window are looked at. They must read as zero.
constexpr size_t kScanPadding = 8;

// Reads until n bytes have come or the source has no more.
size_t readFully(common::ByteSource& file, uint8_t* dst, size_t n) {
    size_t total = 0;
    while (total < n) {
        size_t got = file.read(dst + total, n - total);
        if (got == 0) break;
        total += got;
    }
    return total;
}

bool zipEndProbe(common::ByteSource& file, uint8_t* probe) {
    uint64_t size = file.size();
    if (size < kZipEndRecordSize || !file.seek(size - kZipEndRecordSize)) return false;
    return readFully(file, probe, kZipProbeSize) == kZipProbeSize && probe[0] == 'P' &&
           probe[1] == 'K';
}

// An ARC header's name field: a name of at most 12 characters ended by a NUL within its 13
// bytes. A header always names its member, so an empty name or control characters mean the
// 0x1A is some other byte (in a program's headers, say).
bool isArcName(const uint8_t* field) {
    const void* nul = std::memchr(field, 0, 13);
    if (nul == nullptr || nul == field) return false;
    for (const uint8_t* c = field; c != nul; ++c)
        if (*c < 0x20) return false;
    return true;
}

// A self-extracting RAR archive: a program ("MZ") with the RAR marker behind it, often further
// in than the scan window. Looked for only when the window held no mark.
constexpr size_t kProgramSearch = size_t(1) << 20;

bool rarBehindProgram(common::ByteSource& file, std::vector<uint8_t>& buf, size_t got) {
    static constexpr uint8_t kMarker[] = {'R', 'a', 'r', '!', 0x1A, 0x07};
    constexpr size_t kKeep = sizeof kMarker - 1; // a marker may straddle two reads
    if (got < kScanWindow || buf[0] != 'M' || buf[1] != 'Z') return false;
    size_t searched = got;
    while (searched < kProgramSearch) {
        std::memmove(buf.data(), buf.data() + got - kKeep, kKeep);
        size_t more = readFully(file, buf.data() + kKeep,
                                std::min(kScanWindow - kKeep, kProgramSearch - searched));
        if (more == 0) return false;
        got = kKeep + more;
        searched += more;
        if (std::search(buf.begin(), buf.begin() + got, std::begin(kMarker), std::end(kMarker)) !=
            buf.begin() + got)
            return true;
    }
    return false;
}

// The marks tried at each position, in the order that breaks ties. buf must be readable up to
// p + 19; bytes past those read are zero.
int markAt(const uint8_t* buf, size_t p, uint64_t fileSize) {
    const uint8_t* b = buf + p;
    if (b[0] == '-' && b[1] == 'l' && b[2] == 'h' && b[4] == '-') return kTypeLZH;
    if (b[0] == 0x1A) {
        int8_t method = static_cast<int8_t>(b[1]);
        if (method >= 1 && method <= 9 && common::le32(b + 15) <= fileSize &&
            isArcName(b + 2))
            return kTypeARC;
    }
    if (b[0] == 0x60 && b[1] == 0xEA) return kTypeARJ;
    if (std::memcmp(b, "Rar!\x1A", 5) == 0) return kTypeRAR;
    if (std::memcmp(b, "ZOO 2", 5) == 0) return kTypeZOO;
    return kTypeNone;
}

} // namespace

const char* archiveTypeName(int code) {
    if (code < kFirstType || code > kLastType) return kTypeNames[0];
    return kTypeNames[code];
}

int archiveTypeByExtension(std::string_view fileName) {
    size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return kTypeNone;
    std::string_view extension = fileName.substr(dot + 1);
    for (int code = kFirstType; code <= kLastType; ++code)
        if (common::equalsIgnoringCase(extension, kTypeNames[code])) return code;
    return kTypeNone;
}

int archiveTypeByContent(common::ByteSource& file) {
    try {
        std::vector<uint8_t> buf(kScanWindow + kScanPadding, 0);
        if (zipEndProbe(file, buf.data())) return kTypeZIP;
        std::memset(buf.data(), 0, kZipProbeSize);

        if (!file.seek(0)) return kTypeNone;
        size_t got = readFully(file, buf.data(), kScanWindow);
        if (got < kMinimumRead) return kTypeNone;

        uint64_t fileSize = file.size();
        for (size_t p = 0; p < got - kScanStop; ++p)
            if (int type = markAt(buf.data(), p, fileSize)) return type;
        return rarBehindProgram(file, buf, got) ? kTypeRAR : kTypeNone;
    } catch (const std::bad_alloc&) {
        return kTypeNone;
    }
}

} // namespace kopra
