// TIFF and JPEG reading natively, side by side with the codecs' own programs on the same
// files: djpeg -colors 256 -bmp for a 12-megapixel JPEG, tiffcp (decode and write out
// uncompressed) for LZW RGB and Group 4 TIFFs of the same size. Compare the medians.
#include "Jpeg.h"
#include "Tiff.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
// The picture is 12 megapixels. The width is a multiple of 8, so each PBM row packs into exactly
// 500 bytes.
constexpr int kWidth = 4000, kHeight = 3000;

// Writes a PPM and a PBM into a per-process directory, then converts them with cjpeg and ppm2tiff.
// ok is true only if all three commands exit with 0, and the chain stops at the first failure.
struct Files {
    fs::path dir, jpeg, lzw, g4;
    bool ok = false;
    Files() {
        dir = fs::temp_directory_path() / ("mrd_codec_bench_" + std::to_string(getpid()));
        fs::create_directories(dir);
        // A photograph-like picture: gradients, edges and some noise.
        std::string head = "P6\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
        std::vector<uint8_t> ppm(head.begin(), head.end());
        std::vector<uint8_t> pbm;
        std::string pbmHead = "P4\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n";
        pbm.assign(pbmHead.begin(), pbmHead.end());
        // This is a linear congruential step that wraps modulo 2^32 in the unsigned arithmetic.
        // Its top four bits give n from 0 to 15.
        uint32_t noise = 12345;
        for (int y = 0; y < kHeight; ++y) {
            std::vector<uint8_t> bits(kWidth / 8);
            for (int x = 0; x < kWidth; ++x) {
                noise = noise * 1103515245 + 12345;
                const int n = int(noise >> 28);
                // Red ramps with x and green with y, plus the noise, kept within a byte. For
                // example, x = 3999 gives 254 + 15 = 269, which wraps to 13. Blue alternates in
                // 40-pixel squares.
                const int r = (x * 255 / kWidth + n) & 255, g = (y * 255 / kHeight + n) & 255;
                const int b = ((x / 40 + y / 40) % 2) ? 200 : 40;
                ppm.insert(ppm.end(), {uint8_t(r), uint8_t(g), uint8_t(b)});
                // Text-like strokes for the fax picture.
                const bool black = ((x / 7) % 9 == 0 && (y / 30) % 2) || ((y / 3) % 41 == 0);
                // PBM packs eight pixels per byte, leftmost pixel in the high bit, with 1 for
                // black. For example, x = 9 sets 0x40 in byte 1.
                if (black) bits[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
            }
            pbm.insert(pbm.end(), bits.begin(), bits.end());
        }
        auto save = [](const fs::path& p, const std::vector<uint8_t>& b) {
            std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
        };
        save(dir / "picture.ppm", ppm);
        save(dir / "fax.pbm", pbm);
        jpeg = dir / "picture.jpg";
        lzw = dir / "picture-lzw.tif";
        g4 = dir / "fax-g4.tif";
        ok = run("cjpeg -quality 85 -outfile " + jpeg.string() + " " + (dir / "picture.ppm").string()) &&
             run("ppm2tiff -c lzw " + (dir / "picture.ppm").string() + " " + lzw.string()) &&
             run("ppm2tiff -c g4 " + (dir / "fax.pbm").string() + " " + g4.string());
    }
    // The directory and every file in it are removed at program exit.
    ~Files() { fs::remove_all(dir); }
    static bool run(const std::string& command) { return std::system(command.c_str()) == 0; }
};

// The files are made once, on the first call, which also happens the first time any benchmark is
// set up.
Files& files() {
    static Files f;
    return f;
}

std::vector<uint8_t> bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The file is read into memory before the loop, so the timing covers decoding alone. A failed
// setup or read skips the benchmark and leaves the loop.
void ours(benchmark::State& state, const fs::path& file, bool jpeg) {
    if (!files().ok) return state.SkipWithError("test files could not be made");
    const std::vector<uint8_t> bytes = bytesOf(file);
    for (auto _ : state) {
        common::MemorySource source(bytes);
        mrd::NoProgress progress;
        mrd::NoCodecMessages messages;
        mrd::Dib dib;
        const int err = jpeg ? mrd::readJpeg(source, dib, progress, messages)
                             : mrd::readTiff(source, "bench.tif", dib, progress, messages);
        if (err) return state.SkipWithError("not read");
        benchmark::DoNotOptimize(dib.pixels.data());
    }
}

// Each iteration runs the whole tool as a process, so its start-up is part of the time.
void reference(benchmark::State& state, const std::string& command) {
    if (!files().ok) return state.SkipWithError("test files could not be made");
    for (auto _ : state)
        if (!Files::run(command)) return state.SkipWithError("reference tool failed");
}

void BM_Jpeg12MpOurs(benchmark::State& s) { ours(s, files().jpeg, true); }
void BM_Jpeg12MpDjpeg(benchmark::State& s) {
    reference(s, "djpeg -colors 256 -bmp -outfile /dev/null " + files().jpeg.string());
}
void BM_TiffLzwRgbOurs(benchmark::State& s) { ours(s, files().lzw, false); }
void BM_TiffLzwRgbTiffcp(benchmark::State& s) {
    // Both TIFF references overwrite the same out.tif in the directory.
    reference(s, "tiffcp -c none " + files().lzw.string() + " " + (files().dir / "out.tif").string());
}
void BM_TiffG4Ours(benchmark::State& s) { ours(s, files().g4, false); }
void BM_TiffG4Tiffcp(benchmark::State& s) {
    reference(s, "tiffcp -c none " + files().g4.string() + " " + (files().dir / "out.tif").string());
}

// Real time is used because the tools run as child processes, and their work would not appear in
// this process's CPU time. Each benchmark runs 3 iterations in 5 repetitions, and only the
// aggregates are reported.
#define CODEC_BENCH(name)                                                                        \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(5) \
        ->ReportAggregatesOnly(true)
CODEC_BENCH(BM_Jpeg12MpOurs);
CODEC_BENCH(BM_Jpeg12MpDjpeg);
CODEC_BENCH(BM_TiffLzwRgbOurs);
CODEC_BENCH(BM_TiffLzwRgbTiffcp);
CODEC_BENCH(BM_TiffG4Ours);
CODEC_BENCH(BM_TiffG4Tiffcp);

} // namespace

BENCHMARK_MAIN();
