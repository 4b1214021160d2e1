#pragma once
// Names of files that Windows runs rather than opens as documents.
#include <string_view>

namespace common {

// Whether Windows would run a file of this name as a program or script rather than open it as
// a document: its extension (after trailing dots and blanks, which Windows drops) is one of
// PATHEXT's (";"-separated, ".EXE;.BAT" ...) or of the fixed list of programs, scripts, links
// and installers (".EXE", ".COM", ".BAT", ".CMD", ".SCR", ".PIF", ".LNK", ".VBS", ".JS", ...).
bool runsAsProgram(std::string_view fileName, std::string_view pathext);

} // namespace common
