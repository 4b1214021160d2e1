// ARC and ZOO natively: listing and extracting an archive of 1,000 members with the packers'
// engine, side by side with lsar and unar on the same archives (whole processes, so their
// start-up counts; BM_ToolStartLsarVersion shows what that alone costs). unar 1.10 crashes on
// crunched ARC archives of many members (arc's own too), so ARC extraction is compared with
// nomarch instead. Compare the medians:
//   build/bench/bench/arc_zoo_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only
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

// 1,000 text files of 1 to 4 KiB, and our ARC and ZOO archives of them.
class Fixture {
  public:
    // Any leftover directory is removed first so that stale files cannot get into the archives.
    // The fixed seed 9 gives the same members on every run.
    Fixture() {
        dir_ = fs::temp_directory_path() / "packers-arc-zoo-bench";
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "src");
        static const char* const kWords[] = {"archive ", "member ", "listing ", "the ", "of ",
                                             "packed ", "data\r\n", "window ", "header "};
        std::mt19937 rng(9);
        for (int i = 0; i < 1000; ++i) {
            std::string text;
            // Lengths run from 1024 to 4095 bytes. Words are appended until the text is long
            // enough, then it is cut to exactly n.
            size_t n = 1024 + rng() % 3072;
            while (text.size() < n)
                text += kWords[rng() % 9];
            std::ofstream(dir_ / "src" / ("m" + std::to_string(i) + ".txt"), std::ios::binary)
                << text.substr(0, n);
        }
        // Both archives take every file in src, stored without paths. A failure aborts, because
        // every benchmark reads these archives.
        for (auto [format, name] : {std::pair{packers::Format::Arc, "b.arc"},
                                    std::pair{packers::Format::Zoo, "b.zoo"}}) {
            packers::Request r;
            r.archive = (dir_ / name).string();
            r.directory = (dir_ / "src").string();
            r.members = packers::MemberSpec::fromText("*.*");
            r.noPaths = true;
            packers::Progress quiet;
            packers::Report report;
            if (packers::appendToArchive(format, r, quiet, report) != 0) std::abort();
        }
    }
    ~Fixture() { fs::remove_all(dir_); }
    std::string archive(packers::Format f) const {
        return (dir_ / (f == packers::Format::Arc ? "b.arc" : "b.zoo")).string();
    }
    fs::path out() const { return dir_ / "out"; }

  private:
    fs::path dir_;
};

// The fixture is built once, on the first call from any benchmark, and its directory is removed
// when the program exits.
const Fixture& fixture() {
    static Fixture f;
    return f;
}

// Each iteration lists into a fresh vector. A wrong count marks the benchmark as failed, but the
// loop still runs on.
void list(benchmark::State& state, packers::Format format) {
    std::string archive = fixture().archive(format);
    for (auto _ : state) {
        std::vector<packers::Member> members;
        packers::Progress quiet;
        packers::Report report;
        packers::listArchive(format, archive, members, quiet, report);
        if (members.size() != 1000) state.SkipWithError("not 1,000 members");
    }
}

// The output directory is emptied and recreated before every extraction, so each run writes all
// 1,000 members anew. The removal is timed with it.
void extract(benchmark::State& state, packers::Format format) {
    packers::Request r;
    r.archive = fixture().archive(format);
    r.directory = fixture().out().string();
    for (auto _ : state) {
        fs::remove_all(fixture().out());
        fs::create_directories(fixture().out());
        packers::Progress quiet;
        packers::Report report;
        if (packers::extractArchive(format, r, quiet, report) != 0) state.SkipWithError("failed");
    }
}

// The archive path is appended in single quotes for the shell, and all output is discarded. A
// nonzero exit status marks the benchmark as failed. The output directory is reset as in extract,
// so that unar and nomarch also write into an empty directory.
void tool(benchmark::State& state, const std::string& command, packers::Format format) {
    std::string line = command + " '" + fixture().archive(format) + "' >/dev/null 2>&1";
    for (auto _ : state) {
        fs::remove_all(fixture().out());
        fs::create_directories(fixture().out());
        if (std::system(line.c_str()) != 0) state.SkipWithError(line.c_str());
    }
}

// This is the same path as Fixture::out(), built separately from the same temporary directory and
// name, and quoted for the shell.
const std::string kOut =
    "'" + (fs::temp_directory_path() / "packers-arc-zoo-bench" / "out").string() + "'";
const std::string kUnar = "unar -q -f -o " + kOut;
// nomarch runs from inside the output directory, so the members land there.
const std::string kNomarch = "cd " + kOut + " && nomarch";

void BM_ArcList1000(benchmark::State& s) { list(s, packers::Format::Arc); }
void BM_ZooList1000(benchmark::State& s) { list(s, packers::Format::Zoo); }
void BM_ArcExtract1000(benchmark::State& s) { extract(s, packers::Format::Arc); }
void BM_ZooExtract1000(benchmark::State& s) { extract(s, packers::Format::Zoo); }
void BM_ArcLsar1000(benchmark::State& s) { tool(s, "lsar", packers::Format::Arc); }
void BM_ZooLsar1000(benchmark::State& s) { tool(s, "lsar", packers::Format::Zoo); }
void BM_ArcNomarch1000(benchmark::State& s) { tool(s, kNomarch, packers::Format::Arc); }
void BM_ZooUnar1000(benchmark::State& s) { tool(s, kUnar, packers::Format::Zoo); }
// This times starting lsar without opening any archive. It is the share of the lsar timings that
// is start-up alone.
void BM_ToolStartLsarVersion(benchmark::State& s) {
    for (auto _ : s)
        benchmark::DoNotOptimize(std::system("lsar -v >/dev/null 2>&1"));
}

// The registration order puts each engine benchmark next to its external counterpart.
BENCHMARK(BM_ArcList1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArcLsar1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZooList1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZooLsar1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArcExtract1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArcNomarch1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZooExtract1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZooUnar1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToolStartLsarVersion)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
