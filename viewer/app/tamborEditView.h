// The text view: a read-only multi-line edit control in a fixed-pitch font that shows the
// first 30000 bytes of its document's file, with the system's find and replace dialogs. On a
// printer or preview page it prints the page asked for, line by line.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <string>

#include "Document.h"
#include "Window.h"

namespace tambor {

class TLZHFileDocument;

class tamborEditView : public mdi::View, private mdi::Window {
  public:
    explicit tamborEditView(TLZHFileDocument& document);
    ~tamborEditView() override;

    const char* viewName() const override { return "Edit View"; }
    HWND window() const override { return handle(); }
    // Makes the control and loads the text; false (after a box saying why) when the file
    // cannot be read, and the child window goes again.
    bool createWindow(HWND parent) override;
    UINT menuId() const override;
    bool command(UINT id) override;
    bool commandEnabled(UINT id, bool& enabled) override;
    // Acts only while printing: draws the pages of the printer settings' range.
    void paint(HDC dc, bool erase, const RECT& area) override;

    // The open find or replace dialog, or null.
    HWND searchDialog() const { return dialog_; }

  protected:
    LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    bool load();
    void openSearch(bool replace);
    // Searches for the dialog's text from the selection on; false, after the box, when there
    // is none.
    bool searchNext(bool quiet);
    void searchMessage(const FINDREPLACEA& request);

    HFONT font_;
    HWND dialog_ = nullptr;
    bool replacing_ = false;
    DWORD searchFlags_ = FR_DOWN; // direction and options of the last search
    FINDREPLACEA search_{};
    char findWhat_[128] = {};
    char replaceWith_[128] = {};
};

} // namespace tambor
