/*
 * Runs the main MDI window. create loads the menu and accelerators, makes the window with a bar
 * built from the MenuDescriptor, then makes the client and calls layout and setupWindow. Each time
 * the active view changes, showBar builds a new bar merged with that view's cached descriptor and
 * releases the old bar without destroying the shared popups. Commands and menu enabling pass along
 * the same chain: active view, client, document manager, application.
 */
#include "FrameWindow.h"

#include "Application.h"
#include "ChildWindow.h"
#include "ClientWindow.h"
#include "DocManager.h"
#include "Document.h"
#include "StockIds.h"

namespace mdi {

FrameWindow::FrameWindow(Application& app, std::string title, UINT menuId,
                         std::unique_ptr<ClientWindow> client, const char* className)
    : app_(app), title_(std::move(title)), className_(className), menuId_(menuId),
      client_(std::move(client)) {}

// The menu is detached first because DestroyWindow would otherwise destroy bar_ together with
// popups owned by the descriptors. releaseBar then frees only the bar.
FrameWindow::~FrameWindow() {
    if (handle() && IsWindow(handle())) {
        SetMenu(handle(), nullptr);
        DestroyWindow(handle());
    }
    MenuDescriptor::releaseBar(bar_);
}

void FrameWindow::setIcon(UINT iconId) {
    icon_ = LoadIconA(app_.resourceModule(), MAKEINTRESOURCEA(iconId));
    // Before create the icon is only stored, and create sends it.
    if (handle()) {
        SendMessageA(handle(), WM_SETICON, ICON_BIG, LPARAM(icon_));
        SendMessageA(handle(), WM_SETICON, ICON_SMALL, LPARAM(icon_));
    }
}

void FrameWindow::setMenuDescriptor(UINT menuId) {
    menuId_ = menuId;
    menu_ = MenuDescriptor(LoadMenuA(app_.resourceModule(), MAKEINTRESOURCEA(menuId)));
    if (handle()) showBar(nullptr);
}

bool FrameWindow::create() {
    // The frame's class brush shows through the tool bar: button face grey.
    registerClass(className_.c_str(), CS_DBLCLKS, HBRUSH(COLOR_BTNFACE + 1), nullptr);
    // A descriptor set through setMenuDescriptor is kept; otherwise the constructor's menu id is
    // loaded here.
    if (menu_.empty())
        menu_ = MenuDescriptor(LoadMenuA(app_.resourceModule(), MAKEINTRESOURCEA(menuId_)));
    bar_ = menu_.buildBar(nullptr);
    if (acceleratorsId_)
        accelerators_ = LoadAcceleratorsA(app_.resourceModule(), MAKEINTRESOURCEA(acceleratorsId_));
    HWND window =
        Window::create(0, className_.c_str(), title_.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                       CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, bar_);
    if (!window) return false;
    if (icon_) {
        SendMessageA(window, WM_SETICON, ICON_BIG, LPARAM(icon_));
        SendMessageA(window, WM_SETICON, ICON_SMALL, LPARAM(icon_));
    }
    // The client gets the Window menu popup. If the client is missing or fails, create reports
    // false even though the frame window exists.
    if (!client_ || !client_->create(*this, menu_.windowMenu(nullptr))) return false;
    layout();
    setupWindow();
    return true;
}

void FrameWindow::showBar(const MenuDescriptor* view) {
    // The new bar is installed before the old one is released, so the window never holds a freed
    // menu.
    HMENU bar = menu_.buildBar(view);
    HMENU old = bar_;
    bar_ = bar;
    // With an MDI client the bar goes through WM_MDISETMENU, so the Window menu changes along with
    // the bar.
    if (client_ && client_->handle())
        SendMessageA(client_->handle(), WM_MDISETMENU, WPARAM(bar), LPARAM(menu_.windowMenu(view)));
    else
        SetMenu(handle(), bar);
    DrawMenuBar(handle());
    MenuDescriptor::releaseBar(old);
}

void FrameWindow::viewActivated(View* view) {
    const MenuDescriptor* merged = nullptr;
    // Each view menu is loaded once per id and kept in viewMenus_; std::map keeps its elements in
    // place, so the pointer stays valid. A null view or id 0 gives the frame's own bar.
    if (UINT id = view ? view->menuId() : 0) {
        auto it = viewMenus_.find(id);
        if (it == viewMenus_.end())
            it = viewMenus_
                     .emplace(
                         id, MenuDescriptor(LoadMenuA(app_.resourceModule(), MAKEINTRESOURCEA(id))))
                     .first;
        merged = &it->second;
    }
    showBar(merged);
}

bool FrameWindow::preTranslate(MSG& msg) {
    if (client_ && client_->handle() && TranslateMDISysAccel(client_->handle(), &msg)) return true;
    return accelerators_ && TranslateAcceleratorA(handle(), accelerators_, &msg);
}

bool FrameWindow::routeCommand(UINT id) {
    if (id == kCmExit) {
        // Posting WM_CLOSE sends Exit through the same canCloseAll check as closing the window.
        PostMessageA(handle(), WM_CLOSE, 0, 0);
        return true;
    }
    ChildWindow* child = client_ ? client_->activeChild() : nullptr;
    if (child && child->view() && child->view()->command(id)) return true;
    if (client_ && client_->command(id)) return true;
    if (app_.docManager().command(id)) return true;
    return app_.command(id);
}

bool FrameWindow::routeEnabled(UINT id, bool& enabled) {
    // This assigns true and reports the command as handled.
    if (id == kCmExit) return enabled = true;
    ChildWindow* child = client_ ? client_->activeChild() : nullptr;
    if (child && child->view() && child->view()->commandEnabled(id, enabled)) return true;
    if (client_ && client_->commandEnabled(id, enabled)) return true;
    if (app_.docManager().commandEnabled(id, enabled)) return true;
    return app_.commandEnabled(id, enabled);
}

void FrameWindow::enablePopup(HMENU popup) {
    const int count = GetMenuItemCount(popup);
    for (int i = 0; i < count; ++i) {
        UINT id = GetMenuItemID(popup, i);
        // Ids at or above kFirstChildId are left untouched.
        if (id == UINT(-1) || id == 0 || id >= kFirstChildId) continue; // popups, separators
        bool enabled = false;
        if (!routeEnabled(id, enabled)) enabled = false;
        EnableMenuItem(popup, i, MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
    }
}

void FrameWindow::layout() {
    if (!client_ || !client_->handle()) return;
    RECT r;
    GetClientRect(handle(), &r);
    MoveWindow(client_->handle(), 0, 0, r.right, r.bottom, TRUE);
}

LRESULT FrameWindow::windowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // Commands nobody handles reach DefFrameProc.
        if (routeCommand(LOWORD(wParam))) return 0;
        break;
    case WM_INITMENUPOPUP:
        // A nonzero high word marks the window menu, which is left to the system.
        if (!HIWORD(lParam)) enablePopup(HMENU(wParam));
        return 0;
    case WM_MENUSELECT:
        menuSelected(LOWORD(wParam), HIWORD(wParam), HMENU(lParam));
        break;
    case WM_SIZE:
        layout();
        return 0;
    case WM_DROPFILES:
        app_.filesDropped(HDROP(wParam));
        return 0;
    case WM_WININICHANGE:
        app_.winIniChanged(reinterpret_cast<const char*>(lParam));
        break;
    case WM_CLOSE:
        // If any document refuses, the window stays. Otherwise WM_DESTROY follows and posts the
        // quit message.
        if (app_.docManager().canCloseAll()) DestroyWindow(handle());
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        break;
    }
    return defaultProc(message, wParam, lParam);
}

LRESULT FrameWindow::defaultProc(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND client = client_ ? client_->handle() : nullptr;
    // DefFrameProc gets the client handle, which is null before the client exists.
    return DefFrameProcA(handle(), client, message, wParam, lParam);
}

} // namespace mdi
