// The print preview: a modal pop-up over the main window's client area that shows one or two
// pages exactly as the Print command would put them on paper. Each page window has the
// preview's own printout draw its page through a recording device context made for the
// printer (so fonts are measured as the printer measures them), which is then played back
// scaled onto the page window.
//
// The preview shares the printer settings' page fields with printing: its navigation writes
// the from and to page, the view publishes the page count while a page is drawn.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>

#include "APXPrintOut.h"
#include "PrintLayout.h"
#include "Window.h"
#include "resource.h"

namespace mdi {
class Printer;
class View;
} // namespace mdi

class PreviewWindow : public mdi::Window {
  public:
    // Gadget commands of the control bar (Print is the program's 24337).
    enum : UINT {
        kPrevious = IDB_PREVIEW_PREVIOUS,
        kNext = IDB_PREVIEW_NEXT,
        kOnePage = IDB_PREVIEW_ONEPAGE,
        kTwoPages = IDB_PREVIEW_TWOPAGES,
        kPageText = IDC_PREVIEW_PAGETEXT,
        kDone = IDB_PREVIEW_DONE,
    };

    // `mainWindow` is covered and disabled while the preview runs; Print is sent on to
    // `printTarget` (the MDI client; null: Print does nothing).
    PreviewWindow(HWND mainWindow, mdi::Printer& printer, mdi::View& view, const char* title,
                  HWND printTarget);
    ~PreviewWindow() override;

    bool create();
    // The modal loop, until Done (result 2) or the end of the program.
    int runModal();

    void command(UINT id);
    bool enabled(UINT id) const;
    std::string pageText() const;
    HWND toolBar() const { return toolBar_; }
    // The page windows (1 or 2; null when absent) and the page each shows (0: empty page).
    HWND pageWindow(int which) const;
    int pageShown(int which) const;
    SIZE pageExtent() const { return pageExtent_; }

  protected:
    LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    class Page;
    class Layout;
    void setup();
    void layout();
    void showPages(const tambor::PreviewPages& pages);
    tambor::PreviewPages currentPages() const;
    void updateGadgets();
    void makeToolBar();
    void paintPage(HDC target, const RECT& area, int page);

    HWND mainWindow_, printTarget_;
    mdi::Printer& printer_;
    std::string title_;
    HDC printerDC_ = nullptr;
    SIZE pageExtent_{0, 0};
    APXPrintOut printout_;
    std::unique_ptr<Layout> client_;
    std::unique_ptr<Page> first_, second_;
    HWND toolBar_ = nullptr, pageText_ = nullptr;
    HIMAGELIST images_ = nullptr;
    HFONT font_ = nullptr;
    bool done_ = false;
};
