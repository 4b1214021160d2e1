// TIRVO32.DLL: adds to ARJ archives (new members packed with method 1). Deleting from ARJ
// archives is the ARJ program's work.
#include "SupportLibrary.h"

extern "C" int WINAPI ARJAppend(KAREQUEST* request) {
    return packers::supportRun(packers::Format::Arj, packers::Operation::Append, request);
}
