// kopra32.dll: the exported entry points of the archiver library.
#include <windows.h>

#include <new>

#include "ArchiveType.h"
#include "Dispatcher.h"
#include "HandleSource.h"
#include "ListingRequest.h"
#include "Module.h"
#include "ProblemBox.h"
#include "kopra32.h"

namespace {
// Set once at process attach and handed to the rest of the library through kopraModule.
HINSTANCE g_module;

// What the plain operations share: a request is required.
int operate(LPKAREQUEST request, const char* operation) {
    // A null request is rejected here, so dispatch always receives a record it can read.
    if (!request) return KAERR_ILLEGAL_PARAMETER;
    return kopra::dispatch(*request, operation);
}

// A record as the Direct entry points build it: zeroed, 96 bytes, type always detected.
KAREQUEST directRequest(HWND owner, LPCSTR archive, LPCSTR files, LPCSTR directory, DWORD flags,
                        KACALLBACK callback) {
    // Zeroing leaves nArchiveType 0, so the type is detected from the file, and leaves cbListing
    // 0. When a caller passes KAF_LISTINGSIZE to a Direct call, the header's rule for cbListing 0
    // applies: only the size is told.
    KAREQUEST request = {};
    request.lStructSize = sizeof request;
    request.hwndOwner = owner;
    request.lpstrArchive = archive;
    request.lpstrFiles = files;
    request.lpstrDirectory = directory;
    request.dwFlags = flags;
    request.lpfnCallback = callback;
    return request;
}
} // namespace

namespace kopra {
HINSTANCE kopraModule() {
    return g_module;
}
} // namespace kopra

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
        // Thread attach and detach notifications are not needed, since DllMain acts only at
        // process attach.
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

extern "C" int WINAPI KAList(LPKAREQUEST request) {
    if (!request || !request->lpstrListing) return KAERR_ILLEGAL_PARAMETER;
    // Both writes of the empty text depend on this one answer, taken before the operation runs.
    bool writable = win32::listingWritable(*request);
    // The caller sees the empty text even when the operation fails before any listing is written.
    if (writable) request->lpstrListing[0] = '\0';
    int status = operate(request, "List");
    // Whatever a failing archiver may have written is no listing.
    if (status != 0 && writable) request->lpstrListing[0] = '\0';
    return status;
}

extern "C" int WINAPI KAExtract(LPKAREQUEST request) {
    return operate(request, "Extract");
}

extern "C" int WINAPI KAAppend(LPKAREQUEST request) {
    return operate(request, "Append");
}

extern "C" int WINAPI KADelete(LPKAREQUEST request) {
    return operate(request, "Delete");
}

extern "C" int WINAPI KAListDirect(HWND hwndOwner, LPCSTR lpstrArchive, LPCSTR lpstrFiles,
                                   LPSTR lpstrListing, DWORD dwFlags, KACALLBACK lpfnCallback) {
    KAREQUEST request =
        directRequest(hwndOwner, lpstrArchive, lpstrFiles, nullptr, dwFlags, lpfnCallback);
    request.lpstrListing = lpstrListing;
    // Goes through KAList, so the Direct form gets the same check for a null listing and the same
    // emptying.
    return KAList(&request);
}

extern "C" int WINAPI KAExtractDirect(HWND hwndOwner, LPCSTR lpstrArchive, LPCSTR lpstrDirectory,
                                      LPCSTR lpstrFiles, DWORD dwFlags, KACALLBACK lpfnCallback) {
    KAREQUEST request =
        directRequest(hwndOwner, lpstrArchive, lpstrFiles, lpstrDirectory, dwFlags, lpfnCallback);
    return KAExtract(&request);
}

extern "C" int WINAPI KAAppendDirect(HWND hwndOwner, LPCSTR lpstrArchive, LPCSTR lpstrDirectory,
                                     LPCSTR lpstrFiles, DWORD dwFlags, KACALLBACK lpfnCallback) {
    KAREQUEST request =
        directRequest(hwndOwner, lpstrArchive, lpstrFiles, lpstrDirectory, dwFlags, lpfnCallback);
    return KAAppend(&request);
}

extern "C" int WINAPI KADeleteDirect(HWND hwndOwner, LPCSTR lpstrArchive, LPCSTR lpstrFiles,
                                     DWORD dwFlags, KACALLBACK lpfnCallback) {
    KAREQUEST request =
        directRequest(hwndOwner, lpstrArchive, lpstrFiles, nullptr, dwFlags, lpfnCallback);
    return KADelete(&request);
}

extern "C" int WINAPI KAIsArchiv(LPCSTR lpszFileName) {
    if (!lpszFileName) return kopra::kTypeNone;
    // A known extension decides the type without opening the file.
    if (int type = kopra::archiveTypeByExtension(lpszFileName)) return type;

    // Others may read the file meanwhile, but not change it under the probe.
    HANDLE file = CreateFileA(lpszFileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    // A file that cannot be opened counts as no archive. This includes a file that another handle
    // holds with write access, which the FILE_SHARE_READ sharing mode refuses.
    if (file == INVALID_HANDLE_VALUE) return kopra::kTypeNone;
    int type = kopra::kTypeNone;
    // Any failure while probing gives KAT_NONE rather than leaving the exported function.
    try {
        kopra::HandleSource source(file);
        type = kopra::archiveTypeByContent(source);
    } catch (...) {
        type = kopra::kTypeNone;
    }
    // Reached on both paths, because the catch takes every exception.
    CloseHandle(file);
    return type;
}

extern "C" void WINAPI KAErrMsg(int code, const KAREQUEST* request) {
    try {
        // The archive name is the one text argument; a null lpstrArchive shows as nothing in the
        // formatted message.
        if (request) {
            kopra::showProblem(request->hwndOwner, code, MB_ICONSTOP, {request->lpstrArchive});
        } else {
            kopra::showProblem(nullptr, code, MB_TASKMODAL | MB_ICONSTOP, {""});
        }
    } catch (...) {
        // When the box cannot be shown, a beep is the only sign, and no exception leaves the
        // exported function.
        MessageBeep(MB_OK);
    }
}
