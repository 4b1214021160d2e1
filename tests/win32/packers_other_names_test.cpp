// Archives of other tools with member names beyond ASCII, through kopra32 under Wine (ANSI code
// page 1252, OEM 437 or 850): listed with the names the reference reader finds, in code page
// 1252 with "?" for a character it lacks; extracted whole, with "_" for such a character in
// the file names; and each member whose name shows a "?" extracted by that name. ZIP goes
// through its support library (which keeps blanks), RAR and TAR through their programs'
// console listings (which show a blank as "?").
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "Kopra32Fixture.h"
#include "packers_tree.h"

namespace kopra_test {
namespace {

std::set<std::string> expectedNames(const std::string& archive) {
    std::set<std::string> names;
    for (const std::string& line : splitLines(
             readFile(windowsPath(std::string(KOPRA_NAMES_FIXTURES) + "/names/" + archive))))
        if (!line.empty()) names.insert(line);
    return names;
}

std::string replaced(std::string s, char from, char to) {
    std::replace(s.begin(), s.end(), from, to);
    return s;
}

class OtherToolsNames : public Kopra32Test {
  protected:
    std::string directory(const std::string& name) {
        std::string d = root_ + "\\" + name;
        CreateDirectoryA(d.c_str(), nullptr);
        return d;
    }
};

TEST_F(OtherToolsNames, ListAndExtractWithTheReferenceReadersNames) {
    ASSERT_EQ(GetACP(), 1252u);
    for (const char* name : {"MAFFEL32.DLL", "RAR.EXE", "TAR.EXE"})
        ASSERT_TRUE(CopyFileA(binFile(name).c_str(), (tools_ + "\\" + name).c_str(), FALSE));
    const std::string fixtures = windowsPath(std::string(KOPRA_NAMES_FIXTURES) + "/archives");
    int n = 0;
    for (const std::string& file : fileNames(fixtures)) {
        SCOPED_TRACE(file);
        std::string archive = work_ + "\\" + file;
        ASSERT_TRUE(CopyFileA((fixtures + "\\" + file).c_str(), archive.c_str(), FALSE));
        bool console = file.find(".zip") == std::string::npos;
        std::set<std::string> want = expectedNames(file);
        ASSERT_FALSE(want.empty());

        KAREQUEST r = request(archive.c_str());
        ASSERT_EQ(list_(&r), 0);
        std::set<std::string> listed;
        for (const auto& row : namesAndSizes(listing()))
            listed.insert(row.first);
        std::set<std::string> shown;
        for (const std::string& name : want)
            shown.insert(console ? replaced(name, ' ', '?') : name);
        EXPECT_EQ(listed, shown);

        std::string all = directory("all" + std::to_string(++n));
        r = request(archive.c_str(), nullptr, all.c_str());
        EXPECT_EQ(extract_(&r), 0);
        std::set<std::string> onDisk;
        for (const auto& entry : treeOf(all))
            onDisk.insert(entry.first);
        std::set<std::string> files;
        for (const std::string& name : want)
            files.insert(replaced(name, '?', '_'));
        EXPECT_EQ(onDisk, files);

        // A name as listed selects its member, "?" and all.
        for (const std::string& name : listed) {
            if (name.find('?') == std::string::npos) continue;
            std::string one = directory("one" + std::to_string(++n));
            std::string quoted = "\"" + name + "\"";
            r = request(archive.c_str(), quoted.c_str(), one.c_str(), KAF_NOPATHS);
            EXPECT_EQ(extract_(&r), 0) << name;
            EXPECT_EQ(fileCount(one), 1u) << name;
        }
    }
    EXPECT_GE(n, 8); // the fixtures are there
}

} // namespace
} // namespace kopra_test
