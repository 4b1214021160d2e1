// ARC and ZOO under Wine through kopra32: the programs PKXARC.COM, PKARC.COM and ZOO.EXE with
// the library's PKXARC and ZOO parsers, and the support libraries FESKA32 and ULTRAM32; an
// archive made by arc on the build machine, when it has arc.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Kopra32Fixture.h"
#include "packers_tree.h"

namespace kopra_test {
namespace {

// Name and size of each listing line, sorted.
std::vector<std::pair<std::string, std::string>> sortedRows(const std::string& listing) {
    std::vector<std::pair<std::string, std::string>> rows = namesAndSizes(listing);
    std::sort(rows.begin(), rows.end());
    return rows;
}

class ArcZooTest : public Kopra32Test {
  protected:
    void SetUp() override {
        Kopra32Test::SetUp();
        tree_ = treeOf(fixture("tree"));
        ASSERT_EQ(tree_.size(), 5u) << "fixtures missing";
    }
    void install(std::initializer_list<const char*> names) {
        for (const char* name : names)
            ASSERT_TRUE(CopyFileA(binFile(name).c_str(), (tools_ + "\\" + name).c_str(), FALSE))
                << name;
    }
    std::string directory(const std::string& name) {
        std::string d = root_ + "\\" + name;
        CreateDirectoryA(d.c_str(), nullptr);
        return d;
    }
    std::pair<std::string, std::string> row(const char* name, const char* member) {
        return {name, std::to_string(tree_.at(member).size())};
    }
    // Appends, lists, extracts and deletes through whatever is installed.
    void roundTrip(const std::string& archive, bool zoo, const char* blankName) {
        SCOPED_TRACE(archive);
        std::string src = fixture("tree");
        KAREQUEST r = request(archive.c_str(), "a.txt;noise.bin;empty.txt;\"my file.txt\"",
                              src.c_str(), KAF_NOPATHS);
        ASSERT_EQ(append_(&r), 0);
        r = request(archive.c_str(), "sub\\b.txt", src.c_str());
        ASSERT_EQ(append_(&r), 0);
        r = request(archive.c_str());
        ASSERT_EQ(list_(&r), 0);
        // Names without directories in both: ARC keeps none, the ZOO listings drop them.
        EXPECT_EQ(sortedRows(listing()),
                  (std::vector<std::pair<std::string, std::string>>{
                      row("a.txt", "a.txt"), row("b.txt", "sub/b.txt"), row("empty.txt", "empty.txt"),
                      row(blankName, "my file.txt"), row("noise.bin", "noise.bin")}))
            << listing();

        std::string all = directory("all-" + archive.substr(archive.size() - 3) +
                                    std::to_string(++runs_));
        r = request(archive.c_str(), nullptr, all.c_str());
        ASSERT_EQ(extract_(&r), 0);
        Tree want = tree_;
        if (!zoo) { // ARC stores the name alone
            want["b.txt"] = want.at("sub/b.txt");
            want.erase("sub/b.txt");
        }
        EXPECT_TRUE(treeOf(all) == want);

        r = request(archive.c_str(), "noise.bin", nullptr, KAF_NOPATHS);
        ASSERT_EQ(delete_(&r), 0);
        r = request(archive.c_str());
        ASSERT_EQ(list_(&r), 0);
        EXPECT_EQ(sortedRows(listing()).size(), 4u) << listing();

        // A member that is not there is a failure, and the archive stays as it was.
        std::string before = readFile(archive);
        r = request(archive.c_str(), "nothere.txt", out_.c_str(), KAF_NOPATHS);
        EXPECT_NE(delete_(&r), 0);
        EXPECT_TRUE(readFile(archive) == before);
    }
    Tree tree_;
    int runs_ = 0;
};

TEST_F(ArcZooTest, ExtensionStringHasAllSevenTypes) {
    install({"PKXARC.COM", "ZOO.EXE"});
    EXPECT_STREQ(extensionString_(0), "*.ARC;*.ZOO");
    // Every stand-in there is: all seven types, the support libraries' first.
    install({"PKUNZIP.EXE", "LHA.EXE", "RAR.EXE", "TAR.EXE", "ARJ.EXE", "MAFFEL32.DLL",
             "NEPPIK32.DLL", "BOSKEN32.DLL", "ULTRAM32.DLL", "FESKA32.DLL"});
    EXPECT_STREQ(extensionString_(0), "*.ARJ;*.ZIP;*.LZH;*.ZOO;*.ARC;*.RAR;*.TAR");
}

TEST_F(ArcZooTest, ProgramsThroughTheLibrarysParsers) {
    install({"PKXARC.COM", "PKARC.COM", "ZOO.EXE"});
    roundTrip(work_ + "\\prog.arc", false, "my?file.txt");
    std::string zoo = work_ + "\\prog.zoo";
    roundTrip(zoo, true, "my?file.txt");
    // ZOO.EXE extracts with directories for "eOS/" and without for "eOS".
    std::string flat = directory("flat");
    KAREQUEST r = request(zoo.c_str(), "sub/b.txt", flat.c_str(), KAF_NOPATHS);
    ASSERT_EQ(extract_(&r), 0);
    EXPECT_EQ(treeOf(flat), (Tree{{"b.txt", tree_.at("sub/b.txt")}}));
}

TEST_F(ArcZooTest, SupportLibraries) {
    install({"FESKA32.DLL", "ULTRAM32.DLL"});
    roundTrip(work_ + "\\lib.arc", false, "my file.txt");
    roundTrip(work_ + "\\lib.zoo", true, "my file.txt");
}

// An archive made by arc (crunched and stored members), listed by PKXARC.COM and extracted by
// FESKA32.
TEST_F(ArcZooTest, ArchiveMadeByArc) {
    std::string made = fixture("arc.arc");
    if (GetFileAttributesA(made.c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "the build machine has no arc";
    install({"PKXARC.COM"});
    KAREQUEST r = request(made.c_str());
    ASSERT_EQ(list_(&r), 0);
    EXPECT_EQ(sortedRows(listing()).size(), 4u) << listing();
    install({"FESKA32.DLL"});
    r = request(made.c_str(), nullptr, out_.c_str(), KAF_NOPATHS);
    ASSERT_EQ(extract_(&r), 0);
    EXPECT_EQ(treeOf(out_), (Tree{{"a.txt", tree_.at("a.txt")},
                                  {"b.txt", tree_.at("sub/b.txt")},
                                  {"empty.txt", tree_.at("empty.txt")},
                                  {"noise.bin", tree_.at("noise.bin")}}));
}

} // namespace
} // namespace kopra_test
