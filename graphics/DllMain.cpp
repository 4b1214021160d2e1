// The system calls DllMain; the library's own entry point is the exported DllEntryPoint.
#include <windows.h>

#include "mrd32.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    return DllEntryPoint(instance, reason, reserved);
}
