// DXF text into the drawing interface: the whole reader (groups, mapping, entities, blocks)
// against reading the same groups and doing nothing with them, on a drawing of about 20 MB.
#include "DxfDrawingMaker.h"

#include "Dxf.h"
#include "DxfGroups.h"

#include <benchmark/benchmark.h>

namespace {

// Takes every call and keeps only a count, as cheap as a canvas can be.
class CountingCanvas final : public mrd::Canvas {
  public:
    size_t calls = 0;
    void setMapping(mrd::Point) override { ++calls; }
    Pen createPen(mrd::Rgb) override { return ++calls; }
    Pen selectPen(Pen pen) override { return ++calls, pen; }
    void deletePen(Pen) override { ++calls; }
    void setTextColour(mrd::Rgb) override { ++calls; }
    void moveTo(mrd::Point) override { ++calls; }
    void lineTo(mrd::Point) override { ++calls; }
    void arc(mrd::Point, mrd::Point, mrd::Point, mrd::Point) override { ++calls; }
    void ellipse(mrd::Point, mrd::Point) override { ++calls; }
    void polyline(std::span<const mrd::Point> p) override { calls += p.size(); }
    void text(mrd::Point, std::string_view, const mrd::TextFont&) override { ++calls; }
};

const std::string& drawing() {
    static const std::string text = dxfbench::largeDrawing(25000);
    return text;
}

void BM_DxfToCanvas(benchmark::State& state) {
    const std::string& text = drawing();
    for (auto _ : state) {
        common::MemorySource source({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
        CountingCanvas canvas;
        mrd::NoProgress progress;
        if (mrd::drawDxf(source, canvas, progress) != 0) state.SkipWithError("not drawn");
        benchmark::DoNotOptimize(canvas.calls);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_DxfToCanvas)->Unit(benchmark::kMillisecond);

// The reference: the same file split into groups and nothing else.
void BM_DxfGroupsOnly(benchmark::State& state) {
    const std::string& text = drawing();
    for (auto _ : state) {
        common::MemorySource source({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
        mrd::BufferedInput input(source);
        mrd::dxf::BufferedLines lines(input);
        mrd::dxf::Group g;
        size_t groups = 0;
        while (mrd::dxf::readGroup(lines, g))
            ++groups;
        benchmark::DoNotOptimize(groups);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_DxfGroupsOnly)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
