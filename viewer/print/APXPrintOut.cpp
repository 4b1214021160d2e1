/*
 * Prints a view by sizing the view's window to the page and asking the view to paint one page at a
 * time into the printer DC. preparePage and restorePage bracket every use: they change the
 * window's size with redrawing off and, when scaling, the DC's mapping, and then put both back.
 * beginPrinting estimates a page count from the window's maximum height. hasPage reads the shared
 * page fields each time, so a count the view publishes while painting takes effect.
 */
#include "APXPrintOut.h"

#include "Document.h"
#include "Printer.h"

APXPrintOut::APXPrintOut(const char* title, mdi::View& view, mdi::Printer& printer, bool scale,
                         int mapMode)
    : mdi::PrintOut(title), window_(view.window()), view_(view), scale_(scale), printer_(printer),
      mapMode_(mapMode) {}

void APXPrintOut::getDialogInfo(int& minPage, int& maxPage, int& selFrom, int& selTo) {
    // No range and no selection in the print dialog: every page the view has is printed.
    minPage = maxPage = 0;
    selFrom = selTo = 0;
}

RECT APXPrintOut::preparePage() {
    HDC screen = GetDC(nullptr);
    const int screenX = GetDeviceCaps(screen, LOGPIXELSX);
    const int screenY = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    const int pageX = GetDeviceCaps(dc_, LOGPIXELSX);
    const int pageY = GetDeviceCaps(dc_, LOGPIXELSY);

    RECT client;
    GetClientRect(window_, &client);
    MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&client), 2);
    GetWindowRect(window_, &savedWindowRect_);
    // The window rectangle exceeds the client rectangle by the frame, caption and borders; that
    // extra is added back so the resized window gets the wanted client size.
    const int extraWidth =
        (savedWindowRect_.right - savedWindowRect_.left) - (client.right - client.left);
    const int extraHeight =
        (savedWindowRect_.bottom - savedWindowRect_.top) - (client.bottom - client.top);

    // Without scaling, the window keeps its current size and the returned rectangle is its client
    // area in screen coordinates.
    if (scale_) {
        GetClientRect(window_, &client);
        savedMapMode_ = SetMapMode(dc_, mapMode_);
        SetViewportExtEx(dc_, pageSize_.cx, pageSize_.cy, &savedViewportExt_);
        // The paper as large as it would be on the screen.
        client.right = MulDiv(pageSize_.cx, screenX, pageX);
        client.bottom = MulDiv(pageSize_.cy, screenY, pageY);
        SetWindowExtEx(dc_, client.right, client.bottom, &savedWindowExt_);
    }
    // Redrawing is off while the window has the page's size, so the screen never shows that size.
    SendMessageA(window_, WM_SETREDRAW, FALSE, 0);
    SetWindowPos(window_, nullptr, 0, 0, client.right - client.left + extraWidth,
                 client.bottom - client.top + extraHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    return client;
}

void APXPrintOut::restorePage() {
    SetWindowPos(window_, nullptr, 0, 0, savedWindowRect_.right - savedWindowRect_.left,
                 savedWindowRect_.bottom - savedWindowRect_.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    SendMessageA(window_, WM_SETREDRAW, TRUE, 0);
    if (scale_) {
        SetWindowExtEx(dc_, savedWindowExt_.cx, savedWindowExt_.cy, nullptr);
        SetViewportExtEx(dc_, savedViewportExt_.cx, savedViewportExt_.cy, nullptr);
        SetMapMode(dc_, savedMapMode_);
    }
}

void APXPrintOut::beginPrinting() {
    const RECT page = preparePage();
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(window_, WM_GETFONT, 0, 0));
    HFONT made = nullptr;
    if (!font)
        font = made =
            CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    HGDIOBJ previous = SelectObject(dc_, font);
    TEXTMETRICA metrics;
    const int lineHeight =
        GetTextMetricsA(dc_, &metrics) ? metrics.tmHeight + metrics.tmExternalLeading : 10;
    SelectObject(dc_, previous);
    if (made) DeleteObject(made);

    // A line taller than the page still counts as one line a page rather than dividing by 0.
    int lines = MulDiv(page.bottom - page.top, 1, lineHeight > 0 ? lineHeight : 10);
    if (lines < 1) lines = 1;
    // Views that do not answer leave the record as it is: 0 gives the one page they have.
    MINMAXINFO limits{};
    SendMessageA(window_, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    printer_.pages.minPage = 1;
    // A view answering 1320 as its maximum height gives 1320 / 66 + 1 = 21 pages; 0 gives one
    // page.
    printer_.pages.maxPage = limits.ptMaxSize.y / lines + 1;
    restorePage();
}

bool APXPrintOut::hasPage(int page) {
    return printer_.pages.minPage <= page && page <= printer_.pages.maxPage;
}

void APXPrintOut::printPage(int page, RECT& band) {
    preparePage();
    // The band arrives in device pixels while the view draws in logical units; it is converted
    // back afterwards because the caller keeps the band.
    if (scale_) DPtoLP(dc_, reinterpret_cast<POINT*>(&band), 2);
    const int from = printer_.pages.fromPage, to = printer_.pages.toPage;
    // The view reads this range as the pages to draw, so it draws only this page; the outer range
    // is restored afterwards.
    printer_.pages.fromPage = printer_.pages.toPage = page;
    view_.paint(dc_, false, band);
    printer_.pages.fromPage = from;
    printer_.pages.toPage = to;
    if (scale_) LPtoDP(dc_, reinterpret_cast<POINT*>(&band), 2);
    restorePage();
}
