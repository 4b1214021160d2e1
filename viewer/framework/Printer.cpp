/*
 * Runs a print job for a PrintOut on the default printer, or on the printer chosen in the set-up
 * and print dialogs, and keeps the chosen DEVMODE and DEVNAMES handles between jobs. print() gets
 * a device context from the dialog or from makeDC, shows a modeless cancel dialog, and then drives
 * the printout's calls page by page between StartDoc and EndDoc. The abort procedure pumps
 * messages between pages and learns of Cancel through the thread's running pointer. print() sets
 * that pointer for the length of the job and puts the outer value back afterwards.
 */
#include "Printer.h"

#include <commdlg.h>
#include <winspool.h>

#include <cstdio>

#include "Application.h"
#include "PrintOut.h"
#include "StartupRules.h"
#include "StockIds.h"

namespace mdi {

namespace {

// The cancel dialog of the job in progress: the abort procedure has no other way to it.
struct CancelDialog {
    HWND window = nullptr;
    bool cancelled = false;
};
// Set only while print() runs on this thread; while it is null, the abort procedure never reports
// a cancel.
thread_local CancelDialog* running = nullptr;

// Dialogs and strings come from the current application's resource module, or from the executable
// when there is no application.
HINSTANCE resources() {
    Application* app = Application::current();
    return app ? app->resourceModule() : GetModuleHandleA(nullptr);
}

std::string loadString(UINT id) {
    char text[256] = {};
    LoadStringA(resources(), id, text, sizeof text);
    return text;
}

// The control's text from the resource, filled in with `args`.
template <typename... Args> void fillItem(HWND dialog, int id, Args... args) {
    // The control's own resource text serves as the printf format: with the title Report, "'%s' on
    // the" becomes "'Report' on the".
    char format[256] = {}, text[512] = {};
    GetDlgItemTextA(dialog, id, format, sizeof format);
    std::snprintf(text, sizeof text, format, args...);
    SetDlgItemTextA(dialog, id, text);
}

INT_PTR CALLBACK cancelProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    // Only the running job's own dialog sets the flag; Cancel in any other dialog is swallowed
    // without effect.
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        if (running && running->window == dialog) running->cancelled = true;
        return TRUE;
    }
    return FALSE;
}

// Between pages the cancel dialog (and the rest of the program) gets its messages.
BOOL CALLBACK abortProc(HDC, int) {
    MSG msg;
    // Drains the queue but stops as soon as Cancel has been pressed, so later messages wait until
    // the job ends.
    while ((!running || !running->cancelled) && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // The cancel dialog's keyboard input goes through its dialog handling, which turns Esc
        // into IDCANCEL.
        if (running && running->window && IsDialogMessageA(running->window, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return !running || !running->cancelled;
}

} // namespace

Printer::Printer() {
    char entry[256] = {};
    GetProfileStringA("windows", "device", "", entry, sizeof entry);
    // The profile's [windows] device entry names the default printer. Without an entry, or with an
    // empty device name, the printer is marked unusable and keeps empty names.
    if (auto device = tambor::splitDeviceEntry(entry); device && !device->device.empty()) {
        device_ = device->device;
        driver_ = device->driver;
        port_ = device->port;
    } else {
        error_ = 1;
    }
}

Printer::~Printer() {
    if (devMode_) GlobalFree(devMode_);
    if (devNames_) GlobalFree(devNames_);
}

void Printer::keepSettings(HGLOBAL devMode, HGLOBAL devNames) {
    // The dialogs may hand back the same handles or new ones, so only the replaced handles are
    // freed.
    if (devMode_ && devMode_ != devMode) GlobalFree(devMode_);
    if (devNames_ && devNames_ != devNames) GlobalFree(devNames_);
    devMode_ = devMode;
    devNames_ = devNames;
    if (!devNames_) return;
    if (auto* names = static_cast<const DEVNAMES*>(GlobalLock(devNames_))) {
        const char* base = reinterpret_cast<const char*>(names);
        driver_ = base + names->wDriverOffset;
        device_ = base + names->wDeviceOffset;
        port_ = base + names->wOutputOffset;
        GlobalUnlock(devNames_);
    }
}

void Printer::setup(HWND owner) {
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = owner;
    pd.hDevMode = devMode_;
    pd.hDevNames = devNames_;
    pd.Flags = PD_PRINTSETUP;
    // On Cancel the kept settings stay as they were.
    if (PrintDlgA(&pd)) keepSettings(pd.hDevMode, pd.hDevNames);
}

bool Printer::setOrientation(short orientation) {
    if (error_) return false;
    HANDLE printer = nullptr;
    if (!OpenPrinterA(const_cast<char*>(device_.c_str()), &printer, nullptr)) return false;
    char* name = const_cast<char*>(device_.c_str());
    // Called with no buffers, it returns the size the driver's DEVMODE needs, which includes the
    // driver's private data.
    const LONG size = DocumentPropertiesA(nullptr, printer, name, nullptr, nullptr, 0);
    HGLOBAL memory = size > 0 ? GlobalAlloc(GHND, size) : nullptr;
    auto* mode = memory ? static_cast<DEVMODEA*>(GlobalLock(memory)) : nullptr;
    bool done = false;
    if (mode) {
        const DEVMODEA* current =
            devMode_ ? static_cast<const DEVMODEA*>(GlobalLock(devMode_)) : nullptr;
        // Fills the new block with the driver's defaults, merged with the kept settings when there
        // are any.
        if (DocumentPropertiesA(nullptr, printer, name, mode, const_cast<DEVMODEA*>(current),
                                DM_OUT_BUFFER | (current ? DM_IN_BUFFER : 0)) == IDOK) {
            mode->dmOrientation = orientation;
            mode->dmFields |= DM_ORIENTATION;
            // The changed block goes through the driver once more, so the driver can check the
            // orientation against its other fields.
            done = DocumentPropertiesA(nullptr, printer, name, mode, mode,
                                       DM_IN_BUFFER | DM_OUT_BUFFER) == IDOK;
        }
        if (current) GlobalUnlock(devMode_);
        GlobalUnlock(memory);
    }
    ClosePrinter(printer);
    // On success the new block replaces the kept DEVMODE, and keepSettings frees the old one; on
    // failure the new block is freed here.
    if (done)
        keepSettings(memory, devNames_);
    else if (memory)
        GlobalFree(memory);
    return done;
}

HDC Printer::makeDC() const {
    if (error_) return nullptr;
    const DEVMODEA* mode = devMode_ ? static_cast<const DEVMODEA*>(GlobalLock(devMode_)) : nullptr;
    // An empty driver or port name is passed as null; the kept DEVMODE, if any, supplies paper,
    // orientation and the like.
    HDC dc = CreateDCA(driver_.empty() ? nullptr : driver_.c_str(), device_.c_str(),
                       port_.empty() ? nullptr : port_.c_str(), mode);
    if (mode) GlobalUnlock(devMode_);
    return dc;
}

bool Printer::print(HWND owner, PrintOut& printout, bool prompt) {
    int minPage = 0, maxPage = 0, selFrom = 0, selTo = 0;
    // The printout's range is published in the shared page fields, where the printout and the
    // views may change it later.
    printout.getDialogInfo(minPage, maxPage, selFrom, selTo);
    pages.minPage = minPage;
    pages.maxPage = maxPage;

    HDC dc = nullptr;
    if (prompt) {
        PRINTDLGA pd{};
        pd.lStructSize = sizeof pd;
        pd.hwndOwner = owner;
        pd.hDevMode = devMode_;
        pd.hDevNames = devNames_;
        // Copies and collation are left to the driver through the DEVMODE, so the loop below
        // prints each page once.
        pd.Flags = PD_RETURNDC | PD_USEDEVMODECOPIESANDCOLLATE;
        // A printout that offers 0 to 0 pages, like APXPrintOut, gets a dialog without page
        // numbers.
        if (minPage == 0 && maxPage == 0) pd.Flags |= PD_NOPAGENUMS;
        if (selFrom == 0 && selTo == 0) pd.Flags |= PD_NOSELECTION;
        pd.nMinPage = WORD(minPage);
        pd.nMaxPage = WORD(maxPage);
        pd.nFromPage = WORD(minPage);
        pd.nToPage = WORD(maxPage);
        pd.nCopies = 1;
        if (!PrintDlgA(&pd)) return false; // Cancel: nothing printed, nothing said
        keepSettings(pd.hDevMode, pd.hDevNames);
        dc = pd.hDC;
    } else {
        dc = makeDC();
    }
    if (!dc) {
        MessageBoxA(owner, loadString(kIdsPrinterError).c_str(),
                    loadString(kIdsPrintErrorCaption).c_str(), MB_ICONSTOP | MB_OK);
        return false;
    }

    printout.setPrintParams(dc, {GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)});
    CancelDialog cancel;
    // Saving the outer job's dialog and restoring it at the end keeps each job on this thread
    // pointing at its own dialog.
    CancelDialog* outer = running;
    running = &cancel;
    cancel.window =
        CreateDialogParamA(resources(), MAKEINTRESOURCEA(kDlgPrinting), owner, cancelProc, 0);
    if (cancel.window) {
        fillItem(cancel.window, kIdcPrintingTitle, printout.title().c_str());
        fillItem(cancel.window, kIdcPrintingDevice, device_.c_str(), port_.c_str());
        // Graying Close leaves the Cancel button as the only way to stop the job.
        EnableMenuItem(GetSystemMenu(cancel.window, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
        ShowWindow(cancel.window, SW_SHOW);
        UpdateWindow(cancel.window);
    }
    // The owner is re-enabled only if it was enabled before, so a window that was already disabled
    // stays disabled.
    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (owner) EnableWindow(owner, FALSE);
    // GDI calls the abort procedure while it spools, so the program keeps answering messages
    // during long pages.
    SetAbortProc(dc, abortProc);

    int error = 0;
    // beginPrinting runs before StartDoc and may set pages.maxPage, which beginDocument then
    // receives as the last page.
    printout.beginPrinting();
    DOCINFOA doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = printout.title().c_str();
    if (StartDocA(dc, &doc) <= 0) error = SP_ERROR;
    if (!error) {
        printout.beginDocument(1, pages.maxPage);
        char pageFormat[128] = {};
        // The page control's format is read once, before its text is overwritten with the first
        // page number.
        if (cancel.window)
            GetDlgItemTextA(cancel.window, kIdcPrintingPage, pageFormat, sizeof pageFormat);
        // hasPage is asked before every page, so a page count the printout changes while pages are
        // drawn sets where the loop ends.
        for (int page = 1; !error && printout.hasPage(page); ++page) {
            if (cancel.window) {
                char text[160] = {};
                std::snprintf(text, sizeof text, pageFormat, page);
                SetDlgItemTextA(cancel.window, kIdcPrintingPage, text);
                ShowWindow(GetDlgItem(cancel.window, kIdcPrintingPage), SW_SHOW);
                ShowWindow(GetDlgItem(cancel.window, 0xFFFF), SW_HIDE);
            }
            // A Cancel pressed before the page starts skips the page; SP_APPABORT is reported as
            // "Printing canceled".
            if (!abortProc(dc, 0)) {
                error = SP_APPABORT;
                break;
            }
            if (StartPage(dc) <= 0) {
                error = SP_ERROR;
                break;
            }
            RECT band{0, 0, printout.pageSize().cx, printout.pageSize().cy};
            printout.printPage(page, band);
            // A negative EndPage result is an SP_ code and is kept as the job's error.
            if (int ended = EndPage(dc); ended < 0) error = ended;
            if (!error && !abortProc(dc, 0)) error = SP_APPABORT;
        }
        printout.endDocument();
        // A failed or cancelled job is dropped with AbortDoc; otherwise EndDoc finishes it.
        if (error)
            AbortDoc(dc);
        else if (EndDoc(dc) < 0)
            error = SP_ERROR;
    }
    // endPrinting runs even when StartDoc failed, to match the beginPrinting that always ran.
    printout.endPrinting();

    if (owner && ownerWasEnabled) EnableWindow(owner, TRUE);
    if (cancel.window) DestroyWindow(cancel.window);
    running = outer;
    DeleteDC(dc);
    // The error box appears only after the cancel dialog is gone and the owner is enabled again.
    if (error) reportError(owner, printout, error);
    return error == 0;
}

void Printer::reportError(HWND owner, const PrintOut& printout, int error) const {
    UINT reason = 0;
    switch (error) {
    case SP_ERROR:
        reason = kIdsPrintError;
        break;
    case SP_APPABORT:
        reason = kIdsPrintCanceled;
        break;
    case SP_USERABORT:
        reason = kIdsPrintAborted;
        break;
    case SP_OUTOFDISK:
        reason = kIdsPrintNoDisk;
        break;
    case SP_OUTOFMEMORY:
        reason = kIdsPrintNoMemory;
        break;
    // Only these five codes have a reason text; any other non-zero code fails the job without a
    // box.
    default:
        return; // other codes are not reported
    }
    char text[640] = {};
    // The format takes the title and then the reason, e.g. "'Report' not printed. Printing
    // canceled.".
    std::snprintf(text, sizeof text, loadString(kIdsPrintNotPrinted).c_str(),
                  printout.title().c_str(), loadString(reason).c_str());
    MessageBoxA(owner, text, loadString(kIdsPrintErrorCaption).c_str(), MB_ICONSTOP | MB_OK);
}

} // namespace mdi
