// Printing and the print preview in this process, with stand-in views that paint for the
// printer as the viewer's views do: the print job on the prefix's PostScript file printer (the
// jobs are kept under VIEWER_PRINTOUTS for viewer_print_pages, which reads them back with
// ghostscript), the cancel dialog and the error box, and the preview's pages and gadgets. The
// about box's texts from the version resource, in English and German.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "APXPrintOut.h"
#include "MessageBoxCatcher.h"
#include "Pagination.h"
#include "PreviewWindow.h"
#include "PrintLayout.h"
#include "PrintStandIns.h"
#include "WindowCapture.h"
#include "tamborAboutDlg.h"

using namespace printtest;

namespace {

// Keeps the job the printer just wrote, with what the checker should find in it.
void keepPrintout(const mdi::Printer& printer, const std::string& name,
                  const std::vector<std::string>& expected) {
    const std::string folder = VIEWER_PRINTOUTS;
    CreateDirectoryA(folder.c_str(), nullptr);
    ASSERT_TRUE(CopyFileA(printer.port().c_str(), (folder + "/" + name + ".ps").c_str(), FALSE))
        << printer.port();
    std::ofstream out(folder + "/" + name + ".expected");
    for (const auto& line : expected)
        out << line << "\n";
}

void removeFile(const std::string& path) {
    DeleteFileA(path.c_str());
}

std::string windowText(HWND window) {
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// One job of `view` on the default printer, without the print dialog.
bool printView(PrintBench& bench, mdi::View& view) {
    mdi::Printer& printer = bench.app.printer();
    // The printer writes over its file without shortening it.
    removeFile(printer.port());
    APXPrintOut printout("", view, printer);
    ++bench.app.printing;
    const bool printed = printer.print(bench.frame, printout, false);
    --bench.app.printing;
    return printed;
}

class ViewerPrint : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(bench_.app.printer().error(), 0) << "the prefix has a default printer";
    }
    PrintBench bench_;
};

TEST_F(ViewerPrint, ListingPagesHoldEveryRowOnceInOrder) {
    auto view = bench_.view(StandInView::Listing, 130);
    ASSERT_TRUE(printView(bench_, *view));
    mdi::Printer& printer = bench_.app.printer();

    // The page the view got is the paper as large as on the screen, in screen pixels.
    ASSERT_FALSE(view->pageRects.empty());
    const RECT page = view->pageRects[0];
    HDC screen = GetDC(nullptr), ic = printer.makeDC();
    EXPECT_EQ(page.bottom, MulDiv(GetDeviceCaps(ic, VERTRES), GetDeviceCaps(screen, LOGPIXELSY),
                                  GetDeviceCaps(ic, LOGPIXELSY)));
    ReleaseDC(nullptr, screen);
    DeleteDC(ic);

    const int pages = printer.pages.maxPage;
    EXPECT_EQ(int(view->pageRects.size()), pages) << "one paint a page";
    EXPECT_GE(pages, 2);
    std::vector<long> all(130);
    for (long i = 0; i < 130; ++i)
        all[i] = i;
    EXPECT_EQ(view->drawn, all);
    // The window is back as it was, the range as it was before the job.
    RECT now;
    GetClientRect(view->window(), &now);
    EXPECT_EQ(now.right, 298);
    EXPECT_EQ(printer.pages.fromPage, -1);

    std::vector<std::string> expected{
        "Listing of Archiv SAMPLE.ZIP Page 1 of " + std::to_string(pages), std::to_string(pages)};
    for (long i = 0; i < 130; ++i)
        expected.push_back(memberName(i));
    keepPrintout(printer, "listing", expected);

    // The preview's first page, kept as a picture beside the printout for the checker, which
    // compares where the lines land in both at the same scale.
    ++bench_.app.printing;
    {
        PreviewWindow preview(bench_.frame, printer, *view, "Print Preview", nullptr);
        ASSERT_TRUE(preview.create());
        UpdateWindow(preview.pageWindow(1));
        const Capture shot = capture(preview.pageWindow(1), CaptureArea::Client);
        ASSERT_TRUE(saveCapture(shot, std::string(VIEWER_PRINTOUTS) + "/listing-preview.bmp"));
        HDC ic = printer.makeDC();
        std::ofstream scale(std::string(VIEWER_PRINTOUTS) + "/listing-preview.scale");
        // Page window pixels across and down, printer pixels across and down, printer pixels
        // per inch across and down (the page window need not have the paper's shape).
        scale << shot.width << " " << shot.height << " " << GetDeviceCaps(ic, HORZRES) << " "
              << GetDeviceCaps(ic, VERTRES) << " " << GetDeviceCaps(ic, LOGPIXELSX) << " "
              << GetDeviceCaps(ic, LOGPIXELSY) << "\n";
        DeleteDC(ic);
    }
    --bench_.app.printing;
}

TEST_F(ViewerPrint, EmptyListingAndPictureAreOnePage) {
    auto empty = bench_.view(StandInView::Listing, 0);
    ASSERT_TRUE(printView(bench_, *empty));
    EXPECT_EQ(empty->pageRects.size(), 1u);
    EXPECT_EQ(bench_.app.printer().pages.maxPage, 1);
    keepPrintout(bench_.app.printer(), "empty-listing",
                 {"Listing of Archiv SAMPLE.ZIP Page 1 of 1", "1"});

    auto picture = bench_.view(StandInView::Picture, 0);
    ASSERT_TRUE(printView(bench_, *picture));
    EXPECT_EQ(picture->pageRects.size(), 1u);
    keepPrintout(bench_.app.printer(), "picture", {"", "1"});
}

TEST_F(ViewerPrint, TextLinesWithTheirTabsExpanded) {
    auto view = bench_.view(StandInView::Text, 0);
    // Every cell narrower than a tab stop, so that each starts at the same stop on every line.
    view->lines = {"Name\tSize\tDate", "Ab\t12\t01-02-96", "A\tB\tC"};
    ASSERT_TRUE(printView(bench_, *view));
    EXPECT_EQ(view->drawn, (std::vector<long>{0, 1, 2}));
    // The checker finds the cells of every line at the tab stops, one column under another.
    keepPrintout(bench_.app.printer(), "text",
                 {"", "1", "Name Size Date", "Ab 12 01-02-96", "A B C"});
}

TEST_F(ViewerPrint, CancelDialogShowsTheJobAndCancelStopsIt) {
    auto view = bench_.view(StandInView::Listing, 400);
    struct Seen {
        std::string caption, title, device, page, plain;
        bool pageShown = false, plainShown = true, frameEnabled = true, closeGreyed = false;
    } seen;
    view->afterPaint = [&] {
        HWND dialog = FindWindowA("#32770", "Printing");
        if (!dialog || !seen.caption.empty()) return;
        char text[256] = {};
        seen.caption = windowText(dialog);
        GetDlgItemTextA(dialog, 101, text, sizeof text), seen.title = text;
        GetDlgItemTextA(dialog, 102, text, sizeof text), seen.device = text;
        GetDlgItemTextA(dialog, 104, text, sizeof text), seen.page = text;
        seen.pageShown = IsWindowVisible(GetDlgItem(dialog, 104));
        seen.plainShown = IsWindowVisible(GetDlgItem(dialog, 0xFFFF));
        seen.frameEnabled = IsWindowEnabled(bench_.frame);
        seen.closeGreyed =
            (GetMenuState(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED) != 0;
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    MessageBoxCatcher catcher;
    ASSERT_TRUE(catcher.active());
    catcher.setFilter([](HWND box) { return windowText(box) == "Print Error"; });
    EXPECT_FALSE(printView(bench_, *view));

    EXPECT_EQ(seen.caption, "Printing");
    EXPECT_EQ(seen.title, "'' on the") << "the job's name is empty";
    mdi::Printer& printer = bench_.app.printer();
    EXPECT_EQ(seen.device, printer.device() + " on " + printer.port());
    EXPECT_EQ(seen.page, "Now printing Page 1 of");
    EXPECT_TRUE(seen.pageShown);
    EXPECT_FALSE(seen.plainShown);
    EXPECT_FALSE(seen.frameEnabled);
    EXPECT_TRUE(seen.closeGreyed);
    EXPECT_EQ(view->pageRects.size(), 1u) << "no page after the cancel";
    EXPECT_TRUE(IsWindowEnabled(bench_.frame));
    EXPECT_EQ(FindWindowA("#32770", "Printing"), nullptr);
    ASSERT_EQ(catcher.boxes().size(), 1u);
    EXPECT_EQ(catcher.boxes()[0].text, "'' not printed. Printing canceled.");
    EXPECT_EQ(catcher.boxes()[0].type & MB_ICONMASK, UINT(MB_ICONSTOP));
    EXPECT_EQ(catcher.boxes()[0].owner, bench_.frame);
}

// The preview over the bench's frame, its first page drawn.
std::unique_ptr<PreviewWindow> openPreview(PrintBench& bench, mdi::View& view) {
    auto preview = std::make_unique<PreviewWindow>(bench.frame, bench.app.printer(), view,
                                                   "Print Preview", nullptr);
    if (!preview->create()) return nullptr;
    UpdateWindow(preview->pageWindow(1));
    return preview;
}

class ViewerPreview : public ViewerPrint {};

TEST_F(ViewerPreview, OnePageListingInTwoPagesShowsAnEmptySecondPage) {
    auto view = bench_.view(StandInView::Listing, 10);
    ++bench_.app.printing;
    auto preview = openPreview(bench_, *view);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(view->pageRects.size(), 1u) << "page 1 drawn";
    EXPECT_EQ(preview->pageText(), "Page 1");
    EXPECT_FALSE(preview->enabled(PreviewWindow::kPrevious));
    EXPECT_FALSE(preview->enabled(PreviewWindow::kNext));
    ASSERT_TRUE(preview->enabled(PreviewWindow::kTwoPages)) << "portrait paper";
    preview->command(PreviewWindow::kTwoPages);
    ASSERT_NE(preview->pageWindow(2), nullptr);
    UpdateWindow(preview->pageWindow(2));
    EXPECT_EQ(preview->pageShown(2), 0);
    EXPECT_EQ(view->pageRects.size(), 1u) << "the empty page draws nothing";
    EXPECT_EQ(preview->pageText(), "Page 1");
    EXPECT_FALSE(preview->enabled(PreviewWindow::kNext));
    // The two page windows stand side by side, of one size.
    RECT a, b;
    GetWindowRect(preview->pageWindow(1), &a);
    GetWindowRect(preview->pageWindow(2), &b);
    EXPECT_EQ(b.left, a.right + 30);
    EXPECT_EQ(b.bottom - b.top, a.bottom - a.top);
    // The preview covers the frame's client area, one pixel higher.
    RECT client, covered;
    GetClientRect(bench_.frame, &client);
    GetWindowRect(preview->handle(), &covered);
    EXPECT_EQ(covered.right - covered.left, client.right);
    EXPECT_EQ(covered.bottom - covered.top, client.bottom + 1);
    preview.reset();
    --bench_.app.printing;
}

TEST_F(ViewerPreview, FivePagesNavigatedOneByOne) {
    auto view = bench_.view(StandInView::Listing, 0);
    ++bench_.app.printing;
    auto preview = openPreview(bench_, *view);
    ASSERT_NE(preview, nullptr);
    // Find the rows a page holds by growing the listing until it takes two pages.
    long rows = 1;
    for (; rows < 1000; ++rows) {
        view->rows = rows;
        InvalidateRect(preview->pageWindow(1), nullptr, FALSE);
        UpdateWindow(preview->pageWindow(1));
        if (bench_.app.printer().pages.maxPage == 2) break;
    }
    const long perPage = rows - 1;
    ASSERT_GT(perPage, 10);
    view->rows = 4 * perPage + 1;
    InvalidateRect(preview->pageWindow(1), nullptr, FALSE);
    UpdateWindow(preview->pageWindow(1));
    ASSERT_EQ(bench_.app.printer().pages.maxPage, 5);
    EXPECT_TRUE(preview->enabled(PreviewWindow::kNext));
    for (int i = 0; i < 4; ++i) {
        preview->command(PreviewWindow::kNext);
        UpdateWindow(preview->pageWindow(1));
    }
    EXPECT_EQ(preview->pageShown(1), 5);
    EXPECT_EQ(preview->pageText(), "Page 5");
    EXPECT_FALSE(preview->enabled(PreviewWindow::kNext));
    preview->command(PreviewWindow::kTwoPages);
    EXPECT_EQ(preview->pageShown(1), 4);
    EXPECT_EQ(preview->pageShown(2), 5);
    EXPECT_EQ(preview->pageText(), "Page 4 - 5");
    preview->command(PreviewWindow::kPrevious);
    EXPECT_EQ(preview->pageShown(1), 3);
    EXPECT_EQ(preview->pageShown(2), 4);
    EXPECT_EQ(preview->pageText(), "Page 3 - 4");
    EXPECT_TRUE(preview->enabled(PreviewWindow::kNext));
    // The last page drawn holds the listing's last row.
    view->drawn.clear();
    UpdateWindow(preview->pageWindow(2));
    ASSERT_FALSE(view->drawn.empty());
    EXPECT_EQ(view->drawn.front(), 3 * perPage);
    preview->command(PreviewWindow::kOnePage);
    EXPECT_EQ(preview->pageWindow(2), nullptr);
    EXPECT_EQ(preview->pageText(), "Page 3");
    preview.reset();
    --bench_.app.printing;
}

TEST_F(ViewerPreview, TwoPagesNeedPortraitPaper) {
    mdi::Printer& printer = bench_.app.printer();
    ASSERT_TRUE(printer.setOrientation(DMORIENT_LANDSCAPE));
    auto view = bench_.view(StandInView::Picture, 0);
    ++bench_.app.printing;
    auto preview = openPreview(bench_, *view);
    ASSERT_NE(preview, nullptr);
    EXPECT_GT(preview->pageExtent().cx, preview->pageExtent().cy);
    EXPECT_FALSE(preview->enabled(PreviewWindow::kTwoPages));
    preview->command(PreviewWindow::kTwoPages);
    EXPECT_EQ(preview->pageWindow(2), nullptr);
    preview.reset();
    --bench_.app.printing;
}

INT_PTR CALLBACK aboutProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_INITDIALOG) return FALSE;
    tamborAboutDlg(nullptr, reinterpret_cast<HMODULE>(lParam)).setupWindow(dialog);
    return TRUE;
}

// The texts the about box shows when built from `dialogs` with the version of `versionOf`.
std::vector<std::string> aboutTexts(HMODULE dialogs, HMODULE versionOf) {
    HWND dialog = CreateDialogParamA(dialogs, MAKEINTRESOURCEA(22000), nullptr, aboutProc,
                                     reinterpret_cast<LPARAM>(versionOf));
    if (!dialog) return {};
    std::vector<std::string> texts;
    for (int id : {22001, 22002, 22003}) {
        char text[256] = {};
        GetDlgItemTextA(dialog, id, text, sizeof text);
        texts.push_back(text);
    }
    DestroyWindow(dialog);
    return texts;
}

TEST(ViewerAbout, TextsFromTheVersionResourceInEitherLanguage) {
    HMODULE program = GetModuleHandleA(nullptr);
    HMODULE german = LoadLibraryA("TMBDEU32.DLL");
    HMODULE variant = LoadLibraryA("TMBVARNT.DLL");
    ASSERT_NE(german, nullptr);
    ASSERT_NE(variant, nullptr);
    const std::string notice = "Copyright (C) 1996 TAMBOR. All rights reserved.";
    using Texts = std::vector<std::string>;
    EXPECT_EQ(aboutTexts(program, nullptr), (Texts{"TAMBOR Version 1.2", notice, ""}));
    EXPECT_EQ(aboutTexts(german, nullptr), (Texts{"TAMBOR Fassung 1.2", notice, ""}));
    // Without a product version the line keeps the dialog's own word.
    EXPECT_EQ(aboutTexts(program, variant), (Texts{"Version", notice, ""}));
    EXPECT_EQ(aboutTexts(german, variant), (Texts{"Fassung", notice, ""}));
    FreeLibrary(variant);
    FreeLibrary(german);
}

} // namespace
