// MAFFEL32.DLL: the ZIP support library for listing and extraction.
#include "SupportLibrary.h"

extern "C" int WINAPI ZIPList(KAREQUEST* request) {
    return packers::supportList(packers::Format::Zip, packers::UniformStyle::Zip, request);
}

extern "C" int WINAPI ZIPExtract(KAREQUEST* request) {
    return packers::supportRun(packers::Format::Zip, packers::Operation::Extract, request);
}
