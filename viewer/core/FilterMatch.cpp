/*
 * Matches names against dialog-style wildcard patterns and ";"-lists of them, and cuts a path down
 * to its file name.
 */
#include "FilterMatch.h"

#include <vector>

namespace tambor {

namespace {

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

} // namespace

bool patternMatches(std::string_view pattern, std::string_view name) {
    // Iterative wildcard match with one back-track point for the last "*": linear in
    // practice and never recursive, whatever the pattern.
    size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == '?' || upperAscii(pattern[p]) == upperAscii(name[n]))) {
            ++p, ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // On a "*" the positions of the star and of the name are saved, and the star first
            // matches nothing.
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            // After a mismatch the star takes one more name character and matching restarts just
            // past it. For example, "*.C" against "AB.C" fails at "A" and at "B", then matches
            // ".C".
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left at the end of the pattern match the empty rest, so "A*" fits "A".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool filterMatches(std::string_view filter, std::string_view name) {
    while (true) {
        size_t end = filter.find(';');
        std::string_view one = trimBlanks(filter.substr(0, end));
        // A pattern that is empty after trimming (as in "*.C;;*.H") is skipped and never matches.
        if (!one.empty() && patternMatches(one, name)) return true;
        if (end == std::string_view::npos) return false;
        filter.remove_prefix(end + 1);
    }
}

std::string_view fileTitle(std::string_view path) {
    size_t cut = path.find_last_of("\\/:");
    // A drive colon counts as a separator, so "C:FOO" gives "FOO".
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

} // namespace tambor
