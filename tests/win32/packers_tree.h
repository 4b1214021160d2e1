#pragma once
// The packers' Windows tests: trees of files read back, and the names and sizes of a uniform
// listing.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Kopra32Fixture.h"

namespace kopra_test {

using Tree = std::map<std::string, std::string>; // path with '/' -> contents

inline std::string fixture(const std::string& name) {
    return windowsPath(std::string(KOPRA_PACKERS_FIXTURES) + "/" + name);
}

inline void collect(const std::string& dir, const std::string& prefix, Tree& tree) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((dir + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            collect(dir + "\\" + name, prefix + name + "/", tree);
        else
            tree[prefix + name] = readFile(dir + "\\" + name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

inline Tree treeOf(const std::string& dir) {
    Tree tree;
    collect(dir, "", tree);
    return tree;
}

// Name and size of each listing line.
inline std::vector<std::pair<std::string, std::string>> namesAndSizes(const std::string& listing) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const std::string& line : splitLines(listing)) {
        std::vector<std::string> f = splitFields(line);
        EXPECT_EQ(f.size(), 7u) << line; // six TAB-ended fields
        f.resize(7);
        rows.emplace_back(f[0], f[1]);
    }
    return rows;
}

} // namespace kopra_test
