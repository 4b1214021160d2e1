#pragma once
// The uniform listing into the buffer of a KAREQUEST, bounded as the request states: by
// cbListing with KAF_LISTINGSIZE (a listing that does not fit gives KAERR_LISTING_TOO_LONG and
// cbNeeded), else by KA_LISTING_SIZE (a listing that does not fit is cut, with the row that
// counts the missing members). kopra32 and the support libraries answer alike through this.
#include <windows.h>

#include <string_view>

#include "ListingDelivery.h"
#include "kopra32.h"

namespace win32 {

// The caller's buffer as the request describes it.
inline common::ListingBuffer listingBuffer(const KAREQUEST& request) {
    bool stated = (request.dwFlags & KAF_LISTINGSIZE) != 0;
    return {request.lpstrListing, stated ? size_t(request.cbListing) : size_t(KA_LISTING_SIZE),
            stated, size_t(KA_LISTING_MAX)};
}

// Whether the listing buffer may take the empty text: a stated size of 0 asks for the size
// alone, and then not even the NUL is written.
inline bool listingWritable(const KAREQUEST& request) {
    return !(request.dwFlags & KAF_LISTINGSIZE) || request.cbListing > 0;
}

// 0, or KAERR_LISTING_TOO_LONG with cbNeeded set. complete: see deliverListing.
inline int deliverListing(KAREQUEST& request, std::string_view listing, bool complete = true) {
    size_t needed = common::deliverListing(listing, listingBuffer(request), complete);
    if (needed == 0) return 0;
    request.cbNeeded = needed > MAXDWORD ? MAXDWORD : DWORD(needed);
    return KAERR_LISTING_TOO_LONG;
}

} // namespace win32
