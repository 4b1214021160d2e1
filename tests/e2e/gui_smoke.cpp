// Checks that GUI tests really get a desktop: a framed top-level window, painted, captured
// with BitBlt and saved as a BMP for a person to look at. Exit code 0 when all holds.
#include <windows.h>

#include <cstdio>

#include "WindowCapture.h"

// Window procedure for the smoke window: on WM_PAINT it fills the whole client area white and
// writes one line in a fixed-pitch font, so the saved picture shows whether narrow and wide glyphs
// get the same width; every other message goes to DefWindowProcA.
static LRESULT CALLBACK smokeProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(wnd, &ps);
        RECT rc;
        GetClientRect(wnd, &rc);
        FillRect(dc, &rc, (HBRUSH)GetStockObject(WHITE_BRUSH));
        // A negative height asks for a character height of 16 pixels; the font is made and deleted
        // on each paint, after the old font is selected back so it is not deleted while in the DC.
        HFONT font = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                                 FIXED_PITCH, "Courier New");
        HGDIOBJ old = SelectObject(dc, font);
        TextOutA(dc, 10, 10, "Courier New: iiii WWWW", 22);
        SelectObject(dc, old);
        DeleteObject(font);
        EndPaint(wnd, &ps);
        return 0;
    }
    return DefWindowProcA(wnd, msg, wp, lp);
}

int main(int argc, char** argv) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = smokeProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "GuiSmoke";
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClassA(&wc);
    HWND wnd = CreateWindowA("GuiSmoke", "GUI smoke test", WS_OVERLAPPEDWINDOW, 50, 50, 320, 120,
                             nullptr, nullptr, wc.hInstance, nullptr);
    ShowWindow(wnd, SW_SHOW);
    UpdateWindow(wnd);
    // Pumps messages for about 300 ms so the frame and the client are painted before capture.
    for (DWORD until = GetTickCount() + 300; GetTickCount() < until;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        Sleep(10);
    }
    RECT window, client;
    GetWindowRect(wnd, &window);
    GetClientRect(wnd, &client);
    // The client rectangle starts at 0,0, so its right and bottom are its width and height; a
    // frame exists only if the window rectangle is larger in both directions.
    bool framed = window.right - window.left > client.right && window.bottom - window.top > client.bottom;
    bool visible = IsWindowVisible(wnd);
    // Without a path argument nothing is captured, saved stays false and the exit code is 1.
    bool saved = argc > 1 && saveCapture(capture(wnd), argv[1]);
    std::printf("visible %d framed %d saved %d\n", visible, framed, saved);
    std::fflush(stdout);
    DestroyWindow(wnd);
    return visible && framed && saved ? 0 : 1;
}
