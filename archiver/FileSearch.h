#pragma once
// The system's file search for archivers and support libraries: the program's directory, the
// current directory, the system and Windows directories, then PATH (OpenFile with OF_EXIST).
#include <optional>
#include <string>

namespace kopra {

// The full path of the file found for a bare name, or nothing.
std::optional<std::string> searchFile(const std::string& name);

inline bool fileFound(const std::string& name) {
    return searchFile(name).has_value();
}

} // namespace kopra
