#include "Wmf.h"

#include <algorithm>

#include "LittleEndianFields.h"

namespace mrd::wmf {

using common::le16;
using common::le32;
using common::storeLe16;
using common::storeLe32;

namespace {

constexpr uint16_t kEndOfFile = 0x0000;
constexpr uint16_t kPolygon = 0x0324;
constexpr uint16_t kPolyline = 0x0325;
constexpr uint16_t kTextOut = 0x0521;
constexpr uint16_t kPolyPolygon = 0x0538;

int16_t clamp16(int64_t v) {
    return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767));
}

// Whether the counts inside a record fit the record; `words` is its parameter word count.
bool countsFit(uint16_t function, const uint8_t* params, uint64_t words) {
    auto word = [&](uint64_t i) -> uint64_t { return i < words ? le16(params + 2 * i) : 0; };
    switch (function) {
    case kPolygon:
    case kPolyline:
        return words >= 1 && 1 + 2 * word(0) <= words;
    case kTextOut:
        return words >= 1 && 1 + (word(0) + 1) / 2 + 2 <= words;
    case kPolyPolygon: {
        if (words < 1) return false;
        uint64_t polygons = word(0), needed = 1 + polygons;
        if (needed > words) return false;
        for (uint64_t i = 0; i < polygons; ++i)
            needed += 2 * word(1 + i);
        return needed <= words;
    }
    default:
        return true;
    }
}

} // namespace

std::optional<size_t> metafileStart(std::span<const uint8_t, kPlaceableHeaderSize> first) {
    if (le32(first.data()) == kPlaceableKey) return kPlaceableHeaderSize;
    if (le16(first.data()) < 3 && le16(first.data() + 2) == 9) return 0;
    return std::nullopt;
}

std::optional<size_t> checkMetafile(std::span<uint8_t> data) {
    if (data.size() < kMetafileHeaderSize) return std::nullopt;
    uint8_t* header = data.data();
    if (le16(header) >= 3 || le16(header + 2) != 9) return std::nullopt;
    // The header's size is not believed either: some writers count the placeable header in
    // it. The records say where the metafile ends, and the header is set to that below.

    size_t pos = kMetafileHeaderSize;
    uint32_t largest = 0;
    for (;;) {
        if (data.size() - pos < 6) return std::nullopt; // no end record
        const uint64_t words = le32(header + pos);
        const uint16_t function = le16(header + pos + 4);
        if (words < 3 || words > (data.size() - pos) / 2) return std::nullopt;
        if (!countsFit(function, header + pos + 6, words - 3)) return std::nullopt;
        largest = std::max(largest, static_cast<uint32_t>(words));
        pos += static_cast<size_t>(words * 2);
        if (function == kEndOfFile) break;
    }
    // The type only says where the metafile was kept (memory or disk); the system takes the
    // data as a memory metafile.
    storeLe16(header, 1);
    storeLe32(header + 6, static_cast<uint32_t>(pos / 2));
    storeLe32(header + 12, largest);
    return pos;
}

void followRecord(Box& box, uint16_t function, std::span<const int16_t> parameters) {
    if (parameters.size() < 2) return;
    if (function == kSetWindowOrg) {
        const int64_t width = int64_t{box.right} - box.left, height = int64_t{box.bottom} - box.top;
        box.left = parameters[1];
        box.top = parameters[0];
        box.right = clamp16(box.left + width);
        box.bottom = clamp16(box.top + height);
    } else if (function == kSetWindowExt) {
        box.right = clamp16(int64_t{box.left} + parameters[1]);
        box.bottom = clamp16(int64_t{box.top} + parameters[0]);
    }
}

std::array<uint8_t, kPlaceableHeaderSize> placeableHeader(const Box& box) {
    std::array<uint8_t, kPlaceableHeaderSize> h{};
    storeLe32(&h[0], kPlaceableKey);
    storeLe16(&h[6], static_cast<uint16_t>(clamp16(box.left)));
    storeLe16(&h[8], static_cast<uint16_t>(clamp16(box.top)));
    storeLe16(&h[10], static_cast<uint16_t>(clamp16(box.right)));
    storeLe16(&h[12], static_cast<uint16_t>(clamp16(box.bottom)));
    storeLe16(&h[14], kUnitsPerInch);
    uint16_t sum = 0;
    for (size_t i = 0; i < 20; i += 2)
        sum ^= le16(&h[i]);
    storeLe16(&h[20], sum);
    return h;
}

} // namespace mrd::wmf
