// kopra32.dll: the exported entry points and the Win32 side of the archiver library.
#include <windows.h>

#include <new>

#include "ArchiveType.h"
#include "HandleSource.h"
#include "kopra32.h"

namespace {
HINSTANCE g_module;
} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

extern "C" int WINAPI KAIsArchiv(LPCSTR lpszFileName) {
    if (!lpszFileName) return kopra::kTypeNone;
    if (int type = kopra::archiveTypeByExtension(lpszFileName)) return type;

    // Others may read the file meanwhile, but not change it under the probe.
    HANDLE file = CreateFileA(lpszFileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return kopra::kTypeNone;
    int type = kopra::kTypeNone;
    try {
        kopra::HandleSource source(file);
        type = kopra::archiveTypeByContent(source);
    } catch (...) {
        type = kopra::kTypeNone;
    }
    CloseHandle(file);
    return type;
}
