/* waitwindow [-c] CLASS [SECONDS]: waits (default 30 s) until a visible top-level window of the
   window class CLASS exists and has handled every message sent before, prints its title and
   exits 0 (1 on time-out). With -c it closes that window instead (WM_CLOSE) and waits until
   it is gone. For scripts that run a program under Wine and then look at the screen. */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static HWND find(const char* cls) {
    HWND w = FindWindowA(cls, NULL);
    return w && IsWindowVisible(w) ? w : NULL;
}

int main(int argc, char** argv) {
    int close = argc > 1 && strcmp(argv[1], "-c") == 0;
    if (argc < 2 + close) {
        fprintf(stderr, "usage: waitwindow [-c] CLASS [SECONDS]\n");
        return 2;
    }
    const char* cls = argv[1 + close];
    DWORD limit = (argc > 2 + close ? (DWORD)atoi(argv[2 + close]) : 30) * 1000;
    DWORD start = GetTickCount();
    HWND w;
    while (!(w = find(cls))) {
        if (GetTickCount() - start > limit) {
            fprintf(stderr, "waitwindow: no %s window\n", cls);
            return 1;
        }
        Sleep(50);
    }
    if (close) {
        PostMessageA(w, WM_CLOSE, 0, 0);
        while (IsWindow(w) && GetTickCount() - start < limit) Sleep(50);
        return IsWindow(w) ? 1 : 0;
    }
    DWORD_PTR result;
    SendMessageTimeoutA(w, WM_NULL, 0, 0, SMTO_NORMAL, limit, &result);
    Sleep(300); /* let the desktop show the last paint */
    char title[512] = "";
    GetWindowTextA(w, title, sizeof title);
    printf("%s\n", title);
    fflush(stdout);
    return 0;
}
