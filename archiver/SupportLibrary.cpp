#include "SupportLibrary.h"

#include "FileSearch.h"

namespace kopra {

int callSupportLibrary(KAREQUEST& request, const ArchiverRow& row) {
    // Load the very file that the search found, with its own directory first for what it
    // needs itself; a damaged file gives a status, not a system error box.
    std::optional<std::string> path = searchFile(supportLibraryFile(row));
    if (!path) return KAERR_SUPPORT_DLL;
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE library = LoadLibraryExA(path->c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    SetErrorMode(oldMode);
    if (!library) return KAERR_SUPPORT_DLL;

    using Entry = int(WINAPI*)(KAREQUEST*);
    auto entry = reinterpret_cast<Entry>(
        reinterpret_cast<void*>(GetProcAddress(library, supportEntryPoint(row).c_str())));
    int status = entry ? entry(&request) : KAERR_SUPPORT_DLL;
    FreeLibrary(library);
    return status;
}

} // namespace kopra
