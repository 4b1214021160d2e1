#pragma once
// Small RAR archives (versions 4 and 5) of stored members, built from the published header
// layouts: nothing free writes RAR, and stored members are all a test needs to see names,
// sizes, times and contents come through.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace packers_test {

struct RarMember {
    std::string name; // '/' separators
    std::vector<uint8_t> data;
    uint32_t unixTime = 800000000; // 1995-05-09
};

inline void rarPut(std::vector<uint8_t>& v, uint64_t x, int bytes) {
    for (int i = 0; i < bytes; ++i)
        v.push_back(uint8_t(x >> (8 * i)));
}

inline uint32_t crc32Of(const uint8_t* p, size_t n) {
    return uint32_t(crc32(crc32(0, nullptr, 0), p, uInt(n)));
}

// RAR 4: marker, archive header, one file header (method "store") per member, end header.
inline std::vector<uint8_t> rar4Archive(const std::vector<RarMember>& members) {
    std::vector<uint8_t> a = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
    auto block = [&](std::vector<uint8_t> body) { // body from HEAD_TYPE on
        uint16_t crc = uint16_t(crc32Of(body.data(), body.size()));
        rarPut(a, crc, 2);
        a.insert(a.end(), body.begin(), body.end());
    };
    std::vector<uint8_t> main = {0x73};
    rarPut(main, 0, 2);  // flags
    rarPut(main, 13, 2); // header size
    rarPut(main, 0, 6);  // reserved
    block(main);
    for (const RarMember& m : members) {
        // A name beyond ASCII (Latin-1 text here) goes in the Unicode form that is UTF-8 alone.
        std::string name;
        bool unicode = false;
        for (unsigned char c : m.name) {
            if (c == '/') {
                name += '\\';
            } else if (c >= 0x80) {
                name += char(0xC0 | c >> 6);
                name += char(0x80 | (c & 0x3F));
                unicode = true;
            } else {
                name += char(c);
            }
        }
        std::vector<uint8_t> h = {0x74};
        rarPut(h, unicode ? 0x8200 : 0x8000, 2); // flags: long block, Unicode name
        rarPut(h, 32 + name.size(), 2); // header size
        rarPut(h, m.data.size(), 4);    // packed size
        rarPut(h, m.data.size(), 4);    // unpacked size
        h.push_back(2);                 // host: Win32
        rarPut(h, crc32Of(m.data.data(), m.data.size()), 4);
        rarPut(h, (15u << 25) | (5u << 21) | (9u << 16) | (12u << 11) | (30u << 5), 4);
        h.push_back(29);   // version needed 2.9
        h.push_back(0x30); // method: store
        rarPut(h, name.size(), 2);
        rarPut(h, 0x20, 4); // attributes: archive
        h.insert(h.end(), name.begin(), name.end());
        block(h);
        a.insert(a.end(), m.data.begin(), m.data.end());
    }
    std::vector<uint8_t> end = {0x7B};
    rarPut(end, 0x4000, 2);
    rarPut(end, 7, 2);
    block(end);
    return a;
}

inline void rarVint(std::vector<uint8_t>& v, uint64_t x) {
    do {
        uint8_t b = x & 0x7F;
        x >>= 7;
        v.push_back(uint8_t(b | (x ? 0x80 : 0)));
    } while (x);
}

// RAR 5: signature, main header, one file header (version 0, method 0) per member, end.
inline std::vector<uint8_t> rar5Archive(const std::vector<RarMember>& members) {
    std::vector<uint8_t> a = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x01, 0x00};
    auto header = [&](const std::vector<uint8_t>& fields) { // from the header type on
        std::vector<uint8_t> h;
        rarVint(h, fields.size());
        h.insert(h.end(), fields.begin(), fields.end());
        rarPut(a, crc32Of(h.data(), h.size()), 4);
        a.insert(a.end(), h.begin(), h.end());
    };
    header({1, 0, 0}); // main archive header: type, flags, archive flags
    for (const RarMember& m : members) {
        std::vector<uint8_t> f;
        rarVint(f, 2);             // type: file
        rarVint(f, 0x02);          // header flags: data area follows
        rarVint(f, m.data.size()); // data size
        rarVint(f, 0x02 | 0x04);   // file flags: time and CRC present
        rarVint(f, m.data.size()); // unpacked size
        rarVint(f, 0x20);          // attributes
        rarPut(f, m.unixTime, 4);
        rarPut(f, crc32Of(m.data.data(), m.data.size()), 4);
        rarVint(f, 0); // compression: version 0, store
        rarVint(f, 0); // host: Windows
        rarVint(f, m.name.size());
        f.insert(f.end(), m.name.begin(), m.name.end());
        header(f);
        a.insert(a.end(), m.data.begin(), m.data.end());
    }
    header({5, 0, 0}); // end of archive
    return a;
}

} // namespace packers_test
