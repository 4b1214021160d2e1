#include "TemplateRules.h"

#include "FilterMatch.h"

namespace tambor {

int matchFilters(const std::string& path, const std::vector<std::string>& filters,
                 const std::function<bool(const std::string&)>& isOpen) {
    if (isOpen && isOpen(path)) return kNoTemplate;
    const std::string title = upperAscii(fileTitle(path));
    for (size_t i = 0; i < filters.size(); ++i)
        if (filterMatches(filters[i], title)) return int(i) + 1;
    return kNoTemplate;
}

std::string expandedCompressedName(std::string_view name) {
    std::string copy(name);
    const size_t dot = copy.rfind('.');
    if (dot == std::string::npos || dot < copy.size() - fileTitle(copy).size()) return copy;
    std::string extension = copy.substr(dot + 1);
    if (extension.empty() || extension.back() != '_') return copy;
    // Every entry whose first two letters match replaces the extension; no two entries share
    // their first two letters, so at most one does.
    static const char* const kCompressedList[] = {"HLP", "WRI", "DOC", "CRD", "TXT",
                                                  "ME",  "BMP", "TIF", "PAS"};
    for (const char* entry : kCompressedList)
        if (extension.compare(0, 2, entry, 2) == 0) extension = entry;
    return copy.substr(0, dot + 1) + extension;
}

int templateFor(std::string_view name, const std::vector<std::string>& filters,
                const MatchQuestions& ask) {
    // A dot only counts in the file name part: "C:\OLD.DIR\README" has no extension.
    if (fileTitle(name).find('.') == std::string_view::npos) return kTextTemplate;
    const std::string copy = expandedCompressedName(name);
    const int plain = matchFilters(copy, filters, ask.isOpen);
    if (plain != kExternalTemplate) return plain;
    if (ask.isPicture && ask.isPicture(copy)) return kBitmapTemplate;
    if (ask.hasAssociation && ask.hasAssociation(copy)) return kHelpTemplate;
    return kTextTemplate;
}

} // namespace tambor
