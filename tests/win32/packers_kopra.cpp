// Calls kopra32 once (or N times) from the command line, for the scripts that check our
// archives with the build machine's own tools and for the benchmark:
//   packers_kopra list|extract|append|delete ARCHIVE [FILES|-] [DIRECTORY|-] [nopaths]
//                 [repeat=N]
// Prints the listing (list, whole however long), then "status N", and the mean time per call in
// milliseconds on standard error with the process's peak working set. Exits 0 when the status is 0.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kopra32.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: packers_kopra OP ARCHIVE [FILES|-] [DIR|-] [nopaths] "
                             "[repeat=N]\n");
        return 2;
    }
    std::string op = argv[1];
    const char* files = argc > 3 && std::strcmp(argv[3], "-") != 0 ? argv[3] : nullptr;
    const char* directory = argc > 4 && std::strcmp(argv[4], "-") != 0 ? argv[4] : nullptr;
    DWORD flags = 0;
    int repeat = 1;
    for (int i = 5; i < argc; ++i) {
        if (std::strcmp(argv[i], "nopaths") == 0) flags |= KAF_NOPATHS;
        if (std::strncmp(argv[i], "repeat=", 7) == 0) repeat = std::atoi(argv[i] + 7);
    }
    HMODULE dll = LoadLibraryA("kopra32.dll");
    if (!dll) {
        std::fprintf(stderr, "kopra32.dll not found\n");
        return 2;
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
        r.lpstrArchive = argv[2];
        r.lpstrFiles = files;
        r.lpstrDirectory = directory;
        r.dwFlags = flags;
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
    FreeLibrary(dll);
    return status == 0 ? 0 : 1;
}
