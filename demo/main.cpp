// quillet.exe: a small browser that shows one archive through kopra32.dll.
#include <windows.h>

#include <string>

#include "KopraImports.h"
#include "QuilletWindow.h"
#include "resource.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int) {
    quillet::useKopra(quillet::importedKopra());
    if (!previous) quillet::registerWindowClass(instance);
    HACCEL accelerators = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(IDA_QUILLET));
    HBITMAP pictures = LoadBitmapA(instance, MAKEINTRESOURCEA(IDB_MEMBERS));

    std::string archive(quillet::commandLineArchive(commandLine ? commandLine : ""));
    HWND window = quillet::createMainWindow(instance, {archive.c_str(), pictures});
    if (!window) return 1;

    // Every message goes through the accelerators and is then translated and dispatched too.
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateAcceleratorA(window, accelerators, &msg);
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    if (pictures) DeleteObject(pictures);
    return static_cast<int>(msg.wParam);
}
