/*
 * Shows an archive member's file as read-only text in an edit control and prints it page by page.
 * load() reads at most kShownBytes of the file, turns them into displayable text and puts it in
 * the control. The modeless find and replace dialogs share one FINDREPLACEA record and the
 * findWhat_ and searchFlags_ fields. Their requests come back through the registered FINDMSGSTRING
 * message to searchMessage(), which calls searchNext(). A message hook, installed only while any
 * such dialog is open, gives those dialogs their keyboard navigation. paint() draws only while the
 * application is printing, taking its line data from the edit control.
 */
#include "tamborEditView.h"

#include <algorithm>
#include <new>
#include <set>
#include <vector>

#include "Pagination.h"
#include "ShownText.h"
#include "TLZHFileDocument.h"
#include "TextSearch.h"
#include "resource.h"
#include "tamborApp.h"

namespace tambor {

namespace {

constexpr DWORD kShownBytes = 30000;
constexpr UINT kIdsCannotFind = 32540;
constexpr UINT kIdsUnableToOpen = 32504;
constexpr UINT kIdsReadError = 32506;
constexpr UINT kIdsNoMemoryForView = 32511;

// Registered once at load time; a value of 0 means registration failed, which windowProc checks.
const UINT kSearchMessage = RegisterWindowMessageA(FINDMSGSTRINGA);

// The find and replace dialogs are modeless: while any is open a message hook gives each its
// keys (Tab, Enter, Esc), since the application's loop knows nothing of them.
std::set<HWND> searchDialogs;
HHOOK keyHook = nullptr;

// Runs for each message the thread's loop retrieves. When IsDialogMessage consumes a key for a
// search dialog, the message is turned into WM_NULL so the application's loop does not translate
// or dispatch it a second time.
LRESULT CALLBACK dialogKeys(int code, WPARAM wParam, LPARAM lParam) {
    auto* msg = reinterpret_cast<MSG*>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && msg->message >= WM_KEYFIRST &&
        msg->message <= WM_KEYLAST) {
        // Keys go to the focused control, so the root ancestor is what is compared with the open
        // dialogs.
        HWND dialog = msg->hwnd ? GetAncestor(msg->hwnd, GA_ROOT) : nullptr;
        if (searchDialogs.count(dialog) && IsDialogMessageA(dialog, msg)) msg->message = WM_NULL;
    }
    return CallNextHookEx(keyHook, code, wParam, lParam);
}

// Keeps the hook's lifetime tied to the set: installed on the first open dialog and removed when
// the last one closes, so no hook runs without a search dialog.
void giveKeys(HWND dialog, bool open) {
    if (!dialog) return;
    if (open)
        searchDialogs.insert(dialog);
    else
        searchDialogs.erase(dialog);
    if (!searchDialogs.empty() && !keyHook)
        keyHook = SetWindowsHookExA(WH_GETMESSAGE, dialogKeys, nullptr, GetCurrentThreadId());
    if (searchDialogs.empty() && keyHook) {
        UnhookWindowsHookEx(keyHook);
        keyHook = nullptr;
    }
}

// Repeats tamborApp::pagePrinter's test but returns the application, which paint needs for the
// printing settings.
tamborApp* printingApp(const RECT& area) {
    auto* app = dynamic_cast<tamborApp*>(mdi::Application::current());
    if (!app || !app->printing || !app->hasPrinter()) return nullptr;
    if (area.left >= area.right || area.top >= area.bottom) return nullptr;
    return app;
}

} // namespace

tamborEditView::tamborEditView(TLZHFileDocument& document)
    : mdi::View(document), font_(CreateFontA(-12, 0, 0, 0, 400, FALSE, FALSE, FALSE,
                                             DEFAULT_CHARSET, 0, 0, 0, 0, "Courier New")) {}

tamborEditView::~tamborEditView() {
    if (dialog_) {
        giveKeys(dialog_, false);
        DestroyWindow(dialog_);
    }
    // The control goes before its font.
    if (handle()) DestroyWindow(handle());
    if (font_) DeleteObject(font_);
}

bool tamborEditView::createWindow(HWND parent) {
    constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | WS_VSCROLL |
                             WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL |
                             ES_NOHIDESEL | ES_READONLY;
    HWND control = CreateWindowExA(0, "EDIT", "", kStyle, 0, 0, 0, 0, parent, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
    if (!control) return false;
    subclass(control);
    SendMessageA(control, WM_SETFONT, WPARAM(font_), TRUE);
    // A read failure makes creation fail as a whole, after load() has posted the error.
    return load();
}

bool tamborEditView::load() {
    const std::string& path = document().path();
    // A document without a path shows an empty control and counts as success.
    if (path.empty()) return true;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        document().postError(kIdsUnableToOpen);
        return false;
    }
    LARGE_INTEGER length{};
    GetFileSizeEx(file, &length);
    // Only the first kShownBytes are read; a 100000-byte file gives 30000, and a 500-byte file
    // gives 500.
    const DWORD wanted = length.QuadPart > kShownBytes ? kShownBytes : DWORD(length.QuadPart);
    std::string bytes;
    try {
        bytes.resize(wanted);
    } catch (const std::bad_alloc&) {
        CloseHandle(file);
        document().postError(kIdsNoMemoryForView);
        return false;
    }
    DWORD got = 0;
    const BOOL read = ReadFile(file, bytes.data(), wanted, &got, nullptr);
    CloseHandle(file);
    // A short read counts as a read error, so partial text is never shown.
    if (!read || got < wanted) {
        document().postError(kIdsReadError);
        return false;
    }
    const std::string text = shownText(bytes);
    // The limit is raised above the default so the whole converted text fits.
    SendMessageA(handle(), EM_SETLIMITTEXT, WPARAM(text.size() + 1), 0);
    SetWindowTextA(handle(), text.c_str());
    return true;
}

UINT tamborEditView::menuId() const {
    return IDM_EDITVIEW;
}

bool tamborEditView::command(UINT id) {
    switch (id) {
    case CM_EDITCOPY:
        SendMessageA(handle(), WM_COPY, 0, 0);
        return true;
    case CM_EDITUNDO:
    case CM_EDITCUT:
    case CM_EDITPASTE:
    case CM_EDITDELETE:
    case CM_EDITCLEAR:
        return true; // the text is read-only
    case CM_EDITFIND:
        openSearch(false);
        return true;
    case CM_EDITREPLACE:
        openSearch(true);
        return true;
    case CM_EDITFINDNEXT:
        // Find Next with no search text yet opens the Find dialog instead.
        if (findWhat_[0])
            searchNext(false);
        else
            openSearch(false);
        return true;
    default:
        return false;
    }
}

bool tamborEditView::commandEnabled(UINT id, bool& enabled) {
    switch (id) {
    case CM_EDITCOPY: {
        DWORD start = 0, end = 0;
        SendMessageA(handle(), EM_GETSEL, WPARAM(&start), LPARAM(&end));
        // Copy is enabled only while some text is selected.
        enabled = start != end;
        return true;
    }
    case CM_EDITUNDO:
    case CM_EDITCUT:
    case CM_EDITPASTE:
    case CM_EDITDELETE:
    case CM_EDITCLEAR:
        enabled = false;
        return true;
    case CM_EDITFIND:
    case CM_EDITREPLACE:
        enabled = true;
        return true;
    case CM_EDITFINDNEXT:
        enabled = findWhat_[0] != 0;
        return true;
    default:
        return false;
    }
}

void tamborEditView::openSearch(bool replace) {
    // Asking again for the dialog that is already open just focuses it; asking for the other kind
    // closes the open one first.
    if (dialog_ && replacing_ == replace) {
        SetFocus(dialog_);
        return;
    }
    if (dialog_) DestroyWindow(dialog_);
    // Both dialogs start with the selected text, when there is a short one on one line.
    DWORD start = 0, end = 0;
    SendMessageA(handle(), EM_GETSEL, WPARAM(&start), LPARAM(&end));
    // The selection must be shorter than the 128-byte buffer, which leaves room for the NUL;
    // longer selections leave the previous search text.
    if (end > start && end - start < sizeof findWhat_) {
        std::vector<char> text(GetWindowTextLengthA(handle()) + 1);
        GetWindowTextA(handle(), text.data(), int(text.size()));
        std::string selected(text.data() + start, end - start);
        if (selected.find_first_of("\r\n") == std::string::npos)
            lstrcpynA(findWhat_, selected.c_str(), sizeof findWhat_);
    }
    // The record is cleared and refilled each time. The dialog writes its text into findWhat_ and
    // replaceWith_ and its flags into search_, so all must outlive the dialog.
    search_ = {};
    search_.lStructSize = sizeof search_;
    search_.hwndOwner = handle();
    search_.Flags = searchFlags_;
    search_.lpstrFindWhat = findWhat_;
    search_.wFindWhatLen = sizeof findWhat_;
    search_.lpstrReplaceWith = replaceWith_;
    search_.wReplaceWithLen = sizeof replaceWith_;
    replacing_ = replace;
    dialog_ = replace ? ReplaceTextA(&search_) : FindTextA(&search_);
    // Also installs the key hook when this is the first open search dialog.
    giveKeys(dialog_, true);
}

bool tamborEditView::searchNext(bool quiet) {
    // Searches a fresh copy of the control's whole text, so the search is over the text as
    // currently shown.
    std::vector<char> buffer(GetWindowTextLengthA(handle()) + 1);
    GetWindowTextA(handle(), buffer.data(), int(buffer.size()));
    DWORD start = 0, end = 0;
    SendMessageA(handle(), EM_GETSEL, WPARAM(&start), LPARAM(&end));
    SearchOptions options;
    // The replace dialog always searches down.
    options.down = replacing_ || (searchFlags_ & FR_DOWN) != 0;
    options.matchCase = (searchFlags_ & FR_MATCHCASE) != 0;
    options.wholeWord = (searchFlags_ & FR_WHOLEWORD) != 0;
    const std::string_view what(findWhat_);
    // A downward search starts at the selection's end and an upward one at its start, so repeated
    // searches do not find the same match again.
    const long found = findText(std::string_view(buffer.data(), buffer.size() - 1), what,
                                options.down ? long(end) : long(start), options);
    if (found >= 0) {
        // Selects the match and scrolls it into view; that selection is the starting point of the
        // next search.
        SendMessageA(handle(), EM_SETSEL, WPARAM(found), LPARAM(found + long(what.size())));
        SendMessageA(handle(), EM_SCROLLCARET, 0, 0);
        return true;
    }
    // In quiet mode no box is shown and the caller only gets false.
    if (quiet) return false;
    mdi::Application* app = mdi::Application::current();
    std::string format = app ? app->loadString(kIdsCannotFind) : "Cannot find \"%s\".";
    // The buffer holds the format plus the search text, which is enough once %s is replaced.
    std::vector<char> text(format.size() + what.size() + 1);
    wsprintfA(text.data(), format.c_str(), findWhat_);
    // The box belongs to the open dialog when there is one, so it appears above that dialog.
    HWND owner = dialog_ ? dialog_ : GetAncestor(handle(), GA_ROOT);
    MessageBoxA(owner, text.data(), app ? app->name().c_str() : "", MB_OK | MB_ICONEXCLAMATION);
    return false;
}

void tamborEditView::searchMessage(const FINDREPLACEA& request) {
    // The dialog is closing: its hook entry goes and dialog_ is cleared, so later commands open a
    // new dialog.
    if (request.Flags & FR_DIALOGTERM) {
        giveKeys(dialog_, false);
        dialog_ = nullptr;
        return;
    }
    // The text is read-only: Replace finds the next match and changes nothing; Replace All,
    // which stays quiet when there is nothing, has nothing it may do.
    searchFlags_ = (request.Flags & (FR_MATCHCASE | FR_WHOLEWORD)) |
                   (replacing_ ? FR_DOWN : request.Flags & FR_DOWN);
    // Replace All returns before any search, so it shows no box.
    if (request.Flags & FR_REPLACEALL) return;
    if (request.Flags & (FR_FINDNEXT | FR_REPLACE)) searchNext(false);
}

void tamborEditView::paint(HDC dc, bool, const RECT& area) {
    tamborApp* app = printingApp(area);
    // Screen painting is left to the edit control; this routine draws only for a printer or
    // preview page.
    if (!app) return;
    HGDIOBJ oldFont = SelectObject(dc, font_);
    TEXTMETRICA metrics{};
    const int lineHeight =
        GetTextMetricsA(dc, &metrics) ? metrics.tmHeight + metrics.tmExternalLeading : 10;
    const int perPage = linesPerPage(area.bottom - area.top, lineHeight);
    if (perPage > 0) {
        const long lines = long(SendMessageA(handle(), EM_GETLINECOUNT, 0, 0));
        // The last line's start and length are passed to printedLineCount, so how a final line is
        // counted is decided there.
        const LRESULT lastStart = SendMessageA(handle(), EM_LINEINDEX, lines - 1, 0);
        const long printed =
            printedLineCount(lines, long(SendMessageA(handle(), EM_LINELENGTH, lastStart, 0)));
        mdi::Printer::Pages& pages = app->printer().pages;
        pages.minPage = 1;
        pages.maxPage = pageCount(printed, perPage);
        // A value of -1 means no range was set, and page 1 is used.
        const int first = pages.fromPage == -1 ? 1 : pages.fromPage;
        const int last = pages.toPage == -1 ? 1 : pages.toPage;

        std::vector<char> text(GetWindowTextLengthA(handle()) + 1);
        GetWindowTextA(handle(), text.data(), int(text.size()));
        // Long lines are printed too, cut where the page ends.
        const int saved = SaveDC(dc);
        // Clipping to the page area cuts long lines at the page edge rather than wrapping them.
        IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
        for (int page = first; page <= last; ++page) {
            const long firstLine = long(page - 1) * perPage;
            for (int i = 0; i < perPage && firstLine + i < printed; ++i) {
                const LRESULT at = SendMessageA(handle(), EM_LINEINDEX, firstLine + i, 0);
                if (at < 0 || size_t(at) >= text.size()) break;
                const LRESULT length = SendMessageA(handle(), EM_LINELENGTH, at, 0);
                // The line length is capped at the bytes left in the copied text, so drawing never
                // reads past its end.
                const int shown = int(std::min<size_t>(size_t(length), text.size() - 1 - at));
                TabbedTextOutA(dc, 0, i * lineHeight, text.data() + at, shown, 0, nullptr, 0);
            }
        }
        RestoreDC(dc, saved);
    }
    SelectObject(dc, oldFont);
}

LRESULT tamborEditView::windowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETMINMAXINFO) {
        auto* app = dynamic_cast<tamborApp*>(mdi::Application::current());
        if (app && app->printing) {
            // While printing, the printout makes the window a whole page, however large.
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            limits->ptMaxSize = {32000, 32000};
            limits->ptMaxTrackSize = {32000, 32000};
            return 0;
        }
    } else if (message == kSearchMessage && kSearchMessage) {
        searchMessage(*reinterpret_cast<const FINDREPLACEA*>(lParam));
        return 0;
    }
    return mdi::Window::windowProc(message, wParam, lParam);
}

} // namespace tambor
