// The viewer's main window: opens the command line's files when it is set up, and passes the
// palette messages on to every window below it.
#pragma once

#include "DecoratedFrame.h"

class TTamborDecoratedMDIFrame : public mdi::DecoratedFrame {
  public:
    using mdi::DecoratedFrame::DecoratedFrame;

  protected:
    void setupWindow() override;
    LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
