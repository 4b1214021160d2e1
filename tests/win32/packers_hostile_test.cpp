// Archives with hostile member names through kopra32 and the packers, each member chosen the
// way the browser chooses it (its listed name, quoted): only that member is extracted or
// deleted, nothing outside the destination changes, the other members survive byte for byte.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "HostileArchives.h"
#include "Kopra32Fixture.h"
#include "MemberList.h"
#include "packers_rar_fixture.h"

namespace kopra_test {
namespace {

std::string rar(const std::vector<hostile::Member>& list) {
    std::vector<packers_test::RarMember> members;
    for (const hostile::Member& m : list)
        members.push_back({m.name, std::vector<uint8_t>(m.data.begin(), m.data.end())});
    std::vector<uint8_t> bytes = packers_test::rar4Archive(members);
    return std::string(bytes.begin(), bytes.end());
}

struct HostileRun {
    const char* extension;
    std::string (*write)(const std::vector<hostile::Member>&);
    std::vector<const char*> archivers; // installed in tools\ for this run
    bool deletes;                       // the type has a delete operation
    // The archiver keeps paths and kopra32 drops them afterwards (TAR): a name that is unsafe
    // with its path is refused although its last part alone would do.
    bool keepsPaths;
    // Every remaining member's bytes checked after each delete (the programs' runs are slow:
    // there the listing is compared).
    bool contents;
};

class PackersHostile : public Kopra32Test {
  protected:
    void install(const char* name) {
        ASSERT_TRUE(CopyFileA(binFile(name).c_str(), (tools_ + "\\" + name).c_str(), FALSE))
            << name;
    }
    std::string fresh(const std::string& name) {
        std::string dir = root_ + "\\" + name;
        removeTree(dir);
        CreateDirectoryA(dir.c_str(), nullptr);
        return dir;
    }
    std::vector<std::string> listed(const std::string& archive, int& status) {
        std::string listing(65535, '\0');
        KAREQUEST r = {};
        r.lStructSize = sizeof r;
        r.lpstrArchive = archive.c_str();
        r.lpstrListing = listing.data();
        status = list_(&r);
        std::vector<std::string> names;
        for (const std::string& line : splitLines(listing.c_str()))
            names.push_back(splitFields(line)[0]);
        return names;
    }
    int run(Operation operation, const std::string& archive, const char* files,
            const std::string& directory, DWORD flags) {
        KAREQUEST r = {};
        r.lStructSize = sizeof r;
        r.lpstrArchive = archive.c_str();
        r.lpstrFiles = files;
        r.lpstrDirectory = directory.empty() ? nullptr : directory.c_str();
        r.dwFlags = flags;
        return operation(&r);
    }

    void check(const HostileRun& setup) {
        for (const char* archiver : setup.archivers)
            install(archiver);
        const auto& members = hostile::members();
        std::string original = setup.write(members);
        std::string archive = work_ + "\\HOSTILE." + setup.extension;
        // Where members without their paths, or a switch, could land by mistake.
        Tree sentinels = {{"other.tar", "sentinel"}, {"readme.txt", "sentinel"},
                          {"a.txt", "sentinel"},     {"x", "sentinel"},
                          {"x.bat", "sentinel"},     {"HOSTILE.TXT", "sentinel"}};
        for (const auto& [name, data] : sentinels) {
            writeFile(work_ + "\\" + name, data);
            writeFile(temp_ + "\\" + name, data);
        }
        writeFile(archive, original);
        Tree beside = treeOf(work_);

        int status = -1;
        std::vector<std::string> names = listed(archive, status);
        ASSERT_EQ(status, 0);
        ASSERT_EQ(names.size(), members.size());

        for (size_t i = 0; i < members.size(); ++i) {
            const hostile::Member& m = members[i];
            std::string files = common::quoteListedName(names[i]);
            SCOPED_TRACE(setup.extension + std::string(" member [") + m.name + "] listed as [" +
                         names[i] + "]");

            // Extract without paths: that member's file alone, or nothing for a refused name.
            std::string out = fresh("x");
            status = run(extract_, archive, files.c_str(), out, KAF_NOPATHS);
            std::string file = hostile::fileWithoutPaths(m.name);
            if (setup.keepsPaths && !hostile::safeWithPaths(m.name)) file.clear();
            Tree expected;
            if (!file.empty()) expected[file] = m.data;
            EXPECT_EQ(status == 0, !file.empty()) << status;
            EXPECT_EQ(treeOf(out), expected);

            // Delete: that member alone goes, the others stay as they were.
            if (!setup.deletes) { // no archiver row (TAR) or an archiver that refuses (RAR)
                EXPECT_NE(run(delete_, archive, files.c_str(), "", KAF_NOPATHS), 0);
                EXPECT_EQ(readFile(archive), original);
                continue;
            }
            std::string copy = root_ + "\\COPY." + setup.extension;
            writeFile(copy, original);
            EXPECT_EQ(run(delete_, copy, files.c_str(), "", KAF_NOPATHS), 0);
            std::vector<std::string> left = listed(copy, status), others = names;
            others.erase(others.begin() + long(i));
            EXPECT_EQ(left, others);
            if (!setup.contents) continue;
            Tree kept;
            for (size_t k = 0; k < members.size(); ++k)
                if (k != i && hostile::safeWithPaths(members[k].name))
                    kept[members[k].name] = members[k].data;
            std::string all = fresh("all");
            run(extract_, copy, nullptr, all, 0); // the refused names fail it
            EXPECT_EQ(treeOf(all), kept);
        }
        // Nothing changed beside the archive or in the temporary directory, nothing ran.
        EXPECT_EQ(treeOf(work_), beside);
        EXPECT_EQ(treeOf(temp_), sentinels);
        for (const auto& [name, data] : sentinels)
            DeleteFileA((temp_ + "\\" + name).c_str());
    }
};

TEST_F(PackersHostile, ZipThroughTheSupportLibraries) {
    check({"ZIP", hostile::zip, {"MAFFEL32.DLL", "GORST32.DLL"}, true, false, true});
}
TEST_F(PackersHostile, ZipThroughThePrograms) {
    check({"ZIP", hostile::zip, {"PKUNZIP.EXE", "PKZIP.EXE"}, true, false, false});
}
TEST_F(PackersHostile, LzhThroughTheSupportLibrary) {
    check({"LZH", hostile::lzh, {"NEPPIK32.DLL"}, true, false, true});
}
TEST_F(PackersHostile, LzhThroughTheProgram) {
    check({"LZH", hostile::lzh, {"LHA.EXE"}, true, false, false});
}
TEST_F(PackersHostile, RarThroughTheProgram) {
    check({"RAR", rar, {"RAR.EXE"}, false, false, false});
}
TEST_F(PackersHostile, TarThroughTheProgram) {
    check({"TAR", hostile::tar, {"TAR.EXE"}, false, true, false});
}

TEST_F(PackersHostile, TarReadsNoSwitchAfterTheArchiveName) {
    install("TAR.EXE");
    writeFile(work_ + "\\A.TAR", hostile::tar({{"a.txt", "a"}}));
    writeFile(work_ + "\\OTHER.TAR", hostile::tar({{"o.txt", "o"}}));
    // A member named "-f..\other.tar" once made TAR extract that archive instead.
    std::string command =
        tools_ + "\\TAR.EXE -x -f " + work_ + "\\A.TAR -f" + work_ + "\\OTHER.TAR";
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               out_.c_str(), &start, &process));
    ASSERT_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    EXPECT_NE(exitCode, 0u) << "no member of A.TAR has that name";
    EXPECT_EQ(treeOf(out_), Tree{});
}

} // namespace
} // namespace kopra_test
