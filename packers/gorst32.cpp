// GORST32.DLL: the ZIP support library for adding (deflate) and deleting members.
#include "SupportLibrary.h"

extern "C" int WINAPI ZIPAppend(KAREQUEST* request) {
    return packers::supportRun(packers::Format::Zip, packers::Operation::Append, request);
}

extern "C" int WINAPI ZIPDelete(KAREQUEST* request) {
    return packers::supportRun(packers::Format::Zip, packers::Operation::Delete, request);
}
