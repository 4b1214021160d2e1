// Open-to-painted time of the viewer's picture and text views under Wine (or Windows): the
// application runs in this process with its main window; each round opens a file through the
// template table, paints its view and closes it again ("open"). The import is timed on its
// own too (ipImport of the same file), so a picture's open time splits into import and view;
// the large files are also extracted from a ZIP archive as a member document extracts them.
//   viewer_open_bench [ROUNDS]
// Pictures: a 12-megapixel JPEG (4000 x 3000, written by the graphics library) and the same
// picture as a 24-bit BMP; texts: 10 MB and 100 bytes. Needs the archivers beside it (bin/).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "DocManager.h"
#include "DocTemplate.h"
#include "Document.h"
#include "TemplateTable.h"
#include "WinTiming.h"
#include "kopra32.h"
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

// Extracts the member `name` of `archive` into `directory`, as a member document does.
double extractMs(const std::string& archive, const std::string& directory, const char* name) {
    const double t0 = nowMs();
    const int result =
        KAExtractDirect(nullptr, archive.c_str(), directory.c_str(), name, KAF_NOPATHS, nullptr);
    const double t1 = nowMs();
    return result ? -1 : t1 - t0;
}

// Opens a document of the file's template without a view: for a picture, import and bitmap.
double documentMs(BenchApp& app, const std::string& path) {
    mdi::DocTemplate* t = app.docManager().matchTemplate(path);
    if (!t) return -1;
    std::unique_ptr<mdi::Document> doc = t->makeDocument(nullptr);
    const double t0 = nowMs();
    const bool opened = doc->open(0, path.c_str());
    const double t1 = nowMs();
    return opened ? t1 - t0 : -1;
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
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const std::string dir = std::string(folder) + "VIEWBENCH", out = dir + "\\OUT";
    CreateDirectoryA(dir.c_str(), nullptr);
    CreateDirectoryA(out.c_str(), nullptr);
    struct File {
        const char* name;
        const char* label;
        bool picture;
        bool member; // also extracted from a ZIP archive
    } const files[] = {
        {"PHOTO.JPG", "12 MP JPEG (4000 x 3000)", true, true},
        {"PHOTO.BMP", "12 MP BMP, 24 bits (36 MB)", true, false},
        {"SMALL.BMP", "BMP 100 x 100, 24 bits", true, false}, // what any child window costs
        {"LONG.TXT", "10 MB text", false, true},
        {"SHORT.TXT", "100-byte text", false, false},
    };
    auto path = [&](const File& f) { return dir + "\\" + f.name; };
    HGLOBAL picture = makePicture(4000, 3000), tiny = makePicture(100, 100);
    const bool written = !ipDib2Jpg(path(files[0]).c_str(), 0, nullptr, picture) &&
                         !ipDib2Bmp(path(files[1]).c_str(), 0, nullptr, picture) &&
                         !ipDib2Bmp(path(files[2]).c_str(), 0, nullptr, tiny) &&
                         writeText(path(files[3]), 10u << 20) && writeText(path(files[4]), 100);
    GlobalFree(picture);
    GlobalFree(tiny);
    const std::string archive = dir + "\\MEMBERS.ZIP";
    for (const File& f : files)
        if (written && f.member)
            KAAppendDirect(nullptr, archive.c_str(), dir.c_str(), f.name, KAF_NOPATHS, nullptr);
    if (!written) {
        std::printf("cannot write the files\n");
        return 1;
    }

    tambor::TemplateTable table = tambor::TemplateTable::fromLibraries();
    int status = 0;
    {
        BenchApp app(table.templates());
        // open = document (import, then bitmap and palette) + view (window and painting)
        std::printf("%-28s %8s %8s %8s %8s %8s  (median of %d, ms)\n", "file", "extract", "import",
                    "bitmap", "view", "open", rounds);
        for (const File& f : files) {
            std::vector<double> open, document, import, extract;
            for (int i = 0; i < rounds; ++i) {
                open.push_back(openMs(app, path(f)));
                document.push_back(documentMs(app, path(f)));
                if (f.picture) import.push_back(importMs(path(f)));
                if (f.member) extract.push_back(extractMs(archive, out, f.name));
            }
            const double total = median(open), opened = median(document);
            const double imported = f.picture ? median(import) : 0;
            if (total < 0 || opened < 0 || imported < 0) status = 1;
            auto column = [](bool shown, double ms) {
                char text[16] = "-";
                if (shown) std::snprintf(text, sizeof text, "%.1f", ms);
                return std::string(text);
            };
            std::printf("%-28s %8s %8s %8s %8.1f %8.1f\n", f.label,
                        column(f.member, f.member ? median(extract) : 0).c_str(),
                        column(f.picture, imported).c_str(),
                        column(f.picture, opened - imported).c_str(), total - opened, total);
        }
    }
    MSG quit;
    PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    for (const File& f : files) {
        DeleteFileA(path(f).c_str());
        DeleteFileA((out + "\\" + f.name).c_str());
    }
    DeleteFileA(archive.c_str());
    RemoveDirectoryA(out.c_str());
    RemoveDirectoryA(dir.c_str());
    return status;
}
