// The about box (dialog 22000): the program's name, version and legal notice as its own
// version resource has them. The line of control 22001 is composed from the control's own
// text, so that a language library's word for "Version" stands between name and number.
#pragma once

#include <windows.h>

class tamborAboutDlg {
  public:
    // `versionOf` is the module whose version resource is shown (the program when null).
    explicit tamborAboutDlg(HWND parent, HMODULE versionOf = nullptr)
        : parent_(parent), versionOf_(versionOf) {}
    // Runs the dialog modally; the result of EndDialog.
    INT_PTR execute();

    // The set-up of a dialog made from resource 22000: the three texts filled in.
    void setupWindow(HWND dialog) const;

  private:
    static INT_PTR CALLBACK dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    HWND parent_;
    HMODULE versionOf_;
};
