/*
 * Frames one view in an MDI child window and keeps the two tied. create() gives the view its frame
 * before making the window; the window procedure sizes and focuses the view's window and reports
 * activation to the frame. Either side can end first: viewGone comes from the view and windowGone
 * from the window, and each clears view_ before going on, so neither calls into the other once it
 * is gone.
 */
#include "ChildWindow.h"

#include "Application.h"
#include "ClientWindow.h"
#include "DocManager.h"
#include "Document.h"
#include "FrameWindow.h"

namespace mdi {

namespace {
const char kChildClass[] = "MdiChildWindow";
}

ChildWindow::ChildWindow(ClientWindow& client, View& view) : client_(client), view_(&view) {}

bool ChildWindow::create(int width, int height) {
    registerClass(kChildClass, CS_DBLCLKS, HBRUSH(COLOR_WINDOW + 1), nullptr);
    // Set before the window exists so that the view can reach its frame during creation; undone if
    // creation fails.
    view_->setFrame(this);
    HWND window =
        Window::create(WS_EX_MDICHILD, kChildClass, view_->document().title().c_str(),
                       WS_CHILD | WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, CW_USEDEFAULT,
                       CW_USEDEFAULT, width, height, client_.handle(), nullptr);
    if (!window) {
        view_->setFrame(nullptr);
        return false;
    }
    if (!view_->createWindow(window)) {
        // The view's window could not be made, so the child is destroyed through the MDI client.
        SendMessageA(client_.handle(), WM_MDIDESTROY, WPARAM(window), 0);
        return false;
    }
    RECT r;
    GetClientRect(window, &r);
    // The view fills the child's client area; later resizes follow in WM_SIZE.
    MoveWindow(view_->window(), 0, 0, r.right, r.bottom, TRUE);
    SetFocus(view_->window());
    return true;
}

void ChildWindow::setIcon(HICON icon) {
    SendMessageA(handle(), WM_SETICON, ICON_BIG, LPARAM(icon));
    SendMessageA(handle(), WM_SETICON, ICON_SMALL, LPARAM(icon));
}

void ChildWindow::viewGone() {
    view_ = nullptr;
    if (handle()) SendMessageA(client_.handle(), WM_MDIDESTROY, WPARAM(handle()), 0);
}

LRESULT ChildWindow::windowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        if (view_ && view_->window())
            MoveWindow(view_->window(), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        break;
    case WM_SETFOCUS:
        if (view_ && view_->window()) SetFocus(view_->window());
        return 0;
    case WM_MDIACTIVATE:
        // The child being activated passes its view; a zero lParam means that no child is active
        // any more.
        if (HWND(lParam) == handle())
            client_.frame().viewActivated(view_);
        else if (!lParam)
            client_.frame().viewActivated(nullptr);
        break;
    case WM_CLOSE:
        // The document may refuse; returning 0 keeps the window open.
        if (view_ && !view_->document().canClose()) return 0;
        break;
    }
    return defaultProc(message, wParam, lParam);
}

LRESULT ChildWindow::defaultProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefMDIChildProcA(handle(), message, wParam, lParam);
}

void ChildWindow::windowGone() {
    View* view = view_;
    view_ = nullptr;
    if (view)
        if (Application* app = Application::current()) app->docManager().viewWindowGone(*view);
    // The child owns itself and is deleted once its window is destroyed.
    delete this;
}

} // namespace mdi
