/*
 * Builds the window title around the archive name, shortening long names from the front, and trims
 * the command-line argument.
 */
#include "WindowTitle.h"

namespace quillet {

std::string windowTitle(std::string_view archive) {
    constexpr std::size_t kMax = kTitleBuffer - 1;
    std::string title = std::string(kAppTitle) + " [";
    // kMax is 199 and the prefix is 26 characters, leaving room 172.
    std::size_t room = kMax - title.size() - 1; // what is left for the name and "]"
    if (archive.size() <= room) {
        title += archive;
    } else {
        title += "...";
        // A long name keeps its last 169 characters, making the title exactly 199.
        title += archive.substr(archive.size() - (room - 3));
    }
    title += ']';
    return title;
}

std::string_view commandLineArchive(std::string_view line) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!line.empty() && blank(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && blank(line.back()))
        line.remove_suffix(1);
    // A lone quote at one end stays.
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"')
        line = line.substr(1, line.size() - 2);
    return line;
}

} // namespace quillet
