#pragma once
// Runs a DOS archiver program for a request: as a hidden child process with its standard
// output and error captured in a temporary file, once for a listing (whose captured text goes
// to the row's listing parser) or once per member token for the other operations.
#include "ArchiverTable.h"
#include "kopra32.h"

namespace kopra {

// 0, or KAERR_STOPPED (the callback said stop), or KAERR_DOS_BOX (program not found, not
// started, or ended with a non-zero exit code; the first two show a message box).
int runDosProgram(KAREQUEST& request, const ArchiverRow& row);

} // namespace kopra
