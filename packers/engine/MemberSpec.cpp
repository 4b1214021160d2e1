#include "MemberSpec.h"

namespace packers {

namespace {

std::string normalised(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

// Iterative '*' matching with one backtracking point: linear in practice, never exponential.
bool matchHere(std::string_view p, std::string_view s) {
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
    while (pi < p.size() && p[pi] == '*')
        ++pi;
    return pi == p.size();
}

} // namespace

bool hasWildcards(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

bool wildcardMatch(std::string_view pattern, std::string_view name) {
    if (pattern == "*.*" || pattern == "*") return true;
    if (matchHere(pattern, name)) return true;
    // As on DOS, "NAME.*" also names a file without an extension.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*")
        return matchHere(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

MemberSpec MemberSpec::fromText(const char* text) {
    MemberSpec spec;
    if (!text) return spec;
    std::string current;
    bool quoted = false, any = false;
    for (const char* p = text; *p; ++p) {
        char c = *p;
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == ' ' || c == ';')) {
            if (any && !current.empty()) spec.patterns_.push_back(normalised(current));
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any && !current.empty()) spec.patterns_.push_back(normalised(current));
    return spec;
}

MemberSpec MemberSpec::fromArguments(const std::vector<std::string>& arguments) {
    MemberSpec spec;
    for (const std::string& a : arguments)
        if (!a.empty()) spec.patterns_.push_back(normalised(a));
    return spec;
}

int MemberSpec::match(std::string_view name) const {
    if (patterns_.empty()) return 0;
    std::string n = normalised(name);
    for (size_t i = 0; i < patterns_.size(); ++i)
        if (wildcardMatch(patterns_[i], n)) return int(i);
    return -1;
}

} // namespace packers
