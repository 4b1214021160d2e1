#include "ConversionState.h"

#include "Errors.h"
#include "Module.h"
#include "mrd32.h"
#include "resource.h"

namespace mrd::win {

namespace {

constexpr UINT_PTR kTimerId = 4;
constexpr UINT kSetPosition = WM_USER + 2;

struct State {
    bool busy = false;
    ProgressCallback callback = nullptr;
    HWND dialog = nullptr;
    HCURSOR savedCursor = nullptr;
    bool cursorChanged = false;
    volatile bool cancel = false;
    volatile bool tick = false;
} g_state;

} // namespace

int setUpConversion(HWND parent, ProgressCallback callback) {
    if (g_state.busy) return ErrBusy;
    g_state.busy = true;
    // Every conversion starts uncancelled, also one without a dialog: a cancel left from an
    // earlier dialog would otherwise stop it at its first poll.
    g_state.cancel = false;
    if (callback) {
        g_state.callback = callback;
    } else if (parent) {
        g_state.tick = false;
        // Modeless, and the owner stays enabled: the caller's windows keep working.
        g_state.dialog = CreateDialogParamA(module(), IDD_WAITBOX, parent, A0, 0);
    } else {
        g_state.savedCursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
        g_state.cursorChanged = true;
    }
    return 0;
}

void releaseConversion() {
    if (g_state.dialog) {
        DestroyWindow(g_state.dialog);
        g_state.dialog = nullptr;
    } else if (g_state.cursorChanged) {
        SetCursor(g_state.savedCursor);
    }
    g_state.cursorChanged = false;
    g_state.savedCursor = nullptr;
    g_state.busy = false;
    g_state.callback = nullptr;
}

bool pollConversion(int percent) {
    if (g_state.callback) return g_state.callback() == 0;
    const bool stop = g_state.cancel;
    if (g_state.tick && g_state.dialog) {
        SendDlgItemMessageA(g_state.dialog, IDC_PROGRESS_BAR, kSetPosition,
                            static_cast<WPARAM>(percent), 0);
        g_state.tick = false;
    }
    MSG msg;
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // The dialog's own keys (Esc for the cancel button, Tab) as in any modeless dialog.
        if (!g_state.dialog || !IsDialogMessageA(g_state.dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        SetCursor(LoadCursor(nullptr, IDC_WAIT));
    }
    return stop;
}

bool conversionBusy() { return g_state.busy; }
HWND conversionDialog() { return g_state.dialog; }

ConversionScope::ConversionScope(DWORD flags, ProgressCallback callback) {
    if (flags & IPF_NOPROGRESS) return;
    status_ = setUpConversion(nullptr, callback);
    owns_ = status_ == 0;
}

ConversionScope::~ConversionScope() {
    if (owns_) releaseConversion();
}

} // namespace mrd::win

using namespace mrd::win;

extern "C" INT_PTR CALLBACK A0(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        SetTimer(dialog, kTimerId, 200, nullptr);
        if (IsZoomed(dialog)) break;
        RECT box;
        GetWindowRect(dialog, &box);
        const int w = box.right - box.left, h = box.bottom - box.top;
        HWND parent = GetParent(dialog);
        const bool popup = GetWindowLongA(dialog, GWL_STYLE) & WS_POPUP;
        int x, y;
        if (parent && !popup) {
            RECT client;
            GetClientRect(parent, &client);
            x = (client.right - client.left - w) / 2;
            y = (client.bottom - client.top - h) / 3;
        } else {
            x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
            y = (GetSystemMetrics(SM_CYSCREEN) - h) / 3;
        }
        SetWindowPos(dialog, nullptr, x, y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) g_state.cancel = true;
        break;
    case WM_TIMER:
        g_state.tick = true;
        break;
    case WM_DESTROY:
        KillTimer(dialog, kTimerId);
        break;
    }
    return 0;
}
