// kopra32's exports as callers that link by ordinal see them, and the extension text.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "Kopra32Fixture.h"

namespace kopra_test {
namespace {

using Kopra32Exports = Kopra32Test;

// Each of the eleven listed ordinals must resolve, and looking up its name must give the same
// address, so callers that link by name and by ordinal reach the same entry.
TEST_F(Kopra32Exports, EveryExportByOrdinalAndName) {
    struct Export {
        int ordinal;
        const char* name;
    } const exports[] = {
        {1, "KAList"},         {2, "KAExtract"},      {3, "KAAppend"},
        {4, "KADelete"},       {5, "KAListDirect"},   {6, "KAExtractDirect"},
        {7, "KAAppendDirect"}, {8, "KADeleteDirect"}, {9, "KAGetExtensionString"},
        {10, "KAIsArchiv"},    {12, "KAErrMsg"},
    };
    for (const Export& e : exports) {
        // Resolving by ordinal first lets a missing ordinal stop the loop before the name
        // comparison, with the export's name in the failure message.
        void* byOrdinal = dll_->byOrdinal<void*>(e.ordinal);
        ASSERT_NE(byOrdinal, nullptr) << e.name;
        EXPECT_EQ(dll_->byName(e.name), byOrdinal) << e.name;
    }
    // Ordinal 11 is a gap in the numbering, so nothing may be exported there.
    EXPECT_EQ(dll_->byOrdinal<void*>(11), nullptr);
    EXPECT_EQ(dll_->byName("KAList@4"), nullptr) << "undecorated names only";
}

// Defined in the C file, which is compiled as C: it returns lStructSize after setting it to sizeof
// the record, and reports where nArchiveType and nPercent lie.
extern "C" size_t kopraRequestLayoutFromC(size_t* archiveTypeOffset, size_t* percentOffset);

TEST_F(Kopra32Exports, RequestLayoutTheSameInC) {
    size_t archiveType = 0, percent = 0;
    // From C the record is 96 bytes, with the type at 42 and the percent at 48; the static_assert
    // checks the C++ side for the same size.
    EXPECT_EQ(kopraRequestLayoutFromC(&archiveType, &percent), 96u);
    EXPECT_EQ(archiveType, 42u);
    EXPECT_EQ(percent, 48u);
    static_assert(sizeof(KAREQUEST) == 96 && offsetof(KAREQUEST, lpstrCurrentFile) == 44);
}

// Each entry point called once through its ordinal: the callee clears its own arguments (a
// wrong count would upset the stack of this caller), and with no archiver installed each gives
// its plain answer.
TEST_F(Kopra32Exports, EveryExportCallable) {
    // The extension .XYZ matches no archive type, so every operation stops at type detection.
    KAREQUEST r = request("NOTHING.XYZ");
    EXPECT_EQ(list_(&r), KAERR_TYPE_NOT_SUPPORTED);
    EXPECT_EQ(extract_(&r), KAERR_TYPE_NOT_SUPPORTED);
    EXPECT_EQ(append_(&r), KAERR_TYPE_NOT_SUPPORTED);
    EXPECT_EQ(delete_(&r), KAERR_TYPE_NOT_SUPPORTED);
    // The buffer starts non-empty, so the empty-string check shows the listing is cleared even on
    // failure.
    char buffer[16] = "#";
    EXPECT_EQ(listDirect_(nullptr, "NOTHING.XYZ", nullptr, buffer, 0, nullptr),
              KAERR_TYPE_NOT_SUPPORTED);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(listDirect_(nullptr, "A.ZIP", nullptr, nullptr, 0, nullptr), KAERR_ILLEGAL_PARAMETER);
    EXPECT_EQ(extractDirect_(nullptr, "NOTHING.XYZ", nullptr, nullptr, 0, nullptr),
              KAERR_TYPE_NOT_SUPPORTED);
    EXPECT_EQ(appendDirect_(nullptr, "NOTHING.XYZ", nullptr, nullptr, 0, nullptr),
              KAERR_TYPE_NOT_SUPPORTED);
    EXPECT_EQ(deleteDirect_(nullptr, "A.TAR", nullptr, 0, nullptr), KAERR_TYPE_NOT_SUPPORTED);
    EXPECT_STREQ(extensionString_(0), "");
    // ZOO is known by its extension alone, without any file.
    EXPECT_EQ(isArchiv_("A.ZOO"), KAT_ZOO);
    errMsg_(KAERR_STOPPED, nullptr);
    ASSERT_EQ(takeBoxes().size(), 1u);
}

TEST_F(Kopra32Exports, ExtensionStringFollowsWhatIsInstalled) {
    EXPECT_STREQ(extensionString_(0), "");
    EXPECT_STREQ(extensionString_(1), "");

    installProgram("RAR.EXE");
    installProgram("LHA.EXE");
    installProgram("PKUNZIP.EXE");
    EXPECT_STREQ(extensionString_(0), "*.RAR;*.LZH;*.ZIP");
    EXPECT_STREQ(extensionString_(1), "*.RAR;*.LZH"); // PKUNZIP does not append

    installEverything();
    LPCSTR text = extensionString_(0);
    EXPECT_STREQ(text, "*.ARJ;*.ZIP;*.LZH;*.ZOO;*.ARC;*.RAR;*.TAR");
    EXPECT_STREQ(extensionString_(0x80000000), "*.ARJ;*.ZIP;*.LZH;*.ZOO;*.ARC;*.RAR;*.TAR");
    // Both calls return the same pointer, so a later call rewrites text that an earlier caller
    // still holds.
    EXPECT_EQ(extensionString_(0), text) << "one library-owned area";
}

} // namespace
} // namespace kopra_test
