// The picture view: the document's bitmap drawn once, unscaled, at the top-left corner, with
// the picture's palette realised when the system asks for it. On a printer or preview page it
// is a one-page printout.
#pragma once

#include "Document.h"
#include "Window.h"

namespace tambor {

class TLZHBmpDocument;

class TLZHBmpView : public mdi::View, private mdi::Window {
  public:
    explicit TLZHBmpView(TLZHBmpDocument& document);

    const char* viewName() const override { return "TLZHBmpView"; }
    HWND window() const override { return handle(); }
    bool createWindow(HWND parent) override;
    // The bitmap's size (nothing without a bitmap): the child window opens around it.
    SIZE requestedSize() const override { return requested_; }
    void paint(HDC dc, bool erase, const RECT& area) override;
    // The picture is drawn anew whenever the document's title is applied.
    void titleChanged(const std::string& title) override;

    // Whether this view's palette goes into the foreground: it has one and its MDI child is
    // the active one.
    bool ownsForeground() const;

  protected:
    LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    bool queryNewPalette();
    void paletteChanged();

    TLZHBmpDocument& document_;
    SIZE requested_{0, 0};
};

} // namespace tambor
