// One line of a uniform listing as the browser shows and prints it: six columns split at TABs,
// placed at fixed positions measured in average character widths, and a small picture chosen
// by the member's extension.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

inline constexpr int kColumnCount = 6;

// The seven column edges x0..x6 in pixels for a font whose average character width is given:
// (table value x average width) / 2, rounded to nearest like MulDiv.
std::array<int, kColumnCount + 1> columnPositions(int averageCharWidth);

// The columns of a line: the text split at TABs into at most six pieces, stopping at the end
// of the text (a TAB that ends the last column opens no further one).
std::vector<std::string_view> splitColumns(std::string_view line);

// Where column n of a row is drawn, relative to the row's left edge and top.
struct ColumnBox {
    int left, top, right, bottom;
    bool alignRight; // column 0 is left-aligned, the figures right-aligned
};
ColumnBox columnBox(const std::array<int, kColumnCount + 1>& x, int column, int rowHeight);

// The member named by a line: its text up to the first TAB. A line without a TAB names no
// member (a cut line, whose name may be incomplete, must never be acted on).
std::string_view memberName(std::string_view line);

// The text shown for a name in a column `width` pixels wide, `widthOf` measuring a text: the
// name when it fits, else as much of its start as fits, "..." and its extension, so that the
// end that Windows goes by stays visible ("README.TXT____.exe" cannot pass for a text file).
std::string fittedName(std::string_view name, int width,
                       const std::function<int(std::string_view)>& widthOf);

// Member pictures in the strip, 12 x 13 pixels each, image k at x = 12 k.
inline constexpr int kPictureWidth = 12;
inline constexpr int kPictureHeight = 13;
enum class Picture { None = -1, Image = 0, Text = 1, Archive = 2, Other = 3 };

// The picture for a listing line, by the extension of its member name (ignoring case): the
// text after the last "." that follows the last directory separator. No extension, or no
// TAB in the line, means no picture.
Picture memberPicture(std::string_view line);

} // namespace quillet
