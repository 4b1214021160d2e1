// The request record of kopra32.dll and the values the browser needs from it.
#pragma once

#include <windows.h>

#include <cstddef>

extern "C" {

typedef struct tagKAREQUEST KAREQUEST;
typedef LONG(WINAPI* KACALLBACK)(LONG code, KAREQUEST* request);

struct tagKAREQUEST {
    DWORD lStructSize;
    HWND hwndOwner;
    LPCSTR lpstrArchive;
    LPCSTR lpstrFiles;
    LPCSTR lpstrDirectory;
    DWORD dwFlags;
    KACALLBACK lpfnCallback;
    LPSTR lpstrListing;
    HWND hwndProgress;
    BYTE reserved1[6];
    SHORT nArchiveType;
    LPCSTR lpstrCurrentFile;
    LONG nPercent;
    BYTE reserved2[44];
};
}

#define KAF_NOPATHS 0x200

// These pin the layout the library expects. With 4-byte pointers and handles, seven fields end at
// 28, reserved1 fills 36 to 41 so nArchiveType sits at 42, and reserved2 pads from 52 to 96. A
// build with wider pointers stops here.
static_assert(sizeof(KAREQUEST) == 96);
static_assert(offsetof(KAREQUEST, lpstrListing) == 28);
static_assert(offsetof(KAREQUEST, nArchiveType) == 42);
static_assert(offsetof(KAREQUEST, nPercent) == 48);
