// KAGetExtensionString: the file dialog filter of the archive types that the installed
// archivers can list or append to.
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "ArchiverTable.h"
#include "FileSearch.h"
#include "kopra32.h"

extern "C" LPCSTR WINAPI KAGetExtensionString(DWORD flag) {
    // The caller keeps the pointer until the next call.
    static char text[120];
    text[0] = '\0';
    try {
        std::string found = kopra::extensionString(flag != 0, kopra::fileFound);
        size_t n = std::min(found.size(), sizeof text - 1);
        std::memcpy(text, found.data(), n);
        text[n] = '\0';
    } catch (...) {
        text[0] = '\0';
    }
    return text;
}
