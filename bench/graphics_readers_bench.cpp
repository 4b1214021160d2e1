// GIF and PCX decoding speed in pixels per second, our GIF reader side by side with giflib's
// DGifSlurp on the same files. The pictures are made by ImageMagick and netpbm once per run
// (a plasma: photo-like, few runs, many LZW codes), in memory afterwards.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "Gif.h"
#include "Pcx.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The file a shell command writes to {out}; empty when the tool is missing.
const Bytes& made(const std::string& key, const std::string& command) {
    // Results are kept for the life of the process, empty ones included, so each key runs its
    // command at most once.
    static std::map<std::string, Bytes> files;
    auto it = files.find(key);
    if (it != files.end()) return it->second;
    // The process id keeps two runs at the same time from writing to the same file.
    const std::string path = "/tmp/graphics_readers_bench_" + std::to_string(getpid()) + "_" + key;
    std::string cmd = command;
    // Replaces every {out} with the temporary path.
    for (size_t at; (at = cmd.find("{out}")) != std::string::npos;)
        cmd.replace(at, 5, path);
    Bytes bytes;
    // Only an exit status of 0 reads the file. Otherwise the bytes stay empty, which the
    // benchmarks treat as a missing tool.
    if (std::system((cmd + " 2>/dev/null").c_str()) == 0) {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The temporary file goes at once, whether it was read or not. From then on the picture lives
    // only in memory.
    std::remove(path.c_str());
    // References into a std::map stay valid when later keys are inserted, so callers can keep the
    // returned reference.
    return files[key] = std::move(bytes);
}

// A fixed seed makes the same 2048 x 1536 plasma on every run, reduced to 256 colours without
// dithering.
constexpr const char* kPlasma =
    "convert -seed 7 -size 2048x1536 plasma:fractal +dither -colors 256";

const Bytes& gifFile(bool interlaced) {
    return interlaced ? made("i.gif", std::string(kPlasma) + " -interlace GIF gif:{out}")
                      : made("p.gif", std::string(kPlasma) + " gif:{out}");
}

void decodeWithOurs(benchmark::State& state, const Bytes& file) {
    if (file.empty()) return state.SkipWithError("convert is missing");
    mrd::NoProgress none;
    mrd::Dib dib;
    for (auto _ : state) {
        // A new source for each iteration makes every decode start at the first byte. The Dib is
        // reused, so its buffers can carry over between iterations.
        common::MemorySource source(file);
        if (mrd::readWholeDib(mrd::readGif, source, dib, none) != 0) return state.SkipWithError("not read");
        benchmark::DoNotOptimize(dib.pixels.data());
    }
    // The byte count is really width times height of the last picture read, so the reported rate
    // is pixels per second: 2048 x 1536 is 3,145,728 per iteration.
    state.SetBytesProcessed(int64_t(state.iterations()) * dib.header.width * dib.header.height);
}

struct MemoryReader {
    const Bytes* file;
    size_t pos;
};

// Input callback for giflib. It copies up to n bytes from the current position, fewer near the end
// and 0 once the file is used up, and returns how many were copied.
int readFromMemory(GifFileType* gif, GifByteType* dst, int n) {
    auto* r = static_cast<MemoryReader*>(gif->UserData);
    size_t take = std::min<size_t>(size_t(n), r->file->size() - r->pos);
    std::memcpy(dst, r->file->data() + r->pos, take);
    r->pos += take;
    return int(take);
}

void decodeWithGiflib(benchmark::State& state, const Bytes& file) {
    if (file.empty()) return state.SkipWithError("convert is missing");
    int64_t pixels = 0;
    for (auto _ : state) {
        // The read position starts at 0 for each iteration.
        MemoryReader reader{&file, 0};
        int error = 0;
        GifFileType* gif = DGifOpen(&reader, readFromMemory, &error);
        if (!gif || DGifSlurp(gif) != GIF_OK) return state.SkipWithError("giflib failed");
        benchmark::DoNotOptimize(gif->SavedImages[0].RasterBits);
        // The pixel count comes from the logical screen size, not from the image's own size.
        pixels = int64_t(gif->SWidth) * gif->SHeight;
        // Closing is inside the timed loop, so giflib's time includes freeing what DGifSlurp
        // allocated.
        DGifCloseFile(gif, &error);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * pixels);
}

void BM_GifOurs(benchmark::State& state) {
    decodeWithOurs(state, gifFile(false));
}
void BM_GifGiflib(benchmark::State& state) {
    decodeWithGiflib(state, gifFile(false));
}
void BM_GifInterlacedOurs(benchmark::State& state) {
    decodeWithOurs(state, gifFile(true));
}
void BM_GifInterlacedGiflib(benchmark::State& state) {
    decodeWithGiflib(state, gifFile(true));
}
BENCHMARK(BM_GifOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifGiflib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifInterlacedOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifInterlacedGiflib)->Unit(benchmark::kMillisecond);

void decodePcx(benchmark::State& state, const Bytes& file) {
    if (file.empty()) return state.SkipWithError("convert or ppmtopcx is missing");
    mrd::NoProgress none;
    mrd::Dib dib;
    for (auto _ : state) {
        common::MemorySource source(file);
        if (mrd::readWholeDib(mrd::readPcx, source, dib, none) != 0) return state.SkipWithError("not read");
        benchmark::DoNotOptimize(dib.pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * dib.header.width * dib.header.height);
}

// 256 colours, one plane of 8 bits: the usual PCX of today.
void BM_Pcx256Colours(benchmark::State& state) {
    // -type Palette stores the 256-colour picture as palette indices.
    decodePcx(state, made("p.pcx", std::string(kPlasma) + " -type Palette pcx:{out}"));
}
// 16 colours in 4 planes of 1 bit.
void BM_Pcx16ColoursPlanar(benchmark::State& state) {
    // A shell pipeline. convert writes the 16-colour picture as PPM, and ppmtopcx turns it into
    // the file at {out}.
    decodePcx(state, made("16.pcx", "convert -seed 7 -size 2048x1536 plasma:fractal +dither "
                                    "-colors 16 ppm:- | ppmtopcx > {out}"));
}
// Black and white, one plane of 1 bit.
void BM_PcxMonochrome(benchmark::State& state) {
    // Gray followed by a 50% threshold leaves only two levels for ppmtopcx.
    decodePcx(state,
              made("1.pcx", "convert -seed 7 -size 2048x1536 plasma:fractal -colorspace gray "
                            "-threshold 50% ppm:- | ppmtopcx > {out}"));
}
BENCHMARK(BM_Pcx256Colours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pcx16ColoursPlanar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PcxMonochrome)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
