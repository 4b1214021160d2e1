// FESKA32.DLL: the ARC support library (new members crunched, method 8).
#include "SupportLibrary.h"

// Listing passes the ARC format together with the ARC listing style to the shared support code.
extern "C" int WINAPI ARCList(KAREQUEST* request) {
    return packers::supportList(packers::Format::Arc, packers::UniformStyle::Arc, request);
}

// Extract, append and delete each pass the ARC format and their operation to supportRun, which
// does all the work.
extern "C" int WINAPI ARCExtract(KAREQUEST* request) {
    return packers::supportRun(packers::Format::Arc, packers::Operation::Extract, request);
}

extern "C" int WINAPI ARCAppend(KAREQUEST* request) {
    return packers::supportRun(packers::Format::Arc, packers::Operation::Append, request);
}

extern "C" int WINAPI ARCDelete(KAREQUEST* request) {
    return packers::supportRun(packers::Format::Arc, packers::Operation::Delete, request);
}
