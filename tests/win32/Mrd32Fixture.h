#pragma once
// The real mrd32.dll, loaded once per test suite and called by ordinal as its callers do,
// with a temporary directory per test.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DllUnderTest.h"
#include "graphics_test_support.h"
#include "mrd32.h"

namespace gfxwin {

using GetImportExtensions = LPCSTR(WINAPI*)(DWORD);
using Import = int(WINAPI*)(HGLOBAL*, HMETAFILE*, LPSTR, DWORD, IPPROGRESSPROC, int, HWND, SIZE*);
using Export = int(WINAPI*)(LPSTR, DWORD, IPPROGRESSPROC, int, HWND, SIZE*, HGLOBAL, HMETAFILE);
using Reader = HGLOBAL(WINAPI*)(LPCSTR, DWORD, IPPROGRESSPROC);
using Dib2Bmp = int(WINAPI*)(LPCSTR, DWORD, IPPROGRESSPROC, HGLOBAL);
using ErrorText = LPCSTR(WINAPI*)(int);
using ErrorMsg = int(WINAPI*)(int);
using Gray = HGLOBAL(WINAPI*)(HGLOBAL);
using TypFromName = int(WINAPI*)(LPSTR, DWORD);

// One load per suite: the library keeps a window class registered meanwhile.
class Mrd32 : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { dll_ = new DllUnderTest("mrd32.dll"); }
    static void TearDownTestSuite() {
        delete dll_;
        dll_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(dll_->module(), nullptr) << "LoadLibrary error " << GetLastError();
        extensions = dll_->byOrdinal<GetImportExtensions>(1);
        import = dll_->byOrdinal<Import>(2);
        exportTo = dll_->byOrdinal<Export>(3);
        gif2Dib = dll_->byOrdinal<Reader>(4);
        pcx2Dib = dll_->byOrdinal<Reader>(6);
        bmp2Dib = dll_->byOrdinal<Reader>(9);
        errorText = dll_->byOrdinal<ErrorText>(12);
        errorMsg = dll_->byOrdinal<ErrorMsg>(13);
        dib2Bmp = dll_->byOrdinal<Dib2Bmp>(15);
        gray = dll_->byOrdinal<Gray>(18);
        typFromName = dll_->byOrdinal<TypFromName>(23);
    }
    // A file of these bytes in the test's directory; its path.
    std::string file(const char* name, const std::vector<uint8_t>& bytes) {
        std::string path = temp.file(name);
        writeFile(path, bytes);
        return path;
    }
    std::string bmpFile(const mrd::Dib& dib, const char* name = "pic.bmp") {
        return file(name, bmpFileOf(dib));
    }
    // The bytes of a DIB a reader handed out, checked to be left unlocked; the block is freed.
    static std::vector<uint8_t> take(HGLOBAL h) {
        EXPECT_FALSE(IP_ISERROR(h)) << reinterpret_cast<UINT_PTR>(h);
        if (!h || IP_ISERROR(h)) return {};
        std::vector<uint8_t> bytes = fromGlobal(h);
        EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u);
        GlobalFree(h);
        return bytes;
    }

    static inline DllUnderTest* dll_ = nullptr;
    GetImportExtensions extensions = nullptr;
    Import import = nullptr;
    Export exportTo = nullptr;
    Reader gif2Dib = nullptr, pcx2Dib = nullptr, bmp2Dib = nullptr;
    ErrorText errorText = nullptr;
    ErrorMsg errorMsg = nullptr;
    Dib2Bmp dib2Bmp = nullptr;
    Gray gray = nullptr;
    TypFromName typFromName = nullptr;
    TempDir temp;
};

} // namespace gfxwin
