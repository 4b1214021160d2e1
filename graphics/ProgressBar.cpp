/*
 * Implements the progress bar window class. ProBarProc stores range and position as two 16-bit
 * words in the window's 4 extra bytes, and every setter message repaints synchronously. Painting
 * asks layoutProgress for the geometry, given the client size, the extent of "x" and the
 * percentage. It then draws the title, the sunken bar, the raised filled part, the percentage, the
 * ticks and the five scale labels. All bars share the one font last set by WM_SETFONT.
 */
#include "ProgressBar.h"

#include <cstdio>

#include "ProgressLayout.h"
#include "mrd32.h"

namespace mrd::win {

namespace {

// Byte offsets into the window's extra bytes: the two words together fill the 4 bytes reserved by
// cbWndExtra.
constexpr int kRangeWord = 0, kPositionWord = 2;

// Setting a font on any bar changes what every bar paints with; the handle is only stored, never
// deleted here.
HFONT g_font; // the last font any bar was given

uint16_t word(HWND w, int at) { return static_cast<uint16_t>(GetWindowWord(w, at)); }

// UpdateWindow sends WM_PAINT at once, so the new value is on screen before the setter message
// returns.
void repaintNow(HWND w) {
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
}

void line(HDC dc, int x0, int y0, int x1, int y1, int x2, int y2) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    LineTo(dc, x2, y2);
}

// Draws a two-line bevel inset by i pixels: pen a on the left and top edges, pen b on the right
// and bottom. Raised puts light at top-left; sunken swaps them. For example, with i = 2 and left =
// 0, the vertical lines fall at x = 3 and x = 4.
void bevel(HDC dc, const RECT& r, bool raised, int i) {
    HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOW));
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HPEN a = raised ? light : shadow, b = raised ? shadow : light;
    HGDIOBJ old = SelectObject(dc, a);
    line(dc, r.left + i + 1, r.bottom - i - 2, r.left + i + 1, r.top + i + 1, r.right - i - 2,
         r.top + i + 1);
    line(dc, r.left + i + 2, r.bottom - i - 3, r.left + i + 2, r.top + i + 2, r.right - i - 3,
         r.top + i + 2);
    SelectObject(dc, b);
    line(dc, r.right - i - 2, r.top + i + 1, r.right - i - 2, r.bottom - i - 2, r.left + i + 1,
         r.bottom - i - 2);
    line(dc, r.right - i - 3, r.top + i + 2, r.right - i - 3, r.bottom - i - 3, r.left + i + 2,
         r.bottom - i - 3);
    // The old pen goes back before the two pens are deleted, since an object still selected into a
    // DC must not be deleted.
    SelectObject(dc, old);
    DeleteObject(light);
    DeleteObject(shadow);
}

void framedBox(HDC dc, const RECT& r) {
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    HPEN frame = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWFRAME));
    HGDIOBJ oldBrush = SelectObject(dc, face);
    HGDIOBJ oldPen = SelectObject(dc, frame);
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(face);
    DeleteObject(frame);
}

RECT rect(const Box& b) { return RECT{b.left, b.top, b.right, b.bottom}; }

void paint(HWND w) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    HGDIOBJ oldFont = g_font ? SelectObject(dc, g_font) : nullptr;
    int oldMode = SetBkMode(dc, TRANSPARENT);

    SIZE x;
    // The width and height of "x" are the unit the layout sizes everything from.
    GetTextExtentPoint32A(dc, "x", 1, &x);
    RECT client;
    GetClientRect(w, &client);
    char title[101];
    // The title is cut to 100 characters, and a length of 0 tells the layout to leave out the
    // title area.
    int titleLength = GetWindowTextA(w, title, sizeof title);
    const int percent = progressPercent(word(w, kPositionWord), word(w, kRangeWord));
    ProgressLayout l = layoutProgress(client.right - client.left, client.bottom - client.top,
                                      x.cy, x.cx, titleLength > 0, percent);

    if (l.hasTitle) {
        RECT r = rect(l.title);
        DrawTextA(dc, title, titleLength, &r, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    RECT bar = rect(l.bar);
    framedBox(dc, bar);
    bevel(dc, bar, false, 2);
    // At 0 percent no filled box is drawn at all, only the empty sunken bar.
    if (percent > 0) {
        RECT filled = rect(l.filled);
        framedBox(dc, filled);
        bevel(dc, filled, true, 0);
    }
    char text[32];
    // "%%" prints a literal percent sign, so 42 becomes "42 %".
    int n = std::snprintf(text, sizeof text, "%d %%", percent);
    RECT percentBox = rect(l.percentText);
    DrawTextA(dc, text, n, &percentBox, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);

    for (int tx : l.tickX) {
        MoveToEx(dc, tx, l.tickTop, nullptr);
        LineTo(dc, tx, l.tickBottom);
    }
    // Labels 0, 25, 50, 75 and 100 are each centred on their scale position by moving left half
    // their measured width.
    for (int i = 0; i < 5; ++i) {
        n = std::snprintf(text, sizeof text, "%d", i * 25);
        SIZE label;
        GetTextExtentPoint32A(dc, text, n, &label);
        TextOutA(dc, client.left + l.scaleCentre[i] - label.cx / 2, l.scaleTop, text, n);
    }

    SetBkMode(dc, oldMode);
    if (oldFont) SelectObject(dc, oldFont);
    EndPaint(w, &ps);
}

// Returns 1 so Windows treats the background as erased. A null brush from the parent falls back to
// white, and only the parent's own brush gets the sunken bevel.
LRESULT eraseBackground(HWND w, HDC dc) {
    HWND parent = GetParent(w);
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    HBRUSH brush = white;
    if (parent)
        brush = reinterpret_cast<HBRUSH>(SendMessageA(parent, WM_CTLCOLORSTATIC,
                                                      reinterpret_cast<WPARAM>(dc),
                                                      reinterpret_cast<LPARAM>(w)));
    if (!brush) brush = white;
    RECT client;
    GetClientRect(w, &client);
    FillRect(dc, &client, brush);
    if (brush != white) bevel(dc, client, false, 0);
    return 1;
}

} // namespace

bool registerProgressBarClass(HINSTANCE instance) {
    WNDCLASSA wc{};
    // The whole bar is redrawn on resize, because the layout depends on the client size.
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ProBarProc;
    wc.cbWndExtra = 4;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // DefWindowProc is what would use this brush, but ProBarProc answers WM_ERASEBKGND itself.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kProgressClass;
    return RegisterClassA(&wc) != 0;
}

void unregisterProgressBarClass(HINSTANCE instance) { UnregisterClassA(kProgressClass, instance); }

} // namespace mrd::win

using namespace mrd::win;

extern "C" LRESULT CALLBACK ProBarProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        // A new bar starts at range 100, position 0.
        SetWindowWord(w, kRangeWord, 100);
        SetWindowWord(w, kPositionWord, 0);
        return 0;
    case kProgressSetRange:
        SetWindowWord(w, kRangeWord, static_cast<WORD>(wParam));
        repaintNow(w);
        return 0;
    case kProgressSetPosition:
        SetWindowWord(w, kPositionWord, static_cast<WORD>(wParam));
        repaintNow(w);
        return 0;
    case kProgressStep:
        // The sum is truncated to 16 bits, so position 65530 stepped by 10 becomes 4.
        SetWindowWord(w, kPositionWord, static_cast<WORD>(word(w, kPositionWord) + wParam));
        repaintNow(w);
        return 0;
    case WM_PAINT:
        paint(w);
        return 0;
    case WM_ERASEBKGND:
        return eraseBackground(w, reinterpret_cast<HDC>(wParam));
    case WM_SETFONT:
        // The font is recorded and then the message still goes to DefWindowProcA.
        g_font = reinterpret_cast<HFONT>(wParam);
        return DefWindowProcA(w, message, wParam, lParam);
    default:
        return DefWindowProcA(w, message, wParam, lParam);
    }
}
