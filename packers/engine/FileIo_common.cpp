#include "FileIo.h"

namespace packers {

std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (isSeparator(dir.back())) return dir + name;
    return dir + pathSeparator() + name;
}

std::string parentOf(const std::string& path) {
    size_t i = path.size();
    while (i > 0 && !isSeparator(path[i - 1]))
        --i;
    if (i == 0) return "";
    std::string parent = path.substr(0, i - 1);
    // The root keeps its separator ("/", "C:\").
    if (parent.empty() || (parent.size() == 2 && parent[1] == ':')) parent += path[i - 1];
    return parent;
}

} // namespace packers
