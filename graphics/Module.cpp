/*
 * Holds the loaded module handle and the quiet switch as plain globals, loads string resources
 * from that module, and turns a reader's error code into a shown message and 0.
 */
#include "Module.h"

#include <vector>

#include "Errors.h"
#include "mrd32.h"

namespace mrd::win {

namespace {
HINSTANCE g_module;
bool g_quiet;
} // namespace

HINSTANCE module() { return g_module; }
void setModule(HINSTANCE instance) { g_module = instance; }
bool quiet() { return g_quiet; }
void setQuiet(bool on) { g_quiet = on; }

std::string loadString(UINT id, int room) {
    std::vector<char> buffer(static_cast<size_t>(room) + 1);
    int n = LoadStringA(g_module, id, buffer.data(), room);
    // LoadStringA returns the count copied without the terminator, or 0 when the id is missing,
    // which yields an empty string.
    return std::string(buffer.data(), n > 0 ? static_cast<size_t>(n) : 0);
}

UINT_PTR readerResult(UINT_PTR result, DWORD flags) {
    if (mrd::isErrorResult(result) && (flags & IPF_ERRORBOX)) {
        ipErrorMsg(static_cast<int>(result));
        return 0;
    }
    return result;
}

} // namespace mrd::win
