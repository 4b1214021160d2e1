// The MDI frame: the main window with its menu bar (a MenuDescriptor, merged with the active
// view's menu), accelerators and MDI client. Commands go to the active view first, then to
// the client, the document manager and the application; menu items are enabled by asking
// them in the same order (an item nobody knows is greyed).
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>

#include "MenuDescriptor.h"
#include "Window.h"

namespace mdi {

class Application;
class ClientWindow;
class View;

class FrameWindow : public Window {
  public:
    FrameWindow(Application& app, std::string title, UINT menuId,
                std::unique_ptr<ClientWindow> client, const char* className = "MdiFrameWindow");
    ~FrameWindow() override;

    // Makes the window (hidden) and its client, then runs setupWindow().
    bool create();

    Application& application() const { return app_; }
    ClientWindow& client() const { return *client_; }

    void setIcon(UINT iconId);
    void setAccelerators(UINT acceleratorsId) { acceleratorsId_ = acceleratorsId; }
    // Replaces the menu bar's make-up (loaded from this menu resource, by group separators).
    void setMenuDescriptor(UINT menuId);

    // The active view changed (null: none): its menu is merged into the bar.
    void viewActivated(View* view);

    // Keys that are accelerators (MDI system keys, the frame's table) become commands.
    bool preTranslate(MSG& msg);
    // The message queue ran empty.
    virtual void idleUpdate() {}

    bool routeCommand(UINT id);
    bool routeEnabled(UINT id, bool& enabled);

  protected:
    virtual void setupWindow() {}
    // Places the client (and any gadgets) in the frame's client area.
    virtual void layout();
    virtual void menuSelected(UINT /*id*/, UINT /*flags*/, HMENU /*menu*/) {}

    LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT defaultProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void enablePopup(HMENU popup);
    void showBar(const MenuDescriptor* view);

    Application& app_;
    std::string title_;
    std::string className_;
    UINT menuId_;
    UINT acceleratorsId_ = 0;
    HACCEL accelerators_ = nullptr;
    HICON icon_ = nullptr;
    std::unique_ptr<ClientWindow> client_;
    MenuDescriptor menu_;
    std::map<UINT, MenuDescriptor> viewMenus_;
    HMENU bar_ = nullptr;
};

} // namespace mdi
