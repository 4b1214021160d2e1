/*
 * Splits member lists into names and writes names back in quotes by the same backslash and quote
 * rules, so that a quoted name splits back to itself. splitMemberList makes one pass over the
 * list: it skips each run of separators, then gathers a name while a flag records whether it is
 * inside quotes. appendQuoted is the writing side, used by both quoteListedName and
 * commandLineArgument.
 */
#include "MemberList.h"

namespace common {

namespace {

bool isSeparator(char c) {
    return c == ' ' || c == ';';
}

// Appends the text in quotes, escaping quotes and the backslashes that come before a quote or
// before the closing quote.
void appendQuoted(std::string& out, std::string_view text) {
    out += '"';
    size_t backslashes = 0;
    for (char c : text) {
        if (c == '\\') {
            ++backslashes;
        } else if (c == '"') {
            // A quote after n backslashes gets n + 1 more: a\"b is written as a\\\"b, which is
            // 2n+1 backslashes and a quote belonging to the name.
            out.append(backslashes + 1, '\\');
            backslashes = 0;
        } else {
            backslashes = 0;
        }
        out += c;
    }
    // Backslashes at the end are doubled so that the closing quote still ends the quoted part.
    out.append(backslashes, '\\');
    out += '"';
}

} // namespace

std::vector<std::string> splitMemberList(std::string_view list) {
    std::vector<std::string> names;
    size_t p = 0;
    while (p < list.size()) {
        while (p < list.size() && isSeparator(list[p]))
            ++p;
        if (p == list.size()) break;
        std::string name;
        bool inQuotes = false;
        while (p < list.size() && (inQuotes || !isSeparator(list[p]))) {
            if (list[p] == '\\') {
                size_t run = 0;
                while (p < list.size() && list[p] == '\\')
                    ++run, ++p;
                // Example: three backslashes then a quote give one backslash and a literal quote;
                // two give one backslash, and the quote is left for the next pass to switch
                // quoting.
                if (p < list.size() && list[p] == '"') {
                    name.append(run / 2, '\\');
                    if (run % 2) {
                        name += '"';
                        ++p;
                    }
                } else {
                    name.append(run, '\\');
                }
                continue;
            }
            if (list[p] == '"') {
                inQuotes = !inQuotes;
            } else {
                name += list[p];
            }
            ++p;
        }
        names.push_back(std::move(name));
    }
    return names;
}

std::string quoteListedName(std::string_view name) {
    std::string out;
    appendQuoted(out, name);
    return out;
}

std::string commandLineArgument(std::string_view text) {
    if (!text.empty() && text.find_first_of(" \t\";") == std::string_view::npos)
        return std::string(text);
    std::string out;
    appendQuoted(out, text);
    return out;
}

} // namespace common
