// File, Print: the listing on paper, with the window title and page number on every page.
#pragma once

#include <windows.h>

#include "QuilletWindow.h"

namespace quillet {

void printListing(HWND window, WindowData& data);

} // namespace quillet
