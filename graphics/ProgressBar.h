#pragma once
// The "MrdProgress" control: a bar with title, percentage, ticks and a 0-100 scale. Range and
// position are 16-bit words in the window's extra bytes; one font serves all bars.
#include <windows.h>

namespace mrd::win {

inline constexpr char kProgressClass[] = "MrdProgress";

bool registerProgressBarClass(HINSTANCE instance);
void unregisterProgressBarClass(HINSTANCE instance);

} // namespace mrd::win
