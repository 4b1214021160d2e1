#pragma once
// What a vector drawing is drawn onto: pens, fonts, lines, arcs, ellipses, polylines and text
// in logical units. In the library it is a metafile device context; in tests a recorder.
// Logical coordinates are signed 16-bit values, as a metafile stores them: callers clamp.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace mrd {

struct Point {
    int32_t x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct TextFont {
    int32_t height = 0;     // cell height in logical units; every other attribute is 0
    int32_t escapement = 0; // tenths of a degree
    std::string face;       // empty: the system's choice
};

class Canvas {
  public:
    // An opaque pen; 0 never names a pen the canvas made.
    using Pen = uintptr_t;

    virtual ~Canvas() = default;

    // Anisotropic mapping with this window extent and the origin 0, 0; text aligned on its
    // bottom and drawn without background.
    virtual void setMapping(Point windowExtent) = 0;

    // A solid pen of width 1; 0 when none can be made.
    virtual Pen createPen(Rgb colour) = 0;
    // Selects the pen and returns the one that was selected before.
    virtual Pen selectPen(Pen pen) = 0;
    virtual void deletePen(Pen pen) = 0;
    virtual void setTextColour(Rgb colour) = 0;

    virtual void moveTo(Point p) = 0;
    virtual void lineTo(Point p) = 0;
    // The counter-clockwise arc of the ellipse in the box from the ray towards start to the ray
    // towards end.
    virtual void arc(Point boxCorner, Point oppositeCorner, Point start, Point end) = 0;
    // An outline only: the canvas draws with a hollow brush.
    virtual void ellipse(Point boxCorner, Point oppositeCorner) = 0;
    // At least two points.
    virtual void polyline(std::span<const Point> points) = 0;
    virtual void text(Point at, std::string_view text, const TextFont& font) = 0;
};

} // namespace mrd
