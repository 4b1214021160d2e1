// BOSKEN32.DLL: lists and extracts ARJ archives.
#include "SupportLibrary.h"

// Both exports pass ARJ archives to the shared support-library paths, listing in the ARJ uniform
// style.
extern "C" int WINAPI ARJList(KAREQUEST* request) {
    return packers::supportList(packers::Format::Arj, packers::UniformStyle::Arj, request);
}

extern "C" int WINAPI ARJExtract(KAREQUEST* request) {
    return packers::supportRun(packers::Format::Arj, packers::Operation::Extract, request);
}
