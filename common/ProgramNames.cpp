/*
 * Decides from the extension alone whether a name would be run as a program. The extension is
 * compared, ignoring ASCII case, with the fixed list first and then with each PATHEXT entry.
 */
#include "ProgramNames.h"

#include "AsciiCase.h"

namespace common {

bool runsAsProgram(std::string_view fileName, std::string_view pathext) {
    // Example: "setup.exe. " becomes "setup.exe".
    while (!fileName.empty() && (fileName.back() == '.' || fileName.back() == ' '))
        fileName.remove_suffix(1);
    // A name without a dot never counts as a program; ext keeps its dot, like the list entries.
    std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string_view ext = fileName.substr(dot);
    static constexpr std::string_view kPrograms[] = {
        ".EXE", ".COM", ".BAT", ".CMD", ".SCR", ".PIF",         ".LNK",    ".CPL", ".MSI", ".MSP",
        ".MSC", ".HTA", ".VBS", ".VBE", ".JS",  ".JSE",         ".WSF",    ".WSH", ".WS",  ".PS1",
        ".REG", ".INF", ".URL", ".SCF", ".JAR", ".APPLICATION", ".GADGET", ".SHS"};
    for (std::string_view program : kPrograms)
        if (equalsIgnoringCase(ext, program)) return true;
    while (!pathext.empty()) {
        std::size_t end = pathext.find(';');
        std::string_view entry = pathext.substr(0, end);
        // Empty entries, from ";;" or a trailing ";", match nothing.
        if (!entry.empty() && equalsIgnoringCase(ext, entry)) return true;
        if (end == std::string_view::npos) break;
        pathext.remove_prefix(end + 1);
    }
    return false;
}

} // namespace common
