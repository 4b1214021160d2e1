/*
 * Runs the browser's main window: a heading row painted on the client area, with an owner-drawn
 * list box filling the space below it. onCreate allocates the WindowData block, stores its address
 * in the window's extra bytes, measures the font and creates the list box. windowProc reaches that
 * block through windowData for every later message and frees it at WM_DESTROY. Commands go to the
 * archive, print and view functions, but none run while data.busy is set.
 */
#include "QuilletWindow.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "ArchiveCommands.h"
#include "ListingPrinter.h"
#include "MemberViewer.h"
#include "resource.h"

namespace quillet {

namespace {

// Sets lineHeight and the column edges from the font's metrics; the list box's position, its item
// height and the heading row all use them.
void measureFont(HWND window, WindowData& data) {
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, data.font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    data.lineHeight = tm.tmHeight + tm.tmInternalLeading;
    data.x = columnPositions(tm.tmAveCharWidth);
}

bool onCreate(HWND window, const CREATESTRUCTA& create) {
    // LPTR zero-fills the block, so archive starts empty and busy starts at 0.
    auto* data = static_cast<WindowData*>(LocalAlloc(LPTR, sizeof(WindowData)));
    if (!data) return false;
    // The pointer is stored before the list box is created, so the WM_MEASUREITEM sent while the
    // fixed owner-draw list box is being created already finds the data. If onCreate fails after
    // this, the window is destroyed and WM_DESTROY frees the block.
    SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(data));
    const auto* start = static_cast<const WindowStart*>(create.lpCreateParams);
    data->pictures = start ? start->pictures : nullptr;
    data->font = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
    measureFont(window, *data);

    RECT client;
    GetClientRect(window, &client);
    data->list =
        CreateWindowA("LISTBOX", nullptr,
                      WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY |
                          LBS_OWNERDRAWFIXED | LBS_HASSTRINGS,
                      0, data->lineHeight, client.right, client.bottom - data->lineHeight, window,
                      reinterpret_cast<HMENU>(IDC_LISTING), create.hInstance, nullptr);
    if (!data->list) return false;
    SendMessageA(data->list, WM_SETFONT, reinterpret_cast<WPARAM>(data->font), FALSE);

    // An archive given at start is opened right away; an empty name opens nothing.
    if (start && start->archive && *start->archive) openArchive(window, *data, start->archive);
    DragAcceptFiles(window, TRUE);
    return true;
}

void onPaint(HWND window, const WindowData& data) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    RECT row = {0, 0, client.right, data.lineHeight};
    HGDIOBJ old = SelectObject(dc, data.font);
    drawLine(dc, row, "Name\tSize\tCompressed\tRatio\tDate\tTime", data.x, LineStyle::Heading);
    SelectObject(dc, old);
    EndPaint(window, &ps);
}

void onDrawItem(const WindowData& data, const DRAWITEMSTRUCT& item) {
    // itemID is -1 when the list is empty and only focus is drawn; there is no line to draw then.
    if (item.CtlID != IDC_LISTING || item.itemID == static_cast<UINT>(-1)) return;
    LRESULT length = SendMessageA(item.hwndItem, LB_GETTEXTLEN, item.itemID, 0);
    if (length == LB_ERR) return;
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    length =
        SendMessageA(item.hwndItem, LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(text.data()));
    text.resize(length == LB_ERR ? 0 : static_cast<std::size_t>(length));

    HGDIOBJ old = SelectObject(item.hDC, data.font);
    LineStyle style = (item.itemState & ODS_SELECTED) ? LineStyle::Selected : LineStyle::Normal;
    drawLine(item.hDC, item.rcItem, text, data.x, style);
    drawPicture(item.hDC, data.pictures, memberPicture(text), item.rcItem.left, item.rcItem.top);
    SelectObject(item.hDC, old);
}

void launchWinfile(HWND window) {
    UINT result = WinExec("WINFILE", SW_SHOWNORMAL);
    // WinExec returns a value above 31 on success; smaller values are error codes, shown in the
    // message.
    if (result <= 31) messageFromTable(window, IDS_WINFILE_FAILED, MB_ICONSTOP, "error", result);
}

void onCommand(HWND window, WindowData& data, int id, int code) {
    // While an extract, delete or append runs, every command is ignored, Exit included.
    if (data.busy) return;
    switch (id) {
    case IDM_OPEN:
        openArchiveDialog(window, data);
        break;
    case IDM_PRINT:
        printListing(window, data);
        break;
    case IDM_DELETE:
        deleteSelected(window, data);
        break;
    case IDM_VIEW:
        viewSelected(window, data);
        break;
    case IDM_EXIT:
        SendMessageA(window, WM_CLOSE, 0, 0);
        break;
    case IDM_WINFILE:
        launchWinfile(window);
        break;
    case IDC_LISTING:
        if (code == LBN_DBLCLK) viewSelected(window, data);
        break;
    }
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages that arrive before WM_CREATE find the extra bytes still zero and go to
    // DefWindowProcA.
    WindowData* data = windowData(window);
    if (message == WM_CREATE)
        return onCreate(window, *reinterpret_cast<CREATESTRUCTA*>(lParam)) ? 0 : -1;
    if (!data) return DefWindowProcA(window, message, wParam, lParam);

    switch (message) {
    case WM_DESTROY:
        DragAcceptFiles(window, FALSE);
        // The pointer is cleared before the block is freed, so any later message falls through to
        // DefWindowProcA instead of reaching freed memory.
        SetWindowLongPtrA(window, 0, 0);
        LocalFree(data);
        return 0;
    case WM_SIZE:
        // lParam carries the new client width and height; the list box takes everything below the
        // heading row.
        MoveWindow(data->list, 0, data->lineHeight, LOWORD(lParam),
                   HIWORD(lParam) - data->lineHeight, TRUE);
        return 0;
    case WM_SETFOCUS:
        SetFocus(data->list);
        return 0;
    case WM_PAINT:
        onPaint(window, *data);
        return 0;
    case WM_MEASUREITEM:
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = data->lineHeight;
        return TRUE;
    case WM_DRAWITEM:
        onDrawItem(*data, *reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_COMMAND:
        onCommand(window, *data, LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_DROPFILES:
        appendDropped(window, *data, reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_CLOSE:
        // Closing is refused with a beep while an operation still uses the window data.
        if (data->busy) {
            MessageBeep(0);
            return 0;
        }
        PostQuitMessage(0);
        DestroyWindow(window);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

bool registerWindowClass(HINSTANCE instance) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = windowProc;
    // Room for one pointer: the WindowData address, read and written at offset 0.
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_QUILLET));
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszMenuName = MAKEINTRESOURCEA(IDM_QUILLET);
    wc.lpszClassName = kWindowClass;
    return RegisterClassA(&wc) != 0;
}

HWND createMainWindow(HINSTANCE instance, const WindowStart& start) {
    return CreateWindowA(kWindowClass, kAppTitle, WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT,
                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance,
                         const_cast<WindowStart*>(&start));
}

WindowData* windowData(HWND window) {
    return reinterpret_cast<WindowData*>(GetWindowLongPtrA(window, 0));
}

int messageFromTable(HWND owner, UINT id, UINT style, const char* caption, ...) {
    char format[512] = {};
    // The string table is read from the module that owns the owner window.
    HINSTANCE instance =
        owner ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE)) : nullptr;
    LoadStringA(instance, id, format, sizeof format);
    va_list args;
    va_start(args, caption);
    va_list count;
    va_copy(count, args);
    // A first pass on a copy of the argument list only measures the length; the second pass fills
    // a buffer one byte longer, so a text of any length is shown whole. A failed or empty format
    // gives an empty text.
    int length = std::vsnprintf(nullptr, 0, format, count);
    va_end(count);
    std::vector<char> text(length > 0 ? static_cast<std::size_t>(length) + 1 : 1, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    return MessageBoxA(owner, text.data(), caption, style);
}

} // namespace quillet
