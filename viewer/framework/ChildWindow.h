// An MDI child: the frame around one view's window. The child lives as long as its window;
// when the window goes, the view goes through the document manager (and with it an
// auto-delete document). When the view goes first (its document was destroyed), the child
// window is destroyed with it.
#pragma once

#include <string>

#include "Window.h"

namespace mdi {

class ClientWindow;
class View;

class ChildWindow : public Window {
  public:
    ChildWindow(ClientWindow& client, View& view);

    // Makes the child window (captioned with the document's title) and the view's window in
    // it. Width and height are the outer size, or CW_USEDEFAULT.
    bool create(int width = CW_USEDEFAULT, int height = CW_USEDEFAULT);
    void setIcon(HICON icon);

    View* view() const { return view_; }
    ClientWindow& client() const { return client_; }
    // Called by the view that is going: the window goes too.
    void viewGone();

  protected:
    LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT defaultProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void windowGone() override;

  private:
    ClientWindow& client_;
    View* view_;
};

} // namespace mdi
