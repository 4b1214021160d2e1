#pragma once
// Carries out one operation ("List", "Extract", "Append", "Delete") for a request: finds the
// archive type, picks the archiver table row, and calls the support library or runs the DOS
// program.
#include "kopra32.h"

namespace kopra {

// The status of the operation. Never throws.
int dispatch(KAREQUEST& request, const char* operation);

} // namespace kopra
