#pragma once
// The search for archivers and support libraries: this library's own directory, the calling
// program's directory, the system and Windows directories, then the absolute directories of
// PATH. Never the current directory (nor a relative PATH entry, which means the same): a
// library or program placed beside a downloaded archive must not run in the caller's process.
#include <optional>
#include <string>

namespace kopra {

// The full path of the file found for a bare name, or nothing.
std::optional<std::string> searchFile(const std::string& name);

inline bool fileFound(const std::string& name) {
    return searchFile(name).has_value();
}

} // namespace kopra
