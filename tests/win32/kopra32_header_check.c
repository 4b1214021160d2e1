/* The public header as a C caller sees it: it must compile as C and give the same layout. */
#include <stddef.h>

#include "kopra32.h"

size_t kopraRequestLayoutFromC(size_t* archiveTypeOffset, size_t* percentOffset) {
    KAREQUEST request = {0};
    request.lStructSize = sizeof request;
    request.dwFlags = KAF_NOPATHS;
    *archiveTypeOffset = offsetof(KAREQUEST, nArchiveType);
    *percentOffset = offsetof(KAREQUEST, nPercent);
    return request.lStructSize;
}
