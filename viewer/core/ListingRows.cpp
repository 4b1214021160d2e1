/*
 * Cuts a listing text into lines and each line into fields, builds the placeholder line for a
 * newly added file, and maps a template's default extension to a row picture.
 */
#include "ListingRows.h"

namespace tambor {

std::vector<std::string_view> listingLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A CR is dropped only when it ends the line, that is, directly before the LF or at the
        // end of the text.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        // Without a further LF the rest is the last line. A text ending in LF leaves nothing
        // behind, so no empty line is added at the end.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

ListingFields splitListingLine(std::string_view line) {
    ListingFields fields;
    // The line "A\tB" gives the name A, the size B and four empty fields.
    for (int i = 0; i < kFieldCount && !line.empty(); ++i) {
        size_t tab = line.find('\t');
        fields[i] = line.substr(0, tab);
        if (tab == std::string_view::npos) break;
        line.remove_prefix(tab + 1);
    }
    return fields;
}

std::string addedFileLine(std::string_view path) {
    size_t slash = path.find_last_of('\\');
    std::string line(slash == std::string_view::npos ? path : path.substr(slash + 1));
    // Eight tabs leave all the value fields empty. splitListingLine reads only the first six
    // fields.
    line.append(8, '\t');
    return line;
}

RowIcon rowIconFor(std::string_view defaultExtension) {
    if (defaultExtension.empty()) return kNoIcon;
    if (defaultExtension == "LZH") return kArchiveIcon;
    if (defaultExtension == "BMP") return kPictureIcon;
    if (defaultExtension == "HLP") return kProgramIcon;
    return kTextIcon;
}

} // namespace tambor
