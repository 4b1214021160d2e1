/*
 * Implements the portable drawing Canvas by passing each call straight to GDI on a device context
 * the caller owns. setMapping should come first, because it fixes the logical coordinate space
 * that every later call draws in. Pens cross the Canvas interface as opaque Pen values cast from
 * HGDIOBJ. Only the selected pen is tracked, in selectedPen_. Fonts are made, used and deleted
 * within each text call, and polyline reuses one POINT buffer between calls.
 */
#include "MetafileCanvas.h"

#include <string>

namespace mrd::win {

namespace {
COLORREF colorRef(mrd::Rgb c) {
    return RGB(c.r, c.g, c.b);
}
} // namespace

MetafileCanvas::MetafileCanvas(HDC dc) : dc_(dc), selectedPen_(GetStockObject(BLACK_PEN)) {}

void MetafileCanvas::setMapping(mrd::Point e) {
    // Only the window extent is set, so logical units run from 0 to e on each axis and are scaled
    // anisotropically to whatever viewport plays the context back.
    SetMapMode(dc_, MM_ANISOTROPIC);
    SetWindowExtEx(dc_, e.x, e.y, nullptr);
    SetWindowOrgEx(dc_, 0, 0, nullptr);
    // With TA_BOTTOM, the y given to text() is the bottom of the text cell, not its top.
    SetTextAlign(dc_, TA_BOTTOM);
    SetBkMode(dc_, TRANSPARENT);
}

Canvas::Pen MetafileCanvas::createPen(mrd::Rgb colour) {
    return reinterpret_cast<Pen>(CreatePen(PS_SOLID, 1, colorRef(colour)));
}

Canvas::Pen MetafileCanvas::selectPen(Pen pen) {
    // A null Pen selects the stock black pen, so callers can restore the starting state without
    // holding a handle.
    HGDIOBJ wanted = pen ? reinterpret_cast<HGDIOBJ>(pen) : GetStockObject(BLACK_PEN);
    SelectObject(dc_, wanted);
    // The previous pen is taken from selectedPen_, not from SelectObject's return, and is handed
    // back so the caller can reselect it.
    HGDIOBJ previous = selectedPen_;
    selectedPen_ = wanted;
    return reinterpret_cast<Pen>(previous);
}

void MetafileCanvas::deletePen(Pen pen) {
    if (pen) DeleteObject(reinterpret_cast<HGDIOBJ>(pen));
}

void MetafileCanvas::setTextColour(mrd::Rgb colour) {
    SetTextColor(dc_, colorRef(colour));
}

void MetafileCanvas::moveTo(mrd::Point p) {
    MoveToEx(dc_, p.x, p.y, nullptr);
}

void MetafileCanvas::lineTo(mrd::Point p) {
    LineTo(dc_, p.x, p.y);
}

void MetafileCanvas::arc(mrd::Point a, mrd::Point b, mrd::Point s, mrd::Point e) {
    Arc(dc_, a.x, a.y, b.x, b.y, s.x, s.y, e.x, e.y);
}

void MetafileCanvas::ellipse(mrd::Point a, mrd::Point b) {
    Ellipse(dc_, a.x, a.y, b.x, b.y);
}

void MetafileCanvas::polyline(std::span<const mrd::Point> points) {
    // The member buffer keeps its capacity, so repeated polylines of similar length do not
    // reallocate.
    points_.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        points_[i] = {points[i].x, points[i].y};
    Polyline(dc_, points_.data(), static_cast<int>(points_.size()));
}

void MetafileCanvas::text(mrd::Point at, std::string_view text, const mrd::TextFont& font) {
    // Width 0 keeps the face's own aspect ratio; orientation, weight and the style and charset
    // arguments are all left at zero defaults.
    HFONT made = CreateFontA(font.height, 0, font.escapement, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                             font.face.c_str());
    HGDIOBJ previous = made ? SelectObject(dc_, made) : nullptr;
    TextOutA(dc_, at.x, at.y, text.data(), static_cast<int>(text.size()));
    if (made) {
        // A metafile context answers the selection with a stand-in: put back the system font.
        SelectObject(dc_, previous && GetObjectType(previous) == OBJ_FONT
                              ? previous
                              : GetStockObject(SYSTEM_FONT));
        DeleteObject(made);
    }
}

} // namespace mrd::win
