// Which document template a file name gets: the viewer's rules on top of the plain filter
// matching. Used for command-line arguments, dropped files and archive members.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tambor {

// Template numbers in registration order (1-based, as in the template table); 0 is none.
enum TemplateNumber : int {
    kNoTemplate = 0,
    kArchiveTemplate = 1,
    kTextTemplate = 2,
    kSourceTemplate = 3,
    kReadmeTemplate = 4,
    kBitmapTemplate = 5,
    kPictureTemplate = 6,
    kHelpTemplate = 7,
    kExternalTemplate = 8,
};

// The questions matching asks the platform, so that the rules can be tried without it.
struct MatchQuestions {
    std::function<bool(const std::string& path)> isOpen;         // a document has this path
    std::function<bool(const std::string& name)> isPicture;      // the graphics library knows it
    std::function<bool(const std::string& name)> hasAssociation; // the shell has a program
};

// The plain filter matching of the document manager: no template (0) when a document is open
// under exactly `path` (case-sensitive); otherwise the 1-based index of the first filter that
// fits the upper-cased file title, or 0.
int matchFilters(const std::string& path, const std::vector<std::string>& filters,
                 const std::function<bool(const std::string&)>& isOpen);

// An LZ-compressed name ("README.TX_") with the extension it stands for ("README.TXT"); other
// names come back unchanged. Only upper-case extensions are recognised.
std::string expandedCompressedName(std::string_view name);

// The viewer's whole rule: the compressed-name list, the plain matching over `filters` (the
// eight templates' filters in registration order), then the fallbacks for names that only the
// catch-all took. The catch-all template (8) is never the answer.
int templateFor(std::string_view name, const std::vector<std::string>& filters,
                const MatchQuestions& ask);

} // namespace tambor
