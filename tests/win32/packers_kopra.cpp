// Calls kopra32 once (or N times) from the command line, for the scripts that check our
// archives with the build machine's own tools and for the benchmark:
//   packers_kopra list|extract|append|delete ARCHIVE [FILES|-] [DIRECTORY|-] [nopaths]
//                 [repeat=N] [type=N]
//   packers_kopra type ARCHIVE
//   packers_kopra batch FILE
// Prints the listing (list, whole however long), then "status N", and the mean time per call in
// milliseconds on standard error with the process's peak working set. Exits 0 when the status
// is 0. type=N gives the archive type instead of leaving it to detection; the operation "type"
// prints what detection answers ("type N"). batch runs the calls of FILE, one a line with its
// arguments separated by tabs, each answer after a line "== N" (N counting from 1), in one
// process.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "kopra32.h"

namespace {

// One call; answers its exit code.
int run(HMODULE dll, const std::vector<std::string>& args) {
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: packers_kopra OP ARCHIVE [FILES|-] [DIR|-] [nopaths] "
                             "[repeat=N] [type=N]\n");
        return 2;
    }
    const std::string& op = args[0];
    const char* archive = args[1].c_str();
    const char* files = args.size() > 2 && args[2] != "-" ? args[2].c_str() : nullptr;
    const char* directory = args.size() > 3 && args[3] != "-" ? args[3].c_str() : nullptr;
    DWORD flags = 0;
    int repeat = 1;
    SHORT type = 0;
    for (size_t i = 4; i < args.size(); ++i) {
        const char* a = args[i].c_str();
        if (std::strcmp(a, "nopaths") == 0) flags |= KAF_NOPATHS;
        if (std::strncmp(a, "repeat=", 7) == 0) repeat = std::atoi(a + 7);
        if (std::strncmp(a, "type=", 5) == 0) type = SHORT(std::atoi(a + 5));
    }
    if (op == "type") {
        using IsArchive = int(WINAPI*)(LPCSTR);
        auto isArchive = reinterpret_cast<IsArchive>(
            reinterpret_cast<void*>(GetProcAddress(dll, MAKEINTRESOURCEA(10))));
        std::printf("type %d\n", isArchive ? isArchive(archive) : -1);
        return 0;
    }
    using Operation = int(WINAPI*)(LPKAREQUEST);
    int ordinal = op == "list"      ? 1
                  : op == "extract" ? 2
                  : op == "append"  ? 3
                  : op == "delete"  ? 4
                                    : 0;
    auto call = reinterpret_cast<Operation>(
        reinterpret_cast<void*>(GetProcAddress(dll, MAKEINTRESOURCEA(ordinal))));
    if (!ordinal || !call) {
        std::fprintf(stderr, "unknown operation %s\n", op.c_str());
        return 2;
    }
    // A listing states its buffer's size and grows it once if the library asks for more, as
    // the callers in the system do; the time per call includes that retry.
    std::vector<char> listing(KA_LISTING_SIZE, '\0');
    int status = 0;
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    for (int i = 0; i < repeat; ++i) {
        KAREQUEST r = {};
        r.lStructSize = sizeof r;
        r.lpstrArchive = archive;
        r.lpstrFiles = files;
        r.lpstrDirectory = directory;
        r.dwFlags = flags;
        r.nArchiveType = type;
        r.lpstrListing = listing.data();
        if (ordinal == 1) {
            listing.assign(KA_LISTING_SIZE, '\0');
            r.lpstrListing = listing.data();
            r.dwFlags |= KAF_LISTINGSIZE;
            r.cbListing = DWORD(listing.size());
        }
        status = call(&r);
        if (status == KAERR_LISTING_TOO_LONG && r.cbNeeded <= KA_LISTING_MAX) {
            listing.assign(r.cbNeeded, '\0');
            r.lpstrListing = listing.data();
            r.cbListing = r.cbNeeded;
            status = call(&r);
        }
    }
    QueryPerformanceCounter(&end);
    if (op == "list") std::fputs(listing.data(), stdout);
    std::printf("status %d\n", status);
    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory))
        std::fprintf(stderr, "peak MiB %.1f\n", double(memory.PeakWorkingSetSize) / (1 << 20));
    std::fprintf(stderr, "ms/call %.3f\n",
                 double(end.QuadPart - start.QuadPart) * 1000.0 / double(frequency.QuadPart) /
                     repeat);
    std::fflush(stdout);
    std::fflush(stderr);
    return status == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    HMODULE dll = LoadLibraryA("kopra32.dll");
    if (!dll) {
        std::fprintf(stderr, "kopra32.dll not found\n");
        return 2;
    }
    int result = 0;
    if (argc == 3 && std::strcmp(argv[1], "batch") == 0) {
        std::ifstream in(argv[2], std::ios::binary);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::vector<std::string> args;
            for (size_t from = 0;;) {
                size_t tab = line.find('\t', from);
                args.push_back(line.substr(from, tab - from));
                if (tab == std::string::npos) break;
                from = tab + 1;
            }
            std::printf("== %d\n", n);
            std::fflush(stdout);
            run(dll, args);
        }
    } else {
        result = run(dll, std::vector<std::string>(argv + 1, argv + argc));
    }
    FreeLibrary(dll);
    return result;
}
