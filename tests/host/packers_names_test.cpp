// Member names between stored encodings and the ANSI code page. Built natively (the C library's
// tables) and for Windows (the system's code pages under Wine): the same cases must hold on both.
#include "Engine.h"
#include "NameCoding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

using namespace packers;

namespace {

class NameCodingTest : public ::testing::Test {
  protected:
    void SetUp() override {
#ifdef _WIN32
        // The cases are written for a Western system, as the test prefix is.
        ASSERT_EQ(GetACP(), 1252u);
        ASSERT_TRUE(GetOEMCP() == 437u || GetOEMCP() == 850u) << GetOEMCP();
#else
        setHostCodePages(1252, 437);
#endif
    }
};

TEST_F(NameCodingTest, StoredNamesReachTheCallerInTheAnsiPage) {
    struct Case {
        const char* stored;
        NameEncoding encoding;
        const char* ansi;
    } cases[] = {
        {"plain.txt", NameEncoding::Oem, "plain.txt"},
        {"File 2 - \x94.txt", NameEncoding::Oem, "File 2 - \xF6.txt"},   // o umlaut in 437 and 850
        {"\x82t\xE1", NameEncoding::Oem, "\xE9t\xDF"},                   // e acute, sharp s
        {"F\xC3\xB6\xC3\x9F.txt", NameEncoding::Utf8, "F\xF6\xDF.txt"},  // UTF-8
        {"\xE2\x82\xAC", NameEncoding::Utf8, "\x80"},                    // euro sign, in 1252 only
        {"\xD0\x96.txt", NameEncoding::Utf8, "?.txt"},                   // Cyrillic: not in 1252
        {"\xE6\x97\xA5\xE6\x9C\xAC", NameEncoding::Utf8, "??"},          // CJK: one '?' each
        {"bad\xF6", NameEncoding::Utf8, "bad\xF7"},                      // invalid UTF-8: as OEM
        {"caf\xE9", NameEncoding::Ansi, "caf\xE9"},                      // already the caller's
    };
    for (const Case& c : cases)
        EXPECT_EQ(ansiName(c.stored, c.encoding), c.ansi) << c.stored;
}

TEST_F(NameCodingTest, CallerNamesAreStoredAsTheFormatExpects) {
    bool exact = false;
    EXPECT_EQ(storedName("F\xF6 \xE9\xDF.txt", NameEncoding::Oem, &exact), "F\x94 \x82\xE1.txt");
    EXPECT_TRUE(exact);
    bool utf8 = true;
    EXPECT_EQ(oemOrUtf8("F\xF6 \xE9\xDF.txt", utf8), "F\x94 \x82\xE1.txt");
    EXPECT_FALSE(utf8);
    // The euro sign has no OEM form: such a name goes in UTF-8.
    EXPECT_EQ(storedName("\x80.txt", NameEncoding::Oem, &exact), "?.txt");
    EXPECT_FALSE(exact);
    EXPECT_EQ(oemOrUtf8("\x80.txt", utf8), "\xE2\x82\xAC.txt");
    EXPECT_TRUE(utf8);
    EXPECT_EQ(storedName("\x80\xF6", NameEncoding::Utf8, &exact), "\xE2\x82\xAC\xC3\xB6");
    EXPECT_TRUE(exact);
}

TEST_F(NameCodingTest, Utf8IsCheckedStrictly) {
    EXPECT_TRUE(isValidUtf8("a\xC3\xB6\xF0\x9F\x98\x80"));
    for (const char* bad : {"\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80"})
        EXPECT_FALSE(isValidUtf8(bad)) << bad;
}

#ifndef _WIN32
// A Japanese system: both pages are 932, so Shift-JIS names pass unchanged, and a Western
// system shows them as '?'.
TEST_F(NameCodingTest, DoubleBytePages) {
    const char* nihon = "\x93\xFA\x96\x7B.txt"; // two characters in Shift-JIS
    setHostCodePages(1252, 932);
    EXPECT_EQ(ansiName(nihon, NameEncoding::Oem), "?" "?.txt");
    setHostCodePages(932, 932);
    EXPECT_EQ(ansiName(nihon, NameEncoding::Oem), nihon);
    EXPECT_EQ(ansiName("\xE6\x97\xA5\xE6\x9C\xAC.txt", NameEncoding::Utf8), nihon);
}
#endif

} // namespace

// Names with letters beyond ASCII and a blank through append, list, extract and delete, in
// every format we write; the archive holds each name as its format expects.
namespace {

#ifdef _WIN32
std::string tempBase() {
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    return temp;
}
void removeEmptyDirectory(const std::string& path) {
    RemoveDirectoryA(path.c_str());
}
#else
std::string tempBase() {
    return "/tmp/";
}
void removeEmptyDirectory(const std::string& path) {
    rmdir(path.c_str());
}
#endif

void removeTree(const std::string& path) {
    std::vector<DirectoryEntry> entries;
    if (listDirectory(path, entries))
        for (const DirectoryEntry& e : entries) {
            if (e.isDirectory)
                removeTree(joinPath(path, e.name));
            else
                removeFile(joinPath(path, e.name));
        }
    removeEmptyDirectory(path);
}

class TempDir {
  public:
    TempDir() {
        static int counter = 0;
        path_ = tempBase() + "names-" + std::to_string(std::rand()) + "-" +
                std::to_string(++counter);
        makeDirectory(path_);
    }
    ~TempDir() { removeTree(path_); }
    std::string operator/(const std::string& name) const { return joinPath(path_, name); }

  private:
    std::string path_;
};

void writeFileText(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

std::string readFileText(const std::string& path) {
    std::string s;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[256];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            s.append(buffer, n);
        std::fclose(f);
    }
    return s;
}

std::set<std::string> filesIn(const std::string& dir) {
    std::vector<DirectoryEntry> entries;
    listDirectory(dir, entries);
    std::set<std::string> names;
    for (const DirectoryEntry& e : entries)
        names.insert(e.name);
    return names;
}

std::set<std::string> listed(Format format, const std::string& archive) {
    std::vector<Member> members;
    Progress progress;
    Report report;
    EXPECT_EQ(listArchive(format, archive, members, progress, report), 0);
    std::set<std::string> names;
    for (const Member& m : members)
        names.insert(m.name);
    return names;
}

Request nameRequest(const std::string& archive, const char* members, const std::string& dir) {
    Request r;
    r.archive = archive;
    r.members = MemberSpec::fromText(members);
    r.directory = dir;
    r.noPaths = true;
    return r;
}

struct NameCase {
    Format format;
    const char* archive;
    bool unicode;                    // holds names beyond the OEM code page
    std::vector<std::string> stored; // byte strings the archive must hold
};

class NameRoundTrip : public NameCodingTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameRoundTrip, AppendListExtractDelete) {
    const NameCase& c = GetParam();
    const std::string umlauts = "F\xF6 \xE9\xDF.txt"; // "Fö éß.txt" in the ANSI page (1252)
    const std::string euro = "\x80 sign.txt";        // not in the OEM page
    std::set<std::string> names = {umlauts, "plain.txt"};
    if (c.unicode) names.insert(euro);
    TempDir dir;
    makeDirectory(dir / "src");
    for (const std::string& name : names)
        writeFileText(dir / "src" + "/" + name, "data of " + name);
    const std::string archive = dir / c.archive;
    Progress progress;
    Report report;

    ASSERT_EQ(appendToArchive(c.format, nameRequest(archive, nullptr, dir / "src"), progress,
                              report),
              0)
        << (report.messages.empty() ? "" : report.messages.front());
    EXPECT_EQ(listed(c.format, archive), names);
    std::string bytes = readFileText(archive);
    for (const std::string& stored : c.stored)
        EXPECT_NE(bytes.find(stored), std::string::npos) << stored;

    makeDirectory(dir / "all");
    ASSERT_EQ(extractArchive(c.format, nameRequest(archive, nullptr, dir / "all"), progress,
                             report),
              0)
        << (report.messages.empty() ? "" : report.messages.front());
    EXPECT_EQ(filesIn(dir / "all"), names);
    for (const std::string& name : names)
        EXPECT_EQ(readFileText(dir / "all" + "/" + name), "data of " + name);

    // The name as a console listing shows it (the blank as '?') selects the member.
    makeDirectory(dir / "one");
    std::string shown = "F\xF6?\xE9\xDF.txt";
    ASSERT_EQ(extractArchive(c.format, nameRequest(archive, shown.c_str(), dir / "one"), progress,
                             report),
              0);
    EXPECT_EQ(filesIn(dir / "one"), std::set<std::string>{umlauts});

    if (c.format == Format::Tar) return; // TAR has no delete
    std::string quoted = "\"" + umlauts + "\"";
    ASSERT_EQ(deleteFromArchive(c.format, nameRequest(archive, quoted.c_str(), ""), progress,
                                report),
              0);
    names.erase(umlauts);
    EXPECT_EQ(listed(c.format, archive), names);
}

const std::string kOemName = "F\x94 \x82\xE1.txt"; // the same name in the OEM page (437, 850)

INSTANTIATE_TEST_SUITE_P(
    Formats, NameRoundTrip,
    ::testing::Values(NameCase{Format::Zip, "n.zip", true, {kOemName, "\xE2\x82\xAC sign.txt"}},
                      NameCase{Format::Lzh, "n.lzh", true, {kOemName, "\xE2\x82\xAC sign.txt"}},
                      NameCase{Format::Tar, "n.tar", true, {"F\xC3\xB6 \xC3\xA9\xC3\x9F.txt"}},
                      NameCase{Format::Arj, "n.arj", false, {kOemName}},
                      NameCase{Format::Arc, "n.arc", false, {kOemName}},
                      NameCase{Format::Zoo, "n.zoo", false, {kOemName}}),
    [](const auto& info) { return std::string(info.param.archive).substr(2); });

} // namespace

// Test archives of Debian's libarchive source: names in UTF-8 (flagged), in the Unicode path
// field beside DOS names, and RAR 4 Unicode names with a blank.
TEST_F(NameCodingTest, ArchivesOfOtherToolsListInTheAnsiPage) {
    auto q = [](size_t n) { return std::string(n, '?'); }; // characters 1252 lacks
    struct Case {
        Format format;
        const char* archive;
        std::set<std::string> names;
    } const cases[] = {
        {Format::Zip,
         "zip_7075_utf8_paths.zip",
         // The fourth is "xx" in its local header, "\x86" (OEM) in the central directory.
         {"File 1.txt", "File 2 - \xF6.txt", "File 3 - \xE4.txt", "File 4 - \xE5.txt"}},
        {Format::Zip, "zip_filename_utf8_ru.zip", {q(6)}},
        {Format::Rar,
         "rar_unicode.rar",
         // Japanese names, one with a blank; the last one is UTF-8 without the Unicode form.
         {q(3) + "/" + q(7) + "/" + q(6) + " " + q(6) + ".txt",
          q(3) + "/" + q(9) + "long-filename-in-" + q(2) + ".txt",
          "abcdefghijklmnopqrs" + q(3) + ".txt"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listed(c.format, std::string(KOPRA_NAME_ARCHIVES) + "/" + c.archive), c.names)
            << c.archive;
}
