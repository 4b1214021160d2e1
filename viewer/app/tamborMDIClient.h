// The client area of the viewer's main window: light grey, takes dropped files (and hands them
// to the main window), and owns the print commands.
#pragma once

#include "ClientWindow.h"

class tamborMDIClient : public mdi::ClientWindow {
  public:
    bool command(UINT id) override;
    bool commandEnabled(UINT id, bool& enabled) override;

  protected:
    void setupWindow() override;
    LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
