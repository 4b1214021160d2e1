// The MDI client: the system's MDI client window, subclassed, with the Window menu's
// commands (cascade, tile, arrange icons, close all).
#pragma once

#include <vector>

#include "Window.h"

namespace mdi {

class ChildWindow;
class FrameWindow;

class ClientWindow : public Window {
  public:
    // Makes the client inside the frame; `windowMenu` is where the children are listed.
    bool create(FrameWindow& frame, HMENU windowMenu);

    FrameWindow& frame() const { return *frame_; }
    ChildWindow* activeChild() const;
    std::vector<ChildWindow*> children() const;

    virtual bool command(UINT id);
    virtual bool commandEnabled(UINT id, bool& enabled);

  protected:
    virtual void setupWindow() {}

  private:
    FrameWindow* frame_ = nullptr;
};

} // namespace mdi
