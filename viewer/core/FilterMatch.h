// File-dialog style patterns: "*" stands for any run of characters, "?" for exactly one, and
// a filter is a ";"-separated list of such patterns ("*.C;*.CPP;*.H").
#pragma once

#include "AsciiCase.h"

#include <string>
#include <string_view>

namespace tambor {

// Whether the whole of `name` fits `pattern`, letters compared without regard to ASCII case.
bool patternMatches(std::string_view pattern, std::string_view name);

// Whether any pattern of the ";"-list `filter` fits `name`. Blanks around a pattern are
// ignored; empty patterns fit nothing.
bool filterMatches(std::string_view filter, std::string_view name);

// The file name part of a path: the text after the last "\", "/" or drive colon.
std::string_view fileTitle(std::string_view path);

// ASCII upper case (the code page's other letters stay as they are).
using common::upperAscii;

} // namespace tambor
