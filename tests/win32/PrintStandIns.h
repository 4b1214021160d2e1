#pragma once
// Views that paint for the printer as the viewer's views do (page count published in the
// printer settings, the asked-for page drawn), for tests of the printout, the print job and the
// preview: a listing of numbered members drawn through the listing pagination, a one-page
// picture (a black box at the top-left corner), and text lines drawn with their tabs expanded.
// Their windows answer WM_GETFONT with the listing font and, but for the picture's, answer
// WM_GETMINMAXINFO with 32000 while printing, as the real views do.
#include <windows.h>

#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DocTemplate.h"
#include "Document.h"
#include "ListingPages.h"
#include "Pagination.h"
#include "tamborApp.h"

namespace printtest {

constexpr std::array<int, 7> kColumns{0, 220, 300, 380, 440, 520, 600};

inline std::string memberName(long row) {
    char name[32];
    std::snprintf(name, sizeof name, "MEMBER%03ld.TXT", row + 1);
    return name;
}

class StandInView : public mdi::View {
  public:
    enum Kind { Listing, Picture, Text };

    StandInView(mdi::Document& document, Kind kind, long rows, HWND parent)
        : mdi::View(document), rows(rows), kind_(kind) {
        font_ = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
        WNDCLASSA wc{};
        wc.lpfnWndProc = &StandInView::proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = "PrintStandInView";
        RegisterClassA(&wc); // fails harmlessly the second time
        window_ = CreateWindowExA(0, "PrintStandInView", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 0,
                                  0, 300, 200, parent, nullptr, GetModuleHandleA(nullptr), this);
        SetWindowLongPtrA(window_, GWLP_USERDATA, LONG_PTR(this));
    }
    ~StandInView() override {
        if (window_) DestroyWindow(window_);
        DeleteObject(font_);
    }

    const char* viewName() const override { return kind_ == Listing ? "List View" : "TLZHBmpView"; }
    HWND window() const override { return window_; }

    void paint(HDC dc, bool, const RECT& rect) override {
        mdi::Printer* printer = tamborApp::pagePrinter(rect);
        if (!printer) return;
        pageRects.push_back(rect);
        if (kind_ == Text) {
            paintText(dc, rect, *printer);
        } else if (kind_ == Picture) {
            printer->pages.minPage = printer->pages.maxPage = 1;
            RECT box{0, 0, 120, 90};
            FillRect(dc, &box, HBRUSH(GetStockObject(BLACK_BRUSH)));
        } else {
            tambor::paintListingPages(dc, rect, printer->pages, "SAMPLE.ZIP", rows, kColumns, font_,
                                      [this](HDC dc, long row, const RECT& band) {
                                          drawn.push_back(row);
                                          const std::string name = memberName(row);
                                          TextOutA(dc, band.left + kColumns[0], band.top,
                                                   name.c_str(), int(name.size()));
                                      });
        }
        if (afterPaint) afterPaint();
    }

    long rows;
    std::vector<std::string> lines; // of a text
    std::vector<long> drawn;        // rows in the order they were drawn
    std::vector<RECT> pageRects;    // the rectangle of every page painted
    std::function<void()> afterPaint;

  private:
    // As the text view prints: one line height less a page than fits, no page head.
    void paintText(HDC dc, const RECT& rect, mdi::Printer& printer) {
        HGDIOBJ previous = SelectObject(dc, font_);
        TEXTMETRICA metrics;
        const int h =
            GetTextMetricsA(dc, &metrics) ? metrics.tmHeight + metrics.tmExternalLeading : 10;
        const int perPage = MulDiv(rect.bottom - rect.top, 1, h) - 1;
        if (perPage > 0) {
            printer.pages.minPage = 1;
            printer.pages.maxPage = tambor::pageCount(long(lines.size()), perPage);
            const int page = printer.pages.fromPage == -1 ? 1 : printer.pages.fromPage;
            for (int i = 0; i < perPage; ++i) {
                const size_t line = size_t(page - 1) * perPage + i;
                if (line >= lines.size()) break;
                drawn.push_back(long(line));
                TabbedTextOutA(dc, 0, i * h, lines[line].c_str(), int(lines[line].size()), 0,
                               nullptr, 0);
            }
        }
        SelectObject(dc, previous);
    }

    static LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<StandInView*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        auto* app = dynamic_cast<tamborApp*>(mdi::Application::current());
        if (self && message == WM_GETFONT) return LRESULT(self->font_);
        // The picture view leaves the record alone: its one page must still be printed.
        if (self && message == WM_GETMINMAXINFO && app && app->printing && self->kind_ != Picture) {
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            limits->ptMaxSize = limits->ptMaxTrackSize = {32000, 32000};
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

    Kind kind_;
    HWND window_ = nullptr;
    HFONT font_ = nullptr;
};

// An application (never run), a frame window for the views and a document to hang them on.
// The frame is wide enough for the preview's two pages side by side.
struct PrintBench {
    PrintBench()
        : app(GetModuleHandleA(nullptr), SW_HIDE, "", {}),
          docTemplate("Stand-in", "*.*", "", "", 0, nullptr, nullptr),
          document(docTemplate, nullptr) {
        frame = CreateWindowExA(0, "STATIC", "Print bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                1000, 640, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    }
    ~PrintBench() { DestroyWindow(frame); }
    std::unique_ptr<StandInView> view(StandInView::Kind kind, long rows) {
        return std::make_unique<StandInView>(document, kind, rows, frame);
    }

    tamborApp app;
    mdi::DocTemplate docTemplate;
    mdi::Document document;
    HWND frame = nullptr;
};

} // namespace printtest
