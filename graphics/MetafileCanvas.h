#pragma once
// The drawing Canvas over a device context, in the library a memory metafile's.
#include <windows.h>

#include <vector>

#include "Canvas.h"

namespace mrd::win {

class MetafileCanvas final : public mrd::Canvas {
  public:
    // The context stays the caller's; the canvas starts with the stock black pen selected.
    explicit MetafileCanvas(HDC dc);

    void setMapping(mrd::Point windowExtent) override;
    Pen createPen(mrd::Rgb colour) override;
    Pen selectPen(Pen pen) override;
    void deletePen(Pen pen) override;
    void setTextColour(mrd::Rgb colour) override;
    void moveTo(mrd::Point p) override;
    void lineTo(mrd::Point p) override;
    void arc(mrd::Point boxCorner, mrd::Point oppositeCorner, mrd::Point start,
             mrd::Point end) override;
    void ellipse(mrd::Point boxCorner, mrd::Point oppositeCorner) override;
    void polyline(std::span<const mrd::Point> points) override;
    void text(mrd::Point at, std::string_view text, const mrd::TextFont& font) override;

  private:
    HDC dc_;
    // A metafile context cannot say which pen it holds, so the canvas keeps count.
    HGDIOBJ selectedPen_;
    std::vector<POINT> points_;
};

} // namespace mrd::win
