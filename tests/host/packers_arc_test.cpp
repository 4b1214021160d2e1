// ARC in the packers' engine: archives made by arc with each method it writes, read byte for
// byte; our archives checked by arc, nomarch and lsar; hostile archives.
#include "ArcCoding.h"
#include "Engine.h"
#include "packers_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

using namespace packers;
using namespace packers_test;

using Files = std::map<std::string, std::vector<uint8_t>>;

// Builds an ARC request in which `noPaths` is always set. An empty member string reaches
// `MemberSpec::fromText` as nullptr, not as an empty text.
Request request(const std::string& archive, const std::string& members = "",
                const std::string& directory = "") {
    Request r;
    r.archive = archive;
    r.members = MemberSpec::fromText(members.empty() ? nullptr : members.c_str());
    r.directory = directory;
    r.noPaths = true;
    return r;
}

// Files that arc stores, packs, squeezes and crunches (it picks the smallest form).
std::map<std::string, std::vector<uint8_t>> methodFiles() {
    // 200 zero bytes followed by each byte value 0 to 255 once, so the file has one long run and
    // then no repeats.
    std::vector<uint8_t> packed(200, 0); // a run, then bytes LZW cannot shorten
    for (int i = 0; i < 256; ++i)
        packed.push_back(uint8_t(i));
    // Random bytes are folded onto the four letters of "abcd" by their low two bits, which gives a
    // small alphabet. The test checks that arc's listing reports this file as Squeezed.
    std::vector<uint8_t> squeezed = randomBytes(300, 2);
    for (auto& b : squeezed)
        b = uint8_t("abcd"[b & 3]);
    // 20000 bytes of text are followed by two long runs, so that arc's run-length step has work to
    // do before the LZW.
    std::vector<uint8_t> runs = textLike(20000, 3);
    runs.insert(runs.end(), 3000, 0x90); // the escape byte itself, in a run
    runs.insert(runs.end(), 700, 'x');
    // empty.txt has zero bytes and tests a member with no data at all.
    return {{"packed.bin", packed},       {"squeezed.bin", squeezed}, {"text.txt", textLike(60000, 4)},
            {"runs.bin", runs},           {"noise.bin", randomBytes(5000, 5)},
            {"empty.txt", {}}};
}

// Extracts every member of `archive` into `out` and checks the status against `expect`, showing
// the first report message if they differ. It returns the files found under `out`, keyed by name.
std::map<std::string, std::vector<uint8_t>> extracted(const std::string& archive,
                                                       const fs::path& out, int expect = 0) {
    fs::create_directories(out);
    Progress quiet;
    Report report;
    EXPECT_EQ(extractArchive(Format::Arc, request(archive, "", out.string()), quiet, report),
              expect)
        << (report.messages.empty() ? "" : report.messages.front());
    std::map<std::string, std::vector<uint8_t>> files;
    // The extracted files are copied into a map so that the whole set can be compared with an
    // expected map in one `EXPECT_EQ`.
    for (auto& [name, bytes] : tree(out))
        files[name] = bytes;
    return files;
}

// arc builds two archives from the method fixtures. Our listing must match each member's size and
// CRC, and our extraction must give back every file byte for byte.
TEST(ArcFormat, ReadsEveryMethodArcWrites) {
    if (!have("arc")) GTEST_SKIP() << "arc is not installed";
    ScratchDir dir;
    auto files = methodFiles();
    for (auto& [name, bytes] : files)
        writeBytes(dir.path() / "src" / name, bytes);
    std::string out;
    // Crunched (method 8) by default, squashed (method 9) with q.
    ASSERT_EQ(run("cd " + shq(dir / "src") + " && arc aw ../a.arc * && arc aqw ../q.arc text.txt "
                  "runs.bin && arc v ../a.arc && arc v ../q.arc",
                  &out),
              0)
        << out;
    // Makes sure arc really chose each method. If it picked another form, the checks below would
    // pass without covering that decoder.
    for (const char* method : {"Packed", "Squeezed", "Crunched", "Squashed"})
        EXPECT_NE(out.find(method), std::string::npos) << "fixture lacks " << method << "\n" << out;

    std::vector<Member> members;
    Progress quiet;
    Report report;
    // `a.arc` must hold exactly one member per fixture file, including the empty one.
    ASSERT_EQ(listArchive(Format::Arc, dir / "a.arc", members, quiet, report), 0);
    ASSERT_EQ(members.size(), files.size());
    for (const Member& m : members) {
        EXPECT_EQ(m.size, files[m.name].size()) << m.name;
        // The CRC in each member header must equal the CRC-16 of the original bytes, computed with
        // the lzh crc16 routine.
        EXPECT_EQ(m.crc, common::lzh::crc16(files[m.name].data(), files[m.name].size()));
    }
    EXPECT_EQ(extracted(dir / "a.arc", dir.path() / "a"), files);
    // `q.arc` holds only text.txt and runs.bin, so only those two are compared.
    auto squashed = extracted(dir / "q.arc", dir.path() / "q");
    EXPECT_EQ(squashed["text.txt"], files["text.txt"]);
    EXPECT_EQ(squashed["runs.bin"], files["runs.bin"]);
}

// We write an archive, replace one member and delete another. Our extraction is checked first,
// then arc, nomarch, unar and lsar, each only where it is installed.
TEST(ArcFormat, OtherToolsReadWhatWeWrite) {
    ScratchDir dir;
    auto files = methodFiles();
    files["long-name.text"] = textLike(3000, 9); // stored as long-nam.tex
    for (auto& [name, bytes] : files)
        writeBytes(dir.path() / "src" / name, bytes);
    std::string archive = dir / "our.arc";
    Progress quiet;
    Report report;
    // Adds every file in `src` through the `*.*` member spec.
    ASSERT_EQ(appendToArchive(Format::Arc, request(archive, "*.*", dir / "src"), quiet, report), 0);
    // Replacing one member and deleting another rewrite the archive.
    writeBytes(dir.path() / "src" / "text.txt", textLike(9000, 10));
    // The expected bytes are built again with the same size and seed as the file just written, so
    // they match only if textLike gives the same bytes for the same arguments.
    files["text.txt"] = textLike(9000, 10);
    ASSERT_EQ(appendToArchive(Format::Arc, request(archive, "text.txt", dir / "src"), quiet, report),
              0);
    ASSERT_EQ(deleteFromArchive(Format::Arc, request(archive, "noise.bin"), quiet, report), 0);
    files.erase("noise.bin");
    // Extraction yields the shortened stored name, so the expected map is moved to that key.
    files["long-nam.tex"] = files["long-name.text"];
    files.erase("long-name.text");
    EXPECT_EQ(extracted(archive, dir.path() / "ours"), files);

    std::string out;
    // Each outside tool is run only when found, so the test still passes on hosts that lack it.
    if (have("arc")) {
        EXPECT_EQ(run("arc t " + shq(archive) + " && arc v " + shq(archive), &out), 0) << out;
        EXPECT_NE(out.find("No errors detected"), std::string::npos) << out;
        EXPECT_NE(out.find("Crunched"), std::string::npos) << out; // our method 8, not only stored
        fs::create_directories(dir.path() / "by-arc");
        ASSERT_EQ(run("cd " + shq(dir / "by-arc") + " && arc xw " + shq(archive), &out), 0) << out;
        // The count check catches missing or extra files. The loop below only compares the files
        // that arc actually wrote.
        EXPECT_EQ(tree(dir.path() / "by-arc").size(), files.size());
        for (auto& [name, bytes] : tree(dir.path() / "by-arc"))
            EXPECT_EQ(bytes, files[name]) << name;
    }
    if (have("nomarch")) {
        EXPECT_EQ(run("nomarch -t " + shq(archive), &out), 0) << out;
        // nomarch's test output must not contain the word "error" anywhere.
        EXPECT_EQ(out.find("error"), std::string::npos) << out;
    }
    if (have("unar")) {
        std::vector<std::string> names;
        for (auto& [name, bytes] : files)
            names.push_back(name);
        // unar is given the expected member names, and its result is turned into a map for the
        // comparison.
        auto theirs = unarFiles(archive, dir.path() / "by-unar", names);
        EXPECT_EQ(Files(theirs.begin(), theirs.end()), files);
    }
    // Only lsar's listing: its test of crunched members crashes on arc's own archives too.
    if (have("lsar")) {
        EXPECT_EQ(run("lsar -l " + shq(archive), &out), 0) << out;
        for (auto& [name, bytes] : files)
            EXPECT_NE(out.find(name), std::string::npos) << name << "\n" << out;
    }
}

// Methods 5 to 7, which arc reads but no longer writes: the early LZW of fixed 12-bit codes
// over a table whose places come from hashing (predecessor, follower), collisions chained.
std::vector<uint8_t> hashedCrunch(const std::vector<uint8_t>& data, bool newHash) {
    // One slot per 12-bit code. `predecessor` is the code of the string's prefix, `follower` is
    // its last byte, and `next` links to the next slot in a collision chain.
    struct Entry {
        bool used = false;
        uint8_t follower = 0;
        uint16_t next = 0, predecessor = 0;
    };
    // There are 4096 slots, one for each 12-bit code. A string's code is the index of the slot
    // that holds it.
    std::vector<Entry> table(4096);
    // The old hash ORs 0x0800 into the 16-bit sum, squares it and keeps bits 6 to 17. For example,
    // predecessor 0xFFFF and byte 0x41 give the sum 0x40; OR 0x800 gives 2112, and 2112² >> 6 =
    // 69696, whose low 12 bits are 64. The new hash multiplies the sum and keeps 12 bits, so the
    // same input gives 964672 & 0xFFF = 2112.
    auto hash = [&](uint32_t pred, uint32_t foll) -> unsigned {
        uint32_t key = (pred + foll) & 0xFFFF;
        if (newHash) return (key * 15073u) & 0xFFF;
        key |= 0x0800;
        return ((key * key) >> 6) & 0xFFF;
    };
    // Counts the free slots. After the 256 single-byte roots, 3840 remain, and adding stops once
    // this reaches zero, which freezes the table.
    int left = 4096;
    // When the hashed slot is already taken, `add` walks to the end of that slot's chain. It then
    // probes linearly from 101 slots past the chain's end until it finds a free slot, and links
    // that slot onto the chain.
    auto add = [&](uint16_t pred, uint8_t foll) {
        unsigned at = hash(pred, foll);
        if (table[at].used) {
            while (table[at].next)
                at = table[at].next;
            unsigned place = (at + 101) & 0xFFF;
            while (table[place].used)
                place = (place + 1) & 0xFFF;
            table[at].next = uint16_t(place);
            at = place;
        }
        // A `next` value of 0 ends a chain, both here and in `find`.
        table[at] = {true, foll, 0, pred};
        --left;
    };
    // Follows the chain from the hashed slot and returns the index of the slot holding (pred,
    // foll), or -1 once the chain ends without a match.
    auto find = [&](uint16_t pred, uint8_t foll) -> int {
        for (unsigned at = hash(pred, foll);; at = table[at].next) {
            if (table[at].used && table[at].predecessor == pred && table[at].follower == foll)
                return int(at);
            if (!table[at].next) return -1;
        }
    };
    // Predecessor 0xFFFF marks the 256 single-byte strings that every later string is built on.
    for (int c = 0; c < 256; ++c)
        add(0xFFFF, uint8_t(c));
    std::vector<uint8_t> out;
    // `held` is -1 when no half byte is pending. Otherwise it keeps the low 4 bits of the previous
    // code.
    int held = -1;
    // Packs two 12-bit codes into three bytes, high bits first. For example, codes 0xABC and 0x123
    // become 0xAB, 0xC1, 0x23.
    auto put = [&](int code) {
        if (held < 0) {
            out.push_back(uint8_t(code >> 4));
            held = code & 0xF;
        } else {
            out.push_back(uint8_t(held << 4 | code >> 8));
            out.push_back(uint8_t(code));
            held = -1;
        }
    };
    // The current string starts as the root code of the first byte.
    int w = find(0xFFFF, data[0]);
    for (size_t i = 1; i < data.size(); ++i) {
        int code = find(uint16_t(w), data[i]);
        if (code >= 0) {
            w = code;
            continue;
        }
        // No longer match exists, so the code of the current string is written. The string plus
        // the new byte is added while slots remain, and matching starts again from that byte
        // alone.
        put(w);
        if (left > 0) add(uint16_t(w), data[i]);
        w = find(0xFFFF, data[i]);
    }
    put(w);
    // After an odd number of codes, 4 bits are left over. They go out in the high half of one last
    // byte, with the low half zero.
    if (held >= 0) out.push_back(uint8_t(held << 4));
    return out;
}

// Runs of three or more as c 0x90 n, 0x90 itself as 0x90 0.
std::vector<uint8_t> runLength(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < data.size();) {
        size_t n = 1;
        // Counts equal bytes starting at `i`, capped at 255 so that the count fits in the byte
        // after 0x90.
        while (i + n < data.size() && data[i + n] == data[i] && n < 255)
            ++n;
        // A 0x90 is always escaped one byte at a time, even inside a run. So three 0x90 bytes
        // become 0x90 0 0x90 0 0x90 0.
        if (data[i] == 0x90) {
            out.insert(out.end(), {0x90, 0});
            ++i;
            continue;
        }
        out.push_back(data[i]);
        // For example, "aaaa" becomes 'a' 0x90 4 and consumes all four bytes. A pair "aa" is
        // written as two literals over two passes of the loop.
        if (n >= 3) {
            out.insert(out.end(), {0x90, uint8_t(n)});
            i += n;
        } else {
            ++i;
        }
    }
    return out;
}

// Declared here so the test below can use it. The definition follows the test.
std::vector<uint8_t> header(int method, const char* name, uint32_t packed, uint16_t crc,
                            uint32_t original);

TEST(ArcFormat, EarlyCrunchedMethodsReadLikeArcReadsThem) {
    ScratchDir dir;
    std::vector<uint8_t> data = textLike(6000, 21);
    // A 400-byte run of 'z' and five 0x90 bytes make the run-length step of methods 6 and 7 do
    // real work.
    data.insert(data.end(), 400, 'z');
    data.insert(data.end(), 5, 0x90);
    // All three members hold the same data, so one CRC over the original bytes serves for each of
    // them.
    uint16_t crc = common::lzh::crc16(data.data(), data.size());
    std::vector<uint8_t> archive;
    for (int method : {5, 6, 7}) {
        std::vector<uint8_t> packed =
            hashedCrunch(method == 5 ? data : runLength(data), method == 7);
        std::string name = "M" + std::to_string(method) + ".TXT";
        std::vector<uint8_t> h =
            header(method, name.c_str(), uint32_t(packed.size()), crc, uint32_t(data.size()));
        archive.insert(archive.end(), h.begin(), h.end());
        archive.insert(archive.end(), packed.begin(), packed.end());
    }
    // The archive ends with 0x1A followed by a method byte of 0.
    archive.insert(archive.end(), {0x1A, 0});
    std::string path = dir / "early.arc";
    writeBytes(path, archive);
    Files expected = {{"M5.TXT", data}, {"M6.TXT", data}, {"M7.TXT", data}};
    EXPECT_EQ(extracted(path, dir.path() / "ours"), expected);
    if (have("arc")) {
        std::string out;
        // arc accepting our hand-built members shows that this encoder, and so our reading of it,
        // agrees with arc's decoder.
        EXPECT_EQ(run("arc t " + shq(path), &out), 0) << out;
        EXPECT_NE(out.find("No errors detected"), std::string::npos) << out;
    }
}

// One member of each header form, built by hand: the early method 1 header without the
// original size, and a method-8 one.
std::vector<uint8_t> header(int method, const char* name, uint32_t packed, uint16_t crc,
                            uint32_t original) {
    // Method 1 headers are 25 bytes and the others are 29. The name field runs from offset 2 to
    // offset 14 and is zero-filled, so a name of at most 12 characters gets its NUL from the fill.
    // A 13-character name fills the field with no NUL.
    std::vector<uint8_t> h(method == 1 ? 25 : 29, 0);
    h[0] = 0x1A;
    h[1] = uint8_t(method);
    std::memcpy(h.data() + 2, name, std::strlen(name));
    // The packed size is written little-endian at offsets 15 to 18. The CRC goes at 23 and 24, and
    // the original size, only for methods other than 1, at 25 to 28.
    for (int i = 0; i < 4; ++i)
        h[15 + i] = uint8_t(packed >> (8 * i));
    h[19] = 0x21; // 1980-01-01
    h[23] = uint8_t(crc);
    h[24] = uint8_t(crc >> 8);
    if (method != 1)
        for (int i = 0; i < 4; ++i)
            h[25 + i] = uint8_t(original >> (8 * i));
    return h;
}

// Runs `arc::encodeCrunched` over `data` in memory. The reader hands out at most the bytes that
// remain and returns 0 at the end, and the writer appends every block to `out`.
std::vector<uint8_t> crunched(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out;
    size_t pos = 0;
    arc::EncodeResult r;
    arc::encodeCrunched(
        [&](uint8_t* d, size_t n) {
            n = std::min(n, data.size() - pos);
            std::memcpy(d, data.data() + pos, n);
            pos += n;
            return n;
        },
        [&](const uint8_t* d, size_t n) {
            out.insert(out.end(), d, d + n);
            return true;
        },
        r);
    return out;
}

TEST(ArcFormat, HostileArchivesGiveAStatus) {
    ScratchDir dir;
    std::vector<uint8_t> old = {'o', 'l', 'd', '\n'}, text = textLike(4000, 7);
    std::vector<uint8_t> packed = crunched(text);
    uint16_t oldCrc = common::lzh::crc16(old.data(), old.size());
    uint16_t textCrc = common::lzh::crc16(text.data(), text.size());
    // Lays out one archive: the first header, the four stored bytes of `old`, the second header
    // and the crunched text, with the two-byte end mark only when `endMark` is true.
    auto archive = [&](std::vector<uint8_t> h1, std::vector<uint8_t> h2, bool endMark = true) {
        std::vector<uint8_t> a = h1;
        a.insert(a.end(), old.begin(), old.end());
        a.insert(a.end(), h2.begin(), h2.end());
        a.insert(a.end(), packed.begin(), packed.end());
        if (endMark) a.insert(a.end(), {0x1A, 0x00});
        return a;
    };
    uint32_t n = uint32_t(packed.size());
    std::vector<uint8_t> good = archive(header(1, "OLD.TXT", 4, oldCrc, 0),
                                        header(8, "TEXT.TXT", n, textCrc, 4000));
    // The lambda writes `good.arc` and returns its path, so the archive exists before `extracted`
    // reads it.
    auto twoOk = extracted(
        [&] {
            writeBytes(dir.path() / "good.arc", good);
            return dir / "good.arc";
        }(),
        dir.path() / "good");
    EXPECT_EQ(twoOk["OLD.TXT"], old);
    EXPECT_EQ(twoOk["TEXT.TXT"], text);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int list, extract;
    };
    std::vector<uint8_t> badData = good;
    // Only the two end-mark bytes follow the crunched data, so the flipped byte lies inside that
    // data.
    badData[good.size() - 40] ^= 0x55;
    const Case cases[] = {
        {"no end mark", archive(header(1, "OLD.TXT", 4, oldCrc, 0),
                                header(8, "TEXT.TXT", n, textCrc, 4000), false),
         kBrokenArchive, kBrokenArchive},
        {"bad CRC", archive(header(1, "OLD.TXT", 4, oldCrc, 0),
                            header(8, "TEXT.TXT", n, textCrc ^ 1, 4000)),
         0, kCrcError},
        {"original size too small", archive(header(1, "OLD.TXT", 4, oldCrc, 0),
                                            header(8, "TEXT.TXT", n, textCrc, 3999)),
         0, kBrokenArchive},
        {"original size too large", archive(header(1, "OLD.TXT", 4, oldCrc, 0),
                                            header(8, "TEXT.TXT", n, textCrc, 4001)),
         0, kBrokenArchive},
        {"packed size beyond the end", archive(header(1, "OLD.TXT", 4, oldCrc, 0),
                                               header(8, "TEXT.TXT", n + 50, textCrc, 4000)),
         kBrokenArchive, kBrokenArchive},
        {"damaged LZW codes", badData, 0, 0 /* checked below: not Ok */},
        {"later method", archive(header(1, "OLD.TXT", 4, oldCrc, 0),
                                 header(10, "TEXT.TXT", n, textCrc, 4000)),
         0, kBrokenArchive},
        // ARC keeps no directories: the name's last part is all that is written.
        {"name leaves the destination", archive(header(1, "OLD.TXT", 4, oldCrc, 0),
                                                header(8, "../UP.TXT", n, textCrc, 4000)),
         0, 0},
        {"name without its NUL", archive(header(1, "ABCDEFGHIJKLM", 4, oldCrc, 0),
                                         header(8, "TEXT.TXT", n, textCrc, 4000)),
         kBrokenArchive, kBrokenArchive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = dir / "case.arc";
        writeBytes(path, c.bytes);
        std::vector<Member> members;
        Progress quiet;
        Report report;
        EXPECT_EQ(listArchive(Format::Arc, path, members, quiet, report), c.list);
        fs::path out = dir.path() / "case";
        fs::remove_all(out);
        fs::create_directories(out);
        int s = extractArchive(Format::Arc, request(path, "", out.string()), quiet, report);
        // Damaged codes may be caught as broken data or as a CRC mismatch, so this case only
        // requires a non-zero status.
        if (std::strcmp(c.what, "damaged LZW codes") == 0) {
            EXPECT_NE(s, 0);
        } else {
            EXPECT_EQ(s, c.extract);
        }
        // Any failing status must come with at least one report message.
        if (s != 0) {
            EXPECT_FALSE(report.messages.empty());
        }
        // The good member is still extracted; nothing lands outside the destination.
        EXPECT_FALSE(fs::exists(dir.path() / "UP.TXT"));
        // Whenever the listing succeeds, the first member is extracted whole, even though the
        // second one fails.
        if (c.list == 0) {
            EXPECT_EQ(readBytes(out / "OLD.TXT"), old);
        }
    }

    // Cut at every length: a status, never a crash or a member that is not whole.
    for (size_t cut = 0; cut < good.size(); cut += cut < 70 ? 1 : 17) {
        std::string path = dir / "cut.arc";
        writeBytes(path, std::vector<uint8_t>(good.begin(), good.begin() + long(cut)));
        fs::path out = dir.path() / "cut";
        fs::remove_all(out);
        fs::create_directories(out);
        Progress quiet;
        Report report;
        int s = extractArchive(Format::Arc, request(path, "", out.string()), quiet, report);
        EXPECT_NE(s, 0) << cut;
        for (auto& [name, bytes] : tree(out))
            EXPECT_TRUE(name == "OLD.TXT" ? bytes == old : bytes == text) << cut << name;
    }
}

} // namespace
