// Drawing listing lines and member pictures into a bitmap, checked pixel by pixel.
#include <windows.h>

#include <gtest/gtest.h>

#include "LineDrawing.h"
#include "resource.h"

using namespace quillet;

namespace {

// Magenta marks pixels that no drawing touched; the checks tell painted from unpainted by it.
constexpr COLORREF kUntouched = RGB(255, 0, 255);

// A 24-bit bitmap in a memory DC with the browser's font, filled with kUntouched.
class Canvas {
  public:
    // The negative height makes the DIB top-down, so row 0 of bits_ is the top row.
    Canvas(int width, int height) : width_(width), height_(height) {
        BITMAPINFO bi{};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits_, nullptr, 0);
        old_ = SelectObject(dc_, bitmap_);
        SelectObject(dc_, GetStockObject(ANSI_VAR_FONT));
        HBRUSH fill = CreateSolidBrush(kUntouched);
        RECT all = {0, 0, width, height};
        FillRect(dc_, &all, fill);
        DeleteObject(fill);
    }
    ~Canvas() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC dc() const { return dc_; }
    // GdiFlush makes pending GDI drawing land in bits_ before it is read. Rows are padded to 4
    // bytes: width 40 gives 120 bytes, width 5 would give 15 rounded up to 16. Each pixel is
    // stored blue, green, red.
    COLORREF at(int x, int y) const {
        GdiFlush();
        int stride = (width_ * 3 + 3) & ~3;
        const BYTE* p = static_cast<const BYTE*>(bits_) + y * stride + x * 3;
        return RGB(p[2], p[1], p[0]);
    }
    // Leftmost and rightmost columns in [from, to) holding a pixel other than `back` and
    // kUntouched; {-1, -1} when there is none.
    std::pair<int, int> ink(int from, int to, COLORREF back) const {
        // Scans column by column: left is fixed by the first column with ink, right moves to every
        // later one.
        int left = -1, right = -1;
        for (int x = from; x < to; ++x)
            for (int y = 0; y < height_; ++y) {
                COLORREF c = at(x, y);
                if (c != back && c != kUntouched) {
                    if (left < 0) left = x;
                    right = x;
                }
            }
        return {left, right};
    }

  private:
    int width_, height_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
    void* bits_ = nullptr;
};

// Column edges x[0] to x[6] come from the selected font's average character width, the same font
// drawLine draws with.
ColumnEdges edgesFor(HDC dc) {
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    return columnPositions(tm.tmAveCharWidth);
}

} // namespace

// Six tab-separated fields go into columns 0 to 5. The name must start within 2 pixels of its
// column's left edge; each figure must end within 3 pixels of the next edge and start more than 2
// pixels past its own.
TEST(DemoDrawing, NameLeftAlignedAndFiguresRightAlignedInTheirColumns) {
    Canvas canvas(700, 20);
    ColumnEdges x = edgesFor(canvas.dc());
    RECT row = {0, 0, 700, 20};
    drawLine(canvas.dc(), row, "WIDE.TXT\t1234\t999\t81%\t01-02-95\t10:30\t", x, LineStyle::Normal);
    COLORREF back = GetSysColor(COLOR_WINDOW);

    auto name = canvas.ink(x[0], x[1], back);
    EXPECT_GE(name.first, x[0]);
    EXPECT_LE(name.first, x[0] + 2) << "name starts at its column's left edge";
    for (int n = 1; n < 6; ++n) {
        auto figure = canvas.ink(x[n], x[n + 1], back);
        ASSERT_GE(figure.first, 0) << "column " << n << " is empty";
        EXPECT_GE(figure.second, x[n + 1] - 3) << "column " << n << " ends at its right edge";
        EXPECT_GT(figure.first, x[n] + 2) << "column " << n;
    }
    // Every column box is painted opaque, one pixel short of the row's top and bottom.
    for (int n = 0; n < 6; ++n) {
        // With a row 20 high, the boxes cover y 1 to 18 and leave rows 0 and 19 untouched.
        EXPECT_EQ(canvas.at(x[n] + 1, 1), back) << n;
        EXPECT_EQ(canvas.at(x[n] + 1, 18), back) << n;
        EXPECT_EQ(canvas.at(x[n] + 1, 0), kUntouched) << n;
        EXPECT_EQ(canvas.at(x[n] + 1, 19), kUntouched) << n;
    }
    // Nothing is drawn left of the first column or at the last edge.
    EXPECT_EQ(canvas.at(x[0] - 1, 5), kUntouched);
    EXPECT_EQ(canvas.at(x[6], 5), kUntouched);
}

TEST(DemoDrawing, LongNameIsClippedToItsColumn) {
    Canvas canvas(700, 20);
    ColumnEdges x = edgesFor(canvas.dc());
    // 200 'W's are far wider than the name column, so any ink from x[1] on means the clip failed.
    drawLine(canvas.dc(), {0, 0, 700, 20}, std::string(200, 'W'), x, LineStyle::Normal);
    COLORREF back = GetSysColor(COLOR_WINDOW);
    EXPECT_GE(canvas.ink(x[0], x[1], back).first, 0);
    for (int px = x[1]; px < 700; ++px)
        for (int y = 0; y < 20; ++y)
            ASSERT_EQ(canvas.at(px, y), kUntouched) << px << "," << y;
}

// Each style is checked against its system colours; the DC's own colours are set to odd values
// first to prove drawLine restores them.
TEST(DemoDrawing, RowOffsetAndColoursOfEachStyle) {
    struct Case {
        LineStyle style;
        int text, back;
    } cases[] = {
        {LineStyle::Heading, COLOR_WINDOWTEXT, COLOR_BTNFACE},
        {LineStyle::Selected, COLOR_CAPTIONTEXT, COLOR_ACTIVECAPTION},
        {LineStyle::Normal, COLOR_WINDOWTEXT, COLOR_WINDOW},
    };
    for (const Case& c : cases) {
        Canvas canvas(800, 40);
        ColumnEdges x = edgesFor(canvas.dc());
        // The row is offset to (40, 20), so the box starts one pixel below the row top, at y = 21,
        // and row 20 stays untouched.
        RECT row = {40, 20, 800, 38};
        COLORREF text = SetTextColor(canvas.dc(), RGB(1, 2, 3));
        COLORREF back = SetBkColor(canvas.dc(), RGB(4, 5, 6));
        drawLine(canvas.dc(), row, "MMMM\t8888\t", x, c.style);
        EXPECT_EQ(GetTextColor(canvas.dc()), RGB(1, 2, 3)) << "the DC keeps its colours";
        EXPECT_EQ(GetBkColor(canvas.dc()), RGB(4, 5, 6));
        (void)text, (void)back;

        EXPECT_EQ(canvas.at(40 + x[0] + 1, 21), GetSysColor(c.back));
        EXPECT_EQ(canvas.at(40 + x[0] - 1, 21), kUntouched);
        EXPECT_EQ(canvas.at(40 + x[0] + 1, 20), kUntouched);
        // The name's ink is in the text colour somewhere.
        bool inked = false;
        // Looks through the name column's box, y 21 to 36, for any pixel in the style's text
        // colour.
        for (int px = 40 + x[0]; px < 40 + x[1] && !inked; ++px)
            for (int y = 21; y < 37 && !inked; ++y)
                inked = canvas.at(px, y) == GetSysColor(c.text);
        EXPECT_TRUE(inked) << static_cast<int>(c.style);
    }
}

// The resource strip holds four pictures side by side, each kPictureWidth wide; picture value k is
// taken from x = k * kPictureWidth.
TEST(DemoDrawing, PicturesAreCutFromTheStrip) {
    HBITMAP strip = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_MEMBERS));
    ASSERT_NE(strip, nullptr);
    BITMAP info{};
    GetObjectA(strip, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 4 * kPictureWidth);
    EXPECT_EQ(info.bmHeight, kPictureHeight);

    for (Picture picture : {Picture::Image, Picture::Text, Picture::Archive, Picture::Other}) {
        Canvas canvas(40, 30);
        // Drawn at (7, 5); each pixel is then compared with the strip's pixel at (k *
        // kPictureWidth + px, y).
        drawPicture(canvas.dc(), strip, picture, 7, 5);
        // A bitmap is in one DC at a time: look at the strip only after the drawing.
        HDC source = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(source, strip);
        int k = static_cast<int>(picture);
        for (int y = 0; y < kPictureHeight; ++y)
            for (int px = 0; px < kPictureWidth; ++px)
                ASSERT_EQ(canvas.at(7 + px, 5 + y), GetPixel(source, k * kPictureWidth + px, y))
                    << "picture " << k << " at " << px << "," << y;
        // The pixels just left and just right of the picture must be untouched.
        EXPECT_EQ(canvas.at(6, 5), kUntouched);
        EXPECT_EQ(canvas.at(7 + kPictureWidth, 5), kUntouched);
        SelectObject(source, old);
        DeleteDC(source);
    }
    Canvas none(40, 30);
    // Picture::None draws nothing: ink() with kUntouched as the background finds no column.
    drawPicture(none.dc(), strip, Picture::None, 7, 5);
    EXPECT_EQ(none.ink(0, 40, kUntouched).first, -1);
    DeleteObject(strip);
}
