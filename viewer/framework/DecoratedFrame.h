// An MDI frame with gadget bars: a tool bar at the top and a status bar at the bottom. The
// status bar shows the hint of the highlighted menu item or tool bar button (the string with
// the command's number; a popup's hint is the string with the popup's own number) and the
// lock-key indicators.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "FrameWindow.h"

namespace mdi {

class DecoratedFrame : public FrameWindow {
  public:
    using FrameWindow::FrameWindow;
    ~DecoratedFrame() override;

    // A tool bar with the window id `id`: buttons by command number, 0 for a separator; each
    // button's face is the bitmap of the same number (16 by 15 pixels).
    void insertToolBar(UINT id, std::vector<UINT> buttons, int pointSize);
    // A status bar with the window id `id`; its lock indicators are labelled from the
    // "|"-list in string `indicators` ("EXT|CAPS|NUM|SCRL|OVR|REC").
    void insertStatusBar(UINT id, UINT indicators, int pointSize);

    HWND toolBar() const { return toolBar_; }
    HWND statusBar() const { return statusBar_; }
    void setHint(const std::string& text);

    void idleUpdate() override;

  protected:
    void setupWindow() override;
    void layout() override;
    void menuSelected(UINT id, UINT flags, HMENU menu) override;
    LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void makeToolBar();
    void makeStatusBar();
    HFONT gadgetFont(int pointSize);

    UINT toolBarId_ = 0, statusBarId_ = 0, indicatorsId_ = 0;
    int toolBarPoints_ = 10, statusBarPoints_ = 10;
    std::vector<UINT> buttons_;
    HIMAGELIST images_ = nullptr;
    std::vector<std::string> indicatorLabels_;
    std::vector<HFONT> fonts_;
    HWND toolBar_ = nullptr, statusBar_ = nullptr;
    std::string hint_;
};

} // namespace mdi
