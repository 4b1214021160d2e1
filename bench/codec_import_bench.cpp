// Whole-call timing of a picture import through mrd32.dll under Wine (or Windows): ipImport
// of the given file N times (the type from its name), median in milliseconds.
//   codec_import_bench FILE [N]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "mrd32.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::printf("usage: codec_import_bench FILE [N]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::atoi(argv[2]) : 10;
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        char name[128];
        lstrcpynA(name, argv[1], sizeof name);
        HGLOBAL dib = nullptr;
        LARGE_INTEGER t0, t1;
        QueryPerformanceCounter(&t0);
        const int result = ipImport(&dib, nullptr, name, IPF_DIB | IPF_QUIET, nullptr, 0,
                                    nullptr, nullptr);
        QueryPerformanceCounter(&t1);
        if (result || !dib) {
            std::printf("ipImport failed: %d\n", result);
            return 1;
        }
        GlobalFree(dib);
        times.push_back(double(t1.QuadPart - t0.QuadPart) * 1000.0 / double(frequency.QuadPart));
    }
    std::sort(times.begin(), times.end());
    std::printf("ipImport %s: median %.1f ms over %d runs\n", argv[1], times[times.size() / 2],
                runs);
    return 0;
}
