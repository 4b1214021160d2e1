#include "ProgramNames.h"

namespace kopra {

namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'a' && a[i] <= 'z' ? char(a[i] - 32) : a[i];
        char y = b[i] >= 'a' && b[i] <= 'z' ? char(b[i] - 32) : b[i];
        if (x != y) return false;
    }
    return true;
}

} // namespace

bool runsAsProgram(std::string_view fileName, std::string_view pathext) {
    while (!fileName.empty() && (fileName.back() == '.' || fileName.back() == ' '))
        fileName.remove_suffix(1);
    std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string_view ext = fileName.substr(dot);
    static constexpr std::string_view kPrograms[] = {
        ".EXE", ".COM", ".BAT", ".CMD", ".SCR", ".PIF",         ".LNK",    ".CPL", ".MSI", ".MSP",
        ".MSC", ".HTA", ".VBS", ".VBE", ".JS",  ".JSE",         ".WSF",    ".WSH", ".WS",  ".PS1",
        ".REG", ".INF", ".URL", ".SCF", ".JAR", ".APPLICATION", ".GADGET", ".SHS"};
    for (std::string_view program : kPrograms)
        if (sameIgnoringCase(ext, program)) return true;
    while (!pathext.empty()) {
        std::size_t end = pathext.find(';');
        std::string_view entry = pathext.substr(0, end);
        if (!entry.empty() && sameIgnoringCase(ext, entry)) return true;
        if (end == std::string_view::npos) break;
        pathext.remove_prefix(end + 1);
    }
    return false;
}

} // namespace kopra
