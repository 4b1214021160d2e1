/*
 * Builds the same list of hostile members into ZIP, TAR and LZH archive images held in strings,
 * and predicts what extraction should write for each name. The fixed member list feeds all three
 * writers, which share the little-endian helpers. fileWithoutPaths and safeWithPaths give the
 * expected outcome per name, so tests can compare an extracted tree against them.
 */
#pragma once
// Small archives whose member names are hostile: wildcards, quotes, blanks, separators,
// switches, absolute and nested paths, programs posing as texts, device names. Written here
// byte by byte (ZIP stored, TAR ustar, LZH level 2 stored) so that no outside tool has to
// accept such names.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Crc16.h"
#include "LzhHeader.h"

namespace hostile {

struct Member {
    std::string name, data;
};

inline const std::vector<Member>& members() {
    static const std::vector<Member> list = {
        {"a.txt", "alpha\r\n"},
        {"b.txt", "bravo\r\n"},
        {"*", "star\r\n"},
        {"\"\"", "quotes\r\n"},
        {" ", "blank\r\n"},
        {";", "semicolon\r\n"},
        {"a.txt b.txt", "both\r\n"},
        {"-f..\\other.tar", "switch\r\n"},
        {"/x", "slash\r\n"},
        {"README.TXT____.exe", "MZ not a program\r\n"},
        {"x.bat", "@echo ran>\"%TEMP%\\hostile-ran.txt\"\r\n"},
        {"docs/readme.txt", "in a folder\r\n"},
        {"COM\xB9", "port\r\n"},
    };
    return list;
}

// The file an extraction without paths writes, or "" when the name must be refused.
inline std::string fileWithoutPaths(const std::string& name) {
    // These names yield no file at all; any other name keeps only what follows its last separator,
    // so "docs/readme.txt" gives "readme.txt" and "-f..\\other.tar" gives "other.tar".
    static const char* const kRefused[] = {"*", "\"\"", " ", "COM\xB9"};
    for (const char* r : kRefused)
        if (name == r) return "";
    size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Whether an extraction with paths writes the member (at its own relative path).
inline bool safeWithPaths(const std::string& name) {
    // A refused name, a leading '/' (as in "/x") or a leading '-' (as in "-f..\\other.tar") rules
    // the member out, while "docs/readme.txt" passes.
    return !fileWithoutPaths(name).empty() && name[0] != '/' && name[0] != '-';
}

// Appends the low 16 bits least significant byte first, as ZIP and the other formats here store
// numbers.
inline void le16(std::string& out, uint32_t v) {
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}
inline void le32(std::string& out, uint32_t v) {
    le16(out, v & 0xFFFF);
    le16(out, v >> 16);
}

// Standard reflected CRC-32 as ZIP stores it; 0u - (crc & 1) is all ones when the low bit is set
// and zero otherwise, so the polynomial is XORed in without a branch.
inline uint32_t crc32(const std::string& data) {
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

inline std::string zip(const std::vector<Member>& list) {
    std::string out, directory;
    // DOS date and time packed as ZIP expects: year less 1980 (45) from bit 25, month from bit 21,
    // day from bit 16, hour from bit 11.
    const uint32_t dosTime = (45u << 25) | (1u << 21) | (2u << 16) | (10u << 11);
    for (const Member& m : list) {
        // The offset is taken before the local header is written, so the directory entry points at
        // that header.
        uint32_t offset = uint32_t(out.size()), crc = crc32(m.data);
        auto common = [&](std::string& r) {
            le16(r, 10);      // version needed
            le16(r, 0);       // flags
            le16(r, 0);       // stored
            le32(r, dosTime); // 1.2.1995 10:00
            le32(r, crc);
            le32(r, uint32_t(m.data.size()));
            le32(r, uint32_t(m.data.size()));
            le16(r, uint32_t(m.name.size()));
            le16(r, 0); // extra
        };
        le32(out, 0x04034b50);
        common(out);
        out += m.name + m.data;
        le32(directory, 0x02014b50);
        le16(directory, 20); // made by MS-DOS
        common(directory);
        le16(directory, 0); // comment
        le16(directory, 0); // disk
        le16(directory, 0); // internal attributes
        // External attributes: 0x20 is the DOS archive bit.
        le32(directory, 0x20);
        le32(directory, offset);
        directory += m.name;
    }
    // The central directory follows all member data; the end record gives its size and this start
    // offset.
    uint32_t start = uint32_t(out.size());
    out += directory;
    le32(out, 0x06054b50);
    le16(out, 0);
    le16(out, 0);
    le16(out, uint32_t(list.size()));
    le16(out, uint32_t(list.size()));
    le32(out, uint32_t(directory.size()));
    le32(out, start);
    le16(out, 0);
    return out;
}

inline std::string tar(const std::vector<Member>& list) {
    std::string out;
    for (const Member& m : list) {
        std::string h(512, '\0');
        h.replace(0, m.name.size(), m.name);
        // Writes width - 1 zero-padded octal digits and leaves the field's last byte as the NUL
        // already there.
        auto octal = [&](size_t at, size_t width, unsigned long long v) {
            char field[24];
            std::snprintf(field, sizeof field, "%0*llo", int(width - 1), v);
            h.replace(at, width - 1, field);
        };
        octal(100, 8, 0644);
        octal(108, 8, 0);
        octal(116, 8, 0);
        octal(124, 12, m.data.size());
        octal(136, 12, 789000000);
        h[156] = '0';
        h.replace(257, 6, std::string("ustar\0", 6));
        h.replace(263, 2, "00");
        // ustar sums the header with the checksum field taken as eight blanks, so they go in
        // before the sum.
        h.replace(148, 8, "        ");
        unsigned sum = 0;
        for (unsigned char c : h)
            sum += c;
        octal(148, 7, sum);
        // Pads data to a 512-byte block: 7 bytes of data get 505 zeros, and 0 bytes get none.
        out += h + m.data + std::string((512 - m.data.size() % 512) % 512, '\0');
    }
    // Two zero blocks end the archive.
    return out + std::string(1024, '\0');
}

inline std::string lzh(const std::vector<Member>& list) {
    std::string out;
    for (const Member& m : list) {
        common::lzh::Header h;
        h.method = "-lh0-";
        h.name = m.name;
        h.packedSize = h.originalSize = m.data.size();
        h.crc = common::lzh::crc16(reinterpret_cast<const uint8_t*>(m.data.data()), m.data.size());
        h.hasUnixTime = true;
        h.unixTime = 789000000;
        std::vector<uint8_t> header = common::lzh::writeHeader(h, 2);
        out.append(header.begin(), header.end());
        out += m.data;
    }
    // A zero byte where the next header's size would be ends the LZH archive.
    return out + '\0';
}

} // namespace hostile
