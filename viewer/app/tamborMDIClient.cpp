/*
 * Gives the main window's client area its grey background, passes dropped files on to the frame,
 * and carries out the three print commands. Print and Print Preview both work on the active
 * child's view through the application's printer. A Printing guard keeps tamborApp::printing
 * raised for as long as a job or preview runs. commandEnabled turns the three commands off when
 * there is no active child or the printer reports an error. Any other command goes on to
 * mdi::ClientWindow.
 */
#include "tamborMDIClient.h"

#include <shellapi.h>

#include "APXPrintOut.h"
#include "ChildWindow.h"
#include "Document.h"
#include "FrameWindow.h"
#include "PreviewWindow.h"
#include "StockIds.h"
#include "Printer.h"
#include "resource.h"
#include "tamborApp.h"

// Without this registration the client gets no WM_DROPFILES, so files dropped on it would never
// reach the frame.
void tamborMDIClient::setupWindow() {
    DragAcceptFiles(handle(), TRUE);
}

LRESULT tamborMDIClient::windowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(handle(), &r);
        // The brush is made and deleted on every erase. Returning 1 tells the system that the
        // background is already erased.
        HBRUSH grey = CreateSolidBrush(RGB(192, 192, 192));
        FillRect(HDC(wParam), &r, grey);
        DeleteObject(grey);
        return 1;
    }
    case WM_DROPFILES:
        // The frame handles the drop: the drop handle in wParam is passed on unchanged, and the
        // frame's answer is returned as the client's.
        return SendMessageA(frame().handle(), WM_DROPFILES, wParam, lParam);
    case WM_COMMAND:
        // The print preview sends its Print here.
        if (lParam == 0 && command(LOWORD(wParam))) return 0;
        break;
    }
    return mdi::ClientWindow::windowProc(message, wParam, lParam);
}

namespace {

// The mdi library loads the printing dialog and its messages under its own ids. These checks stop
// the build if the application's resource numbers ever differ from them.
static_assert(IDD_PRINTING == mdi::kDlgPrinting && IDC_PRINTING_TITLE == mdi::kIdcPrintingTitle &&
              IDC_PRINTING_DEVICE == mdi::kIdcPrintingDevice &&
              IDC_PRINTING_SPARE == mdi::kIdcPrintingSpare &&
              IDC_PRINTING_PAGE == mdi::kIdcPrintingPage);
static_assert(IDS_PRINT_NOT_PRINTED == mdi::kIdsPrintNotPrinted &&
              IDS_PRINT_NO_MEMORY == mdi::kIdsPrintNoMemory &&
              IDS_PRINT_NO_DISK == mdi::kIdsPrintNoDisk &&
              IDS_PRINT_CANCELED == mdi::kIdsPrintCanceled &&
              IDS_PRINT_ABORTED == mdi::kIdsPrintAborted &&
              IDS_PRINT_ERROR == mdi::kIdsPrintError &&
              IDS_PRINT_ERROR_CAPTION == mdi::kIdsPrintErrorCaption &&
              IDS_PRINTER_ERROR == mdi::kIdsPrinterError);

// The print-in-progress counter, up for the life of a print job or preview.
class Printing {
  public:
    // The count goes up when the guard is built and down when it is destroyed, so it stays
    // balanced on every way out of the enclosing scope, exceptions included.
    explicit Printing(tamborApp& app) : app_(app) { ++app_.printing; }
    ~Printing() { --app_.printing; }
    Printing(const Printing&) = delete;
    Printing& operator=(const Printing&) = delete;

  private:
    tamborApp& app_;
};

} // namespace

bool tamborMDIClient::command(UINT id) {
    // app is null when the running application is not a tamborApp. Each print case then does
    // nothing but still reports the command as handled.
    auto* app = dynamic_cast<tamborApp*>(mdi::Application::current());
    mdi::ChildWindow* child = activeChild();
    mdi::View* view = child ? child->view() : nullptr;
    switch (id) {
    case CM_FILEPRINTERSETUP:
        if (app) app->printer().setup(handle());
        return true;
    case CM_FILEPRINT: {
        // Returning true even when nothing is printed keeps the command away from the base class.
        if (!app || !view || !view->window()) return true;
        mdi::Printer& printer = app->printer();
        // The client has no title: the job's document name is empty.
        char title[128] = {};
        GetWindowTextA(handle(), title, sizeof title);
        APXPrintOut printout(title, *view, printer, true, MM_ANISOTROPIC);
        Printing printing(*app);
        // Over the program's active window (the preview, when Print comes from there).
        HWND owner = GetActiveWindow();
        // When no window of the program is active, the frame owns the print job's dialogs.
        printer.print(owner ? owner : frame().handle(), printout);
        return true;
    }
    case CM_FILEPRINTPREVIEW: {
        if (!app || !view || !view->window()) return true;
        mdi::Printer& printer = app->printer();
        Printing printing(*app);
        // The client's own handle is given last, and the preview's Print comes back to this object
        // as a WM_COMMAND with lParam 0, as the case above expects.
        PreviewWindow preview(frame().handle(), printer, *view, "Print Preview", handle());
        if (preview.create()) preview.runModal();
        return true;
    }
    default:
        return mdi::ClientWindow::command(id);
    }
}

bool tamborMDIClient::commandEnabled(UINT id, bool& enabled) {
    switch (id) {
    case CM_FILEPRINT:
    case CM_FILEPRINTERSETUP:
    case CM_FILEPRINTPREVIEW: {
        auto* app = dynamic_cast<tamborApp*>(mdi::Application::current());
        // A printer error disables printer setup as well as printing.
        enabled = activeChild() && app && app->printer().error() == 0;
        return true;
    }
    default:
        return mdi::ClientWindow::commandEnabled(id, enabled);
    }
}
