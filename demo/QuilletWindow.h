// The browser's one window: class "QUILLETWND", a heading line and the owner-drawn list box
// of the open archive's members.
#pragma once

#include <windows.h>

#include "LineDrawing.h"
#include "WaitCursor.h"
#include "WindowTitle.h"

namespace quillet {

inline constexpr char kWindowClass[] = "QUILLETWND";

// Lives from WM_CREATE to WM_DESTROY: one zero-filled block from the local heap whose address
// the window keeps in its 4 extra bytes.
struct WindowData {
    HWND list;                        // the list box, control 70
    HFONT font;                       // stock ANSI_VAR_FONT, for all text
    int lineHeight;                   // font height plus internal leading
    ColumnEdges x;                    // column edges x0..x6
    char archive[kArchiveNameBuffer]; // the open archive, empty when none
    int busy;                         // set while an extract, delete or append runs
    HBITMAP pictures; // the member picture strip (owned by the caller of createMainWindow)
};

// What the window is created with (CREATESTRUCT::lpCreateParams).
struct WindowStart {
    const char* archive; // opened at once when not empty
    HBITMAP pictures;
};

bool registerWindowClass(HINSTANCE instance);
HWND createMainWindow(HINSTANCE instance, const WindowStart& start);
WindowData* windowData(HWND window);

// Marks the window busy for as long as it lives: commands are ignored and closing refused.
class BusyScope {
  public:
    explicit BusyScope(WindowData& data) : data_(data) { data_.busy = 1; }
    ~BusyScope() { data_.busy = 0; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    WindowData& data_;
};

using win32::WaitCursor;

// A message box with a text from the string table, formatted with one argument.
int messageFromTable(HWND owner, UINT id, UINT style, const char* caption, ...);

} // namespace quillet
