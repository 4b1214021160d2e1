#pragma once
// Grey conversion of packed DIBs (GrayDIB).
#include <cstdint>
#include <optional>
#include <span>

#include "Dib.h"

namespace mrd {

// The grey value of a colour: (77 red + 151 green + 28 blue) / 256, truncated.
inline uint8_t greyOf(uint8_t red, uint8_t green, uint8_t blue) {
    return static_cast<uint8_t>((77u * red + 151u * green + 28u * blue) >> 8);
}

enum class GreyKind {
    Refused,      // not a 40-byte header, compressed, not 1/4/8/24 bits, or a short block
    TableInPlace, // 1, 4 or 8 bits: greyTableInPlace() changes the block itself
    NewDib,       // 24 bits: greyDibSize() bytes must be filled by greyDib()
};
GreyKind greyKind(std::span<const uint8_t> block);

// Replaces every colour table entry of a 1-, 4- or 8-bit packed DIB by its grey value.
void greyTableInPlace(std::span<uint8_t> block);

// For a 24-bit packed DIB: the size of the 8-bit grey DIB (header, grey ramp, rows padded to
// 4 bytes), and the function that writes it. Row sizes are computed in 64 bits, so a picture
// of any width the block really holds is converted.
std::optional<size_t> greyDibSize(std::span<const uint8_t> block);
void greyDib(std::span<const uint8_t> block, uint8_t* out);

} // namespace mrd
