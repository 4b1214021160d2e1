// The DXF reader over arbitrary bytes: it ends, reads nothing outside the input, refuses
// with its own codes only, and hands the canvas only what a metafile can hold.
#include "Dxf.h"
#include "Errors.h"

#include <cstddef>
#include <cstdint>

namespace {

class CheckingCanvas final : public mrd::Canvas {
  public:
    void setMapping(mrd::Point e) override { check(e); }
    Pen createPen(mrd::Rgb) override { return ++pens_; }
    Pen selectPen(Pen pen) override {
        if (pen > pens_) __builtin_trap();
        Pen previous = selected_;
        selected_ = pen;
        return previous;
    }
    void deletePen(Pen pen) override {
        if (pen == 0 || pen > pens_) __builtin_trap();
    }
    void setTextColour(mrd::Rgb) override {}
    void moveTo(mrd::Point p) override { check(p); }
    void lineTo(mrd::Point p) override { check(p); }
    void arc(mrd::Point a, mrd::Point b, mrd::Point s, mrd::Point e) override {
        check(a), check(b), check(s), check(e);
    }
    void ellipse(mrd::Point a, mrd::Point b) override { check(a), check(b); }
    void polyline(std::span<const mrd::Point> points) override {
        if (points.size() < 2 || points.size() > 12288) __builtin_trap();
        for (auto p : points)
            check(p);
    }
    void text(mrd::Point at, std::string_view text, const mrd::TextFont& font) override {
        check(at);
        if (text.size() > 255 || font.height < -32768 || font.height > 32767) __builtin_trap();
    }

  private:
    static void check(mrd::Point p) {
        if (p.x < -32768 || p.x > 32767 || p.y < -32768 || p.y > 32767) __builtin_trap();
    }
    Pen pens_ = 0, selected_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    common::MemorySource source({data, size});
    CheckingCanvas canvas;
    mrd::NoProgress progress;
    mrd::DxfLimits limits;
    limits.replayedGroups = 200000; // the same refusal as the library's, reached sooner
    int result = mrd::drawDxf(source, canvas, progress, limits);
    if (result != 0 && result != mrd::ErrDxf) __builtin_trap();
    return 0;
}
