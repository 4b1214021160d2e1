// The program's printout: prints a view by calling the view's own paint routine once per
// page, with the printer settings' page range narrowed to that page. The view decides how many
// pages it has and publishes the count in the settings while it paints.
//
// While a page is drawn the view's window is made page-sized (redrawing off, no move, no
// activation) and the page's device context is mapped so that one logical unit is one screen
// pixel; both are put back before the call returns.
#pragma once

#include <windows.h>

#include "PrintOut.h"

namespace mdi {
class Printer;
class View;
} // namespace mdi

class APXPrintOut : public mdi::PrintOut {
  public:
    // The view and the printer are not owned; the view's window is the one resized.
    APXPrintOut(const char* title, mdi::View& view, mdi::Printer& printer, bool scale = true,
                int mapMode = MM_ANISOTROPIC);

    void getDialogInfo(int& minPage, int& maxPage, int& selFrom, int& selTo) override;
    // A first bound of the page count, before any page is drawn: the window's maximum height
    // in lines of its font.
    void beginPrinting() override;
    bool hasPage(int page) override;
    void printPage(int page, RECT& band) override;

  protected:
    // Makes the window page-sized and maps the page; returns the rectangle standing for it.
    RECT preparePage();
    void restorePage();

  private:
    HWND window_;
    mdi::View& view_;
    bool scale_;
    mdi::Printer& printer_;
    int mapMode_;
    int savedMapMode_ = 0;
    SIZE savedViewportExt_{}, savedWindowExt_{};
    RECT savedWindowRect_{};
};
