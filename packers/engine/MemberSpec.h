#pragma once
// Member specifications: names and wildcards ('*' any run of characters, '/' included; '?' one
// character), compared ignoring ASCII case. "*.*" is every member, and "NAME.*" matches NAME too.
// A leading ".\" (or "./") names the same member as the name without it: the archiver library
// puts it in front of names that start with '-' or '/'.
#include <string>
#include <string_view>
#include <vector>

#include "AsciiCase.h"

namespace packers {

using common::lowerAscii;

class MemberSpec {
  public:
    MemberSpec() = default; // every member
    // The names of a member list (MemberList.h): blanks and semicolons separate, quotes keep
    // a name whole. Null means every member; a text that names nothing matches nothing (it is
    // never taken for "all").
    static MemberSpec fromText(const char* text);
    // One pattern per argument; no arguments means every member. An empty argument names no
    // member and so matches nothing.
    static MemberSpec fromArguments(const std::vector<std::string>& arguments);

    // True only for "every member" (null text, no arguments), not for a list naming nothing.
    bool all() const { return all_; }
    const std::vector<std::string>& patterns() const { return patterns_; }
    // The index of the first pattern matching the name (0 for "every member"), or -1.
    int match(std::string_view name) const;
    // A pattern with wildcards that is itself the name of one of the members, as it stands or
    // as a listing shows it ('?' for blanks and control characters), is taken as that name:
    // "*" then names the member called "*", not every member, and "?" the member " ", not ";".
    void preferExactNames(const std::vector<std::string>& names);
    // Whether preferExactNames could change anything.
    bool hasWildcardPatterns() const;

  private:
    bool all_ = true;
    std::vector<std::string> patterns_; // '\' already turned into '/', no leading "./"
    std::vector<bool> literal_;         // compared as names, not as wildcards
};

bool wildcardMatch(std::string_view pattern, std::string_view name);
bool hasWildcards(std::string_view text);
// A member name as patterns are kept: '/' for '\', without leading "./".
std::string normalisedMemberName(std::string_view name);

} // namespace packers
