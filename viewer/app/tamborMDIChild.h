// The frame of one view in the viewer's main window.
#pragma once

#include "ChildWindow.h"

class tamborMDIChild : public mdi::ChildWindow {
  public:
    using mdi::ChildWindow::ChildWindow;
};
