// The "WAITBOX" dialog: placement, the cancel button and the bar's timer.
#include "WaitBox.h"

#include "Module.h"
#include "mrd32.h"
#include "resource.h"

namespace {

// The id of the dialog's one timer: set in WM_INITDIALOG and killed in WM_DESTROY.
constexpr UINT_PTR kTimerId = 4;
// The dialog procedure sets these notes and the conversion's poll reads them; both run as messages
// arrive.
volatile bool g_cancel = false;
volatile bool g_tick = false;

} // namespace

namespace mrd::win {

HWND createWaitBox(HWND parent) {
    // Clears any tick left by an earlier dialog; the cancel note is cleared separately through
    // clearWaitBoxCancel.
    g_tick = false;
    // Modeless, and the owner stays enabled: the caller's windows keep working.
    return CreateDialogParamA(module(), IDD_WAITBOX, parent, A0, 0);
}

void clearWaitBoxCancel() {
    g_cancel = false;
}
bool waitBoxCancelled() {
    return g_cancel;
}

// Reading clears the note, so several timer ticks between two polls count as one.
bool takeWaitBoxTick() {
    const bool tick = g_tick;
    g_tick = false;
    return tick;
}

} // namespace mrd::win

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
        // A child dialog is centred horizontally in its parent's client area and placed a third of
        // the way down. Without a parent, or as a popup, it is placed on the screen: 300 by 120 on
        // a 1024 by 768 screen lands at 362, 216.
        if (parent && !popup) {
            RECT client;
            GetClientRect(parent, &client);
            x = (client.right - client.left - w) / 2;
            y = (client.bottom - client.top - h) / 3;
        } else {
            x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
            y = (GetSystemMetrics(SM_CYSCREEN) - h) / 3;
        }
        SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) g_cancel = true;
        break;
    case WM_TIMER:
        g_tick = true;
        break;
    case WM_DESTROY:
        KillTimer(dialog, kTimerId);
        break;
    }
    // Every message returns 0, including WM_INITDIALOG, so the system does not set the default
    // focus.
    return 0;
}
