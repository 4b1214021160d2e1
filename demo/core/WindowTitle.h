// The main window's title with the open archive's name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillet {

inline constexpr char kAppTitle[] = "QUILLET Demo Application";
inline constexpr std::size_t kTitleBuffer = 200; // title, NUL included
inline constexpr std::size_t kArchiveNameBuffer = 200;

// "QUILLET Demo Application [NAME]". A title that would not fit kTitleBuffer - 1 characters
// keeps the end of the name, which holds the file name, behind "...": "[...\dir\A.ZIP]".
std::string windowTitle(std::string_view archive);

// The archive given on the command line: blanks around it and one pair of quotes dropped.
std::string_view commandLineArchive(std::string_view commandLine);

} // namespace quillet
