#pragma once
// Windows metafile files: the placeable header in front of the metafile data, and the checks
// the data must pass before the system plays it (the system's player believes every size it
// reads).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace mrd::wmf {

inline constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
inline constexpr size_t kPlaceableHeaderSize = 22;
inline constexpr size_t kMetafileHeaderSize = 18;
inline constexpr uint16_t kUnitsPerInch = 254;
inline constexpr uint16_t kSetWindowOrg = 0x020B;
inline constexpr uint16_t kSetWindowExt = 0x020C;

// Where the metafile data of a file starts, from its first 22 bytes: 22 behind a placeable
// header (only the key is looked at), 0 for a plain metafile (type below 3, header size 9);
// nothing when the file is neither.
std::optional<size_t> metafileStart(std::span<const uint8_t, kPlaceableHeaderSize> first);

// Checks metafile data: its header, every record inside the data and at least 3 words long,
// the point and character counts of the records that carry them, and an end record. Sets the
// header's size and largest-record fields to what the records show (whatever they said
// before), and its type to memory. Returns
// the bytes up to the end record (what the system is to get), or nothing when the data is to be
// refused.
std::optional<size_t> checkMetafile(std::span<uint8_t> data);

// Bounding box of a placeable header, in the metafile's logical units.
struct Box {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Follows one record: a window origin (parameters y, x) moves the box and keeps its size; a
// window extent (height, width) sizes it from its left top corner. Others change nothing.
void followRecord(Box& box, uint16_t function, std::span<const int16_t> parameters);

// The 22 bytes of a placeable header with this box (each side cut to 16 bits), 254 units per
// inch and the checksum.
std::array<uint8_t, kPlaceableHeaderSize> placeableHeader(const Box& box);

} // namespace mrd::wmf
