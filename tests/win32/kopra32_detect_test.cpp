// The real kopra32.dll, loaded at run time and called by ordinal as its callers do.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DllUnderTest.h"

namespace {

using IsArchiv = int(WINAPI*)(LPCSTR);

class Kopra32Detect : public ::testing::Test {
protected:
    void SetUp() override {
        dll_ = std::make_unique<DllUnderTest>("kopra32.dll");
        ASSERT_NE(dll_->module(), nullptr) << "LoadLibrary error " << GetLastError();
        isArchiv_ = dll_->byOrdinal<IsArchiv>(10);
        ASSERT_NE(isArchiv_, nullptr);
        char dir[MAX_PATH];
        GetTempPathA(MAX_PATH, dir);
        GetTempFileNameA(dir, "KAT", 0, temp_);
    }
    void TearDown() override {
        DeleteFileA(temp_);
    }
    // A copy of a fixture under a name without any archive extension.
    const char* neutralCopy(const char* fixture) {
        std::string from = std::string(KOPRA_FIXTURES "/archives/") + fixture;
        EXPECT_TRUE(CopyFileA(from.c_str(), temp_, FALSE)) << from;
        return temp_;
    }

    std::unique_ptr<DllUnderTest> dll_;
    IsArchiv isArchiv_ = nullptr;
    char temp_[MAX_PATH] = {};
};

TEST_F(Kopra32Detect, KnownExtensionNeedsNoFile) {
    EXPECT_EQ(isArchiv_("C:\\no\\such\\dir\\ARCHIVE.zip"), 4);
    EXPECT_EQ(isArchiv_("missing.TAR"), 6);
    EXPECT_EQ(isArchiv_("C:\\DIR.ZIP\\NAME"), 0);
    EXPECT_EQ(isArchiv_("C:\\no\\such\\file"), 0);
}

TEST_F(Kopra32Detect, RealArchivesByContent) {
    struct Case {
        const char* fixture;
        int type;
    } cases[] = {
        {"sample.zip", 4},    // end record in the last 22 bytes
        {"sample.arj", 3},    // 0x60 0xEA header mark
        {"sample.lzh", 1},    // "-lh5-" method mark
        {"sample.tar", 0},    // TAR is known by its extension only
        {"commented.zip", 0}, // the comment hides the end record; no scan mark
        {"README.TXT", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(isArchiv_(neutralCopy(c.fixture)), c.type) << c.fixture;
}

TEST_F(Kopra32Detect, FileOpenForReadingElsewhereStillProbed) {
    // The probe lets others read but not write; a reader that shares reading does not stop it.
    const char* name = neutralCopy("sample.arj");
    HANDLE other = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                               nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    EXPECT_EQ(isArchiv_(name), 3);
    CloseHandle(other);
}

} // namespace
