#include "SupportLibrary.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "FileSearch.h"
#include "ListingRequest.h"

namespace kopra {

namespace {

using Entry = int(WINAPI*)(KAREQUEST*);

// A support library that does not know KAF_LISTINGSIZE writes up to KA_LISTING_SIZE bytes
// whatever cbListing says. A smaller buffer is therefore never handed on: the library gets one
// of KA_LISTING_SIZE bytes, and its listing reaches the caller through the same bound as ours.
bool lendsListingBuffer(const KAREQUEST& request, const ArchiverRow& row) {
    return std::strcmp(row.operation, "List") == 0 && (request.dwFlags & KAF_LISTINGSIZE) &&
           request.cbListing < KA_LISTING_SIZE;
}

int listIntoLentBuffer(KAREQUEST& request, Entry entry) {
    std::vector<char> lent(KA_LISTING_SIZE, '\0');
    LPSTR own = request.lpstrListing;
    DWORD ownSize = request.cbListing;
    request.lpstrListing = lent.data();
    request.cbListing = KA_LISTING_SIZE;
    int status = entry(&request);
    request.lpstrListing = own;
    request.cbListing = ownSize;
    if (status != 0) return status;
    return win32::deliverListing(request,
                                 std::string_view(lent.data(), strnlen(lent.data(), lent.size())));
}

} // namespace

int callSupportLibrary(KAREQUEST& request, const ArchiverRow& row) {
    // Load the very file that the search found, with its own directory first for what it
    // needs itself; a damaged file gives a status, not a system error box.
    std::optional<std::string> path = searchFile(supportLibraryFile(row));
    if (!path) return KAERR_SUPPORT_DLL;
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE library = LoadLibraryExA(path->c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    SetErrorMode(oldMode);
    if (!library) return KAERR_SUPPORT_DLL;

    auto entry = reinterpret_cast<Entry>(
        reinterpret_cast<void*>(GetProcAddress(library, supportEntryPoint(row).c_str())));
    int status = KAERR_SUPPORT_DLL;
    if (entry)
        status =
            lendsListingBuffer(request, row) ? listIntoLentBuffer(request, entry) : entry(&request);
    FreeLibrary(library);
    return status;
}

} // namespace kopra
