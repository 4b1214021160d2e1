// ARJ in the packers' engine: archives made by the real arj program with each of its methods,
// directories, a comment, blanks and edge dates, read byte for byte; what the format refuses
// (volumes, passwords, chapters); a table of hostile archives built here.
#include "ArjRecords.h"
#include "Engine.h"
#include "packers_test_util.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using namespace packers;
using namespace packers_test;

// Checks for arj through the shell's `command -v`. A status of 0 means the program was found.
bool haveArj() {
    return run("command -v arj") == 0;
}

// `members` may be nullptr and is passed to `MemberSpec::fromText` as it is. `noPaths` defaults to
// false, so the stored directories are kept.
Request request(const std::string& archive, const char* members = nullptr,
                const std::string& directory = "", bool noPaths = false) {
    Request r;
    r.archive = archive;
    r.members = MemberSpec::fromText(members);
    r.directory = directory;
    r.noPaths = noPaths;
    return r;
}

// Collects the files under `dir` into a map so that whole trees compare with `==`.
std::map<std::string, std::vector<uint8_t>> asMap(const fs::path& dir) {
    std::map<std::string, std::vector<uint8_t>> m;
    for (auto& [name, data] : tree(dir))
        m[name] = data;
    return m;
}

class ArjFromTheRealTool : public ::testing::Test {
  protected:
    // Skips every test in the fixture when arj is missing. Otherwise it builds a source tree with
    // a tiny file, an empty file, 70000 random bytes, a 300000-byte text in a subdirectory and a
    // nested name containing a blank.
    void SetUp() override {
        if (!haveArj()) GTEST_SKIP() << "arj is not installed";
        src = dir.path() / "src";
        writeBytes(src / "a.txt", {'h', 'i', '\n'});
        writeBytes(src / "empty.txt", {});
        writeBytes(src / "noise.bin", randomBytes(70000, 3));
        writeBytes(src / "sub" / "b.txt", textLike(300000, 4)); // several windows and blocks
        writeBytes(src / "sub" / "deeper" / "my file.txt", textLike(5000, 5));
    }
    // Runs `arj a -r` from inside `src`, so the stored names are relative to it. A failure is only
    // an `EXPECT`, and the archive path is returned either way.
    std::string make(const std::string& name, const std::string& switches) {
        std::string out, archive = dir / name;
        EXPECT_EQ(
            run("cd " + shq(src.string()) + " && arj a -y -r " + switches + " " + shq(archive),
                &out),
            0)
            << out;
        return archive;
    }
    ScratchDir dir;
    fs::path src;
};

TEST_F(ArjFromTheRealTool, EveryMethodListsAndExtractsExactly) {
    // Methods 0 to 4 each get their own archive, listing and output directory.
    for (int method = 0; method <= 4; ++method) {
        SCOPED_TRACE(method);
        std::string archive =
            make("m" + std::to_string(method) + ".arj", "-m" + std::to_string(method));
        std::vector<Member> members;
        Progress quiet;
        Report report;
        ASSERT_EQ(listArchive(Format::Arj, archive, members, quiet, report), 0);
        std::map<std::string, std::vector<uint8_t>> want = asMap(src);
        // The listing must hold exactly the files of `src`, one member each.
        ASSERT_EQ(members.size(), want.size());
        for (const Member& m : members) {
            ASSERT_TRUE(want.count(m.name)) << m.name;
            EXPECT_EQ(m.size, want[m.name].size()) << m.name;
            // The method string is compared only for sub/b.txt. The other members' methods are not
            // checked.
            if (m.name == "sub/b.txt") {
                EXPECT_EQ(m.method, "-m" + std::to_string(method));
            }
        }
        fs::path out = dir.path() / ("out" + std::to_string(method));
        fs::create_directories(out);
        ASSERT_EQ(
            extractArchive(Format::Arj, request(archive, nullptr, out.string()), quiet, report), 0)
            << (report.messages.empty() ? "" : report.messages.back());
        EXPECT_TRUE(asMap(out) == want);
    }
}

TEST_F(ArjFromTheRealTool, DirectoriesCommentBlanksAndEdgeDates) {
    // An empty directory and two files whose dates are set at the edges of the range the test
    // expects to survive.
    fs::create_directories(src / "hollow");
    writeBytes(src / "old.txt", {'o'});
    writeBytes(src / "new.txt", {'n'});
    // The chosen times use even seconds, matching the two-second steps of the DOS time format that
    // ARJ stores.
    ASSERT_EQ(run("touch -d '1980-01-01 00:00:02' " + shq((src / "old.txt").string()) +
                  " && touch -d '2099-12-31 23:59:58' " + shq((src / "new.txt").string())),
              0);
    writeBytes(dir.path() / "comment.txt", {'A', ' ', 'c', 'o', 'm', 'm', 'e', 'n', 't', '\n'});
    // `-z` attaches comment.txt as the archive comment.
    std::string archive = make("t.arj", "-a1 -z" + shq(dir / "comment.txt"));

    std::vector<Member> members;
    Progress quiet;
    Report report;
    ASSERT_EQ(listArchive(Format::Arj, archive, members, quiet, report), 0);
    std::map<std::string, LocalTime> times;
    for (const Member& m : members)
        times[m.name] = m.time;
    // The seven listed files are a.txt, empty.txt, noise.bin, sub/b.txt, sub/deeper/my file.txt,
    // old.txt and new.txt. The empty directory hollow is not among them.
    EXPECT_EQ(times.size(), 7u) << "directories are not listed";
    EXPECT_EQ(times["old.txt"].year, 1980);
    EXPECT_EQ(times["old.txt"].second, 2);
    EXPECT_EQ(times["new.txt"].year, 2099);
    EXPECT_EQ(times["new.txt"].minute, 59);

    fs::path out = dir.path() / "out";
    fs::create_directories(out);
    ASSERT_EQ(extractArchive(Format::Arj, request(archive, nullptr, out.string()), quiet, report),
              0);
    EXPECT_TRUE(asMap(out) == asMap(src));
    // hollow is recreated on extraction even though the listing leaves it out.
    EXPECT_TRUE(fs::is_directory(out / "hollow"));
    EXPECT_EQ(fs::last_write_time(out / "old.txt"), fs::last_write_time(src / "old.txt"));

    // One name with a blank, without its directories.
    fs::path flat = dir.path() / "flat";
    fs::create_directories(flat);
    // The quotes keep the blank inside one member name. `noPaths` true drops sub/deeper, so the
    // file lands directly in `flat`.
    ASSERT_EQ(extractArchive(Format::Arj,
                             request(archive, "\"sub/deeper/my file.txt\"", flat.string(), true),
                             quiet, report),
              0);
    EXPECT_EQ(tree(flat).size(), 1u);
    EXPECT_TRUE(readBytes(flat / "my file.txt") == readBytes(src / "sub/deeper/my file.txt"));
}

TEST_F(ArjFromTheRealTool, VolumesPasswordsAndChaptersAreRefused) {
    // 120000 random bytes make the 50K volume split produce more than one volume.
    writeBytes(src / "big.bin", randomBytes(120000, 9));
    const std::pair<const char*, std::string> cases[] = {
        {"volumes", make("vol.arj", "-v50K")},
        {"password", make("pw.arj", "-gsecret")},
        {"chapters", dir / "ch.arj"},
    };
    std::string out;
    // The chapter archive is created here, before the loop reads it. The `cases` entry only holds
    // its path.
    ASSERT_EQ(
        run("cd " + shq(src.string()) + " && arj ac -y " + shq(dir / "ch.arj") + " a.txt", &out), 0)
        << out;
    for (const auto& [what, archive] : cases) {
        std::vector<Member> members;
        Progress quiet;
        Report report;
        // The listing must refuse the archive with a "not supported" message and report no
        // members, and deleting must be refused as well.
        EXPECT_EQ(listArchive(Format::Arj, archive, members, quiet, report), kUnsupported) << what;
        ASSERT_FALSE(report.messages.empty());
        EXPECT_NE(report.messages.back().find("not supported"), std::string::npos);
        EXPECT_TRUE(members.empty());
        EXPECT_EQ(deleteFromArchive(Format::Arj, request(archive, "a.txt"), quiet, report),
                  kUnsupported)
            << what;
    }
}

// Hand-built archives: a main header, members, the end mark.
struct Piece {
    // The member's header as written by `writeArjHeader`, with `data` placed right after it.
    ArjHeader header;
    std::vector<uint8_t> data;
};

// Writes a main header carrying `mainFlags` and `lastChapter`, then each piece's header and data
// in order, then the end mark.
std::vector<uint8_t> arjArchive(const std::vector<Piece>& pieces, uint8_t mainFlags = 0,
                                uint8_t lastChapter = 0) {
    ArjHeader main;
    main.fileType = kArjMainHeader;
    main.flags = mainFlags;
    main.lastChapter = lastChapter;
    main.name = "HAND.ARJ";
    std::vector<uint8_t> bytes = writeArjHeader(main);
    for (const Piece& p : pieces) {
        std::vector<uint8_t> h = writeArjHeader(p.header);
        bytes.insert(bytes.end(), h.begin(), h.end());
        bytes.insert(bytes.end(), p.data.begin(), p.data.end());
    }
    std::vector<uint8_t> end = arjEndMark();
    bytes.insert(bytes.end(), end.begin(), end.end());
    return bytes;
}

// A stored member whose header says what its data is, unless a case changes it.
Piece stored(const std::string& name, const std::string& text) {
    Piece p;
    p.header.name = name;
    p.data.assign(text.begin(), text.end());
    // Both sizes equal the text length, and the CRC covers the bytes actually stored, so the
    // member is sound until a case changes it.
    p.header.packedSize = p.header.originalSize = uint32_t(text.size());
    p.header.crc = arjCrc32(p.data.data(), p.data.size());
    p.header.time = 0x21210000; // 1996-09-01
    p.header.mode = 0x20;
    return p;
}

TEST(ArjHostile, ArchivesThatLieOrThreatenGiveAStatusAndWriteNothingOutside) {
    struct Case {
        const char* what;
        std::function<std::vector<uint8_t>()> make;
        int list, extract; // statuses
    };
    // Builds an archive of a sound first.txt followed by x.txt changed by `change`. This lets each
    // case show whether the member before the bad one is still extracted.
    auto one = [](std::function<void(Piece&)> change, uint8_t flags = 0, uint8_t chapter = 0) {
        return [=] {
            Piece p = stored("x.txt", "contents");
            change(p);
            return arjArchive({stored("first.txt", "first"), p}, flags, chapter);
        };
    };
    const Case cases[] = {
        {"sound archive", one([](Piece&) {}), kOk, kOk},
        {"bad header CRC",
         [] {
             auto b = arjArchive({stored("x.txt", "contents")});
             // The 4-byte end mark and 8 data bytes follow the header, so this byte lies 8 bytes
             // before the header's end.
             b[b.size() - 20] ^= 1; // inside the member's header
             return b;
         },
         kBrokenArchive, kBrokenArchive},
        {"member cut off",
         [] {
             auto b = arjArchive({stored("x.txt", "contents")});
             b.resize(b.size() - 6); // end mark and two bytes of data
             return b;
         },
         kBrokenArchive, kBrokenArchive},
        {"no end mark",
         [] {
             auto b = arjArchive({stored("x.txt", "contents")});
             b.resize(b.size() - 4);
             return b;
         },
         kBrokenArchive, kBrokenArchive},
        {"method 5", one([](Piece& p) { p.header.method = 5; }), kOk, kUnsupported},
        {"method 255", one([](Piece& p) { p.header.method = 255; }), kOk, kUnsupported},
        {"original size larger than stored data",
         one([](Piece& p) { p.header.originalSize = 4000000000u; }), kOk, kBrokenArchive},
        {"packed method over a lying size", one([](Piece& p) {
             p.header.method = 1;
             p.header.originalSize = 4000000000u;
         }),
         kOk, kBrokenArchive},
        {"fast method over a lying size", one([](Piece& p) {
             p.header.method = 4;
             p.header.originalSize = 4000000000u;
         }),
         kOk, kBrokenArchive},
        {"data CRC", one([](Piece& p) { p.header.crc ^= 1; }), kOk, kCrcError},
        {"dot-dot name", one([](Piece& p) { p.header.name = "../x.txt"; }), kOk, kReadWriteError},
        {"dot-dot inside", one([](Piece& p) { p.header.name = "a/../../x.txt"; }), kOk,
         kReadWriteError},
        {"absolute name", one([](Piece& p) { p.header.name = "/tmp/x.txt"; }), kOk,
         kReadWriteError},
        {"drive name", one([](Piece& p) { p.header.name = "C:\\x.txt"; }), kOk, kReadWriteError},
        {"encrypted member", one([](Piece& p) { p.header.flags = kArjGarbled; }), kUnsupported,
         kUnsupported},
        {"continued member", one([](Piece& p) { p.header.flags = kArjExtFile; }), kUnsupported,
         kUnsupported},
        {"volume archive", one([](Piece&) {}, kArjVolume), kUnsupported, kUnsupported},
        {"chapter archive", one([](Piece&) {}, 0, 1), kUnsupported, kUnsupported},
        {"chapter member", one([](Piece& p) { p.header.lastChapter = 2; }), kUnsupported,
         kUnsupported},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        std::string archive = dir / "h.arj";
        writeBytes(archive, c.make());
        std::vector<Member> members;
        Progress quiet;
        Report report;
        EXPECT_EQ(listArchive(Format::Arj, archive, members, quiet, report), c.list);
        // The output sits two levels deep, so "../x.txt" or "a/../../x.txt" would still resolve
        // inside the scratch directory and be counted below.
        fs::path out = dir.path() / "deep" / "out";
        fs::create_directories(out);
        EXPECT_EQ(
            extractArchive(Format::Arj, request(archive, nullptr, out.string()), quiet, report),
            c.extract);
        // Only the sound members, nothing half-written, nothing outside.
        size_t files = tree(dir.path()).size();
        bool firstWritten = fs::exists(out / "first.txt");
        EXPECT_EQ(files, 1u + firstWritten + (c.extract == kOk));
    }
}

TEST(ArjHeaders, ExtendedHeadersAreCheckedAndSkipped) {
    ArjHeader h;
    h.name = "x.txt";
    h.comment = "a comment";
    std::vector<uint8_t> bytes = writeArjHeader(h);
    ASSERT_FALSE(bytes.empty());
    // Replace the closing size 0 by one extended header of 3 bytes and its CRC, then size 0.
    bytes.resize(bytes.size() - 2);
    std::vector<uint8_t> ext = {'x', 'y', 'z'};
    uint32_t crc = arjCrc32(ext.data(), ext.size());
    bytes.insert(bytes.end(), {3, 0, 'x', 'y', 'z', uint8_t(crc), uint8_t(crc >> 8),
                               uint8_t(crc >> 16), uint8_t(crc >> 24), 0, 0});
    MemoryAccess access(bytes);
    ArjHeader back;
    ASSERT_EQ(readArjHeader(access, 0, back), ArjHeaderStatus::Ok);
    EXPECT_EQ(back.name, "x.txt");
    EXPECT_EQ(back.comment, "a comment");
    // `headerSize` must cover the extended header and its terminator, which shows that the reader
    // stepped past both.
    EXPECT_EQ(back.headerSize, bytes.size());
    bytes[bytes.size() - 4] ^= 1; // the extended header's CRC
    MemoryAccess damaged(bytes);
    EXPECT_EQ(readArjHeader(damaged, 0, back), ArjHeaderStatus::Corrupt);
    // Every cut is truncated or damaged, never read.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        // Each prefix of the header must be refused, down to the empty one at cut 0.
        MemoryAccess part(bytes.data(), cut);
        EXPECT_NE(readArjHeader(part, 0, back), ArjHeaderStatus::Ok) << cut;
    }
}

} // namespace
