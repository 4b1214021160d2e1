// Rules for viewing a member: where its extracted copy lies and what shows it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ProgramNames.h"

namespace quillet {

// The extracted copy of a member: the directory, "\" and the member's file name. Members are
// extracted without their directory paths, so only the part after the last "\" or "/" counts.
std::string extractedPath(std::string_view directory, std::string_view member);
// The same after an extraction into a folder of its own that now holds the files `produced`:
// the only file there, whatever its name, since the name a listing shows need not be the file's
// (a console listing shows a blank as "?", which no file name holds); else as above.
std::string extractedPath(std::string_view directory, std::string_view member,
                          const std::vector<std::string>& produced);

// Whether a file opens in a second browser: the part of its path from the first "." on is
// one of ".LZH", ".ZIP", ".ARC", ".ARJ", ".RAR", ".TAR" (ignoring case). So a "." anywhere in
// the directory sends every file to the associated program, and ZOO archives are never opened
// here.
bool opensInBrowser(std::string_view path);

// The member's file name: the part after its last "\" or "/" (members are extracted without
// their paths).
std::string_view memberFileName(std::string_view member);

// Whether Windows would run a file of this name as a program or script (see ProgramNames.h).
using common::runsAsProgram;

// The name of a private folder for one extraction: "qlt" and the number in hex, without a ".",
// so that the path's first "." is still the member's own.
std::string privateFolderName(unsigned number);

// Command line that starts `program` on `path`, each quoted so that blanks in either survive.
std::string commandLine(std::string_view program, std::string_view path);

} // namespace quillet
