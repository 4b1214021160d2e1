// The packers' engine natively: -lh5- packing and unpacking speed, listing a ZIP of 1,000
// members, extracting a large member. (Listing and extraction through kopra32 under Wine,
// against 7z, is bench/packers_wine_bench.py.)
#include "Engine.h"
#include "LzhDecoder.h"
#include "LzhEncoder.h"

#include <archive.h>
#include <archive_entry.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The same vocabulary and seed as the ARJ benchmark but without numbers, cut to exactly n bytes.
std::vector<uint8_t> textLike(size_t n) {
    static const char* const kWords[] = {"archive ", "member ",  "listing ", "the ",   "of ",
                                         "packed ",  "data\r\n", "window ",  "header "};
    std::mt19937 rng(5);
    std::vector<uint8_t> v;
    while (v.size() < n) {
        const char* w = kWords[rng() % 9];
        v.insert(v.end(), w, w + std::strlen(w));
    }
    v.resize(n);
    return v;
}

// Runs the whole buffer through encodeLh5. The read callback hands out up to n bytes and then 0 at
// the end, and the write callback appends everything to out. The encode result r is not looked at.
std::vector<uint8_t> packed(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out;
    size_t pos = 0;
    common::lzh::EncodeResult r;
    common::lzh::encodeLh5(
        [&](uint8_t* d, size_t n) {
            n = std::min(n, data.size() - pos);
            std::memcpy(d, data.data() + pos, n);
            pos += n;
            return n;
        },
        [&](const uint8_t* d, size_t n) {
            out.insert(out.end(), d, d + n);
            return true;
        },
        r);
    return out;
}

void BM_LzhEncode(benchmark::State& state) {
    // 4 << 20 is 4,194,304 bytes.
    std::vector<uint8_t> data = textLike(4 << 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(packed(data).size());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_LzhEncode)->Unit(benchmark::kMillisecond);

void BM_LzhDecode(benchmark::State& state) {
    std::vector<uint8_t> data = textLike(4 << 20);
    // Packed once, outside the timed loop, so only decoding is measured.
    std::vector<uint8_t> p = packed(data);
    for (auto _ : state) {
        size_t pos = 0, total = 0;
        // Gets the method name, a reader over the packed bytes and the expected unpacked size. The
        // sink only counts bytes and keeps none.
        common::lzh::decode(
            "-lh5-",
            [&](uint8_t* d, size_t n) {
                n = std::min(n, p.size() - pos);
                std::memcpy(d, p.data() + pos, n);
                pos += n;
                return n;
            },
            data.size(),
            [&](const uint8_t*, size_t n) {
                total += n;
                return true;
            });
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_LzhDecode)->Unit(benchmark::kMillisecond);

// A ZIP written by libarchive into the temporary directory, removed at the end.
class ZipFixture {
  public:
    // Every member gets the same text under the name dir/memberN.txt. The member count in the file
    // name keeps the two fixtures' files apart. Return codes from libarchive are not checked.
    ZipFixture(int members, size_t memberSize) {
        path_ = (fs::temp_directory_path() / ("packers-bench-" + std::to_string(members) + ".zip"))
                    .string();
        std::vector<uint8_t> data = textLike(memberSize);
        archive* a = archive_write_new();
        archive_write_set_format_zip(a);
        archive_write_open_filename(a, path_.c_str());
        for (int i = 0; i < members; ++i) {
            archive_entry* e = archive_entry_new();
            archive_entry_set_pathname(e, ("dir/member" + std::to_string(i) + ".txt").c_str());
            archive_entry_set_filetype(e, AE_IFREG);
            archive_entry_set_perm(e, 0644);
            // The declared size equals the bytes written next, so the member holds the whole
            // buffer.
            archive_entry_set_size(e, la_int64_t(data.size()));
            archive_write_header(a, e);
            archive_write_data(a, data.data(), data.size());
            archive_entry_free(e);
        }
        archive_write_close(a);
        archive_write_free(a);
    }
    // Each fixture is local to its benchmark function, so the ZIP is removed when that function
    // returns.
    ~ZipFixture() { fs::remove(path_); }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

void BM_ListZip1000(benchmark::State& state) {
    // Written before the timed loop. Only listing is timed, and without SetBytesProcessed the
    // report gives time per listing.
    ZipFixture zip(1000, 500);
    for (auto _ : state) {
        std::vector<packers::Member> members;
        packers::Progress progress;
        packers::Report report;
        // The result code is not checked, and each iteration lists into a new, empty vector.
        packers::listArchive(packers::Format::Zip, zip.path(), members, progress, report);
        benchmark::DoNotOptimize(members.size());
    }
}
BENCHMARK(BM_ListZip1000)->Unit(benchmark::kMillisecond);

void BM_ExtractZip100MB(benchmark::State& state) {
    ZipFixture zip(1, 100 << 20);
    fs::path out = fs::temp_directory_path() / "packers-bench-out";
    fs::create_directories(out);
    for (auto _ : state) {
        packers::Request r;
        r.archive = zip.path();
        r.directory = out.string();
        packers::Progress progress;
        packers::Report report;
        // The result is only kept from being optimized away. Every iteration extracts into the
        // same directory.
        benchmark::DoNotOptimize(
            packers::extractArchive(packers::Format::Zip, r, progress, report));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * (100 << 20));
    fs::remove_all(out);
}
// Fixed at three iterations, since each one writes 100 MiB.
BENCHMARK(BM_ExtractZip100MB)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
