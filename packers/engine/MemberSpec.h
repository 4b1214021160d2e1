#pragma once
// Member specifications: names and wildcards ('*' any run of characters, '/' included; '?' one
// character), compared ignoring ASCII case. "*.*" is every member, and "NAME.*" matches NAME too.
#include <string>
#include <string_view>
#include <vector>

namespace packers {

// ASCII letters in lower case; every other byte (code page letters too) unchanged.
inline char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

class MemberSpec {
  public:
    MemberSpec() = default; // every member
    // Splits at blanks and semicolons; text between double quotes is one name (with its
    // blanks); runs of separators give no empty names. Null or blank text means every member.
    static MemberSpec fromText(const char* text);
    // One pattern per argument; none means every member.
    static MemberSpec fromArguments(const std::vector<std::string>& arguments);

    bool all() const { return patterns_.empty(); }
    const std::vector<std::string>& patterns() const { return patterns_; }
    // The index of the first pattern matching the name (0 for "every member"), or -1.
    int match(std::string_view name) const;

  private:
    std::vector<std::string> patterns_; // '\' already turned into '/'
};

bool wildcardMatch(std::string_view pattern, std::string_view name);
bool hasWildcards(std::string_view text);

} // namespace packers
