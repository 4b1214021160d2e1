// LZH coding shared by the packers and the graphics library: CRC-16, member headers, the
// -lh5- encoder and the -lh0-/-lh4- to -lh7- decoder, checked against lhasa and jlha.
#include "Crc16.h"
#include "LzhDecoder.h"
#include "LzhEncoder.h"
#include "LzhHeader.h"
#include "Engine.h"
#include "LzhRecords.h"
#include "packers_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

using namespace common::lzh;
using namespace packers_test;

struct Packed {
    std::vector<uint8_t> bytes;
    EncodeResult result;
};

Packed encode(const std::vector<uint8_t>& data) {
    Packed p;
    size_t pos = 0;
    // The reader hands over the rest of data in whatever size the encoder asks for, and returns 0
    // once pos reaches the end, which is how the encoder learns the input is finished. A status
    // other than Ok is only recorded as a failure, so the partial output is still returned.
    EXPECT_EQ(encodeLh5(
                  [&](uint8_t* d, size_t n) {
                      // The request is clamped to what is left. For the empty case this is 0 from
                      // the first call, and the guard keeps memcpy from being handed data() of an
                      // empty vector.
                      n = std::min(n, data.size() - pos);
                      if (n) std::memcpy(d, data.data() + pos, n);
                      pos += n;
                      return n;
                  },
                  [&](const uint8_t* d, size_t n) {
                      // The writer never refuses, so encoding runs to the end here;
                      // StopsWhenTheOutputSaysSo covers a writer that refuses.
                      p.bytes.insert(p.bytes.end(), d, d + n);
                      return true;
                  },
                  p.result),
              EncodeStatus::Ok);
    return p;
}

// Decodes with the input handed over `chunk` bytes at a time.
DecodeStatus decodeAll(const std::string& method, const std::vector<uint8_t>& packed, uint64_t size,
                       std::vector<uint8_t>& out, uint16_t& crc, size_t chunk = 4096) {
    size_t pos = 0;
    // out is cleared so that callers can reuse one vector across decodes, as the chunk loop in
    // RoundTripsAndReportsTheCrc does.
    out.clear();
    return decode(
        method,
        [&](uint8_t* d, size_t n) {
            // Each read is capped by three values: what the decoder asks for, chunk, and what
            // remains. With chunk 1 the decoder receives its input one byte per call.
            n = std::min({n, chunk, packed.size() - pos});
            if (n) std::memcpy(d, packed.data() + pos, n);
            pos += n;
            return n;
        },
        size,
        [&](const uint8_t* d, size_t n) {
            out.insert(out.end(), d, d + n);
            return true;
        },
        &crc);
}

// A level-2 archive of the members, packed with our encoder.
std::vector<uint8_t>
archiveOf(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& members) {
    std::vector<uint8_t> a;
    for (const auto& [name, data] : members) {
        // Every member is encoded as -lh5-, and the header takes its sizes and CRC from what the
        // encoder reported and wrote.
        Packed p = encode(data);
        Header h;
        h.method = "-lh5-";
        h.name = name;
        h.originalSize = data.size();
        h.packedSize = p.bytes.size();
        h.crc = p.result.crc;
        // The fixed time keeps the archive the same from run to run; hasUnixTime marks the field
        // as set.
        h.unixTime = 1700000000;
        h.hasUnixTime = true;
        std::vector<uint8_t> header = writeHeader(h, 2);
        a.insert(a.end(), header.begin(), header.end());
        a.insert(a.end(), p.bytes.begin(), p.bytes.end());
    }
    // A single zero byte after the last member ends the archive. DamagedHeadersAreRefused shows
    // readHeader reporting {0} as End.
    a.push_back(0);
    return a;
}

// Data with repeats at the dictionary's edge (period 8191 to 8193).
std::vector<uint8_t> periodic(size_t period, size_t n) {
    // The unit's seed is the period itself, so each period gets its own reproducible unit.
    std::vector<uint8_t> unit = randomBytes(period, unsigned(period));
    std::vector<uint8_t> v;
    while (v.size() < n)
        v.insert(v.end(), unit.begin(), unit.end());
    // The last copy is trimmed. For example, with period 8191 and n 40000, five copies give 40955
    // bytes, which are cut to 40000.
    v.resize(n);
    return v;
}

struct DataCase {
    const char* what;
    std::vector<uint8_t> data;
};

std::vector<DataCase> dataCases() {
    std::vector<DataCase> cases = {
        {"empty", {}},
        {"one byte", {0x41}},
        {"three bytes", {1, 2, 3}},
        {"one long run (matches of the longest length)", std::vector<uint8_t>(100000, 'a')},
        {"text over many blocks", textLike(600000, 1)},
        {"incompressible", randomBytes(70000, 2)},
        {"repeats at distance 8191", periodic(8191, 40000)},
        {"repeats at distance 8192", periodic(8192, 40000)},
        {"repeats at distance 8193", periodic(8193, 40000)},
    };
    std::vector<uint8_t> all;
    // There are 40 rounds of i times (r + 1), taken modulo 256 by the cast, which makes 10240
    // bytes in all. Round 0 alone already yields each of the 256 values; the later rounds reorder
    // them, and even multipliers repeat some.
    for (int r = 0; r < 40; ++r)
        for (int i = 0; i < 256; ++i)
            all.push_back(uint8_t(i * (r + 1)));
    cases.push_back({"every byte value", all});
    return cases;
}

TEST(LzhCrc16, MatchesTheArcCheckValue) {
    EXPECT_EQ(crc16("123456789", 9), 0xBB3D);
    // Continuing over a split gives the same value.
    EXPECT_EQ(crc16("6789", 4, crc16("12345", 5)), 0xBB3D);
}

TEST(LzhCoding, RoundTripsAndReportsTheCrc) {
    // Each case is encoded once and then decoded twice, with 1-byte and 4096-byte input chunks.
    // crc is reset to 0 before each decode.
    for (const DataCase& c : dataCases()) {
        SCOPED_TRACE(c.what);
        Packed p = encode(c.data);
        EXPECT_EQ(p.result.originalSize, c.data.size());
        EXPECT_EQ(p.result.packedSize, p.bytes.size());
        EXPECT_EQ(p.result.crc, crc16(c.data.data(), c.data.size()));
        for (size_t chunk : {size_t(1), size_t(4096)}) {
            std::vector<uint8_t> out;
            uint16_t crc = 0;
            // ASSERT ends the whole test at the first failing decode, so the remaining cases are
            // not run.
            ASSERT_EQ(decodeAll("-lh5-", p.bytes, c.data.size(), out, crc, chunk),
                      DecodeStatus::Ok);
            // EXPECT_TRUE on == keeps gtest from printing vectors of up to 600000 bytes when a
            // case fails.
            EXPECT_TRUE(out == c.data);
            EXPECT_EQ(crc, p.result.crc);
        }
    }
}

// -lh4- differs from -lh5- only in its 4 KiB dictionary: data shorter than that packs the same.
TEST(LzhCoding, DecodesLh4) {
    std::vector<uint8_t> data = textLike(4000, 21);
    Packed p = encode(data);
    std::vector<uint8_t> out;
    uint16_t crc = 0;
    // At 4000 bytes the text is shorter than the 4096-byte window, so no match distance the
    // encoder chose can be out of reach for -lh4-.
    ASSERT_EQ(decodeAll("-lh4-", p.bytes, data.size(), out, crc), DecodeStatus::Ok);
    EXPECT_TRUE(out == data);
    EXPECT_EQ(crc, p.result.crc);
    // dictionaryBits gives the log2 of the window size: 12 bits means 4096 bytes and 16 means
    // 65536, 11 is given for -lzs-, and -1 is returned for a method it does not know.
    EXPECT_EQ(dictionaryBits("-lh4-"), 12);
    EXPECT_EQ(dictionaryBits("-lh7-"), 16);
    EXPECT_EQ(dictionaryBits("-lzs-"), 11);
    EXPECT_EQ(dictionaryBits("-pm2-"), -1);
}

TEST(LzhCoding, CompressesAsWellAsTheUsualArchivers) {
    // Text of 600 kB: LZH archivers reach about a third; ours must not fall far behind.
    std::vector<uint8_t> text = textLike(600000, 1);
    Packed p = encode(text);
    // For the 600000-byte text the bound is 200000 packed bytes.
    EXPECT_LT(p.bytes.size(), text.size() / 3);
    // Random data grows by a fraction of a per cent at most.
    std::vector<uint8_t> noise = randomBytes(70000, 2);
    // For 70000 random bytes the bound is 70700, that is, under 1 per cent of growth.
    EXPECT_LT(encode(noise).bytes.size(), noise.size() + noise.size() / 100);
}

TEST(LzhCoding, IndependentDecodersAcceptOurArchives) {
    ScratchDir dir;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> members;
    for (const DataCase& c : dataCases())
        members.emplace_back("m" + std::to_string(members.size()) + ".bin", c.data);
    // A nested name checks that the directory part of a name survives both listing and extraction.
    members.emplace_back("sub/dir/nested.txt", textLike(5000, 9));
    writeBytes(dir / "ours.lzh", archiveOf(members));

    std::string out;
    EXPECT_EQ(run("lhasa t " + shq(dir / "ours.lzh"), &out), 0) << out;
    // An exit status of 0 alone is not taken as proof; lhasa's output must also have no CRC error
    // line.
    EXPECT_EQ(out.find("CRC error"), std::string::npos) << out;
    EXPECT_EQ(run("cd " + shq(dir.path().string()) + " && jlha t ours.lzh", &out), 0) << out;
    // jlha must report its members as tested.
    EXPECT_EQ(out.find("Tested", 0) != std::string::npos, true) << out;
    // "rror" matches both "Error" and "error" anywhere in jlha's output.
    EXPECT_EQ(out.find("rror"), std::string::npos) << out;

    // lhasa extracts every member byte for byte, directories included.
    fs::create_directories(dir.path() / "x");
    // xq extracts quietly into x, so every member name below is checked relative to x.
    ASSERT_EQ(run("cd " + shq(dir / "x") + " && lhasa xq ../ours.lzh", &out), 0) << out;
    for (const auto& [name, data] : members)
        EXPECT_TRUE(readBytes(dir.path() / "x" / name) == data) << name;
}

TEST(LzhCoding, LevelZeroHeadersAsTheResourceArchiveUsesThem) {
    ScratchDir dir;
    std::vector<uint8_t> data = textLike(20000, 4);
    Packed p = encode(data);
    Header h;
    h.method = "-lh5-";
    h.name = "MERIDAN.DAT";
    h.originalSize = data.size();
    h.packedSize = p.bytes.size();
    h.crc = p.result.crc;
    h.dosTime = dosTimeFrom(1995, 1, 2, 10, 30, 0);
    std::vector<uint8_t> a = writeHeader(h, 0);
    // For the 11-character name the level-0 header is 35 bytes, that is, 24 fixed bytes plus the
    // name.
    ASSERT_EQ(a.size(), 24 + h.name.size());
    // The first byte counts from offset 2, so here it is 33, two less than the whole header.
    EXPECT_EQ(a[0], 22 + h.name.size()); // header size from offset 2
    EXPECT_EQ(a[20], 0);                 // level
    a.insert(a.end(), p.bytes.begin(), p.bytes.end());
    // The zero end mark follows the single member, as in archiveOf.
    a.push_back(0);
    writeBytes(dir / "res.lzh", a);
    std::string out;
    EXPECT_EQ(run("lhasa t " + shq(dir / "res.lzh"), &out), 0) << out;

    size_t pos = 0;
    Header back;
    ASSERT_EQ(readHeader(
                  [&](uint8_t* d, size_t n) {
                      n = std::min(n, a.size() - pos);
                      std::memcpy(d, a.data() + pos, n);
                      pos += n;
                      return n;
                  },
                  back),
              HeaderStatus::Ok);
    EXPECT_EQ(back.name, "MERIDAN.DAT");
    EXPECT_EQ(back.level, 0);
    EXPECT_EQ(back.headerSize, 24 + h.name.size());
    EXPECT_EQ(back.dosTime, h.dosTime);
    // readHeader must consume exactly the header and none of the packed data.
    // DecodesWhatJlhaWrites relies on this when it slices packedSize bytes starting at pos.
    EXPECT_EQ(pos, back.headerSize); // the reader stops at the data
}

// Archives written by jlha at every header level with every method it writes.
TEST(LzhCoding, DecodesWhatJlhaWrites) {
    ScratchDir dir;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
        {"a.txt", {'h', 'i', '\n'}},
        {"sub/text.txt", textLike(150000, 5)},
        {"noise.bin", randomBytes(30000, 6)},
    };
    for (const auto& [name, data] : files)
        writeBytes(dir.path() / name, data);
    struct Variant {
        const char* command; // jlha command with options
        const char* method;  // method of the compressible member
        int level;
    };
    // Each variant pairs a header level (0, 1 or 2) with the method expected for the text member.
    // Only sub/text.txt is checked against that method below.
    const Variant variants[] = {{"a0o5", "-lh5-", 0}, {"a1o6", "-lh6-", 1}, {"a2o7", "-lh7-", 2}};
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.command);
        std::string archive = std::string(v.command) + ".lzh";
        std::string out;
        ASSERT_EQ(run("cd " + shq(dir.path().string()) + " && jlha " + v.command + " " + archive +
                          " a.txt sub/text.txt noise.bin",
                      &out),
                  0)
            << out;
        std::vector<uint8_t> a = readBytes(dir.path() / archive);
        size_t pos = 0;
        // One reader serves every readHeader call in this archive, so pos walks through headers
        // and data in order.
        auto read = [&](uint8_t* d, size_t n) {
            n = std::min(n, a.size() - pos);
            std::memcpy(d, a.data() + pos, n);
            pos += n;
            return n;
        };
        size_t seen = 0;
        for (;;) {
            Header h;
            HeaderStatus s = readHeader(read, h);
            // End ends the loop, whether it comes from the zero end mark or from running out of
            // bytes.
            if (s == HeaderStatus::End) break;
            ASSERT_EQ(s, HeaderStatus::Ok);
            EXPECT_EQ(h.level, v.level);
            // The packed data is the packedSize bytes that follow the header. pos is moved past
            // them so that the next readHeader starts at the next header.
            std::vector<uint8_t> packed(a.begin() + long(pos),
                                        a.begin() + long(pos + h.packedSize));
            pos += h.packedSize;
            std::vector<uint8_t> out;
            uint16_t crc = 0;
            ASSERT_EQ(decodeAll(h.method, packed, h.originalSize, out, crc), DecodeStatus::Ok)
                << h.name;
            EXPECT_EQ(crc, h.crc) << h.name;
            // Members are matched by name, and the stored name must include its directory, such as
            // "sub/text.txt".
            auto it = std::find_if(files.begin(), files.end(),
                                   [&](const auto& f) { return f.first == h.name; });
            ASSERT_NE(it, files.end()) << h.name;
            EXPECT_TRUE(out == it->second) << h.name;
            if (it->first == "sub/text.txt") {
                EXPECT_EQ(h.method, v.method);
            }
            ++seen;
        }
        // Counting members catches a member that is missing as well as one that is extra.
        EXPECT_EQ(seen, files.size());
    }
}

TEST(LzhCoding, CutPackedDataIsReportedNeverDecodedAsComplete) {
    std::vector<uint8_t> data = textLike(3000, 7);
    Packed p = encode(data);
    // Every prefix of the packed stream is tried, from no bytes up to one byte short of the whole,
    // and none may decode as Ok.
    for (size_t cut = 0; cut < p.bytes.size(); ++cut) {
        std::vector<uint8_t> part(p.bytes.begin(), p.bytes.begin() + long(cut));
        std::vector<uint8_t> out;
        uint16_t crc = 0;
        DecodeStatus s = decodeAll("-lh5-", part, data.size(), out, crc);
        EXPECT_TRUE(s == DecodeStatus::Truncated || s == DecodeStatus::Corrupt) << cut;
        // Output may stop part way through, but a cut stream must never yield more than the stated
        // size.
        EXPECT_LE(out.size(), data.size());
    }
}

// Hand-made blocks: 16-bit code count, then the three tables, most significant bit first.
class BitString {
  public:
    BitString& put(int n, uint32_t v) {
        // The low n bits of v are appended with the most significant bit first. For example,
        // put(5, 20) appends 1, 0, 1, 0, 0.
        for (int i = n - 1; i >= 0; --i)
            bits_.push_back((v >> i) & 1);
        return *this;
    }
    std::vector<uint8_t> bytes() const {
        // The bit count is rounded up to whole bytes, and 4 zero bytes are added, so the stream
        // does not end at the last hand-made bit.
        std::vector<uint8_t> b((bits_.size() + 7) / 8 + 4, 0);
        for (size_t i = 0; i < bits_.size(); ++i)
            if (bits_[i]) b[i / 8] |= uint8_t(0x80 >> (i % 8));
        return b;
    }

  private:
    std::vector<int> bits_;
};

TEST(LzhCoding, DamagedTablesAreCorruptNotFatal) {
    struct Case {
        const char* what;
        BitString bits;
    };
    std::vector<Case> cases;
    cases.push_back({"block of no codes", BitString().put(16, 0)});
    // The 5-bit count of length codes is 20, one more than the 19 the length tree holds.
    cases.push_back({"length tree with 20 of its 19 codes", BitString().put(16, 1).put(5, 20)});
    // A count of 0 means the next 5 bits name the tree's only symbol, and here that symbol is 25.
    cases.push_back(
        {"single length-tree symbol beyond the tree", BitString().put(16, 1).put(5, 0).put(5, 25)});
    cases.push_back({"code length of 17 bits",
                     BitString().put(16, 1).put(5, 1).put(3, 7).put(11, 0x7FF).put(1, 0)});
    // Three lengths of 1 bit over-subscribe the code space.
    cases.push_back({"over-subscribed length tree",
                     BitString().put(16, 1).put(5, 3).put(3, 1).put(3, 1).put(3, 1).put(2, 0)});
    // Literal tree: one length symbol (3 = zero run of 3..18 with 4 extra bits) that runs
    // past the declared count of lengths.
    cases.push_back({"zero run past the literal count",
                     BitString().put(16, 1).put(5, 0).put(5, 1).put(9, 2).put(4, 15)});
    cases.push_back({"single literal symbol beyond the tree",
                     BitString().put(16, 1).put(5, 0).put(5, 0).put(9, 0).put(9, 511)});
    cases.push_back(
        {"single position symbol beyond the tree",
         BitString().put(16, 1).put(5, 0).put(5, 0).put(9, 0).put(9, 300).put(4, 0).put(4, 15)});
    for (Case& c : cases) {
        std::vector<uint8_t> out;
        uint16_t crc = 0;
        // Every case decodes as -lh5- with 1000 bytes stated, and the hand-made bits run out long
        // before that. Only Corrupt passes, not Truncated or a crash.
        DecodeStatus s = decodeAll("-lh5-", c.bits.bytes(), 1000, out, crc);
        EXPECT_EQ(s, DecodeStatus::Corrupt) << c.what;
    }
    std::vector<uint8_t> out;
    uint16_t crc = 0;
    // An unknown method must be refused as UnknownMethod before any tables are read.
    EXPECT_EQ(decodeAll("-pm2-", {1, 2, 3}, 3, out, crc), DecodeStatus::UnknownMethod);
}

TEST(LzhCoding, StopsWhenTheOutputSaysSo) {
    std::vector<uint8_t> data = textLike(200000, 3);
    Packed p = encode(data);
    size_t pos = 0, calls = 0;
    DecodeStatus s = decode(
        "-lh5-",
        [&](uint8_t* d, size_t n) {
            n = std::min(n, p.bytes.size() - pos);
            std::memcpy(d, p.bytes.data() + pos, n);
            pos += n;
            return n;
        },
        data.size(), [&](const uint8_t*, size_t) { return ++calls < 2; });
    EXPECT_EQ(s, DecodeStatus::Stopped);
    EXPECT_EQ(calls, 2u);
    // The encoder likewise.
    EncodeResult r;
    size_t in = 0;
    EXPECT_EQ(encodeLh5(
                  [&](uint8_t* d, size_t n) {
                      n = std::min(n, data.size() - in);
                      std::memcpy(d, data.data() + in, n);
                      in += n;
                      return n;
                  },
                  [](const uint8_t*, size_t) { return false; }, r),
              EncodeStatus::Stopped);
}

TEST(LzhRecords, SizesThatWrapAroundAreRefused) {
    // A level-2 header whose 64-bit packed size brings the next header back to itself.
    std::ifstream in(std::string(KOPRA_FUZZ_CORPUS) + "/lzh_records/size_wraps_to_own_header",
                     std::ios::binary);
    // The whole corpus file is read. If it is empty, ASSERT_FALSE ends the test before
    // readLzhArchive is called.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(bytes.empty());
    packers::MemoryAccess source(std::move(bytes));
    packers::LzhArchive archive;
    std::string why;
    EXPECT_EQ(packers::readLzhArchive(source, archive, why), packers::kBrokenArchive);
    // The reason names the member whose data runs past the end.
    EXPECT_EQ(why, "member data cut off: a.txt");
}

TEST(LzhRecords, StatedSizesBeyondAnyRatioAreNotExtracted) {
    // Ten packed bytes cannot decode to 100 MB (-lh5-), nor stored ones to more than themselves.
    packers_test::ScratchDir dir;
    std::vector<uint8_t> archive;
    for (const char* method : {"-lh5-", "-lh0-"}) {
        common::lzh::Header h;
        h.method = method;
        // method[3] is the digit, so the members are named big5 and big0.
        h.name = std::string("big") + method[3];
        h.packedSize = 70000;
        // The -lh5- member claims 200 MiB from 70000 packed bytes, and the stored -lh0- member
        // claims 300000 bytes from 70000.
        h.originalSize = std::string(method) == "-lh5-" ? uint64_t(200) << 20 : 300000;
        std::vector<uint8_t> header = common::lzh::writeHeader(h, 2);
        archive.insert(archive.end(), header.begin(), header.end());
        // Each member's data is packedSize zero bytes, so only the stated sizes are out of line.
        archive.resize(archive.size() + h.packedSize);
    }
    archive.push_back(0);
    packers_test::writeBytes(dir / "big.lzh", archive);
    packers::Request r;
    r.archive = dir / "big.lzh";
    r.directory = dir.path().string();
    packers::Progress progress;
    packers::Report report;
    EXPECT_EQ(packers::extractArchive(packers::Format::Lzh, r, progress, report),
              packers::kBrokenArchive);
    // Only big.lzh remains in dir, so neither member was written, not even in part.
    EXPECT_EQ(packers_test::tree(dir.path()).size(), 1u) << "nothing but the archive";
}

TEST(LzhHeader, DamagedHeadersAreRefused) {
    Header h;
    h.method = "-lh5-";
    h.name = "dir/NAME.TXT";
    h.originalSize = 10;
    h.packedSize = 5;
    h.unixTime = 1000;
    h.hasUnixTime = true;
    std::vector<uint8_t> level2 = writeHeader(h, 2);
    // dosTime is set after the level-2 header was written, so only the level-0 header carries it.
    h.dosTime = dosTimeFrom(2000, 2, 3, 4, 5, 6);
    std::vector<uint8_t> level0 = writeHeader(h, 0);
    // parse takes its bytes by value, and the reader lambda reads that copy.
    auto parse = [](std::vector<uint8_t> bytes, Header& out) {
        size_t pos = 0;
        return readHeader(
            [&](uint8_t* d, size_t n) {
                n = std::min(n, bytes.size() - pos);
                if (n) std::memcpy(d, bytes.data() + pos, n);
                pos += n;
                return n;
            },
            out);
    };
    Header back;
    ASSERT_EQ(parse(level2, back), HeaderStatus::Ok);
    EXPECT_EQ(back.name, "dir/NAME.TXT");
    EXPECT_EQ(back.unixTime, 1000);
    ASSERT_EQ(parse(level0, back), HeaderStatus::Ok);
    EXPECT_EQ(back.name, "dir/NAME.TXT");

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        HeaderStatus expected;
    };
    // changed returns a copy with the one byte at `at` replaced, which leaves the original header
    // untouched for the next case.
    auto changed = [](std::vector<uint8_t> v, size_t at, uint8_t value) {
        v[at] = value;
        return v;
    };
    // Byte 1 of a level-0 header is its checksum and byte 21 its name length, while byte 20 holds
    // the level and byte 2 starts the method. Cutting bytes off the end must give Truncated rather
    // than Corrupt.
    std::vector<Case> cases = {
        {"end mark", {0}, HeaderStatus::End},
        {"nothing", {}, HeaderStatus::End},
        {"level 0 checksum wrong", changed(level0, 1, uint8_t(level0[1] + 1)),
         HeaderStatus::Corrupt},
        {"level 0 name longer than the header", changed(level0, 21, 200), HeaderStatus::Corrupt},
        {"level 2 header CRC wrong", changed(level2, level2.size() - 3, 'X'),
         HeaderStatus::Corrupt},
        {"level 4", changed(level2, 20, 4), HeaderStatus::Unsupported},
        {"no method dashes", changed(level2, 2, 'x'), HeaderStatus::Corrupt},
        {"level 2 cut short", std::vector<uint8_t>(level2.begin(), level2.end() - 4),
         HeaderStatus::Truncated},
        {"level 0 cut short", std::vector<uint8_t>(level0.begin(), level0.begin() + 10),
         HeaderStatus::Truncated},
    };
    // Each case is parsed independently, reusing back, and must give its expected status.
    for (const Case& c : cases)
        EXPECT_EQ(parse(c.bytes, back), c.expected) << c.what;
}

} // namespace
