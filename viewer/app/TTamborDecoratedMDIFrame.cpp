/*
 * Makes the main MDI frame open each command-line argument after set-up and pass palette messages
 * to all its descendant windows, so a picture view deep in the MDI tree can realise its palette.
 */
#include "TTamborDecoratedMDIFrame.h"

#include "StartupRules.h"
#include "tamborApp.h"

namespace {

// Each window gets the message before its children, a window's children before its next
// sibling.
void sendDepthFirst(HWND parent, UINT message, WPARAM wParam, LPARAM lParam) {
    for (HWND w = GetWindow(parent, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        SendMessageA(w, message, wParam, lParam);
        sendDepthFirst(w, message, wParam, lParam);
    }
}

} // namespace

void TTamborDecoratedMDIFrame::setupWindow() {
    mdi::DecoratedFrame::setupWindow();
    auto& app = static_cast<tamborApp&>(application());
    // Index 0 is the program itself, so opening starts at 1.
    std::vector<std::string> args = tambor::splitCommandLine(app.commandLine());
    for (size_t i = 1; i < args.size(); ++i)
        app.openFile(args[i]);
}

LRESULT TTamborDecoratedMDIFrame::windowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_QUERYNEWPALETTE:
    case WM_PALETTEISCHANGING:
    case WM_PALETTECHANGED:
        sendDepthFirst(handle(), message, wParam, lParam);
        // The frame's own default handling still runs after every descendant got the message.
        return defaultProc(message, wParam, lParam);
    }
    return mdi::DecoratedFrame::windowProc(message, wParam, lParam);
}
