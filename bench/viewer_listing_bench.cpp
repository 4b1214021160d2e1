// The viewer's own share of listing and viewing, under Wine (or Windows), beside the archiver
// library's share: filling the listing view from a 1,000-member listing (after KAList has
// returned) and opening a 10 MB text member (extraction included), medians in milliseconds.
//   viewer_listing_bench [N]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "DocManager.h"
#include "DocTemplate.h"
#include "TLZHFileDocument.h"
#include "TLZHListDocument.h"
#include "TTamborDocManager.h"
#include "TemplateTable.h"
#include "WinTiming.h"
#include "kopra32.h"
#include "tamborListView.h"

namespace {

// The application's document manager is filled from the template table. archives() returns the
// table's first template, which this program uses to open both ZIP archives.
class BenchApp : public mdi::Application {
  public:
    BenchApp()
        : mdi::Application("bench", GetModuleHandleA(nullptr), SW_HIDE, ""),
          table_(tambor::TemplateTable::fromLibraries()) {
        auto manager = std::make_unique<TTamborDocManager>();
        for (mdi::DocTemplate* t : table_.templates())
            manager->addTemplate(*t);
        setDocManager(std::move(manager));
    }
    mdi::DocTemplate& archives() { return *table_.templates()[0]; }

  protected:
    // Empty: the list views here get the hidden STATIC popup as their parent instead.
    void initMainWindow() override {}

  private:
    tambor::TemplateTable table_;
};

// A view that adds nothing but its name, so opening a member document costs no drawing.
class NoView : public mdi::View {
  public:
    using mdi::View::View;
    const char* viewName() const override { return "None"; }
};

// The process id makes the folder name unique. CreateDirectoryA's result is ignored, so an
// existing folder is reused.
std::string makeFolder() {
    char base[MAX_PATH] = {};
    GetTempPathA(sizeof base, base);
    std::string folder = std::string(base) + "TMBBENCH" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    const std::string folder = makeFolder();
    const std::string many = folder + "\\MANY.ZIP", big = folder + "\\BIG.ZIP";
    // Numbering from 1000 gives every name four digits, M1000.TXT to M1999.TXT. Each holds the
    // text "member i".
    for (int i = 0; i < 1000; ++i)
        std::ofstream(folder + "\\M" + std::to_string(1000 + i) + ".TXT") << "member " << i;
    // A nonzero return means failure. The M*.TXT pattern leaves out BIG.TXT and the archive
    // itself.
    if (KAAppendDirect(nullptr, many.c_str(), folder.c_str(), "M*.TXT", KAF_NOPATHS, nullptr)) {
        std::printf("making the 1,000-member archive failed\n");
        return 1;
    }
    {
        // The inner block closes the stream, so all of the text is on disk before it is archived.
        std::ofstream text(folder + "\\BIG.TXT", std::ios::binary);
        std::string line = "A line of the ten megabyte text member, long enough to fill it.\r\n";
        // Stops at the first total of 10 MiB or more: 65-byte lines, 161,320 of them, make
        // 10,485,800 bytes.
        for (size_t written = 0; written < 10u << 20; written += line.size())
            text << line;
    }
    if (KAAppendDirect(nullptr, big.c_str(), folder.c_str(), "BIG.TXT", KAF_NOPATHS, nullptr)) {
        std::printf("making the 10 MB member's archive failed\n");
        return 1;
    }

    BenchApp app;
    // No WS_VISIBLE is given, so the parent window stays hidden.
    HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 600, 400, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    // Member documents are TLZHFileDocuments with the archive document as parent and a NoView.
    mdi::DocTemplate member(
        "Member", "*.*", "", "", mdi::kAutoDelete | mdi::kOpenOnCreate,
        [](mdi::DocTemplate& t, mdi::Document* p) {
            return std::make_unique<tambor::TLZHFileDocument>(t, p);
        },
        [](mdi::Document& d) { return std::make_unique<NoView>(d); });

    std::vector<double> list, fill, extract, open, match;
    for (int i = 0; i < runs; ++i) {
        std::string listing;
        double t0 = winbench::nowMs();
        tambor::listArchive(nullptr, many, listing);
        list.push_back(winbench::nowMs() - t0);

        t0 = winbench::nowMs();
        // Times 1,000 template lookups by name. The matched templates are thrown away.
        for (int m = 0; m < 1000; ++m)
            app.docManager().matchTemplate("M" + std::to_string(1000 + m) + ".TXT");
        match.push_back(winbench::nowMs() - t0);

        // The casts assume the first template makes a TLZHListDocument whose first view is a
        // tamborListView. Neither result is checked.
        auto* doc = static_cast<tambor::TLZHListDocument*>(
            app.docManager().createDocument(app.archives(), many, nullptr, 0));
        auto* view = dynamic_cast<tambor::tamborListView*>(doc->views()[0].get());
        // The window is created before the timer starts, so fill measures load alone.
        view->createWindow(parent);
        t0 = winbench::nowMs();
        view->load(0, 0);
        fill.push_back(winbench::nowMs() - t0);
        // A wrong row count is only printed, and the run goes on.
        if (view->rowCount() != 1000) std::printf("rows: %d\n", view->rowCount());
        app.docManager().destroyDocument(*doc);

        auto* archive = static_cast<tambor::TLZHListDocument*>(
            app.docManager().createDocument(app.archives(), big, nullptr, 0));
        const std::string out = folder + "\\OUT";
        CreateDirectoryA(out.c_str(), nullptr);
        t0 = winbench::nowMs();
        KAExtractDirect(nullptr, big.c_str(), out.c_str(), "BIG.TXT", KAF_NOPATHS, nullptr);
        extract.push_back(winbench::nowMs() - t0);
        // The copy from the timed extraction is removed before BIG.TXT is opened as a member of
        // the archive document.
        DeleteFileA((out + "\\BIG.TXT").c_str());
        t0 = winbench::nowMs();
        app.docManager().createDocument(member, "BIG.TXT", archive, 0);
        open.push_back(winbench::nowMs() - t0);
        app.docManager().destroyDocument(*archive);
    }
    // Medians over all runs. The temporary folder and its files are left in place.
    std::printf("1,000 members: KAList %.1f ms, rows filled %.1f ms (median of %d)\n",
                winbench::median(list), winbench::median(fill), runs);
    std::printf("1,000 names matched to templates %.1f ms\n", winbench::median(match));
    std::printf("10 MB member: KAExtract %.1f ms, member document %.1f ms (median of %d)\n",
                winbench::median(extract), winbench::median(open), runs);
    DestroyWindow(parent);
    return 0;
}
