/*
 * Creates the system's MDI client inside a frame and subclasses it, so that child windows can be
 * found as ChildWindow objects from their handles. The Window menu's four commands act on the
 * client, and all of them are enabled only while some child is active.
 */
#include "ClientWindow.h"

#include "ChildWindow.h"
#include "FrameWindow.h"
#include "StockIds.h"

namespace mdi {

bool ClientWindow::create(FrameWindow& frame, HMENU windowMenu) {
    frame_ = &frame;
    // The system numbers the children's Window-menu entries upward from kFirstChildId.
    CLIENTCREATESTRUCT ccs{windowMenu, kFirstChildId};
    HWND window =
        CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr,
                        WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, 0, 0, 0,
                        0, frame.handle(), nullptr, GetModuleHandleA(nullptr), &ccs);
    if (!window) return false;
    subclass(window);
    setupWindow();
    return true;
}

ChildWindow* ClientWindow::activeChild() const {
    if (!handle()) return nullptr;
    HWND active = HWND(SendMessageA(handle(), WM_MDIGETACTIVE, 0, 0));
    // Null when no child is active or when the active window is not a ChildWindow.
    return dynamic_cast<ChildWindow*>(Window::fromHandle(active));
}

std::vector<ChildWindow*> ClientWindow::children() const {
    std::vector<ChildWindow*> found;
    // Walks only the client's direct children; windows that are not ChildWindow objects are
    // skipped by the cast.
    for (HWND w = handle() ? GetWindow(handle(), GW_CHILD) : nullptr; w;
         w = GetWindow(w, GW_HWNDNEXT))
        if (auto* child = dynamic_cast<ChildWindow*>(Window::fromHandle(w))) found.push_back(child);
    return found;
}

bool ClientWindow::command(UINT id) {
    switch (id) {
    case kCmCascade:
        SendMessageA(handle(), WM_MDICASCADE, 0, 0);
        return true;
    case kCmTile:
        SendMessageA(handle(), WM_MDITILE, MDITILE_VERTICAL, 0);
        return true;
    case kCmArrangeIcons:
        SendMessageA(handle(), WM_MDIICONARRANGE, 0, 0);
        return true;
    case kCmCloseChildren:
        // The list is collected first because closing a child can destroy it while the sibling
        // chain is walked; each child may still refuse through its document.
        for (ChildWindow* child : children())
            SendMessageA(child->handle(), WM_CLOSE, 0, 0);
        return true;
    default:
        return false;
    }
}

bool ClientWindow::commandEnabled(UINT id, bool& enabled) {
    switch (id) {
    case kCmCascade:
    case kCmTile:
    case kCmArrangeIcons:
    case kCmCloseChildren:
        enabled = activeChild() != nullptr;
        return true;
    default:
        return false;
    }
}

} // namespace mdi
