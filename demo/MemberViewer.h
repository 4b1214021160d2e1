// Viewing a member: extracted to the temporary directory, shown by the program that fits it,
// deleted when that program has ended.
#pragma once

#include <windows.h>

#include "QuilletWindow.h"

namespace quillet {

// Edit, View File: views the selected member, if any.
void viewSelected(HWND window, WindowData& data);

// Starts the program for a file (this browser for an archive, else the associated program or
// Notepad) and waits for it to end, handling at most one window message every 200 ms.
void showFile(HWND owner, const char* path);

} // namespace quillet
