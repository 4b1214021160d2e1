#pragma once
// Little-endian fields of stored headers, read and written byte by byte (never by casting
// structures over buffers, whose layout and alignment the compilers choose).
#include <cstdint>
#include <vector>

namespace common {

inline uint16_t le16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
inline uint32_t le32(const uint8_t* p) {
    return uint32_t(le16(p)) | uint32_t(le16(p + 2)) << 16;
}
inline uint64_t le64(const uint8_t* p) {
    return uint64_t(le32(p)) | uint64_t(le32(p + 4)) << 32;
}
inline int16_t le16s(const uint8_t* p) {
    return int16_t(le16(p));
}
inline int32_t le32s(const uint8_t* p) {
    return int32_t(le32(p));
}

inline void storeLe16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void storeLe32(uint8_t* p, uint32_t v) {
    storeLe16(p, uint16_t(v));
    storeLe16(p + 2, uint16_t(v >> 16));
}
inline void storeLe64(uint8_t* p, uint64_t v) {
    storeLe32(p, uint32_t(v));
    storeLe32(p + 4, uint32_t(v >> 32));
}

inline void appendLe16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
inline void appendLe32(std::vector<uint8_t>& out, uint32_t v) {
    appendLe16(out, uint16_t(v));
    appendLe16(out, uint16_t(v >> 16));
}
inline void appendLe64(std::vector<uint8_t>& out, uint64_t v) {
    appendLe32(out, uint32_t(v));
    appendLe32(out, uint32_t(v >> 32));
}

} // namespace common
