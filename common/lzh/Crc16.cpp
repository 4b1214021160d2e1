/*
 * Computes the reflected CRC-16 one input byte per lookup, using a 256-entry table built at
 * compile time.
 */
#include "Crc16.h"

#include <array>

namespace common::lzh {

namespace {

constexpr std::array<uint16_t, 256> makeTable() {
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xA001 : value >> 1;
        table[i] = uint16_t(value);
    }
    return table;
}

constexpr std::array<uint16_t, 256> kTable = makeTable();

} // namespace

uint16_t crc16(const void* data, size_t n, uint16_t crc) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i)
        crc = uint16_t((crc >> 8) ^ kTable[(crc ^ p[i]) & 0xFF]);
    return crc;
}

} // namespace common::lzh
