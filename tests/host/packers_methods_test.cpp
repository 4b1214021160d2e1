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
    bool unreadByTheLibrary = false;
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
                       flag == "unread"});
    }
    return all;
}

class PackersMethods : public testing::TestWithParam<Case> {};

TEST_P(PackersMethods, ListsAndExtractsExactly) {
    const Case& c = GetParam();
    if (c.unreadByTheLibrary)
        GTEST_SKIP() << "libarchive 3.6.2 with Debian's security updates fails this member's CRC";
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

// A truncated archive lists the members in front of the cut, then reports the damage.
TEST(PackersTruncated, ListsTheWholeMembersThenFails) {
    struct Cut {
        const char* archive;
        Format format;
        double keep; // fraction of the archive kept
        size_t members;
    };
    const Cut cuts[] = {
        {"jlha-lzs.lzh", Format::Lzh, 0.7, 2}, // inside the third of four members
        {"tar.txz", Format::Tar, 0.9, 1},      // a compressed stream cut inside its second member
        {"la-test_read_format_rar.rar", Format::Rar, 0.5, 1},
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.archive);
        std::vector<uint8_t> bytes = packers_test::readBytes(kFixtures / "archives" / c.archive);
        ScratchDir dir;
        std::string cut = dir / "cut";
        bytes.resize(size_t(double(bytes.size()) * c.keep));
        packers_test::writeBytes(cut, bytes);
        std::vector<Member> members;
        Progress progress;
        Report report;
        EXPECT_NE(listArchive(c.format, cut, members, progress, report), 0);
        EXPECT_FALSE(report.messages.empty());
        EXPECT_EQ(members.size(), c.members);
    }
}

// One volume of a multi-volume RAR archive is refused, saying why, rather than listed with its
// members cut short.
TEST(PackersRarVolumes, AreRefusedWithAClearMessage) {
    for (const char* volume : {"test_rar_multivolume_single_file.part1.rar",
                               "test_read_format_rar5_multiarchive.part01.rar"}) {
        SCOPED_TRACE(volume);
        std::string archive = (kFixtures / "volumes" / volume).string();
        std::vector<Member> members;
        Progress progress;
        Report report;
        EXPECT_EQ(listArchive(Format::Rar, archive, members, progress, report), kBrokenArchive);
        ScratchDir out;
        Request request;
        request.archive = archive;
        request.directory = out.path().string();
        EXPECT_EQ(extractArchive(Format::Rar, request, progress, report), kBrokenArchive);
        ASSERT_EQ(report.messages.size(), 2u);
        EXPECT_NE(report.messages[0].find("multi-volume"), std::string::npos);
        EXPECT_TRUE(fs::is_empty(out.path()));
    }
}

} // namespace
