#pragma once
// The packers' Windows tests: fixtures, and the names and sizes of a uniform listing (trees of
// files are read back by Kopra32Fixture.h).
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Kopra32Fixture.h"

namespace kopra_test {

inline std::string fixture(const std::string& name) {
    return windowsPath(std::string(KOPRA_PACKERS_FIXTURES) + "/" + name);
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
