// The packers under Wine, driven through kopra32 as the viewer drives them: the console
// programs' listings through the library's parsers (program present, no support library),
// the support libraries through KAList/KAExtract/KAAppend/KADelete with the callback counted,
// on archives made by the real archivers of the build machine.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Kopra32Fixture.h"
#include "packers_tree.h"
#include "packers_rar_fixture.h"

#include <zlib.h>

namespace kopra_test {
namespace {

Tree only(const Tree& tree, std::initializer_list<const char*> names) {
    Tree t;
    for (const char* n : names)
        t[n] = tree.at(n);
    return t;
}

// The request and what its callback saw (the callback gets the request's address back).
struct Watched {
    KAREQUEST request;
    std::vector<std::string> files;
    std::vector<LONG> percents;
    int stopAtFile = 0, stopAtPercent = 0;
    std::string listing = std::string(KA_LISTING_SIZE, '#');
};

LONG CALLBACK watch(LONG code, KAREQUEST* request) {
    auto* w = reinterpret_cast<Watched*>(request);
    if (code == KACB_FILE) {
        w->files.push_back(request->lpstrCurrentFile ? request->lpstrCurrentFile : "(null)");
        if (int(w->files.size()) == w->stopAtFile) return KACB_STOP;
    } else if (code == KACB_PERCENT) {
        w->percents.push_back(request->nPercent);
        if (int(w->percents.size()) == w->stopAtPercent) return KACB_STOP;
    }
    return 0;
}

class PackersTest : public Kopra32Test {
  protected:
    void SetUp() override {
        Kopra32Test::SetUp();
        expected_ = treeOf(fixture("tree"));
        ASSERT_EQ(expected_.size(), 5u) << "fixtures missing";
    }
    void installPacker(const char* name) {
        ASSERT_TRUE(CopyFileA(binFile(name).c_str(), (tools_ + "\\" + name).c_str(), FALSE))
            << name;
    }
    // A fixture archive copied into work\, under its own name.
    std::string archive(const std::string& name) {
        std::string to = work_ + "\\" + name;
        EXPECT_TRUE(CopyFileA(fixture(name).c_str(), to.c_str(), FALSE)) << name;
        return to;
    }
    std::unique_ptr<Watched> watched(const std::string& archive, const char* files = nullptr,
                                     const char* directory = nullptr, DWORD flags = 0) {
        auto w = std::make_unique<Watched>();
        w->request = {};
        w->request.lStructSize = sizeof(KAREQUEST);
        w->request.lpstrArchive = archive.c_str();
        w->request.lpstrFiles = files;
        w->request.lpstrDirectory = directory;
        w->request.dwFlags = flags;
        w->request.lpfnCallback = &watch;
        w->request.lpstrListing = w->listing.data();
        return w;
    }
    // A fresh directory below the test's root.
    std::string directory(const std::string& name) {
        std::string d = root_ + "\\" + name;
        CreateDirectoryA(d.c_str(), nullptr);
        return d;
    }
    // work\ holds only these files (nothing half-written, no temporary left).
    void expectWorkFiles(std::vector<std::string> names) {
        std::vector<std::string> present = fileNames(work_);
        std::sort(present.begin(), present.end());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(present, names);
    }
    Tree expected_;
};

TEST_F(PackersTest, ExtensionStringNamesTheTypesInTableOrder) {
    for (const char* name :
         {"PKUNZIP.EXE", "PKZIP.EXE", "TAR.EXE", "LHA.EXE", "RAR.EXE", "ARJ.EXE", "MAFFEL32.DLL",
          "GORST32.DLL", "NEPPIK32.DLL", "BOSKEN32.DLL", "TIRVO32.DLL"})
        installPacker(name);
    EXPECT_STREQ(extensionString_(0), "*.ARJ;*.ZIP;*.LZH;*.RAR;*.TAR");
    EXPECT_STREQ(extensionString_(1), "*.ARJ;*.ZIP;*.LZH;*.RAR;*.TAR");
}

// Each program alone on the search path: kopra32 runs it and reads its listing with the
// program's parser; a blank in a name shows as '?'.
TEST_F(PackersTest, ProgramListingsReadByTheLibrarysParsers) {
    std::vector<packers_test::RarMember> rarMembers;
    for (const char* n : {"a.txt", "empty.txt", "noise.bin", "sub/b.txt", "my file.txt"}) {
        const std::string& d = expected_.at(n);
        rarMembers.push_back({n, std::vector<uint8_t>(d.begin(), d.end())});
    }
    auto save = [&](const char* name, const std::vector<uint8_t>& bytes) {
        writeFile(root_ + "\\" + name, std::string(bytes.begin(), bytes.end()));
    };
    save("v4.rar", packers_test::rar4Archive(rarMembers));
    save("v5.rar", packers_test::rar5Archive(rarMembers));

    const std::vector<std::string> all = {"a.txt", "empty.txt", "noise.bin", "sub/b.txt",
                                          "my?file.txt"};
    const std::vector<std::string> noBlank = {"a.txt", "empty.txt", "noise.bin", "sub/b.txt"};
    struct Case {
        const char* program;
        std::string archive;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"PKUNZIP.EXE", archive("zip.zip"), all}, {"PKUNZIP.EXE", archive("7z.zip"), all},
        {"LHA.EXE", archive("lh5.lzh"), noBlank}, {"LHA.EXE", archive("lh6.lzh"), noBlank},
        {"LHA.EXE", archive("lh7.lzh"), noBlank}, {"TAR.EXE", archive("tar.tar"), all},
        {"TAR.EXE", archive("gz.tar"), noBlank},  {"RAR.EXE", root_ + "\\v4.rar", all},
        {"RAR.EXE", root_ + "\\v5.rar", all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        installPacker(c.program);
        KAREQUEST r = request(c.archive.c_str());
        ASSERT_EQ(list_(&r), 0);
        // In the archive's own order (7z sorts by name): compared as a set.
        std::vector<std::pair<std::string, std::string>> rows = namesAndSizes(listing());
        std::vector<std::pair<std::string, std::string>> want;
        for (const std::string& name : c.names) {
            std::string real = name == "my?file.txt" ? "my file.txt" : name;
            want.emplace_back(name, std::to_string(expected_.at(real).size()));
        }
        std::sort(rows.begin(), rows.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(rows, want) << listing();
    }
}

// Extraction by the programs: everything with directories, one member without, and a name
// with a blank, quoted or as its listing shows it.
TEST_F(PackersTest, ProgramsExtractExactly) {
    std::vector<uint8_t> rar;
    {
        std::vector<packers_test::RarMember> members;
        for (const auto& [n, d] : expected_)
            members.push_back({n, std::vector<uint8_t>(d.begin(), d.end())});
        rar = packers_test::rar5Archive(members);
        writeFile(work_ + "\\v5.rar", std::string(rar.begin(), rar.end()));
    }
    struct Case {
        const char* program;
        std::string archive;
        bool withBlankName;
    };
    const Case cases[] = {{"PKUNZIP.EXE", archive("zip.zip"), true},
                          {"LHA.EXE", archive("lh6.lzh"), false},
                          {"TAR.EXE", archive("tar.tar"), true},
                          {"RAR.EXE", work_ + "\\v5.rar", true}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        installPacker(c.program);
        std::string all = directory("all" + std::to_string(++n));
        KAREQUEST r = request(c.archive.c_str(), nullptr, all.c_str());
        ASSERT_EQ(extract_(&r), 0);
        Tree want = expected_;
        if (!c.withBlankName) want.erase("my file.txt");
        EXPECT_TRUE(treeOf(all) == want);

        std::string flat = directory("flat" + std::to_string(n));
        r = request(c.archive.c_str(), "sub/b.txt", flat.c_str(), KAF_NOPATHS);
        ASSERT_EQ(extract_(&r), 0);
        // TAR too, although its one switch set keeps directories: kopra32 flattens them.
        EXPECT_EQ(treeOf(flat), (Tree{{"b.txt", expected_.at("sub/b.txt")}}));

        if (!c.withBlankName) continue;
        for (const char* name : {"\"my file.txt\"", "my?file.txt"}) {
            std::string one = directory("one" + std::to_string(++n));
            r = request(c.archive.c_str(), name, one.c_str(), KAF_NOPATHS);
            ASSERT_EQ(extract_(&r), 0) << name;
            EXPECT_TRUE(treeOf(one) == only(expected_, {"my file.txt"})) << name;
        }
    }
    // A member that is not there is an error of the program, hence of the library.
    KAREQUEST r = request(cases[0].archive.c_str(), "nothere.txt", out_.c_str(), KAF_NOPATHS);
    EXPECT_EQ(extract_(&r), KAERR_DOS_BOX);
}

TEST_F(PackersTest, ProgramsAppendAndDelete) {
    for (const char* name :
         {"PKUNZIP.EXE", "PKZIP.EXE", "TAR.EXE", "LHA.EXE", "RAR.EXE", "ARJ.EXE"})
        installPacker(name);
    std::string src = fixture("tree");
    for (const char* name : {"new.zip", "new.lzh", "new.tar", "new.arj"}) {
        SCOPED_TRACE(name);
        std::string path = work_ + "\\" + name;
        // Without paths first (PKZIP's switch set is empty then), then with them.
        KAREQUEST r = request(path.c_str(), "a.txt;\"my file.txt\"", src.c_str(), KAF_NOPATHS);
        ASSERT_EQ(append_(&r), 0);
        r = request(path.c_str(), "sub\\b.txt", src.c_str());
        ASSERT_EQ(append_(&r), 0);
        r = request(path.c_str());
        ASSERT_EQ(list_(&r), 0);
        std::vector<std::pair<std::string, std::string>> rows = namesAndSizes(listing());
        ASSERT_EQ(rows.size(), 3u) << listing();
        EXPECT_EQ(rows[0].first, "a.txt");
        EXPECT_EQ(rows[1].first, "my?file.txt");
        EXPECT_EQ(rows[2].first, "sub/b.txt");
        if (std::string(name) == "new.tar") continue; // TAR has no delete
        r = request(path.c_str(), "my?file.txt", nullptr, KAF_NOPATHS);
        ASSERT_EQ(delete_(&r), 0);
        r = request(path.c_str());
        ASSERT_EQ(list_(&r), 0);
        EXPECT_EQ(namesAndSizes(listing()).size(), 2u) << listing();
    }
    // RAR cannot write: the program says so and fails, and the library reports that.
    std::string rar = work_ + "\\new.rar";
    KAREQUEST r = request(rar.c_str(), "a.txt", src.c_str(), KAF_NOPATHS);
    EXPECT_EQ(append_(&r), KAERR_DOS_BOX);
    EXPECT_EQ(GetFileAttributesA(rar.c_str()), INVALID_FILE_ATTRIBUTES);
}

// The packers write a new archive as a temporary beside the old one.
size_t temporariesIn(const std::string& dir) {
    std::vector<std::string> names = fileNames(dir);
    return std::count_if(names.begin(), names.end(),
                         [](const std::string& n) { return n.find(".~k") != std::string::npos; });
}

// Whether a temporary in the directory has data in it: the packer is writing its new archive.
bool temporaryBeingWritten(const std::string& dir) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((dir + "\\*.~k*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    bool writing = false;
    do
        writing = writing || found.nFileSizeLow > 0 || found.nFileSizeHigh > 0;
    while (FindNextFileA(search, &found));
    FindClose(search);
    return writing;
}

// Answers "stop" once the packer is writing its temporary, so the program is caught at it.
std::string g_archiveDir;
LONG CALLBACK stopOnceWriting(LONG code, KAREQUEST*) {
    if (code != KACB_BUSY) return 0;
    for (DWORD start = GetTickCount(); GetTickCount() - start < 30000; Sleep(1))
        if (temporaryBeingWritten(g_archiveDir)) return KACB_STOP;
    return 0;
}

// kopra32 ends a running archiver when its caller answers "stop": the program cannot tidy
// up then, yet its half-written archive goes with it and the old archive stays. (Packing
// noise takes long enough to be caught at it; TAR only copies and would be done too soon.)
TEST_F(PackersTest, ProgramEndedFromOutsideLeavesNoTemporary) {
    for (const char* name : {"PKZIP.EXE", "LHA.EXE"})
        installPacker(name);
    std::string big = directory("big");
    std::string noise(4 << 20, '\0');
    uint32_t x = 1;
    for (char& c : noise) {
        x = x * 1664525u + 1013904223u;
        c = char(x >> 24);
    }
    writeFile(big + "\\big.bin", noise);
    std::string src = fixture("tree");
    g_archiveDir = work_;
    for (const char* name : {"kill.zip", "kill.lzh"}) {
        SCOPED_TRACE(name);
        std::string path = work_ + "\\" + name;
        KAREQUEST r = request(path.c_str(), "a.txt", src.c_str(), KAF_NOPATHS);
        ASSERT_EQ(append_(&r), 0);
        std::string before = readFile(path);
        r = request(path.c_str(), "big.bin", big.c_str(), KAF_NOPATHS);
        r.lpfnCallback = &stopOnceWriting;
        EXPECT_EQ(append_(&r), KAERR_STOPPED);
        // The system removes the file once the ended program's handles are gone.
        for (DWORD start = GetTickCount();
             temporariesIn(work_) > 0 && GetTickCount() - start < 30000;)
            Sleep(20);
        EXPECT_EQ(temporariesIn(work_), 0u);
        EXPECT_TRUE(readFile(path) == before);
    }
    expectWorkFiles({"kill.lzh", "kill.zip"});
}

// The support libraries alone: listing with blanks kept, callbacks, directories, stops.
TEST_F(PackersTest, SupportLibrariesDoEverythingWithCallbacks) {
    for (const char* name : {"MAFFEL32.DLL", "GORST32.DLL", "NEPPIK32.DLL"})
        installPacker(name);
    std::string src = fixture("tree");
    for (const char* name : {"lib.zip", "lib.lzh"}) {
        SCOPED_TRACE(name);
        std::string path = work_ + "\\" + name;
        auto w =
            watched(path, "a.txt \"my file.txt\";noise.bin empty.txt", src.c_str(), KAF_NOPATHS);
        ASSERT_EQ(append_(&w->request), 0);
        EXPECT_EQ(w->files,
                  (std::vector<std::string>{"a.txt", "my file.txt", "noise.bin", "empty.txt"}));
        ASSERT_FALSE(w->percents.empty());
        EXPECT_EQ(w->percents.back(), 100);
        EXPECT_TRUE(std::is_sorted(w->percents.begin(), w->percents.end()));
        EXPECT_EQ(w->request.lpstrCurrentFile, nullptr) << "left pointing into the library";

        w = watched(path, "sub\\*.*", src.c_str());
        ASSERT_EQ(append_(&w->request), 0);

        w = watched(path);
        ASSERT_EQ(list_(&w->request), 0);
        EXPECT_EQ(namesAndSizes(w->listing.c_str()),
                  (std::vector<std::pair<std::string, std::string>>{
                      {"a.txt", "22"},
                      {"my file.txt", "20"},
                      {"noise.bin", "100000"},
                      {"empty.txt", "0"},
                      {"sub/b.txt", std::to_string(expected_.at("sub/b.txt").size())}}));

        std::string all = directory(std::string("all-") + name);
        w = watched(path, nullptr, all.c_str());
        ASSERT_EQ(extract_(&w->request), 0);
        EXPECT_TRUE(treeOf(all) == expected_);
        EXPECT_EQ(w->files.size(), 5u);
        EXPECT_EQ(w->percents.back(), 100);

        std::string flat = directory(std::string("flat-") + name);
        w = watched(path, "sub/b.txt \"my file.txt\"", flat.c_str(), KAF_NOPATHS);
        ASSERT_EQ(extract_(&w->request), 0);
        EXPECT_EQ(treeOf(flat), (Tree{{"b.txt", expected_.at("sub/b.txt")},
                                      {"my file.txt", expected_.at("my file.txt")}}));

        // Stopped at the first file or in the middle: status 2028, the archive as it was.
        std::string before = readFile(path);
        w = watched(path, "a.txt", src.c_str(), KAF_NOPATHS);
        w->stopAtFile = 1;
        EXPECT_EQ(append_(&w->request), KAERR_STOPPED);
        w = watched(path, "noise.bin", nullptr, KAF_NOPATHS);
        w->stopAtPercent = 2;
        EXPECT_EQ(delete_(&w->request), KAERR_STOPPED);
        EXPECT_TRUE(readFile(path) == before);
        // A name that is not there: nothing changes either.
        w = watched(path, "a.txt nothere.txt", nullptr, KAF_NOPATHS);
        EXPECT_EQ(delete_(&w->request), KAERR_FILE_NOT_FOUND);
        EXPECT_TRUE(readFile(path) == before);

        w = watched(path, "\"my file.txt\"", nullptr, KAF_NOPATHS);
        ASSERT_EQ(delete_(&w->request), 0);
        EXPECT_EQ(w->files, (std::vector<std::string>{"my file.txt"}));
        w = watched(path);
        ASSERT_EQ(list_(&w->request), 0);
        EXPECT_EQ(namesAndSizes(w->listing.c_str()).size(), 4u);
    }
    expectWorkFiles({"lib.lzh", "lib.zip"});
}

// ARJ archives made by the real arj with each of its methods: through ARJ.EXE and BOSKEN32
// alone; then our own archive written by TIRVO32 and changed by ARJ.EXE (there is no library
// for deleting from ARJ archives).
TEST_F(PackersTest, ArjThroughProgramAndLibraries) {
    if (GetFileAttributesA(fixture("m1.arj").c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "no ARJ fixtures (arj was not installed)";
    std::vector<std::pair<std::string, std::string>> want;
    for (const auto& [n, d] : expected_)
        want.emplace_back(n == "my file.txt" ? "my?file.txt" : n, std::to_string(d.size()));
    std::sort(want.begin(), want.end());
    int n = 0;
    for (const char* tool : {"ARJ.EXE", "BOSKEN32.DLL"}) {
        bool library = std::string(tool) == "BOSKEN32.DLL";
        installPacker(tool);
        if (library) DeleteFileA((tools_ + "\\ARJ.EXE").c_str()); // the library alone
        for (const char* name : {"m0.arj", "m1.arj", "m2.arj", "m3.arj", "m4.arj"}) {
            SCOPED_TRACE(std::string(tool) + " " + name);
            std::string path = archive(name);
            KAREQUEST r = request(path.c_str());
            ASSERT_EQ(list_(&r), 0);
            std::vector<std::pair<std::string, std::string>> rows = namesAndSizes(listing());
            if (library) // the library keeps blanks
                for (auto& row : rows)
                    if (row.first == "my file.txt") row.first = "my?file.txt";
            std::sort(rows.begin(), rows.end());
            EXPECT_EQ(rows, want) << listing();
            std::string all = directory("arj" + std::to_string(++n));
            r = request(path.c_str(), nullptr, all.c_str());
            ASSERT_EQ(extract_(&r), 0);
            EXPECT_TRUE(treeOf(all) == expected_);
            std::string one = directory("arj" + std::to_string(++n));
            r = request(path.c_str(), "\"my file.txt\" sub\\b.txt", one.c_str(), KAF_NOPATHS);
            ASSERT_EQ(extract_(&r), 0);
            EXPECT_EQ(treeOf(one), (Tree{{"b.txt", expected_.at("sub/b.txt")},
                                         {"my file.txt", expected_.at("my file.txt")}}));
        }
    }

    installPacker("TIRVO32.DLL");
    installPacker("ARJ.EXE");
    std::string src = fixture("tree");
    std::string path = work_ + "\\lib.arj";
    auto w = watched(path, "a.txt \"my file.txt\";noise.bin empty.txt", src.c_str(), KAF_NOPATHS);
    ASSERT_EQ(append_(&w->request), 0);
    EXPECT_EQ(w->files,
              (std::vector<std::string>{"a.txt", "my file.txt", "noise.bin", "empty.txt"}));
    ASSERT_FALSE(w->percents.empty());
    EXPECT_EQ(w->percents.back(), 100);
    w = watched(path, "sub\\*.*", src.c_str());
    ASSERT_EQ(append_(&w->request), 0);
    std::string all = directory("arj-ours");
    w = watched(path, nullptr, all.c_str());
    ASSERT_EQ(extract_(&w->request), 0);
    EXPECT_TRUE(treeOf(all) == expected_);
    EXPECT_EQ(w->files.size(), 5u);

    // Stopped: status 2028 and the archive as it was.
    std::string before = readFile(path);
    w = watched(path, "a.txt", src.c_str(), KAF_NOPATHS);
    w->stopAtFile = 1;
    EXPECT_EQ(append_(&w->request), KAERR_STOPPED);
    EXPECT_TRUE(readFile(path) == before);

    KAREQUEST r = request(path.c_str(), "\"my file.txt\" noise.bin", nullptr, KAF_NOPATHS);
    ASSERT_EQ(delete_(&r), 0);
    r = request(path.c_str());
    ASSERT_EQ(list_(&r), 0);
    EXPECT_EQ(namesAndSizes(listing()),
              (std::vector<std::pair<std::string, std::string>>{
                  {"a.txt", "22"},
                  {"empty.txt", "0"},
                  {"sub/b.txt", std::to_string(expected_.at("sub/b.txt").size())}}));

    // An archive whose main header says it goes on in another volume is refused, not half read:
    // the library answers "type not supported", the program a non-zero exit code.
    std::string volume = archive("m1.arj");
    std::string bytes = readFile(volume);
    size_t basic = uint8_t(bytes[2]) | uint8_t(bytes[3]) << 8;
    bytes[8] = char(bytes[8] | 0x04); // the archive's flags
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 4), uInt(basic));
    for (int i = 0; i < 4; ++i)
        bytes[4 + basic + size_t(i)] = char(crc >> (8 * i));
    writeFile(volume, bytes);
    r = request(volume.c_str());
    EXPECT_EQ(list_(&r), KAERR_TYPE_NOT_SUPPORTED);
    ASSERT_TRUE(DeleteFileA((tools_ + "\\BOSKEN32.DLL").c_str()));
    EXPECT_EQ(list_(&r), KAERR_DOS_BOX);
    EXPECT_EQ(listing(), "");
}

TEST_F(PackersTest, SupportLibrariesAnswerStatuses) {
    for (const char* name : {"MAFFEL32.DLL", "GORST32.DLL", "NEPPIK32.DLL"})
        installPacker(name);
    std::string missing = work_ + "\\missing.zip";
    auto w = watched(missing);
    EXPECT_EQ(list_(&w->request), KAERR_ARCHIVE_NOT_FOUND);
    EXPECT_EQ(w->listing[0], '\0');
    std::string garbage = work_ + "\\garbage.lzh";
    writeFile(garbage, std::string(300, 'x') + "-lh5-" + std::string(300, 'y'));
    w = watched(garbage);
    EXPECT_EQ(list_(&w->request), KAERR_BROKEN_ARCHIVE);
    // A stored member with one byte changed: CRC error, and no file left behind.
    std::string zip = archive("zip.zip");
    std::string bytes = readFile(zip);
    size_t at = bytes.find("Hello from a member.");
    ASSERT_NE(at, std::string::npos);
    bytes[at] = 'J';
    writeFile(zip, bytes);
    w = watched(zip, "a.txt", out_.c_str(), KAF_NOPATHS);
    EXPECT_EQ(extract_(&w->request), KAERR_CRC);
    EXPECT_EQ(fileCount(out_), 0u);
    // Appending a file that does not exist creates nothing.
    std::string fresh = work_ + "\\fresh.lzh";
    w = watched(fresh, "nothere.txt", fixture("tree").c_str(), KAF_NOPATHS);
    EXPECT_EQ(append_(&w->request), KAERR_FILE_NOT_FOUND);
    expectWorkFiles({"garbage.lzh", "zip.zip"});
}

// Archives of other tools with the methods beyond deflate and -lh5- (bzip2, Deflate64, LZMA,
// XZ; -lh1-, -lh3-, -lzs-, -lz4-, -lz5-; RAR 4 and 5 with PPMd, several LZSS blocks and
// self-extractors; bzip2 and xz around TAR), each extracted whole through kopra32 by the
// program of its type, as a reference reader extracted it at build time (names compared
// ignoring case: the LZH reference writes DOS names in lower case). The type is given: by their
// contents or names most of these are not recognised (compressed TAR, -lz?- LZH, self-extractors
// whose archive starts beyond the part of the file that detection reads).
TEST_F(PackersTest, ArchivesOfOtherToolsExtractExactly) {
    for (const char* name : {"PKUNZIP.EXE", "LHA.EXE", "TAR.EXE", "RAR.EXE"})
        installPacker(name);
    auto lowered = [](const Tree& tree) {
        Tree t;
        for (const auto& [name, data] : tree)
            t[CharLowerA(std::string(name).data())] = data;
        return t;
    };
    const std::string fixtures = windowsPath(KOPRA_METHOD_FIXTURES);
    int n = 0;
    const std::map<std::string, SHORT> types = {{"zip", 4}, {"lzh", 1}, {"tar", 6}, {"rar", 5}};
    for (const std::string& line : splitLines(readFile(fixtures + "\\cases.txt"))) {
        std::string name = line.substr(0, line.find(' '));
        std::string format = line.substr(name.size() + 1, 3);
        if (line.find(" unread") != std::string::npos) continue; // see the fixtures' script
        SCOPED_TRACE(name);
        std::string archive = work_ + "\\" + name;
        ASSERT_TRUE(CopyFileA((fixtures + "\\archives\\" + name).c_str(), archive.c_str(), FALSE));
        std::string to = directory("other" + std::to_string(++n));
        KAREQUEST r = request(archive.c_str(), nullptr, to.c_str());
        r.nArchiveType = types.at(format);
        EXPECT_EQ(extract_(&r), 0);
        EXPECT_TRUE(lowered(treeOf(to)) == lowered(treeOf(fixtures + "\\expected\\" + name)));
    }
    EXPECT_GE(n, 25); // the fixtures are there
}

} // namespace
} // namespace kopra_test
