#pragma once
// The files an append takes, and the member names they are stored under.
#include "Engine.h"
#include "FileIo.h"

#include <string>
#include <vector>

namespace packers {

struct SourceFile {
    std::string path;   // as the file system takes it
    std::string stored; // member name, '/' separators
    FileInfo info;
};

// The files an append takes: each pattern relative to the request's directory (or absolute);
// wildcards in the last component match files of that directory, a directory is taken with
// everything below it. Stored names lose drive, root, "." and ".." components, and with
// noPaths every directory. The archive itself is never taken. A pattern that matches nothing
// gives kFileNotFound.
int collectSources(const Request& request, std::vector<SourceFile>& files, Report& report);

// Case-insensitive equality of member names ('\' and '/' alike).
bool sameMemberName(const std::string& a, const std::string& b);
// Whether one of the files is stored under this member name (sameMemberName).
bool storedAs(const std::vector<SourceFile>& files, const std::string& name);

} // namespace packers
