/*
 * Keeps the single conversion state in one static record and drives it. Setup claims it and picks
 * a progress channel: the caller's callback, else a wait dialog when there is a parent, else the
 * wait cursor. Each poll reports progress, pumps one message and says whether to stop; release
 * destroys the dialog or restores the cursor and frees the record. ConversionScope binds setup and
 * release to a C++ scope and skips both under IPF_NOPROGRESS.
 */
#include "ConversionState.h"

#include "Errors.h"
#include "ProgressBar.h"
#include "WaitBox.h"
#include "mrd32.h"
#include "resource.h"

namespace mrd::win {

namespace {

// At most one of callback, dialog and changed cursor is set per conversion, chosen by
// setUpConversion in that order.
struct State {
    bool busy = false;
    ProgressCallback callback = nullptr;
    HWND dialog = nullptr;
    HCURSOR savedCursor = nullptr;
    bool cursorChanged = false;
} g_state;

} // namespace

int setUpConversion(HWND parent, ProgressCallback callback) {
    // A busy state is left untouched, so the running conversion keeps its channel.
    if (g_state.busy) return ErrBusy;
    g_state.busy = true;
    // Every conversion starts uncancelled, also one without a dialog: a cancel left from an
    // earlier dialog would otherwise stop it at its first poll.
    clearWaitBoxCancel();
    if (callback) {
        g_state.callback = callback;
    } else if (parent) {
        g_state.dialog = createWaitBox(parent);
    } else {
        // SetCursor answers the previous cursor, which release puts back.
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
    // Cleared on every path so the next setup starts from a blank record.
    g_state.cursorChanged = false;
    g_state.savedCursor = nullptr;
    g_state.busy = false;
    g_state.callback = nullptr;
}

bool pollConversion(int percent) {
    // A callback answer of 0 stops the conversion, any other lets it go on; in this mode no
    // messages are pumped and no bar moves.
    if (g_state.callback) return g_state.callback() == 0;
    // The cancel flag is read before messages are pumped, so a click handled in this poll is seen
    // by the next one.
    const bool stop = waitBoxCancelled();
    if (g_state.dialog && takeWaitBoxTick()) {
        SendDlgItemMessageA(g_state.dialog, IDC_PROGRESS_BAR, kProgressSetPosition,
                            static_cast<WPARAM>(percent), 0);
    }
    MSG msg;
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // The dialog's own keys (Esc for the cancel button, Tab) as in any modeless dialog.
        if (!g_state.dialog || !IsDialogMessageA(g_state.dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        // The wait cursor is set again since a dispatched message may have changed it.
        SetCursor(LoadCursor(nullptr, IDC_WAIT));
    }
    return stop;
}

bool conversionBusy() { return g_state.busy; }
HWND conversionDialog() { return g_state.dialog; }

ConversionScope::ConversionScope(DWORD flags, ProgressCallback callback, HWND parent) {
    // With IPF_NOPROGRESS status stays 0 and the destructor releases nothing.
    if (flags & IPF_NOPROGRESS) return;
    status_ = setUpConversion(parent, callback);
    // Only a successful setup is released, so a busy answer never tears down the running
    // conversion's state.
    owns_ = status_ == 0;
}

ConversionScope::~ConversionScope() {
    if (owns_) releaseConversion();
}

} // namespace mrd::win
