// The message box catcher reads back what a box shows and presses the wanted button.
#include <windows.h>

#include <gtest/gtest.h>

#include "MessageBoxCatcher.h"

namespace {

TEST(MessageBoxCatcher, ReadsBackCaptionTextTypeAndOwner) {
    HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(owner, nullptr);
    // Per case: the owner and style given to MessageBoxA, the button the catcher is told to press,
    // and the result MessageBoxA must return.
    struct Case {
        HWND owner;
        UINT type; // as passed and as expected back
        int answer, expectedResult;
    } const cases[] = {
        {owner, MB_OK | MB_ICONSTOP, IDOK, IDOK},
        {nullptr, MB_OK | MB_ICONSTOP | MB_TASKMODAL, IDOK, IDOK},
        {nullptr, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, IDYES, IDYES},
        {owner, MB_OKCANCEL | MB_ICONEXCLAMATION, IDCANCEL, IDCANCEL},
        {nullptr, MB_YESNOCANCEL | MB_ICONASTERISK | MB_DEFBUTTON3, IDRETRY, IDCANCEL}, // absent
        {nullptr, MB_RETRYCANCEL, IDRETRY, IDRETRY},
    };
    for (const Case& c : cases) {
        // A fresh catcher per case, so each one records exactly one box.
        MessageBoxCatcher catcher;
        ASSERT_TRUE(catcher.active());
        // The catcher cannot press a button the box lacks. In the MB_YESNOCANCEL case it asks for
        // IDRETRY, and the box ends with IDCANCEL.
        catcher.answerWith(c.answer);
        int result = MessageBoxA(c.owner, "Line one\nline two", "Caught", c.type);
        EXPECT_EQ(result, c.expectedResult) << std::hex << c.type;
        ASSERT_EQ(catcher.boxes().size(), 1u) << std::hex << c.type;
        const CaughtBox& box = catcher.boxes()[0];
        EXPECT_EQ(box.caption, "Caught");
        EXPECT_EQ(box.text, "Line one\nline two");
        // The style read back must match bit for bit, including modality and the default-button
        // bits.
        EXPECT_EQ(box.type, c.type) << std::hex << box.type << " for " << c.type;
        EXPECT_EQ(box.owner, c.owner);
        EXPECT_EQ(box.answer, c.expectedResult);
        // Every box here has a title bar, so the window style the catcher records must include
        // WS_CAPTION.
        EXPECT_TRUE(box.windowStyle & WS_CAPTION);
    }
    DestroyWindow(owner);
}

TEST(MessageBoxCatcher, FilterLeavesOtherBoxesAlone) {
    MessageBoxCatcher outer;
    {
        MessageBoxCatcher inner; // the inner one replaces the outer for its lifetime
        // The filter accepts only a box captioned "Wanted" that also looks like a message box.
        inner.setFilter([](HWND box) {
            char caption[64] = {};
            GetWindowTextA(box, caption, sizeof caption);
            return lstrcmpA(caption, "Wanted") == 0 && MessageBoxCatcher::looksLikeMessageBox(box);
        });
        MessageBoxA(nullptr, "x", "Wanted", MB_OK);
        EXPECT_EQ(inner.boxes().size(), 1u);
    }
    // The outer catcher recorded nothing, not even the box the inner one took.
    EXPECT_TRUE(outer.boxes().empty());
}

} // namespace
