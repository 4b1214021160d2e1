#include "TLZHRegDocument.h"

#include <shellapi.h>

#include <string>

#include "ProgramNames.h"

namespace tambor {

std::string associatedCommandLine(const std::string& program, const std::string& path) {
    return "\"" + program + "\" \"" + path + "\"";
}

TLZHRegView::TLZHRegView(mdi::Document& document) : mdi::View(document) {
    const std::string& path = document.path();
    if (path.empty()) return;
    // A member that Windows would run itself is never started, whatever the shell says.
    char pathext[512] = {};
    GetEnvironmentVariableA("PATHEXT", pathext, sizeof pathext);
    const size_t slash = path.find_last_of("\\/");
    if (common::runsAsProgram(slash == std::string::npos ? path : path.substr(slash + 1), pathext))
        return;
    char program[MAX_PATH + 1] = {};
    if (INT_PTR(FindExecutableA(path.c_str(), ".", program)) < 32 || !program[0]) return;
    if (lstrcmpiA(program, path.c_str()) == 0) return; // the file is a program itself
    WinExec(associatedCommandLine(program, path).c_str(), SW_SHOWNORMAL);
}

} // namespace tambor
