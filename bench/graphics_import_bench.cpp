// Whole-call timing of BMP import through mrd32.dll under Wine (or Windows): a 24-bit picture
// written to a temporary file, then read N times with ipImport and with ipBmp2Dib directly.
//   graphics_import_bench [N] [WIDTH HEIGHT]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "WinTiming.h"
#include "mrd32.h"

namespace {

using winbench::median;
using winbench::nowMs;

// Builds the whole file in memory: a 14-byte file header and a 40-byte BITMAPINFOHEADER (54 bytes)
// followed by bottom-up rows of 3 bytes per pixel, each padded to a multiple of 4.
bool writePicture(const char* path, int width, int height) {
    // Rounds up to 4 bytes: width 5 gives 15 bytes, and (15 + 3) & ~3 is 16; the default width
    // 3000 gives 9000, which is already aligned.
    const int rowBytes = (width * 3 + 3) & ~3;
    const DWORD image = DWORD(rowBytes) * DWORD(height);
    // The vector starts zeroed, so the fields that are not written stay 0, including compression
    // at offset 30 (BI_RGB).
    std::vector<unsigned char> file(54 + image);
    auto put32 = [&](size_t at, DWORD v) { std::memcpy(&file[at], &v, 4); };
    file[0] = 'B', file[1] = 'M';
    put32(2, DWORD(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, DWORD(width));
    put32(22, DWORD(height));
    // One plane, 24 bits per pixel; the positive height marks the rows as bottom-up.
    file[26] = 1, file[28] = 24;
    put32(34, image);
    // A fixed byte pattern, so every run reads the same picture.
    for (size_t i = 54; i < file.size(); ++i) file[i] = (unsigned char)(i * 31 + (i >> 9));
    HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    WriteFile(h, file.data(), DWORD(file.size()), &written, nullptr);
    CloseHandle(h);
    // True only when every byte reached the file.
    return written == file.size();
}

} // namespace

int main(int argc, char** argv) {
    // Width and height are read only when both are given: "N WIDTH" alone keeps 3000 x 2000.
    const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
    const int width = argc > 3 ? std::atoi(argv[2]) : 3000;
    const int height = argc > 3 ? std::atoi(argv[3]) : 2000;
    char dir[MAX_PATH], path[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    GetTempFileNameA(dir, "BMB", 0, path);
    if (!writePicture(path, width, height)) {
        std::printf("cannot write %s\n", path);
        return 1;
    }
    WIN32_FILE_ATTRIBUTE_DATA info;
    GetFileAttributesExA(path, GetFileExInfoStandard, &info);
    // Decimal megabytes from the low 32 bits of the size: 3000 x 2000 gives 18,000,054 bytes,
    // shown as 18.0 MB.
    const double megabytes = double(info.nFileSizeLow) / 1e6;

    std::vector<double> import, direct;
    for (int i = 0; i < runs; ++i) {
        char name[128];
        // ipImport gets a writable copy of the path, cut to 127 characters.
        lstrcpynA(name, path, sizeof name);
        HGLOBAL dib = nullptr;
        double t0 = nowMs();
        int result = ipImport(&dib, nullptr, name, IPF_DIB, nullptr, IPT_BMP, nullptr, nullptr);
        double t1 = nowMs();
        if (result || !dib) {
            std::printf("ipImport failed: %d\n", result);
            return 1;
        }
        GlobalFree(dib);
        import.push_back(t1 - t0);

        t0 = nowMs();
        dib = ipBmp2Dib(path, 0, nullptr);
        t1 = nowMs();
        if (IP_ISERROR(dib)) return 1;
        GlobalFree(dib);
        direct.push_back(t1 - t0);
    }
    DeleteFileA(path);
    // MB/s is megabytes per median millisecond times 1000: 18 MB in 30 ms is 600 MB/s.
    const double mi = median(import), md = median(direct);
    std::printf("%dx%d 24-bit BMP, %.1f MB, %d runs\n", width, height, megabytes, runs);
    std::printf("ipImport   median %8.2f ms  %8.0f MB/s\n", mi, megabytes / mi * 1000);
    std::printf("ipBmp2Dib  median %8.2f ms  %8.0f MB/s\n", md, megabytes / md * 1000);
    return 0;
}
