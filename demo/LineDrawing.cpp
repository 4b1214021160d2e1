/*
 * Draws one listing line as tab-separated columns, each in its own opaque, clipped box, and copies
 * a member picture out of a bitmap strip. coloursOf maps the style to system colour indexes;
 * drawLine sets those colours, draws every column and then restores the device context's previous
 * colours and alignment.
 */
#include "LineDrawing.h"

namespace quillet {

namespace {
struct Colours {
    int text, back;
};

Colours coloursOf(LineStyle style) {
    switch (style) {
    case LineStyle::Heading:
        return {COLOR_WINDOWTEXT, COLOR_BTNFACE};
    case LineStyle::Selected:
        return {COLOR_CAPTIONTEXT, COLOR_ACTIVECAPTION};
    case LineStyle::Normal:
        break;
    }
    // Normal, and any value not matched above, falls through to the plain window colours.
    return {COLOR_WINDOWTEXT, COLOR_WINDOW};
}
} // namespace

void drawLine(HDC dc, const RECT& row, std::string_view text, const ColumnEdges& x,
              LineStyle style) {
    Colours colours = coloursOf(style);
    COLORREF oldText = SetTextColor(dc, GetSysColor(colours.text));
    COLORREF oldBack = SetBkColor(dc, GetSysColor(colours.back));
    UINT oldAlign = GetTextAlign(dc);

    int height = row.bottom - row.top;
    std::vector<std::string_view> columns = splitColumns(text);
    for (std::size_t n = 0; n < columns.size(); ++n) {
        ColumnBox box = columnBox(x, static_cast<int>(n), height);
        RECT r = {row.left + box.left, row.top + box.top, row.left + box.right,
                  row.top + box.bottom};
        std::string shown(columns[n]);
        // Only the name column is shortened to fit its box; the other columns are drawn whole and
        // clipped.
        if (n == 0)
            shown = fittedName(columns[n], r.right - r.left, [dc](std::string_view t) {
                SIZE size{};
                GetTextExtentPoint32A(dc, t.data(), static_cast<int>(t.size()), &size);
                return static_cast<int>(size.cx);
            });
        // Columns after the first are right-aligned, so the x passed to ExtTextOutA is the box's
        // right edge; the name column starts at its left edge.
        SetTextAlign(dc, (box.alignRight ? TA_RIGHT : TA_LEFT) | TA_TOP | TA_NOUPDATECP);
        ExtTextOutA(dc, box.alignRight ? r.right : r.left, r.top, ETO_OPAQUE | ETO_CLIPPED, &r,
                    shown.data(), static_cast<UINT>(shown.size()), nullptr);
    }

    SetTextAlign(dc, oldAlign);
    SetBkColor(dc, oldBack);
    SetTextColor(dc, oldText);
}

void drawPicture(HDC dc, HBITMAP strip, Picture picture, int x, int y) {
    if (picture == Picture::None || !strip) return;
    HDC memory = CreateCompatibleDC(dc);
    if (!memory) return;
    HGDIOBJ old = SelectObject(memory, strip);
    // The strip holds the pictures side by side, so picture n starts at n times kPictureWidth.
    BitBlt(dc, x, y, kPictureWidth, kPictureHeight, memory,
           static_cast<int>(picture) * kPictureWidth, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

} // namespace quillet
