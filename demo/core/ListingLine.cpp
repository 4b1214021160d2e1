/*
 * Splits a listing line into its tab-separated columns and works out where each one goes. It
 * computes column edges from the font's average character width and each column's box within a
 * row. It shortens the member name with "..." while keeping its extension, and picks a picture
 * from the extension. The member name is the text before the first tab.
 */
#include "ListingLine.h"

#include <cstdint>

#include "AsciiCase.h"
#include "Text.h"

namespace quillet {

namespace {
// Column edges in half average character widths.
constexpr std::array<int, kColumnCount + 1> kColumnTable = {10, 50, 90, 120, 150, 170, 190};

// Rounds half away from zero: 7 * 3 / 2 = 10.5 gives 11, and -21 / 2 gives -11. The product is
// taken in 64 bits so it cannot overflow.
int mulDivRounded(int a, int b, int c) {
    std::int64_t product = static_cast<std::int64_t>(a) * b;
    std::int64_t half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}
} // namespace

std::array<int, kColumnCount + 1> columnPositions(int averageCharWidth) {
    std::array<int, kColumnCount + 1> x{};
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = mulDivRounded(kColumnTable[i], averageCharWidth, 2);
    return x;
}

std::vector<std::string_view> splitColumns(std::string_view line) {
    std::vector<std::string_view> columns;
    std::size_t start = 0;
    // At most kColumnCount columns are taken, and a trailing tab adds no empty column. An empty
    // column between two tabs is kept.
    while (start < line.size() && columns.size() < kColumnCount) {
        std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) tab = line.size();
        columns.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    return columns;
}

ColumnBox columnBox(const std::array<int, kColumnCount + 1>& x, int column, int rowHeight) {
    // The box leaves one pixel free at the top and bottom of the row; every column except the name
    // is right-aligned.
    return {x[column], 1, x[column + 1], rowHeight - 1, column != 0};
}

std::string_view memberName(std::string_view line) {
    std::size_t tab = line.find('\t');
    return tab == std::string_view::npos ? std::string_view() : line.substr(0, tab);
}

std::string fittedName(std::string_view name, int width,
                       const std::function<int(std::string_view)>& widthOf) {
    if (widthOf(name) <= width) return std::string(name);
    std::size_t slash = name.find_last_of("\\/");
    std::size_t dot = name.rfind('.');
    // A dot inside a directory part is not an extension, so the whole name counts as the stem.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        dot = name.size();
    std::string_view stem = name.substr(0, dot), extension = name.substr(dot);
    // The longest start of the name that fits before "..." and the extension; with no room
    // at all, the longest end of the extension after "...".
    auto shortened = [&](std::size_t keep) {
        return std::string(stem.substr(0, keep)) + "..." + std::string(extension);
    };
    std::string text = shortened(0);
    if (widthOf(text) <= width) {
        // Text widths grow with the text: search for the longest start that fits.
        std::size_t fits = 0, tooLong = stem.size();
        // Binary search where fits always fits and tooLong is taken not to fit. A 20-character
        // stem needs about five measurements.
        while (tooLong - fits > 1) {
            std::size_t mid = fits + (tooLong - fits) / 2;
            (widthOf(shortened(mid)) <= width ? fits : tooLong) = mid;
        }
        return shortened(fits);
    }
    // When even "..." plus the whole extension is too wide, leading characters of the extension
    // are dropped one at a time.
    for (std::size_t from = 0; from < extension.size(); ++from) {
        text = "..." + std::string(extension.substr(from));
        if (widthOf(text) <= width) return text;
    }
    return "...";
}

Picture memberPicture(std::string_view line) {
    std::string_view name = memberName(line);
    std::size_t slash = name.find_last_of("\\/");
    std::string_view file = slash == std::string_view::npos ? name : name.substr(slash + 1);
    std::size_t dot = file.rfind('.');
    // A name ending in a dot, or with no dot in its last part, gets no picture.
    if (dot == std::string_view::npos || dot + 1 == file.size()) return Picture::None;
    std::string_view ext = file.substr(dot + 1);

    struct Row {
        std::string_view ext;
        Picture picture;
    };
    static constexpr Row kTable[] = {
        {"LZH", Picture::Archive}, {"ZIP", Picture::Archive}, {"ARJ", Picture::Archive},
        {"RAR", Picture::Archive}, {"TAR", Picture::Archive}, {"ARC", Picture::Archive},
        {"ZOO", Picture::Archive}, {"BMP", Picture::Image},   {"PCX", Picture::Image},
        {"TXT", Picture::Text},    {"C", Picture::Text},      {"H", Picture::Text},
        {"PAS", Picture::Text},
    };
    // Extensions are compared ignoring case, so "readme.txt" and "README.TXT" both get the text
    // picture.
    for (const Row& row : kTable)
        if (common::equalsIgnoringCase(ext, row.ext)) return row.picture;
    return Picture::Other;
}

} // namespace quillet
