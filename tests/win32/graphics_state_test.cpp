// The conversion state, the progress dialog and the progress bar, run in this process.
#include <windows.h>

#include <gtest/gtest.h>

#include "ConversionState.h"
#include "ProgressLayout.h"
#include "graphics_inprocess.h"
#include "graphics_test_support.h"

namespace {

using namespace gfxwin;
using namespace mrd::win;

// Runs the conversion state, its progress dialog and the MrdProgress bar inside the test process,
// with the library set up once by a global test environment. setUpConversion takes the state and
// then does one of three things: shows a dialog owned by the given window, takes over a callback,
// or only sets a wait cursor. pollConversion dispatches messages and reports a cancel from the
// dialog or callback. releaseConversion frees it all. While the state is held, every further
// setup, scope or ipImport is refused with 21. The bar keeps its range and position in 16-bit
// window words, which range and position read back directly.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new LibraryEnvironment);

// These are the bar's own messages: set range, set position, and step, which adds wParam to the
// position.
constexpr UINT kSetRange = WM_USER, kSetPosition = WM_USER + 2, kStep = WM_USER + 4;

uint16_t range(HWND bar) { return static_cast<uint16_t>(GetWindowWord(bar, 0)); }
// The bar's four extra bytes hold the range as the word at offset 0 and the position as the word
// at offset 2.
uint16_t position(HWND bar) { return static_cast<uint16_t>(GetWindowWord(bar, 2)); }

// Polls until the dialog's timer has let the bar take the percentage (at most 2 s).
bool pollUntilShown(HWND bar, int percent) {
    // The loop makes 200 polls 10 ms apart; each poll also dispatches messages, which is what lets
    // the dialog's timer tick and move the bar.
    for (int i = 0; i < 200; ++i) {
        pollConversion(percent);
        if (position(bar) == percent) return true;
        Sleep(10);
    }
    return false;
}

int g_calls;
int g_answer;
int CALLBACK countingCallback() {
    ++g_calls;
    return g_answer;
}

class ConversionStateTest : public ::testing::Test {
protected:
    void TearDown() override {
        // A state left held by a failed test is released here, so the next test's setup is not
        // refused with 21.
        if (conversionBusy()) releaseConversion();
    }
    TestWindow parent;
};

TEST_F(ConversionStateTest, SecondSetUpIsRefusedAndChangesNothing) {
    ASSERT_EQ(setUpConversion(parent.hwnd(), nullptr), 0);
    HWND dialog = conversionDialog();
    ASSERT_TRUE(IsWindow(dialog));
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), parent.hwnd());
    EXPECT_TRUE(IsWindowEnabled(parent.hwnd())) << "the owner stays usable";
    EXPECT_EQ(setUpConversion(parent.hwnd(), nullptr), 21);
    EXPECT_EQ(setUpConversion(nullptr, countingCallback), 21);
    EXPECT_EQ(conversionDialog(), dialog);
    EXPECT_TRUE(IsWindow(dialog));
    // The refused setup with a callback did not replace the dialog, so no callback answers and
    // nothing is cancelled.
    EXPECT_FALSE(pollConversion(0)) << "no callback was taken over";
    releaseConversion();
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_FALSE(conversionBusy());
    // After release a setup succeeds again; TearDown releases this one.
    EXPECT_EQ(setUpConversion(nullptr, nullptr), 0);
}

TEST_F(ConversionStateTest, CallbackDecidesAndNoWindowAppears) {
    g_calls = 0;
    g_answer = 0; // cancel at once
    ASSERT_EQ(setUpConversion(parent.hwnd(), countingCallback), 0);
    EXPECT_EQ(conversionDialog(), nullptr);
    // The callback answers 0, which pollConversion reports as stop; each poll calls it once, hence
    // 2 calls.
    EXPECT_TRUE(pollConversion(10));
    g_answer = 1;
    EXPECT_FALSE(pollConversion(20));
    EXPECT_EQ(g_calls, 2);
}

// A second import started while a conversion runs: from its progress callback, and from a
// window of the caller that gets a message during a poll.
std::string g_bmpName;
int g_innerResult;
HGLOBAL g_innerDib;
int CALLBACK importingCallback() {
    // The value is preset to non-null so the test can see the refused ipImport clear it.
    g_innerDib = reinterpret_cast<HGLOBAL>(1);
    g_innerResult = ipImport(&g_innerDib, nullptr, g_bmpName.data(), IPF_DIB, nullptr, 0,
                             nullptr, nullptr);
    return 1;
}
LRESULT CALLBACK importingWindow(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_APP) {
        importingCallback(); // the same import, from a message handled during a poll
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

TEST_F(ConversionStateTest, ImportDuringAConversionIsBusy) {
    TempDir temp;
    g_bmpName = temp.file("inner.bmp");
    writeFile(g_bmpName, bmpFileOf(samplePicture(8)));

    ASSERT_EQ(setUpConversion(nullptr, importingCallback), 0);
    // Setting -1 tells a missing inner call apart from any result code.
    g_innerResult = -1;
    EXPECT_FALSE(pollConversion(50));
    EXPECT_EQ(g_innerResult, 21);
    EXPECT_EQ(g_innerDib, nullptr);
    EXPECT_TRUE(conversionBusy()) << "the refused call released nothing";
    releaseConversion();

    TestWindow caller(importingWindow);
    ASSERT_EQ(setUpConversion(parent.hwnd(), nullptr), 0);
    HWND dialog = conversionDialog();
    pumpMessages();
    g_innerResult = -1;
    PostMessageA(caller.hwnd(), WM_APP, 0, 0);
    // The posted WM_APP reaches importingWindow only when a poll dispatches messages, so up to 20
    // polls run until the inner import has happened.
    for (int i = 0; i < 20 && g_innerResult == -1; ++i) pollConversion(50);
    EXPECT_EQ(g_innerResult, 21);
    EXPECT_EQ(g_innerDib, nullptr);
    EXPECT_EQ(conversionDialog(), dialog);
    EXPECT_TRUE(IsWindowVisible(dialog)) << "the running conversion keeps its window";
    releaseConversion();

    // And nothing is left busy: the same import now works.
    HGLOBAL dib = nullptr;
    // Success here shows that neither refused call left the state held.
    EXPECT_EQ(ipImport(&dib, nullptr, g_bmpName.data(), IPF_DIB, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_NE(dib, nullptr);
    GlobalFree(dib);
}

TEST_F(ConversionStateTest, CancelButtonStopsTheNextPoll) {
    ASSERT_EQ(setUpConversion(parent.hwnd(), nullptr), 0);
    HWND dialog = conversionDialog();
    pumpMessages();
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    ASSERT_NE(cancel, nullptr);
    EXPECT_FALSE(pollConversion(10));
    PostMessageA(cancel, BM_CLICK, 0, 0);
    // The poll that dispatches the click still answers with the flag as it was before.
    bool first = pollConversion(10);
    EXPECT_FALSE(first);
    bool stopped = false;
    // Up to ten more polls are made; one of them must see the flag set by the dispatched click.
    for (int i = 0; i < 10 && !stopped; ++i) stopped = pollConversion(10);
    EXPECT_TRUE(stopped);
    releaseConversion();

    // A new dialog starts uncancelled; Esc works like the button.
    ASSERT_EQ(setUpConversion(parent.hwnd(), nullptr), 0);
    dialog = conversionDialog();
    pumpMessages();
    EXPECT_FALSE(pollConversion(10));
    PostMessageA(GetDlgItem(dialog, IDCANCEL), WM_KEYDOWN, VK_ESCAPE, 0);
    stopped = false;
    for (int i = 0; i < 10 && !stopped; ++i) stopped = pollConversion(10);
    EXPECT_TRUE(stopped);
}

TEST_F(ConversionStateTest, ScopeOfAReaderCalledOnItsOwn) {
    g_calls = 0;
    g_answer = 0;
    {
        ConversionScope scope(0, countingCallback);
        EXPECT_EQ(scope.status(), 0);
        EXPECT_TRUE(conversionBusy());
        ConversionProgress progress;
        EXPECT_TRUE(progress.poll(5)) << "the caller's callback answers";
        ConversionScope nested(0, nullptr);
        // This scope is refused while the outer one holds the state, and its destructor must not
        // release that state.
        EXPECT_EQ(nested.status(), 21);
    }
    EXPECT_FALSE(conversionBusy()) << "the refused scope released nothing, the first one all";
    {
        ConversionScope dispatched(IPF_NOPROGRESS, countingCallback);
        EXPECT_EQ(dispatched.status(), 0);
        // With IPF_NOPROGRESS, the scope reports success without taking the state and never polls,
        // so g_calls stays at the 1 from the first block.
        EXPECT_FALSE(conversionBusy()) << "the dispatcher holds the state";
    }
    EXPECT_EQ(g_calls, 1);
}

TEST_F(ConversionStateTest, WaitCursorWithoutWindowOrCallback) {
    // Cancel a conversion with a window first: its cancel must not reach the next one.
    ASSERT_EQ(setUpConversion(parent.hwnd(), nullptr), 0);
    // WM_COMMAND with IDCANCEL sent straight to the dialog cancels it as the button would.
    PostMessageA(conversionDialog(), WM_COMMAND, IDCANCEL, 0);
    pumpMessages();
    EXPECT_TRUE(pollConversion(0));
    releaseConversion();

    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    SetCursor(arrow);
    ASSERT_EQ(setUpConversion(nullptr, nullptr), 0);
    // With no window and no callback, the wait cursor is the only sign of work, and polls never
    // report stop.
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
    EXPECT_EQ(conversionDialog(), nullptr);
    EXPECT_FALSE(pollConversion(30));
    releaseConversion();
    // Release restores the cursor that was current at setup.
    EXPECT_EQ(GetCursor(), arrow);
}

TEST_F(ConversionStateTest, ProgressDialogAsDesigned) {
    ASSERT_EQ(setUpConversion(parent.hwnd(), nullptr), 0);
    HWND dialog = conversionDialog();
    char text[300];
    GetWindowTextA(dialog, text, sizeof text);
    EXPECT_STREQ(text, "Konvertierung l\xE4uft....");
    LONG style = GetWindowLongA(dialog, GWL_STYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_TRUE(style & WS_VISIBLE);
    EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    GetDlgItemTextA(dialog, IDCANCEL, text, sizeof text);
    EXPECT_STREQ(text, "&Abbrechen");
    // 257 is the bar's control id, the same id makeBar gives its own bars.
    HWND bar = GetDlgItem(dialog, 257);
    ASSERT_NE(bar, nullptr);
    GetClassNameA(bar, text, sizeof text);
    EXPECT_STREQ(text, "MrdProgress");
    EXPECT_EQ(range(bar), 100);
    EXPECT_EQ(position(bar), 0);
    HWND label = GetWindow(dialog, GW_CHILD);
    GetWindowTextA(label, text, sizeof text);
    EXPECT_STREQ(text, "Bitte warten, die Dateikonvertierung l\xE4uft. Falls sie den Vorgang "
                       "abbrechen wollen, bet\xE4tigen sie die Schaltfl\xE4" "che 'Abbruch'-");

    // A popup is placed on the screen: centred across, a third of the way down.
    RECT r;
    GetWindowRect(dialog, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - w) / 2);
    // With a 1920 x 1080 screen and a 300 x 150 dialog, this gives left 810 and top 310.
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - h) / 3);

    // The bar takes a percentage only once the 200 ms timer has ticked.
    EXPECT_FALSE(pollConversion(25));
    EXPECT_EQ(position(bar), 0);
    ASSERT_TRUE(pollUntilShown(bar, 25));
    UpdateWindow(dialog);
    pumpMessages();
    Capture shot = capture(dialog);
    // The screenshot's save is checked, but its pixels are not compared.
    EXPECT_TRUE(saveCapture(shot, windowsPath(KOPRA_SCREENSHOTS) + "\\waitbox_25.bmp"));

    releaseConversion();
    EXPECT_FALSE(IsWindow(dialog));
}

// The bar on its own: messages and drawing.
class ProgressBarTest : public ::testing::Test {
protected:
    static LRESULT CALLBACK parentProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
        // The bar asks its parent for a background brush with WM_CTLCOLORSTATIC; a null brush_
        // falls back to the default handling.
        if (m == WM_CTLCOLORSTATIC && brush_) return reinterpret_cast<LRESULT>(brush_);
        return DefWindowProcA(w, m, wp, lp);
    }
    HWND makeBar(const char* title, int width, int height) {
        return CreateWindowA("MrdProgress", title, WS_CHILD | WS_VISIBLE, 10, 10, width, height,
                             parent_.hwnd(), reinterpret_cast<HMENU>(257), GetModuleHandleA(nullptr),
                             nullptr);
    }
    // brush_ is static, so it is cleared to keep one test's brush from reaching the next test's
    // bars.
    void TearDown() override { brush_ = nullptr; }

    static HBRUSH brush_;
    TestWindow parent_{parentProc};
};
HBRUSH ProgressBarTest::brush_ = nullptr;

TEST_F(ProgressBarTest, Messages) {
    HWND bar = makeBar("", 200, 100);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(range(bar), 100);
    EXPECT_EQ(position(bar), 0);
    EXPECT_EQ(SendMessageA(bar, kSetRange, 200, 0), 0);
    EXPECT_EQ(SendMessageA(bar, kSetPosition, 50, 0), 0);
    EXPECT_EQ(SendMessageA(bar, kStep, 10, 0), 0);
    EXPECT_EQ(range(bar), 200);
    EXPECT_EQ(position(bar), 60);
    SendMessageA(bar, kSetPosition, 65535, 0);
    SendMessageA(bar, kStep, 2, 0);
    // 65535 + 2 = 65537, which wraps to 1 in the 16-bit position word.
    EXPECT_EQ(position(bar), 1) << "16-bit words";
    // Everything else goes to the default procedure.
    SetWindowTextA(bar, "Titel");
    char text[16];
    EXPECT_EQ(GetWindowTextA(bar, text, sizeof text), 5);
    WNDCLASSA wc;
    ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), "MrdProgress", &wc));
    EXPECT_EQ(wc.style, UINT(CS_HREDRAW | CS_VREDRAW));
    // The four extra bytes are the two 16-bit words for range and position.
    EXPECT_EQ(wc.cbWndExtra, 4);
    DestroyWindow(bar);
}

TEST_F(ProgressBarTest, QuarterFilledAtFiftyOfTwoHundred) {
    brush_ = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    HWND bar = makeBar("", 200, 100);
    HFONT font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    SendMessageA(bar, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    SendMessageA(bar, kSetRange, 200, 0);
    SendMessageA(bar, kSetPosition, 50, 0);
    pumpMessages();

    HDC dc = GetDC(bar);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE x;
    // The size of an x in the bar's font feeds layoutProgress, so the expected rectangles follow
    // the same metrics as the drawing.
    GetTextExtentPoint32A(dc, "x", 1, &x);
    SelectObject(dc, old);
    ReleaseDC(bar, dc);
    // 25 is the percentage that 50 of 200 gives.
    mrd::ProgressLayout l = mrd::layoutProgress(200, 100, x.cy, x.cx, false, 25);

    Capture c = capture(bar, CaptureArea::Client);
    const uint32_t frame = rgbOf(GetSysColor(COLOR_WINDOWFRAME));
    const uint32_t face = rgbOf(GetSysColor(COLOR_BTNFACE));
    const uint32_t light = rgbOf(GetSysColor(COLOR_WINDOW));
    const int y = l.bar.top + 6; // below the trough's bevel, above the percentage text
    ASSERT_LT(y, l.percentText.top);
    EXPECT_EQ(c.at(l.bar.left, y), frame);
    EXPECT_EQ(c.at(l.filled.left + 1, y), light) << "raised edge of the filled part";
    EXPECT_EQ(c.at(l.filled.right - 1, y), frame) << "the filled part ends a quarter along";
    EXPECT_EQ(c.at(l.filled.right + 2, y), face);
    EXPECT_EQ(c.at(l.bar.right - 1, y), frame);
    // The filled width less its one-pixel edge is a quarter of the trough; for a 180-pixel trough,
    // that is 45.
    EXPECT_EQ(l.filled.right - l.filled.left - 1, (l.bar.right - l.bar.left) / 4);
    // White stock brush from the parent: no bevel around the control.
    EXPECT_EQ(c.at(1, 1), 0xFFFFFFu);
    // The percentage is written inside the bar.
    int dark = 0;
    for (int yy = l.percentText.top; yy < l.percentText.bottom; ++yy)
        for (int xx = l.percentText.left + 2; xx < l.percentText.right - 2; ++xx)
            if (c.at(xx, yy) == 0) ++dark;
    EXPECT_GT(dark, 10);
    DestroyWindow(bar);
}

TEST_F(ProgressBarTest, SunkenBorderOnAColouredBackground) {
    brush_ = CreateSolidBrush(RGB(200, 0, 0));
    HWND bar = makeBar("Titel", 200, 100);
    pumpMessages();
    Capture c = capture(bar, CaptureArea::Client);
    EXPECT_EQ(c.at(1, 50), rgbOf(GetSysColor(COLOR_BTNSHADOW))) << "sunken bevel, left edge";
    // 0xC80000 is RGB(200, 0, 0) in the 0xRRGGBB form, so the parent's brush fills the area inside
    // the bevel.
    EXPECT_EQ(c.at(5, 50), 0xC80000u);
    DestroyWindow(bar);
    // The brush is deleted only after the bar is gone, since the bar may still paint with it.
    DeleteObject(brush_);
}

} // namespace
