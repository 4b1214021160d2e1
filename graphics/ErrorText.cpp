// ipErrorText and ipErrorMsg: the German texts of the error codes. Nothing here allocates: the
// error box must also come up when memory is what ran out.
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
    int n = code > 0 && code <= 32
                ? LoadStringA(module(), static_cast<UINT>(code), g_errorText, sizeof g_errorText)
                : 0;
    if (n <= 0 && LoadStringA(module(), IDS_ERROR_UNKNOWN, g_errorText, sizeof g_errorText) <= 0)
        g_errorText[0] = '\0';
    return g_errorText;
}

extern "C" int WINAPI ipErrorMsg(int code) {
    // A copy: a caller's window may ask for another text while the box is up.
    char text[sizeof g_errorText];
    lstrcpynA(text, ipErrorText(code), sizeof text);
    char caption[200];
    if (LoadStringA(module(), IDS_ERROR_CAPTION, caption, sizeof caption) <= 0) caption[0] = '\0';
    return MessageBoxA(nullptr, text, caption, MB_SYSTEMMODAL | MB_ICONHAND);
}
