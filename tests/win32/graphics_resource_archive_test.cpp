// The resource archive reader over real resources of this program (archives made by jlha),
// and the fax tables' load and release.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ResourceArchives.h"

namespace {

using namespace mrd::win;

// Loads members of resource archives built into the test executable and checks how the fax tables
// load and release. take copies a returned HGLOBAL into a vector of GlobalSize bytes, frees it,
// and gives an empty vector for null. Both named archives must yield the same members, and a
// missing member or archive gives null. loadFaxTables answers 1 once the tables are loaded and 0
// without the resource, keeps one copy across calls, and releaseFaxTables clears faxTables.
std::vector<uint8_t> take(HGLOBAL h) {
    std::vector<uint8_t> bytes;
    if (!h) return bytes;
    const auto* p = static_cast<const uint8_t*>(GlobalLock(h));
    bytes.assign(p, p + GlobalSize(h));
    GlobalUnlock(h);
    GlobalFree(h);
    return bytes;
}

TEST(ResourceArchives, MembersOfTheModulesArchives) {
    HINSTANCE self = GetModuleHandleA(nullptr);
    auto fax = take(loadArchiveMember(self, "FAXTBL", nullptr, 0));
    ASSERT_EQ(fax.size(), 137220u);
    EXPECT_EQ(fax[137216], 1);
    for (const char* archive : {"MEMBERS", "STORED"}) {
        SCOPED_TRACE(archive);
        auto notes = take(loadArchiveMember(self, archive, "NOTES.TXT", 0));
        ASSERT_GT(notes.size(), 20u);
        EXPECT_EQ(std::string(notes.begin(), notes.begin() + 20), "line 0 of the table ");
        // The last argument skips leading bytes: from byte 14 on, the bitmap starts with 40, the
        // size of a BITMAPINFOHEADER.
        auto picture = take(loadArchiveMember(self, archive, "PICTURE.BMP", 14));
        ASSERT_EQ(picture.size(), 64u);
        EXPECT_EQ(picture[0], 40);
        EXPECT_EQ(loadArchiveMember(self, archive, "MISSING", 0), nullptr);
    }
    EXPECT_EQ(loadArchiveMember(self, "NOSUCH", nullptr, 0), nullptr);
}

TEST(ResourceArchives, FaxTablesLoadOnceAndRelease) {
    HINSTANCE self = GetModuleHandleA(nullptr);
    // This expects no tables to be loaded yet, so no earlier test may leave them loaded.
    ASSERT_EQ(faxTables(), nullptr);
    ASSERT_EQ(loadFaxTables(self), 1);
    const mrd::FaxPointerTable* tables = faxTables();
    ASSERT_NE(tables, nullptr);
    EXPECT_EQ((*tables)[38], nullptr);
    // The tables point into one block, with entry 20 lying 128000 bytes after entry 0.
    EXPECT_EQ((*tables)[20], (*tables)[0] + 250 * 512);
    EXPECT_EQ(loadFaxTables(self), 1); // still loaded
    EXPECT_EQ(faxTables(), tables);
    releaseFaxTables();
    EXPECT_EQ(faxTables(), nullptr);
    // A module without the resource (kernel32 has no "ARCHIV" resources).
    EXPECT_EQ(loadFaxTables(GetModuleHandleA("kernel32.dll")), 0);
}

} // namespace
