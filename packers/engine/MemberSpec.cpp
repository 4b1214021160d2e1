/*
 * Decides which member names a specification selects. Patterns are normalised once when built, and
 * each candidate name is normalised the same way before matching. A pattern is either a wildcard,
 * matched by matchHere, or, after preferExactNames has marked it, a literal compared with the name
 * and its listing forms. The literal_ flags run parallel to patterns_, one per pattern.
 */
#include "MemberSpec.h"

#include "Listings.h"
#include "MemberList.h"

namespace packers {

namespace {

// Case folding is ASCII only, so bytes above 0x7F must be equal.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

// Iterative '*' matching with one backtracking point: linear in practice, never exponential.
bool matchHere(std::string_view p, std::string_view s) {
    // star is the last '*' seen and mark the name position it currently stands for; on a mismatch
    // the star swallows one more character and matching resumes after it. Example: "a*c" against
    // "abcc" first pairs the pattern's 'c' with the third character. With one character left over,
    // it moves mark to 3 and pairs 'c' with the last one.
    size_t pi = 0, si = 0, star = std::string_view::npos, mark = 0;
    while (si < s.size()) {
        if (pi < p.size() &&
            (p[pi] == '?' || (p[pi] != '*' && lowerAscii(p[pi]) == lowerAscii(s[si])))) {
            ++pi;
            ++si;
        } else if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            mark = si;
        } else if (star != std::string_view::npos) {
            pi = star + 1;
            si = ++mark;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest, so "a*" accepts "a".
    while (pi < p.size() && p[pi] == '*')
        ++pi;
    return pi == p.size();
}

// The name as it stands or as a listing shows it (with '?' for blanks or control characters):
// the form in which a caller hands back a name it took from a listing.
bool namesMember(std::string_view pattern, const std::string& name) {
    return sameName(pattern, name) || sameName(pattern, consoleName(name)) ||
           sameName(pattern, uniformName(name));
}

} // namespace

bool hasWildcards(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

bool wildcardMatch(std::string_view pattern, std::string_view name) {
    // These two patterns take every name, dotless ones included, without running the matcher.
    if (pattern == "*.*" || pattern == "*") return true;
    if (matchHere(pattern, name)) return true;
    // As on DOS, "NAME.*" also names a file without an extension.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*")
        return matchHere(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

// Example: ".\.\a\b" becomes "a/b"; only leading "./" pairs go, so "a/./b" stays as it is.
std::string normalisedMemberName(std::string_view name) {
    std::string s(name);
    for (char& c : s)
        if (c == '\\') c = '/';
    size_t skip = 0;
    // skip stays within the string because it grows only past a pair that matched.
    while (s.compare(skip, 2, "./") == 0)
        skip += 2;
    return s.substr(skip);
}

MemberSpec MemberSpec::fromText(const char* text) {
    MemberSpec spec;
    // Null keeps the default, every member; any other text clears all_, even one that yields no
    // names.
    if (!text) return spec;
    spec.all_ = false;
    for (const std::string& name : common::splitMemberList(text)) {
        spec.patterns_.push_back(normalisedMemberName(name));
        spec.literal_.push_back(false);
    }
    return spec;
}

MemberSpec MemberSpec::fromArguments(const std::vector<std::string>& arguments) {
    MemberSpec spec;
    spec.all_ = arguments.empty();
    for (const std::string& a : arguments) {
        spec.patterns_.push_back(normalisedMemberName(a));
        spec.literal_.push_back(false);
    }
    return spec;
}

int MemberSpec::match(std::string_view name) const {
    // "Every member" answers 0 without looking at the name.
    if (all_) return 0;
    std::string n = normalisedMemberName(name);
    for (size_t i = 0; i < patterns_.size(); ++i) {
        // The empty pattern names nothing, whatever a member is called.
        if (patterns_[i].empty()) continue;
        // A pattern marked literal no longer works as a wildcard: once "*" is literal, it selects
        // only the member named "*".
        if (literal_[i] ? namesMember(patterns_[i], n) : wildcardMatch(patterns_[i], n))
            return int(i);
    }
    return -1;
}

bool MemberSpec::hasWildcardPatterns() const {
    for (size_t i = 0; i < patterns_.size(); ++i)
        if (!literal_[i] && hasWildcards(patterns_[i])) return true;
    return false;
}

void MemberSpec::preferExactNames(const std::vector<std::string>& names) {
    for (size_t i = 0; i < patterns_.size(); ++i) {
        // Patterns without wildcards, and those already literal, are left as they are.
        if (literal_[i] || !hasWildcards(patterns_[i])) continue;
        for (const std::string& name : names)
            if (namesMember(patterns_[i], normalisedMemberName(name))) {
                literal_[i] = true;
                break;
            }
    }
}

} // namespace packers
