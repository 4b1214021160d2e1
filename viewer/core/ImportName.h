// The name under which a picture document asks the graphics library for its picture.
#pragma once

#include <string>

namespace tambor {

// "file;type name": the file to read, then the name whose extension tells the picture's type.
// For a member (`parentTitle` not empty) the file is its extracted copy and the type name is
// the member's name, its title "NAME in PARENT" without the " in PARENT"; for a file from disk
// the title is the path itself. Blanks in either part are kept. When the pair would not fit
// the library's 127 characters the file is given alone: it carries the picture's extension
// too.
inline std::string pictureImportName(const std::string& file, const std::string& title,
                                     const std::string& parentTitle) {
    constexpr size_t kLimit = 127;
    std::string type = title;
    const std::string suffix = " in " + parentTitle;
    if (!parentTitle.empty() && type.size() > suffix.size() &&
        type.compare(type.size() - suffix.size(), suffix.size(), suffix) == 0)
        type.resize(type.size() - suffix.size());
    std::string name = file + ";" + type;
    return name.size() <= kLimit ? name : file;
}

} // namespace tambor
