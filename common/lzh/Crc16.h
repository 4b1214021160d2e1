#pragma once
// CRC-16 of LZH archives: reflected polynomial 0xA001, initial value 0 (CRC-16/ARC).
#include <cstddef>
#include <cstdint>

namespace common::lzh {

// Continues `crc` over n bytes; start with 0.
uint16_t crc16(const void* data, size_t n, uint16_t crc = 0);

} // namespace common::lzh
