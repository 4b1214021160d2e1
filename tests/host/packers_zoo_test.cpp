// ZOO in the packers' engine: hand-built fixtures (tests/host/zoo_fixtures.py) read the same
// way by us and by unar; our archives checked by lsar and unar; hostile archives.
#include "Engine.h"
#include "packers_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>

#ifndef PACKERS_ZOO_FIXTURES
#error "PACKERS_ZOO_FIXTURES names the fixture generator"
#endif

namespace {

using namespace packers;
using namespace packers_test;

using Files = std::map<std::string, std::vector<uint8_t>>;

// An empty member text is passed as a null pointer to MemberSpec::fromText, not as an empty C
// string. The other fields are copied as given, and noPaths is false unless asked for.
Request request(const std::string& archive, const std::string& members = "",
                const std::string& directory = "", bool noPaths = false) {
    Request r;
    r.archive = archive;
    r.members = MemberSpec::fromText(members.empty() ? nullptr : members.c_str());
    r.directory = directory;
    r.noPaths = noPaths;
    return r;
}

// Turns tree's sorted pairs into a map keyed by relative generic path. Whole extraction results
// can then be compared with == in EXPECT_EQ, and gtest prints the differing entries by name.
Files filesIn(const fs::path& dir) {
    Files files;
    for (auto& [name, bytes] : tree(dir))
        files[name] = bytes;
    return files;
}

// Creates out before extracting into it and expects the status `expect` (0 by default), showing
// the first report message on a mismatch. Whatever landed in out is returned even after a failure.
Files extracted(const std::string& archive, const fs::path& out, int expect = 0) {
    fs::create_directories(out);
    Progress quiet;
    Report report;
    EXPECT_EQ(extractArchive(Format::Zoo, request(archive, "", out.string()), quiet, report),
              expect)
        << (report.messages.empty() ? "" : report.messages.front());
    return filesIn(out);
}

// Only the names of expected are asked for, each in its own unar run through unarFiles. A member
// unar cannot extract is simply absent, so the map comparison against expected fails.
Files byUnar(const std::string& archive, const fs::path& out, const Files& expected) {
    std::vector<std::string> names;
    for (auto& [name, bytes] : expected)
        names.push_back(name);
    Files files;
    for (auto& [name, bytes] : unarFiles(archive, out, names))
        files[name] = bytes;
    return files;
}

// Each test gets a fresh scratch directory filled by the python generator. The tests then read the
// archives and the expected/<archive> trees from it. A missing python3 skips the test, and a
// nonzero generator exit fails it with the generator's output.
class ZooFixtures : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!have("python3")) GTEST_SKIP() << "python3 is not installed";
        std::string out;
        ASSERT_EQ(run("python3 " + shq(PACKERS_ZOO_FIXTURES) + " " + shq(dir.path().string()),
                      &out),
                  0)
            << out;
    }
    // A new ScratchDir per test object, removed with its contents afterwards, so one test's
    // changes to the fixtures never reach another.
    ScratchDir dir;
};

// For each fixture, the listing's names and sizes are checked against the expected tree, then our
// extraction must match it byte for byte, and unar's too when it is installed.
TEST_F(ZooFixtures, ReadTheSameByUsAndByUnar) {
    for (const char* name : {"lzw.zoo", "entries.zoo"}) {
        SCOPED_TRACE(name);
        Files expected = filesIn(dir.path() / "expected" / name);
        std::vector<Member> members;
        Progress quiet;
        Report report;
        ASSERT_EQ(listArchive(Format::Zoo, dir / name, members, quiet, report), 0);
        Files listed;
        for (const Member& m : members)
            listed[m.name] = std::vector<uint8_t>(m.size);
        ASSERT_EQ(listed.size(), expected.size()); // the deleted entry is not listed
        for (auto& [path, bytes] : expected)
            EXPECT_EQ(listed[path].size(), bytes.size()) << path;
        EXPECT_EQ(extracted(dir / name, dir.path() / "ours" / name), expected);
        if (have("unar")) {
            EXPECT_EQ(byUnar(dir / name, dir.path() / "unar" / name, expected), expected);
        }
    }
}

// Writes 125 source files (5 named, 120 under many/) into src, appends them to entries.zoo, and
// deletes one fixture entry. It then extracts one member without paths, extracts everything, and
// hands the result to lsar and unar.
TEST_F(ZooFixtures, OurArchivesReadByLsarAndUnar) {
    Files files = {
        {"text.txt", textLike(70000, 1)},
        {"noise.bin", randomBytes(3000, 2)},
        {"empty.txt", {}},
        {"sub/a file with a long name.text", textLike(5000, 3)},
        {"sub/deeper/c.c", textLike(800, 4)},
    };
    // Many members of many sizes, so that the packed data ends at every bit of a byte.
    std::mt19937 rng(5);
    for (int i = 0; i < 120; ++i)
        files["many/m" + std::to_string(i) + ".txt"] = textLike(500 + rng() % 4000, unsigned(i));
    for (auto& [name, bytes] : files)
        writeBytes(dir.path() / "src" / name, bytes);
    // Appended to the fixture with a deleted entry and an archive comment: the deleted entry
    // goes, the comment and the other entries stay.
    std::string archive = dir / "entries.zoo";
    // Starts from the fixture's own members; the appended files are added to this map after the
    // delete and single-member checks.
    Files expected = filesIn(dir.path() / "expected" / "entries.zoo");
    Progress quiet;
    Report report;
    // The directory given is src, so the appended members are expected back under paths relative
    // to it, such as "sub/deeper/c.c".
    ASSERT_EQ(appendToArchive(Format::Zoo, request(archive, "*.* sub many", dir / "src"), quiet,
                              report),
              0)
        << (report.messages.empty() ? "" : report.messages.front());
    // By the name the library's ZOO listing shows: without its directory.
    ASSERT_EQ(deleteFromArchive(Format::Zoo, request(archive, "deeper.c"), quiet, report), 0)
        << report.messages.back();
    expected.erase("src/lib/deeper/deeper.c");
    fs::create_directories(dir.path() / "one");
    // With noPaths true and the spec "c.c", only sub/deeper/c.c comes out, and directly in "one"
    // without its folders. The deleted fixture member has a different listed name, so it does not
    // match.
    ASSERT_EQ(extractArchive(Format::Zoo, request(archive, "c.c", (dir.path() / "one").string(), true),
                             quiet, report),
              0);
    EXPECT_EQ(filesIn(dir.path() / "one"), (Files{{"c.c", files["sub/deeper/c.c"]}}));
    // The full extraction must now be exactly the fixture's remaining members plus all 125
    // sources: nothing missing, nothing extra.
    for (auto& [name, bytes] : files)
        expected[name] = bytes;
    EXPECT_EQ(extracted(archive, dir.path() / "ours"), expected);

    std::string out;
    if (have("lsar")) {
        // lsar -t tests every entry; its summary must count exactly expected.size() passes and no
        // failures.
        EXPECT_EQ(run("lsar -t " + shq(archive), &out), 0) << out;
        EXPECT_NE(out.find(std::to_string(expected.size()) + " passed, 0 failed"),
                  std::string::npos)
            << out;
        EXPECT_EQ(run("lsar -L " + shq(archive), &out), 0);
        EXPECT_NE(out.find("ZooMethod:         2"), std::string::npos) << out; // packed, not stored
        EXPECT_EQ(out.find("gone.txt"), std::string::npos) << out;
    }
    if (have("unar")) {
        Files some;
        for (auto& [name, bytes] : expected)
            if (name.compare(0, 5, "many/") != 0) some[name] = bytes;
        EXPECT_EQ(byUnar(archive, dir.path() / "unar", some), some);
    }
}

// Each case patches one field of a copy of lzw.zoo and states the status that listing and
// extraction must give. Then truncated copies must fail without writing a partial member.
TEST_F(ZooFixtures, HostileArchivesGiveAStatus) {
    std::vector<uint8_t> good = readBytes(dir.path() / "lzw.zoo");
    // The top byte is widened to uint32_t before the shift by 24. Promoted to int, a byte of 0x80
    // or more shifted by 24 would not fit.
    auto le32 = [](const std::vector<uint8_t>& b, size_t at) {
        return uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24);
    };
    auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    // The entries of the fixture: the first at 42, each next one where "next" says.
    size_t first = 42, second = le32(good, first + 6);
    // The expected statuses, where 0 means success: `list` for listArchive and `extract` for
    // extractArchive on the same bytes.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int list, extract;
    };
    std::vector<Case> cases;
    // Every variant starts from its own copy of good, so the changes never add up across cases.
    auto variant = [&](const char* what, int list, int extract, auto change) {
        std::vector<uint8_t> b = good;
        change(b);
        cases.push_back({what, b, list, extract});
    };
    // Pointing the second entry's "next" field back at the first entry makes the chain a cycle.
    variant("chain loops back", kBrokenArchive, kBrokenArchive,
            [&](auto& b) { put32(b, second + 6, uint32_t(first)); });
    variant("chain points past the end", kBrokenArchive, kBrokenArchive,
            [&](auto& b) { put32(b, second + 6, uint32_t(b.size() + 100)); });
    variant("data offset past the end", kBrokenArchive, kBrokenArchive,
            [&](auto& b) { put32(b, first + 10, uint32_t(b.size())); });
    // Off by one in either direction, listing still returns 0, and only extraction reports a
    // broken archive.
    variant("original size too large", 0, kBrokenArchive,
            [&](auto& b) { put32(b, first + 20, le32(b, first + 20) + 1); });
    variant("original size too small", 0, kBrokenArchive,
            [&](auto& b) { put32(b, first + 20, le32(b, first + 20) - 1); });
    variant("bad CRC", 0, kCrcError, [&](auto& b) { b[first + 18] ^= 1; });
    variant("unknown method", 0, kBrokenArchive, [&](auto& b) { b[first + 5] = 9; });
    variant("bad archive tag", kBrokenArchive, kBrokenArchive, [&](auto& b) { b[20] ^= 1; });
    variant("first entry past the end", kBrokenArchive, kBrokenArchive,
            [&](auto& b) { put32(b, 24, 0x7FFFFFFF); });
    // The 12 bytes copied are the 11 characters of "../../x.txt" and its terminating NUL.
    variant("directory name with ..", 0, kReadWriteError, [&](auto& b) {
        // The first entry's name (it has no long one) turned into "../../x.txt".
        std::memcpy(b.data() + first + 38, "../../x.txt", 12);
    });

    // From out (dir/case/out), "../../x.txt" would land at dir/x.txt, and one ".." fewer would
    // reach dir/case/x.txt. Both must stay absent after every case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = dir / "case.zoo";
        writeBytes(path, c.bytes);
        std::vector<Member> members;
        Progress quiet;
        Report report;
        EXPECT_EQ(listArchive(Format::Zoo, path, members, quiet, report), c.list);
        fs::path out = dir.path() / "case" / "out";
        // Removing all of dir/case first keeps files from an earlier case out of this case's
        // checks.
        fs::remove_all(dir.path() / "case");
        fs::create_directories(out);
        EXPECT_EQ(extractArchive(Format::Zoo, request(path, "", out.string()), quiet, report),
                  c.extract);
        EXPECT_FALSE(fs::exists(dir.path() / "x.txt"));
        EXPECT_FALSE(fs::exists(dir.path() / "case" / "x.txt"));
    }

    // Cut anywhere: a status, never a crash or a member that is not whole.
    Files whole = filesIn(dir.path() / "expected" / "lzw.zoo");
    // Every length from 0 to 199, then 200, 261, 322 and so on in steps of 61. The full length is
    // never reached, so each run must end with a nonzero status.
    for (size_t cut = 0; cut < good.size(); cut += cut < 200 ? 1 : 61) {
        std::string path = dir / "cut.zoo";
        writeBytes(path, std::vector<uint8_t>(good.begin(), good.begin() + long(cut)));
        fs::path out = dir.path() / "cut";
        fs::remove_all(out);
        Progress quiet;
        Report report;
        fs::create_directories(out);
        EXPECT_NE(extractArchive(Format::Zoo, request(path, "", out.string()), quiet, report), 0)
            << cut;
        // whole[name] inserts an empty vector for a name the fixture does not have. An unexpected
        // file therefore fails unless it is empty.
        for (auto& [name, bytes] : tree(out))
            EXPECT_EQ(bytes, whole[name]) << cut << " " << name;
    }
}

} // namespace
