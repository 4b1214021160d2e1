// Where an extracted member lies and what it is called after LZ expansion. Each extraction
// gets a private folder inside the system's temporary folder; the member is extracted without
// its directory parts, so its copy is that folder, "\" and the member's last name part.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tambor {

// The file name under which a member's copy is looked for: the part of the listed name after
// its last "\" or "/". None when the name must not become a file: empty, a root, a drive or a
// stream (":"), a ".." part, a last part that is only dots and blanks, holds characters that
// no file name may hold, or names a device (CON, NUL, COM1 ...). A "?" is allowed: it stands
// for a character that the listing could not show (a blank in a console archiver's listing, or
// one the ANSI code page lacks), and the copy is then the one file the extraction produced.
std::optional<std::string> memberFileName(std::string_view member);

// The name of the private folder for one extraction: "TMB", the owning process's id and a
// running number, in hex and without a ".", so that the first "." of the copy's path is the
// member's own.
std::string memberFolderName(unsigned long processId, unsigned number);
// The process that owns a folder of that form, or 0 when the name is not one.
unsigned long memberFolderOwner(std::string_view folderName);

// The name an LZ-compressed (SZDD) copy at `path` is expanded to, given the name the system
// proposes (`expanded`). When that equals the path, `uniqueName()` gives a new file in the same
// folder, which keeps the member's extension. When it is one character shorter (the last
// letter was not stored), the extension is completed: ".WR" gives ".WRI", ".HL" ".HLP", any
// other ".TXT", and a name without "." gets ".TXT". Otherwise the proposal stands. "." is
// looked for in the file name only, never in the folders.
std::string expandedTarget(std::string_view path, std::string_view expanded,
                           const std::function<std::string()>& uniqueName);

} // namespace tambor
