#include "tamborMDIClient.h"

#include <commdlg.h>
#include <shellapi.h>

#include "FrameWindow.h"
#include "Printer.h"
#include "resource.h"
#include "tamborApp.h"

void tamborMDIClient::setupWindow() {
    DragAcceptFiles(handle(), TRUE);
}

LRESULT tamborMDIClient::windowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(handle(), &r);
        HBRUSH grey = CreateSolidBrush(RGB(192, 192, 192));
        FillRect(HDC(wParam), &r, grey);
        DeleteObject(grey);
        return 1;
    }
    case WM_DROPFILES:
        return SendMessageA(frame().handle(), WM_DROPFILES, wParam, lParam);
    }
    return mdi::ClientWindow::windowProc(message, wParam, lParam);
}

bool tamborMDIClient::command(UINT id) {
    switch (id) {
    case CM_FILEPRINTERSETUP: {
        auto* app = dynamic_cast<tamborApp*>(mdi::Application::current());
        if (app) app->printer();
        PRINTDLGA pd{};
        pd.lStructSize = sizeof pd;
        pd.hwndOwner = handle();
        pd.Flags = PD_PRINTSETUP;
        if (PrintDlgA(&pd)) {
            if (pd.hDevMode) GlobalFree(pd.hDevMode);
            if (pd.hDevNames) GlobalFree(pd.hDevNames);
        }
        return true;
    }
    case CM_FILEPRINT:
    case CM_FILEPRINTPREVIEW:
        // The printout and the preview act on the active view; they come with the views that
        // paginate themselves.
        return true;
    default:
        return mdi::ClientWindow::command(id);
    }
}

bool tamborMDIClient::commandEnabled(UINT id, bool& enabled) {
    switch (id) {
    case CM_FILEPRINT:
    case CM_FILEPRINTERSETUP:
    case CM_FILEPRINTPREVIEW: {
        auto* app = dynamic_cast<tamborApp*>(mdi::Application::current());
        enabled = activeChild() && app && app->printer().error() == 0;
        return true;
    }
    default:
        return mdi::ClientWindow::commandEnabled(id, enabled);
    }
}
