/*
 * Finds a file by bare name by trying, in order, an ordered list of directories built fresh on
 * each call. Only absolute directories are tried, so an empty or relative entry, which would
 * resolve against the current directory, is skipped. The first existing non-directory wins.
 */
#include "FileSearch.h"

#include <windows.h>

#include <string_view>
#include <vector>

#include "Module.h"

namespace kopra {

namespace {

// "C:\..." or "\\server\...": a directory that does not depend on the current one.
bool isAbsoluteDirectory(std::string_view dir) {
    // Drive form needs the colon and a slash, e.g. "C:\Tools"; "C:Tools" depends on the drive's
    // current directory and fails.
    if (dir.size() >= 3 && dir[1] == ':' && (dir[2] == '\\' || dir[2] == '/')) return true;
    // UNC form: two equal leading slashes, as in "\\server\share".
    return dir.size() >= 2 && (dir[0] == '\\' || dir[0] == '/') && dir[0] == dir[1];
}

std::string directoryOf(HMODULE module) {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(module, path, sizeof path);
    // Zero means failure and n equal to the size means truncation; either gives an empty
    // directory, which searchFile skips as not absolute.
    if (n == 0 || n >= sizeof path) return {};
    std::string_view p(path, n);
    size_t slash = p.find_last_of("\\/");
    return slash == std::string_view::npos ? std::string() : std::string(p.substr(0, slash));
}

std::vector<std::string> searchDirectories() {
    std::vector<std::string> dirs = {directoryOf(kopraModule()), directoryOf(nullptr)};
    char dir[MAX_PATH];
    UINT n = GetSystemDirectoryA(dir, sizeof dir);
    if (n > 0 && n < sizeof dir) dirs.emplace_back(dir, n);
    n = GetWindowsDirectoryA(dir, sizeof dir);
    if (n > 0 && n < sizeof dir) dirs.emplace_back(dir, n);
    DWORD length = GetEnvironmentVariableA("PATH", nullptr, 0);
    std::string path(length, '\0');
    // The first call returns the size with the terminator, the second the length without it, so
    // the resize drops the terminator.
    if (length) path.resize(GetEnvironmentVariableA("PATH", path.data(), length));
    size_t start = 0;
    // The <= lets a trailing empty segment (PATH ending in ';', or no PATH) be pushed; it is
    // skipped later as relative.
    while (start <= path.size()) {
        size_t end = path.find(';', start);
        if (end == std::string::npos) end = path.size();
        std::string entry = path.substr(start, end - start);
        if (entry.size() >= 2 && entry.front() == '"' && entry.back() == '"')
            entry = entry.substr(1, entry.size() - 2);
        dirs.push_back(entry);
        start = end + 1;
    }
    return dirs;
}

} // namespace

std::optional<std::string> searchFile(const std::string& name) {
    for (std::string dir : searchDirectories()) {
        if (!isAbsoluteDirectory(dir)) continue;
        // Trailing slashes go but never below three characters, so "C:\" keeps its root slash;
        // "C:\Tools\\" becomes "C:\Tools" and gets one back.
        while (dir.size() > 3 && (dir.back() == '\\' || dir.back() == '/'))
            dir.pop_back();
        if (dir.back() != '\\' && dir.back() != '/') dir += '\\';
        std::string candidate = dir + name;
        DWORD attributes = GetFileAttributesA(candidate.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        char full[MAX_PATH];
        DWORD n = GetFullPathNameA(candidate.c_str(), sizeof full, full, nullptr);
        // A full path that does not fit falls back to the joined candidate.
        return n > 0 && n < sizeof full ? std::string(full, n) : candidate;
    }
    return std::nullopt;
}

} // namespace kopra
