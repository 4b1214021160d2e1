// Whole-call timing of a large DXF drawing through mrd32.dll under Wine (or Windows): the
// drawing written to a temporary file, then read N times with ipImport as a 1024 x 768 DIB,
// and with ipDxf2Meta alone (the metafile without its rendering).
//   graphics_dxf_import_bench [N] [CELLS]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "DxfDrawingMaker.h"
#include "WinTiming.h"
#include "mrd32.h"

namespace {

using winbench::median;
using winbench::nowMs;

// Processor time of this process so far (user and kernel), in milliseconds: on a busy machine
// it says more than the wall clock.
double cpuMs() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto ms = [](FILETIME t) {
        return double((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e4;
    };
    return ms(kernel) + ms(user);
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    const int cells = argc > 2 ? std::atoi(argv[2]) : 25000;
    char dir[MAX_PATH], path[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    GetTempFileNameA(dir, "DXB", 0, path);
    const std::string text = dxfbench::largeDrawing(cells);
    HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(h, text.data(), DWORD(text.size()), &written, nullptr);
    CloseHandle(h);
    if (written != text.size()) {
        std::printf("cannot write %s\n", path);
        return 1;
    }
    const double megabytes = double(text.size()) / 1e6;

    std::vector<double> import, direct, importCpu, directCpu;
    for (int i = 0; i < runs; ++i) {
        char name[128];
        lstrcpynA(name, path, sizeof name);
        SIZE size = {1024, 768};
        HGLOBAL dib = nullptr;
        double c0 = cpuMs(), t0 = nowMs();
        int result = ipImport(&dib, nullptr, name, IPF_DIB, nullptr, IPT_DXF, nullptr, &size);
        double t1 = nowMs(), c1 = cpuMs();
        if (result || !dib) {
            std::printf("ipImport failed: %d\n", result);
            return 1;
        }
        GlobalFree(dib);
        HMETAFILE metafile = ipDxf2Meta(path, 0, nullptr);
        double t2 = nowMs(), c2 = cpuMs();
        if (IP_ISERROR(metafile) || !metafile) {
            std::printf("ipDxf2Meta failed\n");
            return 1;
        }
        DeleteMetaFile(metafile);
        import.push_back(t1 - t0);
        direct.push_back(t2 - t1);
        importCpu.push_back(c1 - c0);
        directCpu.push_back(c2 - c1);
    }
    DeleteFileA(path);
    const double mi = median(import), md = median(direct);
    const double ci = median(importCpu), cd = median(directCpu);
    std::printf("DXF of %.1f MB (%d cells), %d runs, medians (wall clock; processor time):\n",
                megabytes, cells, runs);
    std::printf("  ipImport to a 1024 x 768 DIB  %8.1f ms %6.1f MB/s; %8.1f ms %6.1f MB/s\n", mi,
                megabytes / mi * 1e3, ci, megabytes / ci * 1e3);
    std::printf("  ipDxf2Meta (metafile only)    %8.1f ms %6.1f MB/s; %8.1f ms %6.1f MB/s\n", md,
                megabytes / md * 1e3, cd, megabytes / cd * 1e3);
    return 0;
}
