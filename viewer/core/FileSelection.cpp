/*
 * Splits the dialog's NUL-separated buffer into names and, when more than one name came back,
 * joins the first one (the folder) to each of the others.
 */
#include "FileSelection.h"

namespace tambor {

std::vector<std::string> selectedFiles(std::string_view buffer) {
    std::vector<std::string_view> parts;
    while (!buffer.empty() && buffer.front() != '\0') {
        size_t end = buffer.find('\0');
        parts.push_back(buffer.substr(0, end));
        if (end == std::string_view::npos) break;
        buffer.remove_prefix(end + 1);
    }
    // A single part is already a full path. For example, "C:\A", "B.TXT", "C.TXT" and the empty
    // end give C:\A\B.TXT and C:\A\C.TXT.
    if (parts.size() <= 1) return {parts.begin(), parts.end()};
    std::string folder(parts.front());
    if (folder.back() != '\\') folder += '\\';
    std::vector<std::string> files;
    for (size_t i = 1; i < parts.size(); ++i)
        files.push_back(folder + std::string(parts[i]));
    return files;
}

} // namespace tambor
