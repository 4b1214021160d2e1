// ipErrorText and ipErrorMsg: the German texts of the error codes.
#include <windows.h>

#include "Module.h"
#include "mrd32.h"
#include "resource.h"

using namespace mrd::win;

namespace {
char g_errorText[200]; // returned to callers; overwritten by the next call
} // namespace

extern "C" LPCSTR WINAPI ipErrorText(int code) {
    // Only error codes (1 to 32) have texts: the library's other strings are none.
    int n = code > 0 && code <= 32 ? LoadStringA(module(), static_cast<UINT>(code), g_errorText,
                                                  sizeof g_errorText)
                                    : 0;
    if (n <= 0) {
        std::string fallback = loadString(IDS_ERROR_UNKNOWN);
        lstrcpynA(g_errorText, fallback.c_str(), sizeof g_errorText);
    }
    return g_errorText;
}

extern "C" int WINAPI ipErrorMsg(int code) {
    const std::string text = ipErrorText(code);
    const std::string caption = loadString(IDS_ERROR_CAPTION);
    return MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_SYSTEMMODAL | MB_ICONHAND);
}
