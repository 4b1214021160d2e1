#pragma once
// A Canvas that writes down every call as a line of text ("line 3333,0"), so a test can
// compare what a drawing reader drew with what it should have drawn.
#include <string>
#include <vector>

#include "Canvas.h"

namespace gfxtest {

class CanvasRecorder final : public mrd::Canvas {
  public:
    std::vector<std::string> calls;

    void setMapping(mrd::Point e) override { add("mapping " + pt(e)); }
    Pen createPen(mrd::Rgb c) override {
        add("pen " + rgb(c));
        return ++pens_;
    }
    Pen selectPen(Pen pen) override {
        add("select " + std::to_string(pen));
        Pen previous = selected_;
        selected_ = pen;
        return previous;
    }
    void deletePen(Pen pen) override { add("delete " + std::to_string(pen)); }
    void setTextColour(mrd::Rgb c) override { add("textcolour " + rgb(c)); }
    void moveTo(mrd::Point p) override { add("move " + pt(p)); }
    void lineTo(mrd::Point p) override { add("line " + pt(p)); }
    void arc(mrd::Point a, mrd::Point b, mrd::Point s, mrd::Point e) override {
        add("arc " + pt(a) + " " + pt(b) + " " + pt(s) + " " + pt(e));
    }
    void ellipse(mrd::Point a, mrd::Point b) override { add("ellipse " + pt(a) + " " + pt(b)); }
    void polyline(std::span<const mrd::Point> points) override {
        polylines.emplace_back(points.begin(), points.end());
        add("polyline " + std::to_string(points.size()));
    }
    void text(mrd::Point at, std::string_view text, const mrd::TextFont& f) override {
        add("text " + pt(at) + " '" + std::string(text) + "' h" + std::to_string(f.height) + " e" +
            std::to_string(f.escapement) + " '" + f.face + "'");
    }

    std::vector<std::vector<mrd::Point>> polylines;
    // Calls of one kind (the first word of their line).
    std::vector<std::string> only(const std::string& kind) const {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.compare(0, kind.size() + 1, kind + " ") == 0) out.push_back(c);
        return out;
    }

  private:
    static std::string pt(mrd::Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
    static std::string rgb(mrd::Rgb c) {
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    }
    void add(std::string s) { calls.push_back(std::move(s)); }
    Pen pens_ = 100;   // pens the recorder made: 101, 102, ...
    Pen selected_ = 1; // the default pen
};

} // namespace gfxtest
