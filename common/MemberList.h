#pragma once
// Member lists as callers write them (KAREQUEST.lpstrFiles) and single arguments as Windows
// programs read them from their command line.
//
// A member list holds names separated by blanks or semicolons. A double quote starts or ends a
// part in which blanks and semicolons belong to the name. Quotes follow the rules by which a
// Windows program splits its command line: 2n backslashes before a quote stand for n
// backslashes and the quote starts or ends a quoted part; 2n+1 backslashes before a quote
// stand for n backslashes and a quote that belongs to the name; other backslashes are
// themselves ("dir\name" stays as it is).
#include <string>
#include <string_view>
#include <vector>

namespace common {

// The names of a member list, in order. Runs of separators give no names; a quoted empty part
// ("") is a name of its own, the empty one.
std::vector<std::string> splitMemberList(std::string_view list);

// The name written for a member list, in quotes, so that splitMemberList gives it back
// unchanged.
std::string quoteListedName(std::string_view name);

// The text as one argument of a Windows command line: unchanged when it needs no quotes, else
// in quotes (also for a ";", which some archivers split at) with its quotes and the
// backslashes before them escaped.
std::string commandLineArgument(std::string_view text);

} // namespace common
