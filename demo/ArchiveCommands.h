// Opening, listing, deleting from and appending to the window's archive.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <string_view>

#include "QuilletWindow.h"

namespace quillet {

// Lists the archive and shows it: title, list, window size. On failure the library's message
// is shown and the window keeps what it showed. Returns whether the archive is now shown.
bool openArchive(HWND window, WindowData& data, std::string_view archive);

// File, Open: asks for an archive of a type the library can list, then opens it.
void openArchiveDialog(HWND window, WindowData& data);

// The selected list line, empty when none is selected.
std::string selectedLine(const WindowData& data);

// Edit, Delete File: asks, then deletes the selected member from the archive and the list.
void deleteSelected(HWND window, WindowData& data);

// Files dropped on the window: appended to the archive, which is then listed again. Takes
// ownership of the drop (finishes it).
void appendDropped(HWND window, WindowData& data, HDROP drop);

} // namespace quillet
