// Open-to-painted time of the viewer's picture and text views under Wine (or Windows): the
// application runs in this process with its main window; each round opens a file through the
// template table, paints its view and closes it again. The import is timed on its own too
// (ipImport of the same file), so the report splits a picture's time into import and view.
//   viewer_open_bench [ROUNDS]
// Pictures: a 12-megapixel JPEG (4000 x 3000, written by the graphics library) and the same
// picture as a 24-bit BMP; text: a 10 MB file.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "DocManager.h"
#include "Document.h"
#include "TemplateTable.h"
#include "WinTiming.h"
#include "mrd32.h"
#include "tamborApp.h"

namespace {

using winbench::median;
using winbench::nowMs;

class BenchApp : public tamborApp {
  public:
    explicit BenchApp(const std::vector<mdi::DocTemplate*>& templates)
        : tamborApp(GetModuleHandleA(nullptr), SW_SHOWNORMAL, "", templates) {
        initInstance();
    }
    ~BenchApp() override { termInstance(); }
};

// A photograph-like 24-bit packed DIB: smooth gradients with some grain.
HGLOBAL makePicture(int width, int height) {
    const DWORD rowBytes = (DWORD(width) * 3 + 3) & ~3u;
    HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + rowBytes * height);
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    *header = {sizeof *header, width, height, 1, 24, BI_RGB, rowBytes * height, 0, 0, 0, 0};
    auto* bits = reinterpret_cast<BYTE*>(header + 1);
    unsigned seed = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245 + 12345;
            const int grain = int(seed >> 28) - 8;
            BYTE* p = bits + DWORD(y) * rowBytes + 3 * x;
            p[0] = BYTE(std::min(255, std::max(0, x * 255 / width + grain)));
            p[1] = BYTE(std::min(255, std::max(0, y * 255 / height + grain)));
            p[2] = BYTE(std::min(255, std::max(0, (x + y) * 255 / (width + height) + grain)));
        }
    GlobalUnlock(dib);
    return dib;
}

std::string tempName(const char* name) {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    return std::string(dir) + name;
}

bool writeText(const std::string& path, size_t size) {
    std::string text;
    text.reserve(size);
    for (int i = 0; text.size() < size; ++i)
        text += "Line " + std::to_string(i) + "\tof a long text file, with some words in it.\r\n";
    text.resize(size);
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(h, text.data(), DWORD(text.size()), &written, nullptr);
    CloseHandle(h);
    return written == text.size();
}

double importMs(const std::string& path) {
    char name[128];
    lstrcpynA(name, path.c_str(), sizeof name);
    HGLOBAL dib = nullptr;
    SIZE size{640, 480};
    const double t0 = nowMs();
    const int result = ipImport(&dib, nullptr, name, IPF_DIB, nullptr, 0, nullptr, &size);
    const double t1 = nowMs();
    if (result || !dib) return -1;
    GlobalFree(dib);
    return t1 - t0;
}

// Opens the file, paints its view, closes it: the time to the painted view.
double openMs(BenchApp& app, const std::string& path) {
    const double t0 = nowMs();
    app.openFile(path);
    mdi::Document* doc = app.docManager().findDocument(path);
    if (!doc || doc->views().empty() || !doc->views()[0]->window()) return -1;
    RedrawWindow(doc->views()[0]->window(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    GdiFlush();
    const double t1 = nowMs();
    app.docManager().destroyDocument(*doc);
    return t1 - t0;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    const std::string jpeg = tempName("VIEWBENCH.JPG"), bmp = tempName("VIEWBENCH.BMP"),
                      text = tempName("VIEWBENCH.TXT"), small = tempName("VIEWSMALL.BMP"),
                      note = tempName("VIEWSMALL.TXT");
    HGLOBAL picture = makePicture(4000, 3000);
    HGLOBAL tiny = makePicture(100, 100);
    if (ipDib2Jpg(jpeg.c_str(), 0, nullptr, picture) || ipDib2Bmp(bmp.c_str(), 0, nullptr, picture) ||
        ipDib2Bmp(small.c_str(), 0, nullptr, tiny) || !writeText(text, 10u << 20) ||
        !writeText(note, 100)) {
        std::printf("cannot write the files\n");
        return 1;
    }
    GlobalFree(picture);
    GlobalFree(tiny);

    tambor::TemplateTable table = tambor::TemplateTable::fromLibraries();
    int status = 0;
    {
        BenchApp app(table.templates());
        std::printf("%-28s %8s %8s %8s  (median of %d, ms)\n", "file", "total", "import", "view",
                    rounds);
        // The small files show what a child window costs whatever it shows.
        for (const std::string* path : {&jpeg, &bmp, &small, &text, &note}) {
            const bool isPicture = path != &text && path != &note;
            std::vector<double> total, import;
            for (int i = 0; i < rounds; ++i) {
                total.push_back(openMs(app, *path));
                if (isPicture) import.push_back(importMs(*path));
            }
            const double t = median(total);
            if (t < 0) status = 1;
            const char* name = path == &jpeg    ? "12 MP JPEG (4000 x 3000)"
                               : path == &bmp   ? "12 MP BMP, 24 bits (36 MB)"
                               : path == &small ? "BMP 100 x 100, 24 bits"
                               : path == &text  ? "10 MB text"
                                                : "100-byte text";
            if (isPicture) {
                const double m = median(import);
                std::printf("%-28s %8.1f %8.1f %8.1f\n", name, t, m, t - m);
            } else {
                std::printf("%-28s %8.1f %8s %8.1f\n", name, t, "-", t);
            }
        }
    }
    MSG quit;
    PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    DeleteFileA(jpeg.c_str());
    DeleteFileA(bmp.c_str());
    for (const std::string* path : {&text, &small, &note})
        DeleteFileA(path->c_str());
    return status;
}
