// Drawing one listing line as columns, on the screen and on paper alike.
#pragma once

#include <windows.h>

#include <array>
#include <string_view>

#include "ListingLine.h"

namespace quillet {

using ColumnEdges = std::array<int, kColumnCount + 1>;

enum class LineStyle { Heading, Selected, Normal };

// Draws the line's columns into `row`: each opaque and clipped to its own box, in the
// system colours of the style. The device context keeps its font, colours and alignment.
void drawLine(HDC dc, const RECT& row, std::string_view text, const ColumnEdges& x,
              LineStyle style);

// Copies the member picture from the strip to (x, y); nothing for Picture::None.
void drawPicture(HDC dc, HBITMAP strip, Picture picture, int x, int y);

} // namespace quillet
