#pragma once
// The library's message box: caption "KOPRA Problem", the text of a string resource formatted
// with the given arguments. Used by KAErrMsg and for the two messages an operation shows itself
// (an archiver that cannot be found or started).
#include <windows.h>

#include <initializer_list>

#include "MessageText.h"

namespace kopra {

// Shows the box and returns its result; 0 without a box when memory is short (a beep then).
int showProblem(HWND owner, UINT stringId, UINT style, std::initializer_list<MessageArg> args);

} // namespace kopra
