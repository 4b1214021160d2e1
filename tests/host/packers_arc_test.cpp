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

bool have(const char* tool) {
    return run(std::string("command -v ") + tool + " >/dev/null") == 0;
}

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
    std::vector<uint8_t> packed(200, 0); // a run, then bytes LZW cannot shorten
    for (int i = 0; i < 256; ++i)
        packed.push_back(uint8_t(i));
    std::vector<uint8_t> squeezed = randomBytes(300, 2);
    for (auto& b : squeezed)
        b = uint8_t("abcd"[b & 3]);
    std::vector<uint8_t> runs = textLike(20000, 3);
    runs.insert(runs.end(), 3000, 0x90); // the escape byte itself, in a run
    runs.insert(runs.end(), 700, 'x');
    return {{"packed.bin", packed},       {"squeezed.bin", squeezed}, {"text.txt", textLike(60000, 4)},
            {"runs.bin", runs},           {"noise.bin", randomBytes(5000, 5)},
            {"empty.txt", {}}};
}

std::map<std::string, std::vector<uint8_t>> extracted(const std::string& archive,
                                                       const fs::path& out, int expect = 0) {
    fs::create_directories(out);
    Progress quiet;
    Report report;
    EXPECT_EQ(extractArchive(Format::Arc, request(archive, "", out.string()), quiet, report),
              expect)
        << (report.messages.empty() ? "" : report.messages.front());
    std::map<std::string, std::vector<uint8_t>> files;
    for (auto& [name, bytes] : tree(out))
        files[name] = bytes;
    return files;
}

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
    for (const char* method : {"Packed", "Squeezed", "Crunched", "Squashed"})
        EXPECT_NE(out.find(method), std::string::npos) << "fixture lacks " << method << "\n" << out;

    std::vector<Member> members;
    Progress quiet;
    Report report;
    ASSERT_EQ(listArchive(Format::Arc, dir / "a.arc", members, quiet, report), 0);
    ASSERT_EQ(members.size(), files.size());
    for (const Member& m : members) {
        EXPECT_EQ(m.size, files[m.name].size()) << m.name;
        EXPECT_EQ(m.crc, kopra::lzh::crc16(files[m.name].data(), files[m.name].size()));
    }
    EXPECT_EQ(extracted(dir / "a.arc", dir.path() / "a"), files);
    auto squashed = extracted(dir / "q.arc", dir.path() / "q");
    EXPECT_EQ(squashed["text.txt"], files["text.txt"]);
    EXPECT_EQ(squashed["runs.bin"], files["runs.bin"]);
}

TEST(ArcFormat, OtherToolsReadWhatWeWrite) {
    ScratchDir dir;
    auto files = methodFiles();
    files["long-name.text"] = textLike(3000, 9); // stored as long-nam.tex
    for (auto& [name, bytes] : files)
        writeBytes(dir.path() / "src" / name, bytes);
    std::string archive = dir / "our.arc";
    Progress quiet;
    Report report;
    ASSERT_EQ(appendToArchive(Format::Arc, request(archive, "*.*", dir / "src"), quiet, report), 0);
    // Replacing one member and deleting another rewrite the archive.
    writeBytes(dir.path() / "src" / "text.txt", textLike(9000, 10));
    files["text.txt"] = textLike(9000, 10);
    ASSERT_EQ(appendToArchive(Format::Arc, request(archive, "text.txt", dir / "src"), quiet, report),
              0);
    ASSERT_EQ(deleteFromArchive(Format::Arc, request(archive, "noise.bin"), quiet, report), 0);
    files.erase("noise.bin");
    files["long-nam.tex"] = files["long-name.text"];
    files.erase("long-name.text");
    EXPECT_EQ(extracted(archive, dir.path() / "ours"), files);

    std::string out;
    if (have("arc")) {
        EXPECT_EQ(run("arc t " + shq(archive) + " && arc v " + shq(archive), &out), 0) << out;
        EXPECT_NE(out.find("No errors detected"), std::string::npos) << out;
        EXPECT_NE(out.find("Crunched"), std::string::npos) << out; // our method 8, not only stored
        fs::create_directories(dir.path() / "by-arc");
        ASSERT_EQ(run("cd " + shq(dir / "by-arc") + " && arc xw " + shq(archive), &out), 0) << out;
        EXPECT_EQ(tree(dir.path() / "by-arc").size(), files.size());
        for (auto& [name, bytes] : tree(dir.path() / "by-arc"))
            EXPECT_EQ(bytes, files[name]) << name;
    }
    if (have("nomarch")) {
        EXPECT_EQ(run("nomarch -t " + shq(archive), &out), 0) << out;
        EXPECT_EQ(out.find("error"), std::string::npos) << out;
    }
    if (have("unar")) {
        std::vector<std::string> names;
        for (auto& [name, bytes] : files)
            names.push_back(name);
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

// One member of each header form, built by hand: the early method 1 header without the
// original size, and a method-8 one.
std::vector<uint8_t> header(int method, const char* name, uint32_t packed, uint16_t crc,
                            uint32_t original) {
    std::vector<uint8_t> h(method == 1 ? 25 : 29, 0);
    h[0] = 0x1A;
    h[1] = uint8_t(method);
    std::memcpy(h.data() + 2, name, std::strlen(name));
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
    uint16_t oldCrc = kopra::lzh::crc16(old.data(), old.size());
    uint16_t textCrc = kopra::lzh::crc16(text.data(), text.size());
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
        if (std::strcmp(c.what, "damaged LZW codes") == 0) {
            EXPECT_NE(s, 0);
        } else {
            EXPECT_EQ(s, c.extract);
        }
        if (s != 0) {
            EXPECT_FALSE(report.messages.empty());
        }
        // The good member is still extracted; nothing lands outside the destination.
        EXPECT_FALSE(fs::exists(dir.path() / "UP.TXT"));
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
