#pragma once
// The process-wide conversion state: one conversion at a time, with the caller's progress
// callback, or the "WAITBOX" dialog (when there is a parent window), or just the wait cursor.
//
// Sequence: setUpConversion (0, or 21 when one is running and then nothing changes), any
// number of pollConversion calls, releaseConversion. The dialog's cancel button is noticed by
// the next poll; the bar is updated at most every 200 ms (the dialog's timer).
#include <windows.h>

#include "Progress.h"

namespace mrd::win {

using ProgressCallback = int(CALLBACK*)(void);

int setUpConversion(HWND parent, ProgressCallback callback);
void releaseConversion();
// Returns true when the conversion is to stop.
bool pollConversion(int percent);
bool conversionBusy();
HWND conversionDialog();

// The conversion state seen by the portable readers and writers.
class ConversionProgress final : public mrd::Progress {
public:
    bool poll(int percent) override { return pollConversion(percent); }
};

// Sets the state up unless the flags carry IPF_NOPROGRESS, and releases it when it goes, on
// every path out of the scope (an exception included). A reader or writer called on its own
// passes no parent; the dispatchers pass theirs.
class ConversionScope {
public:
    ConversionScope(DWORD flags, ProgressCallback callback, HWND parent = nullptr);
    ~ConversionScope();
    ConversionScope(const ConversionScope&) = delete;
    ConversionScope& operator=(const ConversionScope&) = delete;
    // 0, or 21 when another conversion is running (then nothing was set up).
    int status() const { return status_; }

private:
    bool owns_ = false;
    int status_ = 0;
};

} // namespace mrd::win
