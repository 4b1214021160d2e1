#pragma once
// The "WAITBOX" progress dialog of a conversion with a parent window: its dialog procedure is
// the export A0. The dialog only notes what happened (cancel pressed, timer ticked); the
// conversion state reads the notes at its next poll.
#include <windows.h>

namespace mrd::win {

// A modeless WAITBOX owned by parent (which stays enabled); nullptr when it cannot be made.
// No tick is noted yet.
HWND createWaitBox(HWND parent);
// Forgets a cancel noted by an earlier dialog.
void clearWaitBoxCancel();
// True once the cancel button (or Esc) was pressed.
bool waitBoxCancelled();
// True once after each 200 ms tick of the dialog's timer: time to move the bar.
bool takeWaitBoxTick();

} // namespace mrd::win
