// Extracting a 100 MB member packed by arj -m1: our engine against `arj e` and `7z e` on the
// same archive, each writing the member to a scratch directory. Run with
//   packers_arj_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// and compare the medians. Skipped when arj (which makes the archive) is not installed.
#include "Engine.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Text from a small vocabulary with some numbers in it: packs to about a third, like logs.
void writeMember(const fs::path& path, size_t n) {
    // rng() % 9 reaches all nine words.
    static const char* const kWords[] = {"archive ", "member ",  "listing ", "the ",   "of ",
                                         "packed ",  "data\r\n", "window ",  "header "};
    // A fixed seed gives the same member on every run.
    std::mt19937 rng(5);
    std::string s;
    s.reserve(n + 64);
    while (s.size() < n) {
        s += kWords[rng() % 9];
        // About one word in four is followed by a number below 100000.
        if (rng() % 4 == 0) s += std::to_string(rng() % 100000) + ' ';
    }
    // Cuts the text to exactly n bytes, even in the middle of a word.
    s.resize(n);
    std::ofstream(path, std::ios::binary).write(s.data(), std::streamsize(s.size()));
}

struct Fixture {
    fs::path dir, archive;
    bool ok = false;
    Fixture() {
        dir = fs::temp_directory_path() / "packers-arj-bench";
        archive = dir / "big.arj";
        fs::create_directories(dir / "src");
        // Both tools are checked with the shell's command -v. If either is missing, ok stays false
        // and all three benchmarks skip.
        if (std::system("command -v arj >/dev/null && command -v 7z >/dev/null") != 0) return;
        // An archive already in the directory is reused without checking its content.
        if (!fs::exists(archive)) {
            // 100u << 20 is 104,857,600 bytes.
            writeMember(dir / "src" / "big.txt", 100u << 20);
            // Working from src stores the member under the plain name big.txt.
            std::string make = "cd '" + (dir / "src").string() + "' && arj a -y -m1 '" +
                               archive.string() + "' big.txt >/dev/null";
            if (std::system(make.c_str()) != 0) return;
        }
        ok = true;
    }
    // The fixture lives in a function-level static, so this runs at program exit and removes the
    // archive too. Errors are ignored.
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Gives each contender its own output directory and empties it before every iteration, so no
    // run finds an earlier copy of the member. The removal is inside the timed loop.
    fs::path out(const char* who) {
        fs::path o = dir / who;
        fs::remove_all(o);
        fs::create_directories(o);
        return o;
    }
};

Fixture& fixture() {
    // Made on the first call, which is the first benchmark to run.
    static Fixture f;
    return f;
}

void shell(benchmark::State& state, const char* who, const std::string& command) {
    Fixture& f = fixture();
    if (!f.ok) return state.SkipWithError("arj and 7z are needed");
    for (auto _ : state) {
        std::string c = "cd '" + f.out(who).string() + "' && " + command + " >/dev/null";
        if (std::system(c.c_str()) != 0) return state.SkipWithError(command.c_str());
    }
    // The rate counts the unpacked member, 104,857,600 bytes per iteration, not the archive size.
    state.SetBytesProcessed(int64_t(state.iterations()) * (100 << 20));
}

void BM_ArjExtract_Engine(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ok) return state.SkipWithError("arj and 7z are needed");
    for (auto _ : state) {
        packers::Request r;
        r.archive = f.archive.string();
        r.directory = f.out("engine").string();
        // Matches the e commands of arj and 7z, which extract without stored paths.
        r.noPaths = true;
        packers::Progress quiet;
        packers::Report report;
        if (packers::extractArchive(packers::Format::Arj, r, quiet, report) != 0)
            return state.SkipWithError("extraction failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * (100 << 20));
}
// Wall time, so the runs are comparable: the other two contenders work in child processes, whose
// CPU time this process does not see.
BENCHMARK(BM_ArjExtract_Engine)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ArjExtract_ArjProgram(benchmark::State& state) {
    shell(state, "arj", "arj e -y '" + fixture().archive.string() + "'");
}
BENCHMARK(BM_ArjExtract_ArjProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ArjExtract_7z(benchmark::State& state) {
    shell(state, "7z", "7z e -y '" + fixture().archive.string() + "'");
}
BENCHMARK(BM_ArjExtract_7z)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
