// The packers' engine on real archives: made by zip, 7z, tar, jlha (and hand-built RAR),
// listed and extracted byte for byte; append and delete checked by the independent tools;
// failures and stops that leave the archive as it was; hostile member names.
#include "Engine.h"
#include "packers_rar_fixture.h"
#include "packers_test_util.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <map>

namespace {

using namespace packers;
using namespace packers_test;

// Counts the callbacks; answers "stop" at the chosen call of either kind.
class CountingProgress : public Progress {
  public:
    // files and percents count calls of each kind; lastPercent starts at -1, so any first
    // percentage, 0 included, keeps monotonic true, and a run that reports none leaves it at -1.
    int files = 0, percents = 0, lastPercent = -1;
    bool monotonic = true; // percentages never went back
    // Call numbers, counted from 1, at which the matching callback answers false; -1 is never
    // reached by the pre-incremented counters, so the defaults never stop. For example, stopAtFile
    // = 1 makes the very first onFile return false, and later calls answer continue again.
    int stopAtFile = -1, stopAtPercent = -1;
    std::vector<std::string> names;
    // The name is recorded before the stop check, so a stopped file still appears in names.
    bool onFile(const std::string& name) override {
        names.push_back(name);
        return ++files != stopAtFile;
    }
    bool onPercent(int percent) override {
        // Only a value lower than the previous one clears monotonic, and it stays cleared; a
        // repeat such as 50 then 50 still counts as monotonic.
        if (percent < lastPercent) monotonic = false;
        lastPercent = percent;
        return ++percents != stopAtPercent;
    }
};

using Tree = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// The files every real archive is made of.
Tree sampleTree() {
    // The tests call this again and compare the result with what they extracted, so it must give
    // the same bytes on every call. The order matters: index 2 is noise.bin, 3 is sub/b.txt and 4
    // is sub/deeper/c.txt, and the names are already in sorted order.
    return {
        {"a.txt", {'h', 'e', 'l', 'l', 'o', '\n'}}, {"empty.txt", {}},
        {"noise.bin", randomBytes(100000, 11)},     {"sub/b.txt", textLike(50000, 12)},
        {"sub/deeper/c.txt", textLike(3000, 13)},
    };
}

// Each member goes to its relative path below dir, so the nested names need their subdirectories.
void writeTree(const fs::path& dir, const Tree& tree) {
    for (const auto& [name, data] : tree)
        writeBytes(dir / name, data);
}

// An empty members string becomes a null text, which the MemberSpec tests show means every member;
// an empty but non-null text would name none.
Request request(const std::string& archive, const std::string& members = "",
                const std::string& directory = "", bool noPaths = false) {
    Request r;
    r.archive = archive;
    r.members = MemberSpec::fromText(members.empty() ? nullptr : members.c_str());
    r.directory = directory;
    r.noPaths = noPaths;
    return r;
}

// The status is checked with EXPECT, so a status other than expectStatus marks the test failed but
// still returns whatever was listed.
std::vector<Member> listOf(Format f, const std::string& archive, int expectStatus = 0) {
    std::vector<Member> members;
    CountingProgress progress;
    Report report;
    EXPECT_EQ(listArchive(f, archive, members, progress, report), expectStatus);
    return members;
}

// Lists and extracts an archive of sampleTree() and compares everything.
void expectSameAsTree(Format format, const std::string& archive, const Tree& tree,
                      const fs::path& scratch) {
    // Names are mapped to sizes, so listing order does not matter here; a duplicate name would
    // collapse to its last size.
    std::vector<Member> members = listOf(format, archive);
    std::map<std::string, uint64_t> listed;
    for (const Member& m : members)
        listed[m.name] = m.size;
    std::map<std::string, uint64_t> expected;
    for (const auto& [name, data] : tree)
        expected[name] = data.size();
    EXPECT_EQ(listed, expected);

    // The random suffix gives each call its own output directory, because one test calls this
    // several times on the same scratch directory.
    fs::path out = scratch / ("out-" + std::to_string(std::rand()));
    fs::create_directories(out);
    CountingProgress progress;
    Report report;
    // On failure, the first report message is printed to show why.
    ASSERT_EQ(extractArchive(format, request(archive, "", out.string()), progress, report), 0)
        << (report.messages.empty() ? "" : report.messages[0]);
    // The whole tree is compared, so an extra, missing or altered file fails. Every member, the
    // empty one included, must be announced once, and the percentages must end at 100 without
    // going back.
    EXPECT_TRUE(packers_test::tree(out) == tree);
    EXPECT_EQ(progress.files, int(tree.size()));
    EXPECT_EQ(progress.lastPercent, 100);
    EXPECT_TRUE(progress.monotonic);

    // One member, by a wildcard, without its directories.
    fs::path flat = scratch / ("flat-" + std::to_string(std::rand()));
    fs::create_directories(flat);
    // The progress object from the full extraction is reused, so its counters are not checked
    // again. With noPaths set, 'sub/deep*' must match only sub/deeper/c.txt, because '*' crosses
    // '/'.
    ASSERT_EQ(extractArchive(format, request(archive, "sub/deep*", flat.string(), true), progress,
                             report),
              0);
    // tree[4] is sub/deeper/c.txt; without its directories it lands as c.txt at the top, and the
    // count of one shows that nothing else was written.
    EXPECT_TRUE(readBytes(flat / "c.txt") == tree[4].second);
    EXPECT_EQ(packers_test::tree(flat).size(), 1u);
}

class RealArchives : public ::testing::Test {
  protected:
    // Each test gets a fresh ScratchDir with the sample tree under src.
    void SetUp() override { writeTree(dir.path() / "src", sampleTree()); }
    // Runs a tool in the source directory; the archive lands in the scratch directory.
    std::string make(const std::string& name, const std::string& command) {
        std::string out;
        // The tool runs inside src, so members get the relative names used by sampleTree(). The
        // archive path goes right after the command, and the five names follow in tree order.
        std::string archive = dir / name;
        EXPECT_EQ(run("cd " + shq(dir / "src") + " && " + command + " " + shq(archive) +
                          " a.txt empty.txt noise.bin sub/b.txt sub/deeper/c.txt",
                      &out),
                  0)
            << out;
        return archive;
    }
    ScratchDir dir;
};

TEST_F(RealArchives, ZipFromZipAnd7z) {
    expectSameAsTree(Format::Zip, make("deflated.zip", "zip -q"), sampleTree(), dir.path());
    expectSameAsTree(Format::Zip, make("stored.zip", "zip -q -0"), sampleTree(), dir.path());
    expectSameAsTree(Format::Zip, make("7z.zip", "7z a -tzip -bd"), sampleTree(), dir.path());
    // With directory entries (zip -r), which the listing leaves out.
    std::string out;
    // The empty directory sub/hollow only enters r.zip through zip -r. Since it holds no file, the
    // tree comparison still expects the same five files.
    fs::create_directories(dir.path() / "src" / "sub" / "hollow");
    ASSERT_EQ(run("cd " + shq(dir / "src") + " && zip -q -r " + shq(dir / "r.zip") +
                      " a.txt empty.txt noise.bin sub",
                  &out),
              0);
    expectSameAsTree(Format::Zip, dir / "r.zip", sampleTree(), dir.path());
    // An empty directory is a member of its own, extracted as a directory.
    CountingProgress progress;
    Report report;
    fs::path out2 = dir.path() / "dirs";
    fs::create_directories(out2);
    // The pattern names the directory member with the trailing slash under which zip stores
    // directories.
    ASSERT_EQ(extractArchive(Format::Zip, request(dir / "r.zip", "sub/hollow/", out2.string()),
                             progress, report),
              0);
    EXPECT_TRUE(fs::is_directory(out2 / "sub" / "hollow"));
    EXPECT_EQ(progress.files, 0); // directories are not announced as files
}

TEST_F(RealArchives, ZipMemberWrittenFromAPipeHasADataDescriptor) {
    std::string out;
    // zip reading standard input stores the member under the name '-'. Its sizes are not known
    // when the header is written, so the engine must list and extract it from what follows the
    // data.
    ASSERT_EQ(
        run("cd " + shq(dir / "src") + " && zip -q " + shq(dir / "pipe.zip") + " - < sub/b.txt",
            &out),
        0);
    std::vector<Member> m = listOf(Format::Zip, dir / "pipe.zip");
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].name, "-");
    EXPECT_EQ(m[0].method, "Deflated");
    fs::create_directories(dir.path() / "x");
    CountingProgress progress;
    Report report;
    // A name of a dash is a name like any other.
    ASSERT_EQ(
        extractArchive(Format::Zip, request(dir / "pipe.zip", "-", dir / "x"), progress, report),
        0);
    // sampleTree()[3] is sub/b.txt, the file fed through the pipe.
    EXPECT_TRUE(readBytes(dir.path() / "x" / "-") == sampleTree()[3].second);
}

TEST_F(RealArchives, TarFromTarAnd7z) {
    // Plain, gzip-compressed and 7z-written tar archives all go through Format::Tar, so the reader
    // must handle the compressed form too.
    expectSameAsTree(Format::Tar, make("gnu.tar", "tar cf"), sampleTree(), dir.path());
    expectSameAsTree(Format::Tar, make("gz.tar", "tar czf"), sampleTree(), dir.path());
    expectSameAsTree(Format::Tar, make("7z.tar", "7z a -ttar -bd"), sampleTree(), dir.path());
    // A name beyond the 100 characters of the plain header.
    std::string longName(120, 'n');
    writeText(dir.path() / "long" / longName, "long name\n");
    std::string out;
    // The archive is made from inside long, so the member name is just the 120 characters. The
    // reader must take that name from the tool's long-name extension rather than the plain header
    // field.
    ASSERT_EQ(run("cd " + shq(dir / "long") + " && tar cf ../long.tar " + longName, &out), 0);
    std::vector<Member> m = listOf(Format::Tar, dir / "long.tar");
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].name, longName);
}

TEST_F(RealArchives, LzhFromJlhaAtEveryLevelAndMethod) {
    // command[3] is the digit that must appear in the listed method; for example, "a1o6" expects
    // "-lh6-" for sub/b.txt. Only the text-like file is checked.
    for (const char* command : {"a0o5", "a1o6", "a2o7"}) {
        SCOPED_TRACE(command);
        std::string archive = make(std::string(command) + ".lzh", std::string("jlha ") + command);
        expectSameAsTree(Format::Lzh, archive, sampleTree(), dir.path());
        for (const Member& m : listOf(Format::Lzh, archive))
            if (m.name == "sub/b.txt") {
                EXPECT_EQ(m.method, std::string("-lh") + command[3] + "-");
            }
    }
}

TEST_F(RealArchives, RarVersions4And5) {
    // Members go to the fixture's RAR writers in sampleTree() order, so index 2 of the listing is
    // noise.bin, the member compared as stored.
    std::vector<RarMember> members;
    for (const auto& [name, data] : sampleTree())
        members.push_back({name, data});
    writeBytes(dir.path() / "v4.rar", rar4Archive(members));
    writeBytes(dir.path() / "v5.rar", rar5Archive(members));
    expectSameAsTree(Format::Rar, dir / "v4.rar", sampleTree(), dir.path());
    expectSameAsTree(Format::Rar, dir / "v5.rar", sampleTree(), dir.path());
    std::vector<Member> m = listOf(Format::Rar, dir / "v5.rar");
    ASSERT_EQ(m.size(), 5u);
    EXPECT_EQ(m[2].packed, m[2].size); // stored: measured from what the reader consumed
    // The first member's time must be the local time of 800000000 seconds, so the expectation
    // follows the machine's time zone; only year and day are compared.
    LocalTime t = localTimeOf(800000000);
    EXPECT_EQ(m[0].time.year, t.year);
    EXPECT_EQ(m[0].time.day, t.day);
}

// Appends to a new archive, then again (replacing one member), deletes; the independent
// tools test every state.
struct WriteCase {
    Format format;
    // The archive file name; its text after the first two characters also names the test instance.
    const char* name;
    std::vector<std::string> verifiers; // commands taking the archive as their last argument
};

class WriteRoundTrip : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteRoundTrip, IndependentToolsAcceptWhatWeWrite) {
    const WriteCase& c = GetParam();
    ScratchDir dir;
    Tree tree = sampleTree();
    writeTree(dir.path() / "src", tree);
    std::string archive = dir / c.name;
    CountingProgress progress;
    Report report;
    // Runs every verifier on the archive as it is now. A failure names the stage, the command and
    // its output, and the test goes on to the next stage.
    auto verify = [&](const char* when) {
        for (const std::string& v : c.verifiers) {
            std::string out;
            EXPECT_EQ(run(v + " " + shq(archive), &out), 0) << when << ": " << v << "\n" << out;
        }
    };
    // The first append creates the archive with two members; the member text is split at blanks.
    ASSERT_EQ(appendToArchive(c.format, request(archive, "a.txt empty.txt", dir / "src"), progress,
                              report),
              0);
    verify("created");
    // Everything below sub with its paths, from a second call.
    ASSERT_EQ(
        appendToArchive(c.format, request(archive, "noise.bin;sub", dir / "src"), progress, report),
        0);
    verify("appended");
    // After both appends, the archive must list and extract as the full sample tree, names
    // relative to src included.
    expectSameAsTree(c.format, archive, tree, dir.path());

    // A member appended again replaces the old one (TAR appends a later copy, as tar -r does).
    writeText(dir.path() / "src" / "a.txt", "changed\n");
    ASSERT_EQ(appendToArchive(c.format, request(archive, "a.txt", dir / "src"), progress, report),
              0);
    verify("replaced");
    std::vector<Member> members = listOf(c.format, archive);
    // Counts the copies of a.txt left after the third append.
    size_t copies = std::count_if(members.begin(), members.end(),
                                  [](const Member& m) { return m.name == "a.txt"; });
    EXPECT_EQ(copies, c.format == Format::Tar ? 2u : 1u);
    fs::create_directories(dir.path() / "again");
    // Even with two TAR copies present, the extracted a.txt must hold the changed text.
    ASSERT_EQ(extractArchive(c.format, request(archive, "a.txt", dir / "again"), progress, report),
              0);
    EXPECT_TRUE(readBytes(dir.path() / "again" / "a.txt") ==
                std::vector<uint8_t>({'c', 'h', 'a', 'n', 'g', 'e', 'd', '\n'}));

    if (c.format == Format::Tar) return; // no delete for TAR
    ASSERT_EQ(deleteFromArchive(c.format, request(archive, "sub/*"), progress, report), 0);
    verify("deleted");
    std::vector<std::string> names;
    for (const Member& m : listOf(c.format, archive))
        names.push_back(m.name);
    // The order shows that the replaced a.txt now sits at the end, after the members appended
    // before it was replaced.
    EXPECT_EQ(names, (std::vector<std::string>{"empty.txt", "noise.bin", "a.txt"}));
    // Members that were kept are copied unchanged: still byte for byte.
    fs::create_directories(dir.path() / "kept");
    ASSERT_EQ(extractArchive(c.format, request(archive, "", dir / "kept"), progress, report), 0);
    // tree[2] is noise.bin, the incompressible member, compared byte for byte after the delete.
    EXPECT_TRUE(readBytes(dir.path() / "kept" / "noise.bin") == tree[2].second);

    // Deleting every member leaves an empty archive that lists, and takes members again.
    ASSERT_EQ(deleteFromArchive(c.format, request(archive, "*.*"), progress, report), 0);
    EXPECT_TRUE(listOf(c.format, archive).empty());
    ASSERT_EQ(appendToArchive(c.format, request(archive, "a.txt", dir / "src"), progress, report),
              0);
    EXPECT_EQ(listOf(c.format, archive).size(), 1u);
    verify("emptied and refilled");
}

// Each format is paired with the outside tools that must accept what the engine writes. The
// instance name is the archive name after 'w.', for example zip.
INSTANTIATE_TEST_SUITE_P(
    Formats, WriteRoundTrip,
    ::testing::Values(WriteCase{Format::Zip, "w.zip", {"unzip -tq", "7z t -bd"}},
                      WriteCase{Format::Lzh, "w.lzh", {"lhasa t"}},
                      WriteCase{Format::Tar, "w.tar", {"tar tf", "7z t -bd"}},
                      WriteCase{Format::Arj, "w.arj", {"arj t -y", "7z t -bd", "lsar -t"}}),
    [](const auto& info) { return std::string(info.param.name).substr(2); });

TEST(PackersEngine, JlhaTestsOurLzh) {
    ScratchDir dir;
    writeTree(dir.path() / "src", sampleTree());
    CountingProgress progress;
    Report report;
    // '*.*;sub' takes every top-level file and the whole sub directory in one call.
    ASSERT_EQ(appendToArchive(Format::Lzh, request(dir / "j.lzh", "*.*;sub", dir / "src"), progress,
                              report),
              0);
    std::string out;
    EXPECT_EQ(run("cd " + shq(dir.path().string()) + " && jlha t j.lzh", &out), 0) << out;
    // Besides the exit status, jlha's output must not contain 'rror', which matches both 'Error'
    // and 'error'.
    EXPECT_EQ(out.find("rror"), std::string::npos) << out;
    // Incompressible data is stored rather than packed bigger.
    for (const Member& m : listOf(Format::Lzh, dir / "j.lzh")) {
        if (m.name == "noise.bin" || m.name == "empty.txt") {
            // noise.bin would grow if packed and empty.txt has nothing to pack, so both must be
            // stored as -lh0-, while the text file is packed as -lh5-.
            EXPECT_EQ(m.method, "-lh0-");
        }
        if (m.name == "sub/b.txt") {
            EXPECT_EQ(m.method, "-lh5-");
        }
    }
}

// Every failure and every stop leaves the archive byte-identical and no temporary behind.
TEST(PackersEngine, FailuresAndStopsLeaveTheArchiveAsItWas) {
    // These are the four formats that appendToArchive writes here; RAR is left out.
    for (Format format : {Format::Zip, Format::Lzh, Format::Tar, Format::Arj}) {
        SCOPED_TRACE(int(format));
        ScratchDir dir;
        writeTree(dir.path() / "src", sampleTree());
        // The format is passed explicitly, so the neutral name keep.arc serves all four formats.
        std::string archive = dir / "keep.arc";
        CountingProgress progress;
        Report report;
        ASSERT_EQ(appendToArchive(format, request(archive, "a.txt noise.bin", dir / "src"),
                                  progress, report),
                  0);
        std::vector<uint8_t> before = readBytes(archive);
        // Checks the bytes against the copy taken after the first append, and that the scratch dir
        // holds exactly one regular file, the archive. The iteration is not recursive and src is a
        // directory, so a temporary left at the top level makes the count two.
        auto unchanged = [&](const char* what) {
            EXPECT_TRUE(readBytes(archive) == before) << what;
            size_t files = 0;
            for (auto& e : fs::directory_iterator(dir.path()))
                files += e.is_regular_file();
            EXPECT_EQ(files, 1u) << what << ": a temporary was left";
        };
        struct Attempt {
            const char* what;
            int stopAtFile, stopAtPercent;
            std::string members;
            int expected;
            bool remove;
        };
        // Each attempt sets one stop point or names a missing file. stopAtFile 1 stops at the
        // first announced member, stopAtPercent 3 stops at the third percentage while packing sub,
        // and missing.txt must fail the whole append even though a.txt exists.
        std::vector<Attempt> attempts = {
            {"stop at the first file", 1, -1, "sub/b.txt", kStopped, false},
            {"stop in the middle", -1, 3, "sub", kStopped, false},
            {"a file that does not exist", -1, -1, "a.txt missing.txt", kFileNotFound, false},
        };
        // Delete attempts are added only for formats other than TAR. 'nothere' must fail the
        // delete even though a.txt would match.
        if (format != Format::Tar) {
            attempts.push_back({"delete: stop", 1, -1, "a.txt", kStopped, true});
            attempts.push_back(
                {"delete: no such member", -1, -1, "a.txt nothere", kFileNotFound, true});
        }
        for (const Attempt& a : attempts) {
            CountingProgress stopping;
            stopping.stopAtFile = a.stopAtFile;
            stopping.stopAtPercent = a.stopAtPercent;
            // A fresh progress per attempt starts its counters at zero; the report object is
            // shared by all attempts.
            Request r = request(archive, a.members, dir / "src");
            int s = a.remove ? deleteFromArchive(format, r, stopping, report)
                             : appendToArchive(format, r, stopping, report);
            EXPECT_EQ(s, a.expected) << a.what;
            unchanged(a.what);
        }
    }
}

TEST(PackersEngine, BrokenArchivesGiveAStatusNotACrash) {
    ScratchDir dir;
    writeTree(dir.path() / "src", sampleTree());
    // RAR is not written by the engine, so its archive comes from the fixture; the others are
    // built by appendToArchive from a.txt and sub.
    for (Format format : {Format::Zip, Format::Lzh, Format::Tar, Format::Rar, Format::Arj}) {
        SCOPED_TRACE(int(format));
        std::string archive = dir / ("whole" + std::to_string(int(format)));
        CountingProgress progress;
        Report report;
        if (format == Format::Rar) {
            std::vector<RarMember> members = {{"a.txt", textLike(5000, 1)}, {"b", {1, 2}}};
            writeBytes(archive, rar5Archive(members));
        } else {
            ASSERT_EQ(appendToArchive(format, request(archive, "a.txt sub", dir / "src"), progress,
                                      report),
                      0);
        }
        std::vector<uint8_t> whole = readBytes(archive);
        // Cut anywhere, even only into the end records: listing and extraction both say the
        // archive is broken.
        for (size_t cut :
             {size_t(0), size_t(10), whole.size() / 3, whole.size() / 2, whole.size() - 5}) {
            std::string cutName = archive + ".cut";
            // The same .cut file is overwritten for every cut.
            writeBytes(cutName, std::vector<uint8_t>(whole.begin(), whole.begin() + long(cut)));
            std::vector<Member> members;
            EXPECT_EQ(listArchive(format, cutName, members, progress, report), kBrokenArchive)
                << "list, cut at " << cut << " of " << whole.size();
            fs::path out = dir.path() / "cut-out";
            fs::create_directories(out);
            EXPECT_EQ(extractArchive(format, request(cutName, "", out.string()), progress, report),
                      kBrokenArchive)
                << "extract, cut at " << cut << " of " << whole.size();
            // Removing the output after each cut keeps a partial file from one cut out of the
            // next.
            fs::remove_all(out);
        }
        std::vector<Member> none;
        // A path that does not exist gives kArchiveNotFound, which is distinct from the
        // kBrokenArchive of a file that exists but is cut.
        EXPECT_EQ(listArchive(format, dir / "missing", none, progress, report), kArchiveNotFound);
    }
}

TEST(PackersEngine, CrcErrorLeavesNoFileBehind) {
    ScratchDir dir;
    // zip -0 stores the 5000 identical bytes uncompressed right after the short local header for
    // t.txt, so offset 100 falls in the data.
    std::string text(5000, 'x');
    writeText(dir.path() / "src" / "t.txt", text);
    std::string out;
    ASSERT_EQ(run("cd " + shq(dir / "src") + " && zip -q -0 ../s.zip t.txt", &out), 0);
    std::vector<uint8_t> zip = readBytes(dir.path() / "s.zip");
    zip[100] ^= 0x01; // inside the stored data
    writeBytes(dir.path() / "s.zip", zip);
    fs::create_directories(dir.path() / "x");
    // The 28-byte file already in the destination must survive the failed extraction untouched.
    writeText(dir.path() / "x" / "t.txt", "older file of the same name\n");
    CountingProgress progress;
    Report report;
    // The flipped bit changes only the data, so the failure must be reported as kCrcError.
    EXPECT_EQ(extractArchive(Format::Zip, request(dir / "s.zip", "", dir / "x"), progress, report),
              kCrcError);
    // The older file is still there, and no partial output.
    EXPECT_EQ(packers_test::tree(dir.path() / "x").size(), 1u);
    EXPECT_EQ(readBytes(dir.path() / "x" / "t.txt").size(), 28u);
}

// A TAR archive written by libarchive with whatever names we like.
void hostileTar(const std::string& path, const std::vector<std::string>& names) {
    // Each name is set unchanged as an entry's pathname, so the engine sees the exact strings of
    // the cases. Every entry is a regular 0644 file holding the three bytes "bad".
    archive* a = archive_write_new();
    archive_write_set_format_pax_restricted(a);
    archive_write_open_filename(a, path.c_str());
    for (const std::string& n : names) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, n.c_str());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_size(e, 3);
        archive_write_header(a, e);
        archive_write_data(a, "bad", 3);
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
}

TEST(PackersEngine, HostileNamesNeverLeaveTheDestination) {
    struct Case {
        const char* name;
        const char* withPaths; // where it lands below the destination, or null: refused
        // Where the member lands when extracted without paths, or null if it is refused even then.
        const char* noPaths;
    };
    // Without paths, several climbing or absolute names are cut to their last part, so
    // '../evil1.txt' gives evil1.txt. Device-like names, 'C:evil6.txt', the stream suffix,
    // 'dots../x' and '..' are refused in both modes, and 'dir/./ok2.txt' is kept as dir/ok2.txt.
    const Case cases[] = {
        {"ok.txt", "ok.txt", "ok.txt"},
        {"dir/./ok2.txt", "dir/ok2.txt", "ok2.txt"},
        {"../evil1.txt", nullptr, "evil1.txt"},
        {"dir/../../evil2.txt", nullptr, "evil2.txt"},
        {"..\\evil7.txt", nullptr, "evil7.txt"}, // the Windows separator counts the same
        {"d\\..\\..\\evil8.txt", nullptr, "evil8.txt"},
        {"/abs/evil3.txt", nullptr, "evil3.txt"},
        {"\\\\server\\share\\evil4.txt", nullptr, "evil4.txt"},
        {"C:/evil5.txt", nullptr, "evil5.txt"},
        {"C:evil6.txt", nullptr, nullptr},
        {"dir/CON", nullptr, nullptr},
        {"nul.txt", nullptr, nullptr},
        {"com1.log", nullptr, nullptr},
        {"LPT9", nullptr, nullptr},
        {"COM\xB9", nullptr, nullptr}, // superscript digits name ports too
        {"dir/lpt\xB3.txt", nullptr, nullptr},
        {"com\xB2.txt", nullptr, nullptr},
        {"COM\xBC", "COM\xBC", "COM\xBC"}, // not a digit
        {"stream.txt:hidden", nullptr, nullptr},
        {"dots../x", nullptr, nullptr},
        {"blank /x", nullptr, "x"},
        {"..", nullptr, nullptr},
        {"con.tar.gz", nullptr, nullptr},
        {"console.txt", "console.txt", "console.txt"},
    };
    // Runs the whole table once with paths and once without, each time in a fresh scratch dir.
    for (bool noPaths : {false, true}) {
        ScratchDir dir;
        std::vector<std::string> names;
        for (const Case& c : cases)
            names.push_back(c.name);
        hostileTar(dir / "h.tar", names);
        // The destination sits three levels down, so names climbing with '..' would still land
        // inside the scratch dir, where the final count finds them.
        fs::path out = dir.path() / "a" / "b" / "out";
        fs::create_directories(out);
        CountingProgress progress;
        Report report;
        int s = extractArchive(Format::Tar, request(dir / "h.tar", "", out.string(), noPaths),
                               progress, report);
        EXPECT_EQ(s, kReadWriteError) << "a refused member fails the run";
        std::vector<std::string> expected;
        for (const Case& c : cases)
            if (const char* where = noPaths ? c.noPaths : c.withPaths) expected.push_back(where);
        std::sort(expected.begin(), expected.end());
        std::vector<std::string> written;
        for (const auto& [name, data] : packers_test::tree(out))
            written.push_back(name);
        EXPECT_EQ(written, expected) << (noPaths ? "without paths" : "with paths");
        // Nothing anywhere else.
        EXPECT_EQ(packers_test::tree(dir.path()).size(), expected.size() + 1);
    }
}

TEST(MemberSpec, SplitsAtBlanksAndSemicolonsWithQuotedNames) {
    struct Case {
        const char* text;
        std::vector<std::string> patterns;
    };
    // Blanks and semicolons separate patterns except inside double quotes, and an unclosed quote
    // ends at the end of the text. Backslashes become '/', quoted empty names are kept, and an
    // escaped quote stays inside its name, so '-d -o' remains part of one pattern. A leading './'
    // or '.\' is dropped, so './././/x' leaves '/x'.
    const Case cases[] = {
        {nullptr, {}},
        {"", {}},
        {"  ;; ", {}},
        {"A.TXT", {"A.TXT"}},
        {"A.TXT;B.TXT  C.TXT", {"A.TXT", "B.TXT", "C.TXT"}},
        {"\"my file.txt\" other", {"my file.txt", "other"}},
        {"\"a;b c\";d", {"a;b c", "d"}},
        {"dir\\sub\\x.txt", {"dir/sub/x.txt"}},
        {"\"unterminated name", {"unterminated name"}},
        {"\"\" \" \" \";\"", {"", " ", ";"}},
        {R"("x\\\" -d -o \"")", {R"(x/" -d -o ")"}},
        {".\\-f..\\other.tar ./././/x", {"-f../other.tar", "/x"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MemberSpec::fromText(c.text).patterns(), c.patterns)
            << (c.text ? c.text : "null");
}

TEST(MemberSpec, NothingNamedIsNeverEveryMember) {
    // The member names look like patterns, quotes, a blank, an option and a separator.
    const std::vector<std::string> members = {"a.txt", "b.txt", "*",           "\"\"",
                                              " ",     "-x",    "a.txt b.txt", ";"};
    struct Case {
        MemberSpec spec;
        std::vector<std::string> matched;
    };
    // preferExactNames makes a pattern that equals some member's name match only that member, so
    // '*' then matches just the member named '*'. '*.txt' equals no name and stays a wildcard,
    // matching three members.
    auto exact = [&](MemberSpec spec) {
        spec.preferExactNames(members);
        return spec;
    };
    // Null text and an empty argument list mean every member. An empty or separator-only text, an
    // empty argument or a quoted empty name each name no member.
    const Case cases[] = {
        {MemberSpec::fromText(nullptr), members},
        {MemberSpec::fromArguments({}), members},
        {MemberSpec::fromText(""), {}},
        {MemberSpec::fromText(" ; "), {}},
        {MemberSpec::fromArguments({""}), {}},
        {MemberSpec::fromText("\"\""), {}},
        // A wildcard that is a member's name names that member.
        {MemberSpec::fromText("*"), members},
        {exact(MemberSpec::fromText("*")), {"*"}},
        {exact(MemberSpec::fromArguments({"*"})), {"*"}},
        {exact(MemberSpec::fromArguments({"*.txt"})), {"a.txt", "b.txt", "a.txt b.txt"}},
        {MemberSpec::fromText(R"("\"\"")"), {"\"\""}},
        {MemberSpec::fromText("\" \""), {" "}},
        {MemberSpec::fromArguments({".\\-x"}), {"-x"}},
        {MemberSpec::fromText("\"a.txt b.txt\""), {"a.txt b.txt"}},
        {MemberSpec::fromText("\"a.txt?b.txt\""), {"a.txt b.txt"}},
        {exact(MemberSpec::fromText("?")), {" "}}, // as a console listing shows " "
    };
    for (const Case& c : cases) {
        std::vector<std::string> matched;
        for (const std::string& m : members)
            if (c.spec.match(m) >= 0) matched.push_back(m);
        EXPECT_EQ(matched, c.matched) << ::testing::PrintToString(c.spec.patterns());
    }
}

TEST(MemberSpec, WildcardsAsOnDos) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // '*.*' matches names without a dot, case is ignored, and '*' crosses '/', so '*.txt' matches
    // in a subdirectory. A pattern without a wildcard, such as 'A.TXT', does not match in one.
    const Case cases[] = {
        {"*.*", "README", true},
        {"*.*", "dir/a.txt", true},
        {"*.txt", "dir/a.TXT", true},
        {"*.txt", "a.txt.bak", false},
        {"README.*", "README", true},
        {"README.*", "README.TXT", true},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"my?file.txt", "my file.txt", true}, // a blank shown as '?' in a console listing
        {"A.TXT", "a.txt", true},
        {"A.TXT", "dir/a.txt", false},
        {"sub/*", "sub/deeper/c.txt", true},
        {"*b*c*", "aXbYc", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
    // No exponential blow-up on many stars.
    std::string stars(40, '*');
    // Forty stars before an 'x', tried against 5000 'a's, never match; the check only ends in
    // reasonable time if the matcher does not try every split of the name among the stars.
    EXPECT_FALSE(wildcardMatch(stars + "x", std::string(5000, 'a')));
}

} // namespace
