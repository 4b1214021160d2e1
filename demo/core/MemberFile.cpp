#include "MemberFile.h"

#include "AsciiCase.h"
#include "Text.h"

namespace quillet {

std::string_view memberFileName(std::string_view member) {
    std::size_t slash = member.find_last_of("\\/");
    if (slash != std::string_view::npos) member.remove_prefix(slash + 1);
    return member;
}

std::string extractedPath(std::string_view directory, std::string_view member) {
    std::string path(directory);
    path += '\\';
    path += memberFileName(member);
    return path;
}

std::string extractedPath(std::string_view directory, std::string_view member,
                          const std::vector<std::string>& produced) {
    if (produced.size() != 1) return extractedPath(directory, member);
    std::string path(directory);
    path += '\\';
    path += produced.front();
    return path;
}

std::string privateFolderName(unsigned number) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string name = "qlt";
    for (int shift = 28; shift >= 0; shift -= 4)
        name += kDigits[(number >> shift) & 0xF];
    return name;
}

bool opensInBrowser(std::string_view path) {
    std::size_t dot = path.find('.');
    if (dot == std::string_view::npos) return false;
    std::string_view rest = path.substr(dot);
    for (std::string_view ext : {".LZH", ".ZIP", ".ARC", ".ARJ", ".RAR", ".TAR"})
        if (common::equalsIgnoringCase(rest, ext)) return true;
    return false;
}

std::string commandLine(std::string_view program, std::string_view path) {
    std::string line;
    line += '"';
    line += program;
    line += "\" \"";
    line += path;
    line += '"';
    return line;
}

} // namespace quillet
