#pragma once
// The "MrdProgress" control: a bar with title, percentage, ticks and a 0-100 scale. Range and
// position are 16-bit words in the window's extra bytes; one font serves all bars.
#include <windows.h>

namespace mrd::win {

inline constexpr char kProgressClass[] = "MrdProgress";
// Its messages: set the range (wParam), set the position (wParam), step the position up by
// wParam.
inline constexpr UINT kProgressSetRange = WM_USER + 0, kProgressSetPosition = WM_USER + 2,
                      kProgressStep = WM_USER + 4;

bool registerProgressBarClass(HINSTANCE instance);
void unregisterProgressBarClass(HINSTANCE instance);

} // namespace mrd::win
