// The reader of archives kept in the library's resources: archives made by a real LHA
// program (jlha: -lh5- and stored members, level-0 headers) and by our own encoder, and
// damaged ones, which must end the load with nothing.
#include "ResourceArchive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Crc16.h"
#include "LzhEncoder.h"
#include "LzhHeader.h"
#include "graphics_codec_util.h"

namespace {

using namespace codectest;

const fs::path kDir = fs::path(KOPRA_FIXTURES) / "resource-archives";

// What the fixtures' members hold (made by the same rules when the fixtures were made).
Bytes faxTableMember() {
    Bytes d;
    for (int t = 0; t < 268; ++t)
        for (int i = 0; i < 256; ++i) {
            const unsigned v = (t % 37) * 16 + (i >> 4);
            d.insert(d.end(), {uint8_t(v), uint8_t(v >> 8)});
        }
    d.insert(d.end(), {1, 2, 3, 4});
    return d;
}

std::string notesMember() {
    std::string s;
    for (int i = 0; i < 120; ++i) s += "line " + std::to_string(i) + " of the table notes\r\n";
    return s;
}

Bytes asBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(ResourceArchive, ReadsMembersARealArchiverPacked) {
    auto fax = mrd::loadArchiveMember(readBytes(kDir / "faxtbl.lzh"), nullptr, 0);
    ASSERT_TRUE(fax);
    EXPECT_EQ(fax->size(), 137220u);
    EXPECT_EQ(*fax, faxTableMember());

    for (const char* file : {"members.lzh", "stored.lzh"}) { // -lh5- and -lh0-
        SCOPED_TRACE(file);
        const Bytes archive = readBytes(kDir / file);
        auto notes = mrd::loadArchiveMember(archive, "NOTES.TXT", 0);
        ASSERT_TRUE(notes);
        EXPECT_EQ(*notes, asBytes(notesMember()));
        // A skip count of 14 drops the BMP file header.
        auto picture = mrd::loadArchiveMember(archive, "PICTURE.BMP", 14);
        ASSERT_TRUE(picture);
        ASSERT_EQ(picture->size(), 64u);
        EXPECT_EQ((*picture)[0], 40); // the information header's size
        EXPECT_FALSE(mrd::loadArchiveMember(archive, "MISSING.DAT", 0));
        EXPECT_FALSE(mrd::loadArchiveMember(archive, "NOTES.TX", 0)); // names match whole
        EXPECT_FALSE(mrd::loadArchiveMember(archive, "NOTES.TXT.OLD", 0));
    }
}

// One level-0 member packed by our own encoder (or stored).
Bytes ownMember(const std::string& name, const Bytes& data, bool packed) {
    common::lzh::Header h;
    h.name = name;
    h.originalSize = data.size();
    Bytes body;
    if (packed) {
        size_t pos = 0;
        common::lzh::EncodeResult r;
        common::lzh::encodeLh5(
            [&](uint8_t* dst, size_t n) {
                n = std::min(n, data.size() - pos);
                std::memcpy(dst, data.data() + pos, n);
                pos += n;
                return n;
            },
            [&](const uint8_t* p, size_t n) {
                body.insert(body.end(), p, p + n);
                return true;
            },
            r);
        h.method = "-lh5-";
        h.crc = r.crc;
    } else {
        body = data;
        h.crc = common::lzh::crc16(data.data(), data.size());
    }
    h.packedSize = body.size();
    Bytes out = common::lzh::writeHeader(h, 0);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

TEST(ResourceArchive, ReadsOurOwnEncodersArchive) {
    Bytes archive = ownMember("MERIDAN.DAT", faxTableMember(), true);
    const Bytes second = ownMember("README", asBytes(notesMember()), false);
    archive.insert(archive.end(), second.begin(), second.end());
    archive.push_back(0);
    auto first = mrd::loadArchiveMember(archive, nullptr, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, faxTableMember());
    auto readme = mrd::loadArchiveMember(archive, "README", 5);
    ASSERT_TRUE(readme);
    EXPECT_EQ(*readme, asBytes(notesMember().substr(5)));
}

TEST(ResourceArchive, DamageEndsTheLoadWithNothing) {
    const Bytes good = readBytes(kDir / "members.lzh");
    ASSERT_TRUE(mrd::loadArchiveMember(good, "PICTURE.BMP", 0));
    const size_t s = good[0];
    auto fixSum = [](Bytes& b) {
        uint8_t sum = 0;
        for (size_t i = 2; i < size_t(b[0]) + 2; ++i) sum = uint8_t(sum + b[i]);
        b[1] = sum;
    };
    Bytes checksum = good;
    checksum[1] ^= 1;
    Bytes method = good;
    method[5] = '6', fixSum(method); // -lh6-: not a method of these archives
    Bytes crc = good;
    crc[s] ^= 0x5A, fixSum(crc); // the first member's CRC-16 (before the extension word)
    Bytes tables = good;
    for (size_t i = s + 2; i < s + 12; ++i) tables[i] = 0xFF; // code-length tables
    const struct {
        const char* what;
        Bytes archive;
    } cases[] = {
        {"header checksum", checksum},
        {"unknown method", method},
        {"CRC", crc},
        {"broken code tables", tables},
        {"empty", {}},
        {"only the end mark", {0}},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(mrd::loadArchiveMember(c.archive, nullptr, 0)) << c.what;

    // Cut anywhere, or with any one byte changed, it never reads outside the bytes it has and
    // never delivers what the CRC does not vouch for.
    const Bytes notes = asBytes(notesMember());
    for (size_t n = 0; n < good.size(); ++n) {
        auto r = mrd::loadArchiveMember({good.data(), n}, "NOTES.TXT", 0);
        if (r) {
            EXPECT_EQ(*r, notes) << n;
        }
    }
    for (size_t i = 0; i < good.size(); ++i) {
        Bytes bad = good;
        bad[i] ^= 0xA5;
        auto r = mrd::loadArchiveMember(bad, "NOTES.TXT", 0);
        if (r) {
            EXPECT_EQ(*r, notes) << i;
        }
    }
}

TEST(ResourceArchive, FaxPointerTableLayout) {
    const Bytes tables = faxTableMember();
    auto p = mrd::faxPointerTable(tables);
    ASSERT_TRUE(p);
    auto table = [&](size_t i) { return tables.data() + i * 512; };
    EXPECT_EQ((*p)[0], table(0));
    EXPECT_EQ((*p)[19], table(19));
    EXPECT_EQ((*p)[20], table(250));
    EXPECT_EQ((*p)[37], table(267));
    EXPECT_EQ((*p)[38], nullptr);
    EXPECT_EQ((*p)[39], nullptr);
    EXPECT_EQ((*p)[40], table(20));
    EXPECT_EQ((*p)[269], table(249));
    EXPECT_FALSE(mrd::faxPointerTable({tables.data(), tables.size() - 5}));
}

} // namespace
