/*
 * Helpers that place an extracted member, judge whether its name marks a runnable file or one that
 * opens in another browser, name a private extraction folder and build a quoted command line. Each
 * function works on its arguments alone and shares no state with the others.
 */
#include "MemberFile.h"

#include "AsciiCase.h"
#include "Text.h"

namespace quillet {

std::string_view memberFileName(std::string_view member) {
    std::size_t slash = member.find_last_of("\\/");
    // "dir/sub\A.TXT" yields "A.TXT"; a name without any separator is returned whole.
    if (slash != std::string_view::npos) member.remove_prefix(slash + 1);
    return member;
}

std::string extractedPath(std::string_view directory, std::string_view member) {
    std::string path(directory);
    path += '\\';
    path += memberFileName(member);
    return path;
}

bool runsAsProgram(std::string_view fileName, std::string_view pathext) {
    // Trailing dots and blanks are stripped first, so "A.EXE. " is judged by ".EXE".
    while (!fileName.empty() && (fileName.back() == '.' || fileName.back() == ' '))
        fileName.remove_suffix(1);
    std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return false;
    // The extension keeps its dot, matching both the table entries and list entries written like
    // ".EXE".
    std::string_view ext = fileName.substr(dot);
    static constexpr std::string_view kPrograms[] = {
        ".EXE", ".COM", ".BAT", ".CMD", ".SCR", ".PIF",         ".LNK",    ".CPL", ".MSI", ".MSP",
        ".MSC", ".HTA", ".VBS", ".VBE", ".JS",  ".JSE",         ".WSF",    ".WSH", ".WS",  ".PS1",
        ".REG", ".INF", ".URL", ".SCF", ".JAR", ".APPLICATION", ".GADGET", ".SHS"};
    for (std::string_view program : kPrograms)
        if (common::equalsIgnoringCase(ext, program)) return true;
    // The list is split at ";"; empty entries from ";;" or a trailing ";" are skipped, and the
    // last entry needs no ";" after it.
    while (!pathext.empty()) {
        std::size_t end = pathext.find(';');
        std::string_view entry = pathext.substr(0, end);
        if (!entry.empty() && common::equalsIgnoringCase(ext, entry)) return true;
        if (end == std::string_view::npos) break;
        pathext.remove_prefix(end + 1);
    }
    return false;
}

std::string privateFolderName(unsigned number) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string name = "qlt";
    // Eight hex digits, most significant first: 255 gives "qlt000000ff".
    for (int shift = 28; shift >= 0; shift -= 4)
        name += kDigits[(number >> shift) & 0xF];
    return name;
}

bool opensInBrowser(std::string_view path) {
    // The first dot is used, so "A.TAR.GZ" leaves ".TAR.GZ", which matches none of the entries.
    std::size_t dot = path.find('.');
    if (dot == std::string_view::npos) return false;
    std::string_view rest = path.substr(dot);
    for (std::string_view ext : {".LZH", ".ZIP", ".ARC", ".ARJ", ".RAR", ".TAR"})
        if (common::equalsIgnoringCase(rest, ext)) return true;
    return false;
}

std::string commandLine(std::string_view program, std::string_view path) {
    // "notepad.exe" and "C:\t\A.TXT" give "notepad.exe" and "C:\t\A.TXT" each in quotes, joined by
    // one blank.
    std::string line;
    line += '"';
    line += program;
    line += "\" \"";
    line += path;
    line += '"';
    return line;
}

} // namespace quillet
