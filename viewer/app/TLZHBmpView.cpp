/*
 * Draws the document's bitmap into its MDI child window and handles the palette messages the frame
 * passes down. The constructor records the bitmap's size once; paint selects the palette, copies
 * the bitmap through a memory device context and puts the old palette back. WM_QUERYNEWPALETTE
 * realises the palette in the foreground only while ownsForeground holds, and WM_PALETTECHANGED
 * realises it in the background on the view's own window.
 */
#include "TLZHBmpView.h"

#include "ChildWindow.h"
#include "ClientWindow.h"
#include "FrameWindow.h"
#include "TLZHBmpDocument.h"
#include "tamborApp.h"

namespace tambor {

namespace {
const char kClass[] = "TLZHBmpView";
}

TLZHBmpView::TLZHBmpView(TLZHBmpDocument& document) : mdi::View(document), document_(document) {
    BITMAP size{};
    // Left at 0 by 0 when there is no bitmap or GetObjectA fails.
    if (document.bitmap() && GetObjectA(document.bitmap(), sizeof size, &size))
        requested_ = {size.bmWidth, size.bmHeight};
}

bool TLZHBmpView::createWindow(HWND parent) {
    registerClass(kClass, CS_HREDRAW | CS_VREDRAW, HBRUSH(COLOR_WINDOW + 1), nullptr);
    return create(0, kClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent, nullptr) != nullptr;
}

void TLZHBmpView::paint(HDC dc, bool, const RECT& area) {
    auto* app = dynamic_cast<tamborApp*>(mdi::Application::current());
    // An empty paint area sets no page range.
    if (app && app->printing && app->hasPrinter() && area.left < area.right &&
        area.top < area.bottom) {
        // A picture is one page, whatever its size.
        app->printer().pages.minPage = 1;
        app->printer().pages.maxPage = 1;
    }
    HPALETTE previous = nullptr;
    // Selected before the copy so the bitmap's colours map through the picture's palette; the
    // previous palette goes back in at the end.
    if (document_.palette()) previous = SelectPalette(dc, document_.palette(), FALSE);
    if (HBITMAP bitmap = document_.bitmap()) {
        // A memory DC compatible with the screen holds the bitmap as the source of the copy.
        HDC memory = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(memory, bitmap);
        BITMAP size{};
        GetObjectA(bitmap, sizeof size, &size);
        BitBlt(dc, 0, 0, size.bmWidth, size.bmHeight, memory, 0, 0, SRCCOPY);
        // The old object goes back in before DeleteDC so the bitmap is not left selected into a
        // deleted DC.
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    if (previous) SelectPalette(dc, previous, FALSE);
}

void TLZHBmpView::titleChanged(const std::string& title) {
    if (handle()) InvalidateRect(handle(), nullptr, TRUE);
    mdi::View::titleChanged(title);
}

bool TLZHBmpView::ownsForeground() const {
    if (!document_.palette() || !frame()) return false;
    HWND active = HWND(SendMessageA(frame()->client().handle(), WM_MDIGETACTIVE, 0, 0));
    return active && active == frame()->handle();
}

bool TLZHBmpView::queryNewPalette() {
    if (!ownsForeground()) return false;
    // Realised on the main window's client area, so the whole frame gets the picture's colours.
    HWND main = frame()->client().frame().handle();
    HDC dc = GetDC(main);
    HPALETTE previous = SelectPalette(dc, document_.palette(), FALSE);
    const UINT mapped = RealizePalette(dc);
    UpdateColors(dc);
    SelectPalette(dc, previous, FALSE);
    ReleaseDC(main, dc);
    // Nonzero when any entry was mapped, which is the answer WM_QUERYNEWPALETTE expects for a
    // realised palette.
    return mapped != 0;
}

void TLZHBmpView::paletteChanged() {
    if (!document_.palette() || !handle()) return;
    HDC dc = GetDC(handle());
    // TRUE makes it a background palette, so the active view keeps the foreground colours.
    HPALETTE previous = SelectPalette(dc, document_.palette(), TRUE);
    RealizePalette(dc);
    UpdateColors(dc);
    SelectPalette(dc, previous, TRUE);
    ReleaseDC(handle(), dc);
}

LRESULT TLZHBmpView::windowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(handle(), &ps);
        paint(dc, ps.fErase != FALSE, ps.rcPaint);
        EndPaint(handle(), &ps);
        return 0;
    }
    case WM_QUERYNEWPALETTE:
        return queryNewPalette();
    case WM_PALETTECHANGED:
        paletteChanged();
        return 0;
    }
    return mdi::Window::windowProc(message, wParam, lParam);
}

} // namespace tambor
