#include "FileSearch.h"

#include <windows.h>

namespace kopra {

std::optional<std::string> searchFile(const std::string& name) {
    OFSTRUCT found = {};
    found.cBytes = sizeof found;
    if (OpenFile(name.c_str(), &found, OF_EXIST) == HFILE_ERROR) return std::nullopt;
    return std::string(found.szPathName);
}

} // namespace kopra
