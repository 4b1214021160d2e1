// Screenshots of the print preview (one and two pages of a stand-in listing, in this process)
// and of tambor32.exe's about box in English and German, under X, for a person to look at
// (VIEWER_SCREENSHOTS).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "PreviewWindow.h"
#include "PrintStandIns.h"
#include "WindowCapture.h"
#include "viewer_process.h"

namespace {

// The file name is joined to the VIEWER_SCREENSHOTS folder with a forward slash.
std::string screenshot(const char* name) {
    return std::string(VIEWER_SCREENSHOTS) + "/" + name;
}

// Forces the window and all its children to repaint at once, then handles whatever is already
// queued on this thread; it does not wait for messages that arrive later.
void settle(HWND window) {
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

TEST(ViewerPrintGui, PreviewOfOneAndTwoPages) {
    printtest::PrintBench bench;
    ASSERT_EQ(bench.app.printer().error(), 0);
    auto view = bench.view(printtest::StandInView::Listing, 130);
    // The printing count is raised only while the preview exists; the inner block destroys the
    // preview before the count is lowered again.
    ++bench.app.printing;
    {
        PreviewWindow preview(bench.frame, bench.app.printer(), *view, "Print Preview", nullptr);
        ASSERT_TRUE(preview.create());
        settle(preview.handle());
        EXPECT_EQ(preview.pageText(), "Page 1");
        EXPECT_TRUE(saveCapture(capture(preview.handle(), CaptureArea::Screen),
                                screenshot("viewer-preview-one.bmp")));
        // After the two-pages command the page label is expected to change from "Page 1" to "Page
        // 1 - 2".
        preview.command(PreviewWindow::kTwoPages);
        settle(preview.handle());
        EXPECT_EQ(preview.pageText(), "Page 1 - 2");
        EXPECT_TRUE(saveCapture(capture(preview.handle(), CaptureArea::Screen),
                                screenshot("viewer-preview-two.bmp")));
    }
    --bench.app.printing;
}

TEST(ViewerPrintGui, AboutBoxInEnglishAndGerman) {
    for (const char* language : {"ENG", "DEU"}) {
        // Each pass sets the profile language for its own scope and starts a fresh viewer.
        viewertest::ProfileEntry entry("Intl", "sLanguage", language);
        viewertest::Viewer viewer({});
        ASSERT_NE(viewer.frame(), nullptr);
        // Posted rather than sent, so the test is not held inside the viewer's modal dialog loop
        // while the box is open.
        PostMessageA(viewer.frame(), WM_COMMAND, 2009, 0);
        HWND box = nullptr;
        // "#32770" is the system dialog class; the loop waits until the viewer shows such a top
        // window.
        ASSERT_TRUE(
            viewertest::waitUntil([&] { return (box = viewer.topWindow("#32770")) != nullptr; }));
        char line[256] = {};
        SendMessageA(GetDlgItem(box, 22001), WM_GETTEXT, sizeof line, LPARAM(line));
        EXPECT_STREQ(line,
                     std::string(language) == "DEU" ? "TAMBOR Fassung 1.2" : "TAMBOR Version 1.2");
        // The box paints itself and its controls before the picture is taken.
        RedrawWindow(box, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        viewer.idle();
        const std::string name = std::string("viewer-about-") + language + ".bmp";
        EXPECT_TRUE(saveCapture(capture(box, CaptureArea::Screen), screenshot(name.c_str())));
        // Closes the box with IDOK, then waits until its window is gone; the wait's result is not
        // checked.
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        viewertest::waitUntil([&] { return !IsWindow(box); });
    }
}

} // namespace
