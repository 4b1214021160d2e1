// What the window paints: the heading, the columns and each member's picture, captured from
// the screen and saved for a person to look at.
#include "demo_window.h"

#include "ListingLine.h"
#include "WindowCapture.h"

using namespace demo_test;

// Lists five members, selects the second row, paints the window and captures the whole window into
// a bitmap file for a person to look at, then checks it pixel by pixel. Each row's picture must
// match its part of the members bitmap, and the row with no picture must show the window colour.
// The selected row's name column must be in caption colour while the unselected first row stays on
// the window colour.
TEST_F(DemoWindow, RowsShowTheirPictureAndColumns) {
    fake_.listing = "PHOTO.BMP\t4000\t1000\t75%\t03-02-95\t12:00\t\n"
                    "README.TXT\t1200\t600\t50%\t01-02-95\t10:30\t\n"
                    "INNER.ZIP\t900\t900\t0%\t02-02-95\t11:00\t\n"
                    "PICTURE.GIF\t700\t650\t7%\t02-02-95\t11:00\t\n"
                    "MAKEFILE\t300\t200\t33%\t02-02-95\t11:00\t\n";
    create("C:\\ARC\\SAMPLE.ZIP");
    select(1);
    UpdateWindow(window_);
    pump();

    POINT origin = {0, 0};
    // The list box's client origin in screen coordinates; subtracting the window rectangle's
    // corner below gives its position in the capture, which covers the whole window frame.
    ClientToScreen(list(), &origin);
    RECT frame;
    GetWindowRect(window_, &frame);
    const Capture shot = capture(window_);
    std::string saved = std::string(KOPRA_SCREENSHOTS) + "/demo-window-rows.bmp";
    EXPECT_TRUE(saveCapture(shot, saved)) << saved;

    HDC strip = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(strip, pictures_);
    int itemHeight = static_cast<int>(SendMessageA(list(), LB_GETITEMHEIGHT, 0, 0));
    const quillet::Picture expected[] = {quillet::Picture::Image, quillet::Picture::Text,
                                         quillet::Picture::Archive, quillet::Picture::Other,
                                         quillet::Picture::None};
    for (int row = 0; row < 5; ++row) {
        // Row r starts r item heights below the list's top, so with 16-pixel items row 2 starts 32
        // pixels down.
        int left = origin.x - frame.left, top = origin.y - frame.top + row * itemHeight;
        if (expected[row] == quillet::Picture::None) {
            // Nothing drawn over the list box's background there.
            EXPECT_EQ(shot.colour(left + 3, top + 3), GetSysColor(COLOR_WINDOW));
            continue;
        }
        int k = static_cast<int>(expected[row]);
        int differing = 0;
        for (int y = 0; y < quillet::kPictureHeight; ++y)
            for (int x = 0; x < quillet::kPictureWidth; ++x)
                differing += shot.colour(left + x, top + y) != GetPixel(strip, k * 12 + x, y);
        EXPECT_EQ(differing, 0) << "row " << row;
    }
    // The selected row is in caption colours, the others on the window background.
    const quillet::WindowData& data = *quillet::windowData(window_);
    // One pixel inside the first column's start, so the sampled point lies on the row's painted
    // background.
    int nameLeft = origin.x - frame.left + data.x[0] + 1;
    EXPECT_EQ(shot.colour(nameLeft, origin.y - frame.top + itemHeight + 1),
              GetSysColor(COLOR_ACTIVECAPTION));
    EXPECT_EQ(shot.colour(nameLeft, origin.y - frame.top + 1), GetSysColor(COLOR_WINDOW));
    SelectObject(strip, old);
    DeleteDC(strip);
}
