/*
 * Searches by trying start positions one at a time, towards the end or the start, and checks each
 * with a character comparison. That comparison can fold code page 1252 letters to lower case and
 * can also require a non-word character, or the text's edge, on both sides.
 */
#include "TextSearch.h"

namespace tambor {

namespace {

// Code page 1252: ASCII letters and the accented capitals (0xC0-0xDE but the sign 0xD7).
unsigned char folded(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 'A' && u <= 'Z') return static_cast<unsigned char>(u + 32);
    // Capitals from 0xC0 to 0xDE move up 32, so 0xC9 and 0xE9 compare equal; 0xD7 is left as it
    // is.
    if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<unsigned char>(u + 32);
    return u;
}

bool isWordCharacter(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' ||
           (u >= 0xC0 && u != 0xD7 && u != 0xF7);
}

bool matchesAt(std::string_view text, std::string_view what, size_t at, SearchOptions options) {
    for (size_t i = 0; i < what.size(); ++i) {
        // The caller ensures that at plus the length of what stays within text.
        const char a = text[at + i], b = what[i];
        if (options.matchCase ? a != b : folded(a) != folded(b)) return false;
    }
    if (!options.wholeWord) return true;
    const size_t end = at + what.size();
    return (at == 0 || !isWordCharacter(text[at - 1])) &&
           (end == text.size() || !isWordCharacter(text[end]));
}

} // namespace

long findText(std::string_view text, std::string_view what, long from, SearchOptions options) {
    if (what.empty() || what.size() > text.size()) return -1;
    // Cannot underflow, since the empty and too-long cases returned above.
    const long last = static_cast<long>(text.size() - what.size()); // last possible start
    const long size = static_cast<long>(what.size());
    if (from < 0) from = 0;
    if (options.down) {
        for (long at = from; at <= last; ++at)
            if (matchesAt(text, what, static_cast<size_t>(at), options)) return at;
        return -1;
    }
    // Searching up, a match must end at or before from, so the first start tried is from - size,
    // capped at last: with text of 10, what of 3 and from 5, the tries are 2, 1, 0.
    for (long at = from - size < last ? from - size : last; at >= 0; --at)
        if (matchesAt(text, what, static_cast<size_t>(at), options)) return at;
    return -1;
}

} // namespace tambor
