// The metafile file checks over arbitrary bytes: what they accept is a chain of records that
// stays inside the data and ends with the end record, as the system's player expects.
#include "LittleEndianFields.h"
#include "Wmf.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < mrd::wmf::kPlaceableHeaderSize) return 0;
    auto start =
        mrd::wmf::metafileStart(std::span<const uint8_t, mrd::wmf::kPlaceableHeaderSize>(data, 22));
    if (!start) return 0;
    std::vector<uint8_t> bytes(data + *start, data + size);
    auto length = mrd::wmf::checkMetafile(bytes);
    if (!length) return 0;
    if (*length > bytes.size() || *length != size_t{common::le32(&bytes[6])} * 2) __builtin_trap();
    // Walk the records again as a player would.
    size_t pos = mrd::wmf::kMetafileHeaderSize;
    for (;;) {
        if (pos + 6 > *length) __builtin_trap();
        uint32_t words = common::le32(&bytes[pos]);
        if (words < 3 || words > common::le32(&bytes[12])) __builtin_trap();
        uint16_t function = common::le16(&bytes[pos + 4]);
        pos += size_t{words} * 2;
        if (pos > *length) __builtin_trap();
        if (function == 0) break;
    }
    if (pos != *length) __builtin_trap();
    return 0;
}
