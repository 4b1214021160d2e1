// Stands in for a support library in tests, copied under the names the archiver library looks
// for (BOSKEN32.DLL, MAFFEL32.DLL ...). Every entry point appends a line to the file named by
// KOPRA_SUPPORT_LOG: entry, archive, files, directory, flags, type, record size and record
// address, TAB-separated. It reports KACB_FILE with lpstrCurrentFile "MEMBER.TXT" and
// KACB_PERCENT with nPercent 100 to the callback, writes a one-line listing for List, and
// returns the status in KOPRA_SUPPORT_STATUS (default 0). There is no ARJAppend, so that a
// library without the wanted entry point can be tried.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kopra32.h"

namespace {

std::string env(const char* name) {
    char value[4096];
    DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n > 0 && n < sizeof value ? std::string(value, n) : std::string();
}

const char* shown(const char* text) {
    return text ? text : "(null)";
}

int handle(const char* entry, bool list, KAREQUEST* request) {
    std::string log = env("KOPRA_SUPPORT_LOG");
    if (!log.empty()) {
        char line[2048];
        std::snprintf(line, sizeof line, "%s\t%s\t%s\t%s\t%lx\t%d\t%lu\t%lx\n", entry,
                      shown(request->lpstrArchive), shown(request->lpstrFiles),
                      shown(request->lpstrDirectory), static_cast<unsigned long>(request->dwFlags),
                      request->nArchiveType, static_cast<unsigned long>(request->lStructSize),
                      static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(request)));
        HANDLE file = CreateFileA(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            DWORD done = 0;
            WriteFile(file, line, DWORD(std::strlen(line)), &done, nullptr);
            CloseHandle(file);
        }
    }
    if (request->lpfnCallback) {
        request->lpstrCurrentFile = "MEMBER.TXT";
        request->lpfnCallback(KACB_FILE, request);
        request->nPercent = 100;
        request->lpfnCallback(KACB_PERCENT, request);
    }
    if (list && request->lpstrListing)
        std::snprintf(request->lpstrListing, 64, "%s.TXT\t10\t5\t50%%\t01-02-95\t10:30\t\n", entry);
    return std::atoi(env("KOPRA_SUPPORT_STATUS").c_str());
}

} // namespace

#define KOPRA_ENTRY(type, operation, isList)                                                       \
    extern "C" int WINAPI type##operation(KAREQUEST* request) {                                    \
        return handle(#type #operation, isList, request);                                          \
    }
#define KOPRA_ENTRIES(type)                                                                        \
    KOPRA_ENTRY(type, List, true)                                                                  \
    KOPRA_ENTRY(type, Extract, false)                                                              \
    KOPRA_ENTRY(type, Append, false)                                                               \
    KOPRA_ENTRY(type, Delete, false)

KOPRA_ENTRY(ARJ, List, true)
KOPRA_ENTRY(ARJ, Extract, false)
KOPRA_ENTRIES(ZIP)
KOPRA_ENTRIES(LZH)
KOPRA_ENTRIES(ZOO)
KOPRA_ENTRIES(ARC)
