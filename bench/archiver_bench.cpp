// Throughput of the listing parsers and the cost of detecting the type of a large file.
#include "ArchiveType.h"
#include "ListingParser.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using kopra::ListingFormat;

// A raw listing of about 8 MB in the layout the parser reads, with heading and rule lines.
std::string syntheticListing(ListingFormat format) {
    constexpr int kMembers = 120000;
    std::string raw = "Archive listing\r\n";
    char line[160];
    switch (format) {
    case ListingFormat::SixColumn:
        raw += "------------ ---------- ---------- ----- -------- -------- ----\r\n";
        for (int i = 0; i < kMembers; ++i) {
            std::snprintf(line, sizeof line,
                          "MEMBER%06d.TXT    %6d     %6d 0.550 95-01-02 10:30:00 A--W B 1\r\n", i,
                          i * 7 % 999999, i * 3 % 999999);
            raw += line;
        }
        raw += "------------ ---------- ---------- -----\r\n";
        break;
    case ListingFormat::Pkunzip:
        raw += " ------  ------   ----- -----   ----    ----   -------- ----  ----\r\n";
        for (int i = 0; i < kMembers; ++i) {
            std::snprintf(line, sizeof line,
                          " %7d  Deflated %7d  54%%  01-02-95  10:30  1a2b3c4d --w-  "
                          "DIR/MEMBER%06d.TXT\r\n",
                          i * 7 % 999999, i * 3 % 999999, i);
            raw += line;
        }
        raw += " ------          ------  ---\r\n";
        break;
    case ListingFormat::Pkxarc:
        raw += "------------  ------  --------  --------  ---  ---------  ------  ----\r\n";
        for (int i = 0; i < kMembers; ++i) {
            std::snprintf(line, sizeof line,
                          "M%06d.TXT    %6d  Crunched    %6d  54%%  02-Jan-95  10:30a  1A2B\r\n", i,
                          i * 7 % 999999, i * 3 % 999999);
            raw += line;
        }
        raw += " ----         ------            --------  ---\r\n";
        break;
    case ListingFormat::Zoo:
        raw += "--------  --- --------  --------- --------\r\n";
        for (int i = 0; i < kMembers; ++i) {
            std::snprintf(line, sizeof line,
                          "  %6d  54%%   %6d  10 Nov 91 17:49:06+1   src/member%06d.c;2\r\n",
                          i * 7 % 999999, i * 3 % 999999, i);
            raw += line;
        }
        raw += "--------  --- --------  --------- --------\r\n";
        break;
    case ListingFormat::Tar:
        raw.clear();
        for (int i = 0; i < kMembers; ++i) {
            std::snprintf(line, sizeof line,
                          "-rw-r--r-- 0/0 %8d Jan  5 12:00 1995 dir/member%06d.txt\r\n",
                          i * 7 % 999999, i);
            raw += line;
        }
        break;
    }
    return raw;
}

void BM_ParseListing(benchmark::State& state, ListingFormat format) {
    const std::string raw = syntheticListing(format);
    // The library bounds its output by what callers provide; here the whole listing must come
    // out, or the parse would stop after the first 64 KiB.
    std::vector<char> out(raw.size() + 1);
    kopra::ListingSlots slots;
    for (auto _ : state) {
        kopra::parseListing(format, raw.c_str(), out.data(), out.size(), slots);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(raw.size()));
    state.counters["lines"] = benchmark::Counter(double(std::count(out.begin(), out.end(), '\n')));
}
BENCHMARK_CAPTURE(BM_ParseListing, six_column, ListingFormat::SixColumn);
BENCHMARK_CAPTURE(BM_ParseListing, pkunzip, ListingFormat::Pkunzip);
BENCHMARK_CAPTURE(BM_ParseListing, pkxarc, ListingFormat::Pkxarc);
BENCHMARK_CAPTURE(BM_ParseListing, zoo, ListingFormat::Zoo);
BENCHMARK_CAPTURE(BM_ParseListing, tar, ListingFormat::Tar);

// A file read through stdio, as the library reads one through a file handle.
class StdioSource final : public common::ByteSource {
  public:
    explicit StdioSource(const char* path) : file_(std::fopen(path, "rb")) {
        if (file_ && fseeko(file_, 0, SEEK_END) == 0) size_ = uint64_t(ftello(file_));
        if (file_) fseeko(file_, 0, SEEK_SET);
    }
    ~StdioSource() override {
        if (file_) std::fclose(file_);
    }
    StdioSource(const StdioSource&) = delete;
    StdioSource& operator=(const StdioSource&) = delete;
    bool ok() const { return file_ != nullptr; }
    size_t read(void* dst, size_t n) override { return std::fread(dst, 1, n, file_); }
    bool seek(uint64_t pos) override { return fseeko(file_, off_t(pos), SEEK_SET) == 0; }
    uint64_t size() const override { return size_; }

  private:
    std::FILE* file_;
    uint64_t size_ = 0;
};

// 100 MB of text that holds no archive mark: the worst case for detection by contents, which
// must scan its whole first 32 KiB.
constexpr size_t kLargeFileSize = 100u << 20;

std::vector<uint8_t> nonArchiveBytes(size_t size) {
    static const char kText[] = "The quick brown fox jumps over the lazy dog, 0123456789.\r\n";
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(kText[i % (sizeof kText - 1)]);
    return bytes;
}

// Open, ZIP end probe, one 32 KiB read and the scan, then close: what detection costs per call
// on a file in the page cache.
void BM_DetectLargeFile(benchmark::State& state) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("kopra_bench_" + std::to_string(::getpid()) + ".bin"))
                                 .string();
    {
        std::vector<uint8_t> bytes = nonArchiveBytes(kLargeFileSize);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
            if (f) std::fclose(f);
            state.SkipWithError("cannot write the 100 MB file");
            return;
        }
        std::fclose(f);
    }
    for (auto _ : state) {
        StdioSource source(path.c_str());
        if (!source.ok()) {
            state.SkipWithError("cannot open the 100 MB file");
            break;
        }
        benchmark::DoNotOptimize(kopra::archiveTypeByContent(source));
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_DetectLargeFile)->Unit(benchmark::kMicrosecond);

// The same over memory: the probe and the scan alone, without the file system.
void BM_DetectInMemory(benchmark::State& state) {
    const std::vector<uint8_t> bytes = nonArchiveBytes(kLargeFileSize);
    for (auto _ : state) {
        common::MemorySource source(bytes);
        benchmark::DoNotOptimize(kopra::archiveTypeByContent(source));
    }
}
BENCHMARK(BM_DetectInMemory)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
