/*
 * Prints the list box's lines through the common print dialog, with a title, a column heading and
 * a rule at the top of each page. printListing asks for the printer, starts the document, selects
 * a font rescaled from screen to printer resolution, lets paginate place every line and draws the
 * chosen lines with drawLine. PrinterJob releases the device context, the font and the dialog
 * memory on every return, and aborts a document that was started but not finished.
 */
#include "ListingPrinter.h"

#include <commdlg.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Pagination.h"
#include "resource.h"

namespace quillet {

namespace {

std::string listLine(const WindowData& data, int index) {
    LRESULT length = SendMessageA(data.list, LB_GETTEXTLEN, index, 0);
    if (length == LB_ERR) return {};
    // The buffer has room for the NUL that LB_GETTEXT writes. Afterwards the string is cut to the
    // returned length, or emptied on failure.
    std::string line(static_cast<std::size_t>(length) + 1, '\0');
    length = SendMessageA(data.list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(line.data()));
    line.resize(length == LB_ERR ? 0 : static_cast<std::size_t>(length));
    return line;
}

// The window's font at the printer's resolution. Taken as it is, the screen font's height in
// pixels becomes printer dots: 12 dots at 300 dpi would print at about 3 points.
HFONT printerFont(HDC printer, HFONT screenFont) {
    LOGFONTA lf{};
    if (!GetObjectA(screenFont, sizeof lf, &lf)) return nullptr;
    HDC screen = GetDC(nullptr);
    int screenX = GetDeviceCaps(screen, LOGPIXELSX), screenY = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    if (screenX <= 0 || screenY <= 0) return nullptr;
    // MulDiv scales by printer dpi over screen dpi: a height of -12 at 96 dpi becomes about -38 at
    // 300 dpi.
    lf.lfHeight = MulDiv(lf.lfHeight, GetDeviceCaps(printer, LOGPIXELSY), screenY);
    lf.lfWidth = MulDiv(lf.lfWidth, GetDeviceCaps(printer, LOGPIXELSX), screenX);
    return CreateFontIndirectA(&lf);
}

// The printer's device context, the font made for it and the dialog's device data, released
// when this goes.
struct PrinterJob {
    PRINTDLGA dialog{};
    HFONT font = nullptr;
    bool started = false;
    ~PrinterJob() {
        if (dialog.hDC) {
            // started is cleared only after EndDoc succeeds, so any early return or failure aborts
            // the spooled job.
            if (started) AbortDoc(dialog.hDC);
            // The stock font is selected back first, so the printer font is no longer selected
            // when it is deleted below.
            SelectObject(dialog.hDC, GetStockObject(SYSTEM_FONT));
            DeleteDC(dialog.hDC);
        }
        if (font) DeleteObject(font);
        if (dialog.hDevMode) GlobalFree(dialog.hDevMode);
        if (dialog.hDevNames) GlobalFree(dialog.hDevNames);
    }
};

} // namespace

void printListing(HWND window, WindowData& data) {
    int count = static_cast<int>(SendMessageA(data.list, LB_GETCOUNT, 0, 0));
    if (count <= 0) return;

    PrinterJob job;
    PRINTDLGA& pd = job.dialog;
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = window;
    pd.Flags = PD_RETURNDC | PD_NOSELECTION | PD_USEDEVMODECOPIES;
    pd.nMinPage = 1;
    pd.nMaxPage = 65534;
    pd.nFromPage = 1;
    pd.nToPage = 65534;
    if (!PrintDlgA(&pd) || !pd.hDC) return; // cancelled, or no printer: the dialog has said so
    PageRange range;
    // Without PD_PAGENUMS the default-constructed PageRange is kept; with it, only the chosen
    // pages are printed.
    if (pd.Flags & PD_PAGENUMS) range = {pd.nFromPage, pd.nToPage};

    HDC dc = pd.hDC;
    DOCINFOA doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = data.archive;
    int error = 0;
    if (StartDocA(dc, &doc) <= 0) {
        error = static_cast<int>(GetLastError());
        messageFromTable(window, IDS_PRINT_FAILED, MB_ICONSTOP, "error", error);
        return;
    }
    job.started = true;

    job.font = printerFont(dc, data.font);
    // If the rescaled font cannot be made, the window's own font is used unchanged.
    HFONT font = job.font ? job.font : data.font;
    SelectObject(dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    int lineHeight = tm.tmHeight + tm.tmInternalLeading;
    int margin = 6 * tm.tmAveCharWidth;
    ColumnEdges x = columnPositions(tm.tmAveCharWidth);
    int pageHeight = GetDeviceCaps(dc, VERTRES);

    char title[kTitleBuffer] = {};
    GetWindowTextA(window, title, sizeof title);

    std::vector<LinePlacement> lines = paginate(count, lineHeight, pageHeight, range);
    bool pageOpen = false, failed = false;
    for (int j = 0; j < count && !failed; ++j) {
        const LinePlacement& at = lines[j];
        if (!at.printed) continue;
        if (at.newPage) {
            // A new page first closes the open one; the first page has none to close. Any failure
            // ends the loop and is reported after it.
            failed = (pageOpen && EndPage(dc) <= 0) || StartPage(dc) <= 0;
            pageOpen = !failed;
            if (failed) break;
            // Selected again after StartPage, so the heading and the lines use the printer font on
            // every page.
            SelectObject(dc, font);
            char heading[kTitleBuffer + 32];
            int n = std::snprintf(heading, sizeof heading, "%s Page %d", title, at.page);
            // snprintf returns the length it would have written, or a negative value on error.
            // This clamps it to what the buffer really holds.
            n = n < 0 ? 0 : std::min(n, static_cast<int>(sizeof heading) - 1);
            SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
            TextOutA(dc, x[0] + margin, 2 * lineHeight, heading, n);
            RECT row = {margin, 4 * lineHeight, 80 * tm.tmAveCharWidth, 5 * lineHeight};
            drawLine(dc, row, "Name\tSize\tCompressed\tRatio\tDate\tTime", x, LineStyle::Heading);
            MoveToEx(dc, x[0] + margin, 5 * lineHeight - 1, nullptr);
            LineTo(dc, x[kColumnCount] + margin, 5 * lineHeight - 1);
        }
        RECT row = {margin, at.y, margin + x[kColumnCount], at.y + lineHeight};
        drawLine(dc, row, listLine(data, j), x, LineStyle::Normal);
    }
    failed = failed || (pageOpen && EndPage(dc) <= 0) || EndDoc(dc) <= 0;
    if (failed) {
        error = static_cast<int>(GetLastError());
        messageFromTable(window, IDS_PRINT_FAILED, MB_ICONSTOP, "error", error);
        return;
    }
    job.started = false;
}

} // namespace quillet
