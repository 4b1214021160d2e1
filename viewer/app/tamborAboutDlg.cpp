/*
 * Shows the about box modally and fills its texts from a module's version resource when the dialog
 * initialises. execute passes the object's address through DialogBoxParamA, dialogProc gets it
 * back on WM_INITDIALOG and calls setupWindow, and OK or Cancel ends the dialog with that button's
 * ID.
 */
#include "tamborAboutDlg.h"

#include <cstdio>

#include "Application.h"
#include "ProjectRCVersion.h"
#include "resource.h"

INT_PTR tamborAboutDlg::execute() {
    mdi::Application* app = mdi::Application::current();
    // Without an application object the dialog resource comes from the program module.
    HINSTANCE resources = app ? app->resourceModule() : GetModuleHandleA(nullptr);
    return DialogBoxParamA(resources, MAKEINTRESOURCEA(IDD_ABOUT), parent_, dialogProc,
                           reinterpret_cast<LPARAM>(this));
}

void tamborAboutDlg::setupWindow(HWND dialog) const {
    ProjectRCVersion version(versionOf_);
    const char *name = nullptr, *number = nullptr, *text = nullptr;
    if (version.productName(name) && version.productVersion(number)) {
        // Static texts hold at most 255 characters.
        char word[128] = {}, line[256] = {};
        GetDlgItemTextA(dialog, IDC_ABOUT_VERSION, word, sizeof word);
        // snprintf cuts a longer line at 255 characters.
        std::snprintf(line, sizeof line, "%s %s %s", name, word, number);
        SetDlgItemTextA(dialog, IDC_ABOUT_VERSION, line);
    }
    if (version.legalCopyright(text)) SetDlgItemTextA(dialog, IDC_ABOUT_COPYRIGHT, text);
    if (version.specialBuild(text)) SetDlgItemTextA(dialog, IDC_ABOUT_SPECIAL, text);
}

INT_PTR CALLBACK tamborAboutDlg::dialogProc(HWND dialog, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        reinterpret_cast<const tamborAboutDlg*>(lParam)->setupWindow(dialog);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        break;
    }
    // FALSE hands every other message to the default dialog handling.
    return FALSE;
}
