// kopra32's message texts and KAErrMsg's boxes.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "Kopra32Fixture.h"

namespace kopra_test {
namespace {

using Kopra32Messages = Kopra32Test;

// Every string of the library, byte for byte as LoadStringA returns it.
TEST_F(Kopra32Messages, StringTable) {
    // One expected row of the library's string table: the resource identifier and the exact text,
    // escapes included.
    struct Case {
        UINT id;
        const char* text;
    } const cases[] = {
        {1001, "KOPRA did not find the command-Interpreter (i.e. COMMAND.COM) Please use a 'SET "
               "COMSPEC=C:\\DOS\\COMMAND.COM' declaration in your AUTOEXEC.BAT"},
        {1002, "CreateProcess reported Error %d. Error codes mean;\n2/3 file notfound\n5 Access "
               "denied\n6 invalid Handle\n14 Out of Memory"},
        {1003, "You will need the DOS-Packer %s to work with %s-type Archives. It has to be "
               "installed into a Directory that is listed in your PATH-Variable."},
        {2020, "Archiv File not found"},
        {2021, "Broken Archiv"},
        {2023, "Error Occured while Writing, Creating or reading Files"},
        {2024, "CRC Error"},
        {2026, "Tried do run more than one Instance"},
        {2027, "File not found"},
        {2028, "Stopped by application Program"},
        {2029, "Archiv Type not supported"},
        {2030, "Support-DLL is missing or incorrect"},
        {2051, "Error encountered while executing a DOS-Box"},
        {2052, "Error renamaming or deleting temporary File"},
        {2053, "Illegal Parameters in KOPRA-Call (i.e. lpstrListing=NULL in KAList)"},
        {2054, "Virtual Memory exhausted"},
        {2055, "Listing longer than the buffer"},
    };
    // Texts are loaded from the library's own module handle, so these are the resources built into
    // the DLL. The 400-byte buffer holds the longest text, so nothing is cut here.
    for (const Case& c : cases) {
        // Zero-filled so that a failed load leaves an empty string, and STREQ then shows which
        // text is missing.
        char text[400] = {};
        int n = LoadStringA(dll_->module(), c.id, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.id;
        // The returned count must also equal the expected length. This catches a stored text with
        // bytes after an embedded NUL, which STREQ alone would not see.
        EXPECT_EQ(n, int(std::strlen(c.text))) << c.id;
    }
    // Identifiers next to the used ones must be absent: LoadStringA answers 0 for a missing
    // string.
    for (UINT id : {1000u, 1004u, 2022u, 2025u, 2031u, 2050u, 2056u}) {
        char text[8] = "#";
        EXPECT_EQ(LoadStringA(dll_->module(), id, text, sizeof text), 0) << id;
    }
}

TEST_F(Kopra32Messages, ErrMsgWithAndWithoutRequest) {
    // A hidden popup window serves as an owner handle that the box must carry; it is destroyed at
    // the end.
    HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    KAREQUEST r = request("C:\\ARCHIVES\\A.ZIP");
    r.hwndOwner = owner;
    KAREQUEST noOwner = request(nullptr); // no archive name either

    // Per case: the code given to errMsg_, the request or null, and the text, style flags and
    // owner the caught box must show.
    struct Case {
        int code;
        const KAREQUEST* request;
        const char* text;
        UINT type;
        HWND owner;
    } const cases[] = {
        {2029, nullptr, "Archiv Type not supported", MB_TASKMODAL | MB_ICONSTOP, nullptr},
        {2020, &r, "Archiv File not found", MB_ICONSTOP, owner}, // the name is not shown
        {2028, &noOwner, "Stopped by application Program", MB_ICONSTOP, nullptr},
        {9999, nullptr, "Resource-String 9999 missing", MB_TASKMODAL | MB_ICONSTOP, nullptr},
        {2022, &r, "Resource-String 2022 missing", MB_ICONSTOP, owner},
        {-5, nullptr, "Resource-String -5 missing", MB_TASKMODAL | MB_ICONSTOP, nullptr},
        {0, nullptr, "Resource-String 0 missing", MB_TASKMODAL | MB_ICONSTOP, nullptr},
        // Texts made for other arguments get the archive name where a text goes, and nothing
        // where a number or a second text goes.
        {1003, &r,
         "You will need the DOS-Packer C:\\ARCHIVES\\A.ZIP to work with -type Archives. It has "
         "to be installed into a Directory that is listed in your PATH-Variable.",
         MB_ICONSTOP, owner},
        {1002, nullptr,
         "CreateProcess reported Error . Error codes mean;\n2/3 file notfound\n5 Access "
         "denied\n6 invalid Handle\n14 Out of Memory",
         MB_TASKMODAL | MB_ICONSTOP, nullptr},
        {1003, &noOwner,
         "You will need the DOS-Packer  to work with -type Archives. It has to be installed "
         "into a Directory that is listed in your PATH-Variable.",
         MB_ICONSTOP, nullptr},
    };
    // In these cases a null request gives MB_TASKMODAL | MB_ICONSTOP with no owner. Any request
    // gives MB_ICONSTOP alone with the request's hwndOwner, even when that owner is null. Codes
    // without a text, 0 and negative ones included, show "Resource-String N missing".
    for (const Case& c : cases) {
        errMsg_(c.code, c.request);
        std::vector<CaughtBox> boxes = takeBoxes();
        // Exactly one box per call; the fatal assertion stops the loop before boxes[0] could index
        // an empty vector.
        ASSERT_EQ(boxes.size(), 1u) << c.code;
        EXPECT_EQ(boxes[0].caption, "KOPRA Problem");
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].type, c.type) << c.code;
        EXPECT_EQ(boxes[0].owner, c.owner) << c.code;
    }
    DestroyWindow(owner);
}

TEST_F(Kopra32Messages, LongTextsAreCutToTheirArea) {
    // The 400-character name makes the formatted 1003 text far longer than the box's text area.
    std::string longName = "C:\\" + std::string(400, 'N') + ".ZIP";
    KAREQUEST r = request(longName.c_str());
    errMsg_(1003, &r);
    std::vector<CaughtBox> boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The result is 299 characters, which is a 300-byte area less its NUL. The prefix "You will
    // need the DOS-Packer " takes 29 of them, leaving 270 for the name: "C:\" and 267 N's.
    EXPECT_EQ(boxes[0].text.size(), 299u);
    // The cut falls inside the name, so nothing of " to work with" survives.
    EXPECT_EQ(boxes[0].text, ("You will need the DOS-Packer " + longName).substr(0, 299));
}

} // namespace
} // namespace kopra_test
