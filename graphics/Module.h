#pragma once
// Process-wide state of the library that is not the conversion state: the module whose
// resources are loaded, and the quiet switch of the current ipImport/ipExport call.
#include <windows.h>

#include <string>

namespace mrd::win {

HINSTANCE module();
void setModule(HINSTANCE instance);

// Set by ipImport/ipExport for the length of their conversion: the codecs then show no
// warning boxes. Direct calls of the readers and writers are never quiet.
bool quiet();
void setQuiet(bool on);

// A string resource read with room for `room` characters (as LoadStringA would fill a buffer
// of that size); empty when there is none.
std::string loadString(UINT id, int room = 200);

// For readers: a result from 1 to 32 is an error; with IPF_ERRORBOX it is shown and 0
// returned instead.
UINT_PTR readerResult(UINT_PTR result, DWORD flags);

} // namespace mrd::win
