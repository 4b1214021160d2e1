// Archives made by other tools with the methods beyond deflate and -lh5- (bzip2, Deflate64,
// LZMA and XZ in ZIP; bzip2 and xz around TAR; -lh1- to -lh3-, -lzs-, -lz4-, -lz5-; RAR 4 and 5
// with PPMd, several LZSS blocks and self-extractors): each lists the members a reference
// reader extracts, with their sizes, and extracts them byte for byte.
#include "Engine.h"
#include "packers_test_util.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace {

using namespace packers;
using packers_test::ScratchDir;
namespace fs = std::filesystem;

const fs::path kFixtures = KOPRA_METHOD_FIXTURES;

std::string lower(std::string s) {
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Regular files (not links) below dir by lower-cased relative path: the reference for LZH
// writes DOS names in lower case.
std::map<std::string, std::vector<uint8_t>> filesBelow(const fs::path& dir) {
    std::map<std::string, std::vector<uint8_t>> files;
    for (auto& e : fs::recursive_directory_iterator(dir))
        if (!e.is_symlink() && e.is_regular_file())
            files[lower(fs::relative(e.path(), dir).generic_string())] =
                packers_test::readBytes(e.path());
    return files;
}

struct Case {
    std::string name;
    Format format;
    bool needsPatchedLibrary = false;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

std::vector<Case> cases() {
    std::vector<Case> all;
    std::ifstream in(kFixtures / "cases.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string name, format, flag;
        words >> name >> format >> flag;
        all.push_back({name,
                       format == "zip"   ? Format::Zip
                       : format == "lzh" ? Format::Lzh
                       : format == "tar" ? Format::Tar
                                         : Format::Rar,
                       flag == "patched"});
    }
    return all;
}

class PackersMethods : public testing::TestWithParam<Case> {};

TEST_P(PackersMethods, ListsAndExtractsExactly) {
    const Case& c = GetParam();
    if (c.needsPatchedLibrary)
        GTEST_SKIP() << "Debian's libarchive clears its RAR 4 window between blocks; the "
                        "Windows build carries the correction";
    std::string archive = (kFixtures / "archives" / c.name).string();
    auto expected = filesBelow(kFixtures / "expected" / c.name);
    ASSERT_FALSE(expected.empty());

    std::vector<Member> members;
    Progress progress;
    Report report;
    ASSERT_EQ(listArchive(c.format, archive, members, progress, report), 0)
        << (report.messages.empty() ? "" : report.messages[0]);
    std::map<std::string, uint64_t> listed, sizes;
    for (const Member& m : members)
        if ((m.mode & 0170000) == 0100000) listed[lower(m.name)] = m.size;
    for (const auto& [name, data] : expected)
        sizes[name] = data.size();
    EXPECT_EQ(listed, sizes);

    ScratchDir out;
    Request request;
    request.archive = archive;
    request.directory = out.path().string();
    int s = extractArchive(c.format, request, progress, report);
    EXPECT_EQ(s, 0) << (report.messages.empty() ? "" : report.messages.back());
    EXPECT_TRUE(filesBelow(out.path()) == expected);
}

INSTANTIATE_TEST_SUITE_P(OtherTools, PackersMethods, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& info) {
                             std::string n;
                             for (char ch : info.param.name)
                                 n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return n;
                         });

} // namespace
