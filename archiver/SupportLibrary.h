#pragma once
// Hands a request to a support library: loaded for this one call and freed afterwards.
#include "ArchiverTable.h"
#include "kopra32.h"

namespace kopra {

// The entry point's status, unchanged; KAERR_SUPPORT_DLL when the library cannot be loaded or
// lacks the entry point.
int callSupportLibrary(KAREQUEST& request, const ArchiverRow& row);

} // namespace kopra
