// NEPPIK32.DLL: the LZH support library (new members packed with -lh5-).
#include "SupportLibrary.h"

// Listing passes the LZH format together with the LZH listing style to the shared support code.
extern "C" int WINAPI LZHList(KAREQUEST* request) {
    return packers::supportList(packers::Format::Lzh, packers::UniformStyle::Lzh, request);
}

// Extract, append and delete each pass the LZH format and their operation to supportRun, which
// does all the work.
extern "C" int WINAPI LZHExtract(KAREQUEST* request) {
    return packers::supportRun(packers::Format::Lzh, packers::Operation::Extract, request);
}

extern "C" int WINAPI LZHAppend(KAREQUEST* request) {
    return packers::supportRun(packers::Format::Lzh, packers::Operation::Append, request);
}

extern "C" int WINAPI LZHDelete(KAREQUEST* request) {
    return packers::supportRun(packers::Format::Lzh, packers::Operation::Delete, request);
}
