// ULTRAM32.DLL: the ZOO support library (new members packed with method 2).
#include "SupportLibrary.h"

// Listing goes through supportList with the ZOO uniform style, while extracting, appending and
// deleting all go through supportRun and differ only in the Operation value; each export returns
// that call's result unchanged.
extern "C" int WINAPI ZOOList(KAREQUEST* request) {
    return packers::supportList(packers::Format::Zoo, packers::UniformStyle::Zoo, request);
}

extern "C" int WINAPI ZOOExtract(KAREQUEST* request) {
    return packers::supportRun(packers::Format::Zoo, packers::Operation::Extract, request);
}

extern "C" int WINAPI ZOOAppend(KAREQUEST* request) {
    return packers::supportRun(packers::Format::Zoo, packers::Operation::Append, request);
}

extern "C" int WINAPI ZOODelete(KAREQUEST* request) {
    return packers::supportRun(packers::Format::Zoo, packers::Operation::Delete, request);
}
