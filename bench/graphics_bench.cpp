// BMP file to packed DIB: the portable reader plus the copy the library makes into the
// caller's memory, for the picture kinds that matter.
#include "Bmp.h"
#include "Dib.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// A BMP file of width x height at the given depth, with varied pixels.
std::vector<uint8_t> bmpFile(int32_t width, int32_t height, uint16_t bits) {
    mrd::Dib dib = *mrd::Dib::create(width, height, bits, 0);
    for (size_t i = 0; i < dib.pixels.size(); ++i) dib.pixels[i] = uint8_t(i * 31 + (i >> 9));
    std::vector<uint8_t> file(14 + dib.packedSize());
    dib.writePacked(file.data() + 14);
    file[0] = 'B', file[1] = 'M';
    uint32_t offset = uint32_t(14 + 40 + 4 * dib.colours.size());
    std::memcpy(&file[10], &offset, 4);
    return file;
}

void readInto(benchmark::State& state, const std::vector<uint8_t>& file) {
    std::vector<uint8_t> global; // stands for the caller's global memory block
    for (auto _ : state) {
        common::MemorySource source(file);
        mrd::Dib dib;
        mrd::NoProgress none;
        if (mrd::readWholeDib(mrd::readBmp, source, dib, none) != 0)
            state.SkipWithError("not read");
        global.resize(dib.packedSize());
        dib.writePacked(global.data());
        benchmark::DoNotOptimize(global.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}

void BM_Bmp24ToDib(benchmark::State& state) {
    static const std::vector<uint8_t> file = bmpFile(3000, 2000, 24); // 18 MB
    readInto(state, file);
}
BENCHMARK(BM_Bmp24ToDib)->Unit(benchmark::kMillisecond);

void BM_Bmp8ToDib(benchmark::State& state) {
    static const std::vector<uint8_t> file = bmpFile(3000, 2000, 8);
    readInto(state, file);
}
BENCHMARK(BM_Bmp8ToDib)->Unit(benchmark::kMillisecond);

void BM_Bmp32ToDib(benchmark::State& state) { // widened to 24 bits pixel by pixel
    static const std::vector<uint8_t> file = bmpFile(3000, 2000, 32);
    readInto(state, file);
}
BENCHMARK(BM_Bmp32ToDib)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
