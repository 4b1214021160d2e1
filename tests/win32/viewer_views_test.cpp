// The viewer's text and picture views in this process: the application with its main window,
// files opened from disk through the template table, and the views looked at directly (their
// windows, their pixels on the screen, their printing on a page-sized memory bitmap).
#include <windows.h>
#include <commdlg.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ChildWindow.h"
#include "ClientWindow.h"
#include "DocManager.h"
#include "Document.h"
#include "FrameWindow.h"
#include "MessageBoxCatcher.h"
#include "TLZHBmpDocument.h"
#include "TLZHBmpView.h"
#include "TemplateTable.h"
#include "WindowCapture.h"
#include "tamborApp.h"
#include "tamborEditView.h"
#include "viewer_process.h"

using namespace viewertest;

namespace {

// The application as the program runs it, without its message loop: the tests send what
// they need and paint on demand.
class ShownApp : public tamborApp {
  public:
    // Builds the application from this module's handle with a normal show and an empty command
    // line, then runs initInstance at once, so every test starts with the main window already
    // created.
    explicit ShownApp(const std::vector<mdi::DocTemplate*>& templates)
        : tamborApp(GetModuleHandleA(nullptr), SW_SHOWNORMAL, "", templates) {
        initInstance();
    }
    // termInstance runs when the test resets app_ in TearDown.
    ~ShownApp() override { termInstance(); }
};

class ViewerViews : public ::testing::Test {
  protected:
    // table_ is declared before app_, so the templates exist before the application that uses them
    // and outlive it.
    void SetUp() override { app_ = std::make_unique<ShownApp>(table_.templates()); }
    void TearDown() override {
        // The application ends before the temporary folder goes, so its documents no longer refer
        // to those files.
        app_.reset();
        // The frame's end posted a quit message: it must not end a later test's boxes.
        MSG quit;
        // Every pending quit message is removed, not just one.
        while (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }

    mdi::Document* open(const std::string& path) {
        // The document is found afterwards by its exact path; null means no document with that
        // path remains, for example when opening failed.
        app_->openFile(path);
        for (mdi::Document* d : app_->docManager().documents())
            if (d->path() == path) return d;
        return nullptr;
    }
    template <class V> V* viewOf(mdi::Document* d) {
        // Null for a null document, one without views, or a first view of another kind.
        return d && !d->views().empty() ? dynamic_cast<V*>(d->views()[0].get()) : nullptr;
    }
    // Sent, not posted, so the command's effect is visible as soon as the call returns.
    void command(UINT id) { SendMessageA(app_->mainWindow()->handle(), WM_COMMAND, id, 0); }
    void close(mdi::Document* d) { app_->docManager().destroyDocument(*d); }

    tambor::TemplateTable table_ = tambor::TemplateTable::fromLibraries();
    std::unique_ptr<ShownApp> app_;
    TempFolder folder_;
};

// ----- pictures -----

struct Picture {
    // bits is 1, 4, 8 or 24; width and height are in pixels.
    int width, height, bits;
    std::vector<RGBQUAD> colours;               // the colour table of 1, 4 and 8 bits
    std::function<COLORREF(int, int)> expected; // the colour of each pixel
    std::function<uint32_t(int, int)> value;    // its index, or its 0xRRGGBB for 24 bits
};

// A BMP file with the picture's pixels, bottom row first.
std::string bmpFile(const Picture& p) {
    // Rows are padded to whole 4-byte words: 161 pixels at 8 bits give (1288 + 31) / 32 * 4 = 164
    // bytes.
    const int rowBytes = (p.width * p.bits + 31) / 32 * 4;
    // Four bytes per colour table entry, and no table for 24 bits.
    const uint32_t table = uint32_t(p.colours.size()) * 4;
    // 54 bytes of BMP file and info header come first; zero filling leaves compression, image
    // size, resolution and row padding at zero.
    std::string file(54 + table + size_t(rowBytes) * p.height, '\0');
    auto put = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            file[at + i] = char(v >> (8 * i));
    };
    file[0] = 'B', file[1] = 'M';
    // Little-endian header fields: file size at 2, pixel offset at 10, header size 40 at 14, width
    // at 18, height at 22, planes at 26, bits at 28, colours used at 46.
    put(2, uint32_t(file.size()), 4);
    put(10, 54 + table, 4);
    put(14, 40, 4);
    put(18, uint32_t(p.width), 4);
    // A positive height marks the rows as stored bottom-up.
    put(22, uint32_t(p.height), 4);
    put(26, 1, 2);
    put(28, uint32_t(p.bits), 2);
    put(46, uint32_t(p.colours.size()), 4);
    std::memcpy(&file[54], p.colours.data(), table);
    for (int y = 0; y < p.height; ++y) {
        // Row y of the picture is stored at height - 1 - y, so y = 0 is the last row in the file.
        const size_t row = 54 + table + size_t(p.height - 1 - y) * rowBytes;
        for (int x = 0; x < p.width; ++x) {
            const uint32_t v = p.value(x, y);
            if (p.bits == 24) {
                // 24-bit pixels are stored blue, green, red, so v's low byte goes first.
                put(row + 3 * x, v & 0xFF, 1), put(row + 3 * x + 1, (v >> 8) & 0xFF, 1);
                put(row + 3 * x + 2, v >> 16, 1);
            } else {
                // Packed pixels fill each byte from its high bits: at 4 bits, x = 3 is bit 12, so
                // byte 1 with shift 0; at 1 bit, x = 9 is bit 9, so byte 1 with shift 6.
                const int bit = x * p.bits, shift = 8 - p.bits - bit % 8;
                // ORed in because the row started as zero bytes.
                file[row + bit / 8] = char(file[row + bit / 8] | (v << shift));
            }
        }
    }
    return file;
}

Picture indexed(int width, int height, int bits) {
    Picture p{width, height, bits, {}, {}, {}};
    // A full table for the depth: 2, 16 or 256 entries.
    const int count = 1 << bits;
    for (int i = 0; i < count; ++i)
        p.colours.push_back({BYTE(i * 37), BYTE(255 - i * 11), BYTE(i * 5 + 40), 0});
    // Stripes and blocks: every colour used, neighbours different.
    p.value = [count](int x, int y) { return uint32_t((x / 3 + y / 2 * 7) % count); };
    // p is captured by copy after colours and value are set, so expected still works after the
    // function returns.
    p.expected = [p](int x, int y) {
        const RGBQUAD& c = p.colours[p.value(x, y)];
        return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
    };
    return p;
}

Picture trueColour(int width, int height) {
    Picture p{width, height, 24, {}, {}, {}};
    p.value = [](int x, int y) {
        // Red is x * 7, green y * 5 and blue (x + y) * 3, each wrapped to a byte: (10, 4) gives
        // red 70, green 20, blue 42.
        return uint32_t((x * 7 & 0xFF) << 16 | (y * 5 & 0xFF) << 8 | ((x + y) * 3 & 0xFF));
    };
    p.expected = [p](int x, int y) {
        const uint32_t v = p.value(x, y);
        return RGB(v >> 16, (v >> 8) & 0xFF, v & 0xFF);
    };
    return p;
}

// Where a capture differs from the picture (within the part both cover), or "".
std::string firstDifference(const Capture& shown, const Picture& p) {
    // Only the overlap of capture and picture is compared, and the first mismatch is reported as
    // "(x, y)".
    for (int y = 0; y < std::min(shown.height, p.height); ++y)
        for (int x = 0; x < std::min(shown.width, p.width); ++x)
            if (shown.colour(x, y) != p.expected(x, y))
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return "";
}

TEST_F(ViewerViews, PicturesOpenAtTheirSizeWithTheirPixels) {
    const struct {
        const char* name;
        Picture picture;
        int paletteEntries; // 0: the system's default palette
    } cases[] = {
        {"EIGHT.BMP", indexed(161, 121, 8), 256},
        {"FOUR.BMP", indexed(150, 100, 4), 16},
        {"ONE.BMP", indexed(133, 97, 1), 2},
        {"TRUE.BMP", trueColour(170, 110), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mdi::Document* d = open(folder_.file(c.name, bmpFile(c.picture)));
        auto* doc = dynamic_cast<tambor::TLZHBmpDocument*>(d);
        auto* view = viewOf<tambor::TLZHBmpView>(d);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(doc->isOpen());
        EXPECT_EQ(view->requestedSize().cx, c.picture.width);
        EXPECT_EQ(view->requestedSize().cy, c.picture.height);
        RECT outer;
        GetWindowRect(view->frame()->handle(), &outer);
        // The outer window is the picture plus one sizing frame on each side.
        EXPECT_EQ(outer.right - outer.left, c.picture.width + 2 * GetSystemMetrics(SM_CXSIZEFRAME));
        EXPECT_EQ(outer.bottom - outer.top,
                  c.picture.height + 2 * GetSystemMetrics(SM_CYSIZEFRAME));
        if (c.paletteEntries)
            EXPECT_EQ(GetPaletteEntries(doc->palette(), 0, 0, nullptr), UINT(c.paletteEntries));
        else
            EXPECT_EQ(doc->palette(), GetStockObject(DEFAULT_PALETTE));

        // The view is repainted synchronously, with erasing, before the screen is captured.
        RedrawWindow(view->window(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        const Capture shown = capture(view->window(), CaptureArea::Client);
        ASSERT_GT(shown.height, 0);
        EXPECT_EQ(firstDifference(shown, c.picture), "");
        // Each case's document is closed before the next one opens.
        close(d);
    }
}

TEST_F(ViewerViews, APictureTheLibraryCannotReadLeavesAnEmptyDocument) {
    // The catcher stands in for the graphics library's box, and exactly one box is expected.
    MessageBoxCatcher catcher; // the graphics library's own box
    mdi::Document* d = open(folder_.file("BROKEN.BMP", "BM this is no picture"));
    auto* view = viewOf<tambor::TLZHBmpView>(d);
    ASSERT_NE(view, nullptr);
    // The document and its view with a window remain, but nothing is open and the requested size
    // is 0.
    EXPECT_FALSE(d->isOpen());
    EXPECT_EQ(view->requestedSize().cx, 0);
    EXPECT_NE(view->window(), nullptr);
    EXPECT_EQ(catcher.boxes().size(), 1u);
}

TEST_F(ViewerViews, TheStockPaletteOutlivesTrueColourPictures) {
    const std::string path = folder_.file("TRUE.BMP", bmpFile(trueColour(40, 30)));
    HGDIOBJ stock = GetStockObject(DEFAULT_PALETTE);
    // Two rounds: if closing had deleted the stock palette, the second round's checks on the stock
    // object would fail.
    for (int round = 0; round < 2; ++round) {
        auto* doc = dynamic_cast<tambor::TLZHBmpDocument*>(open(path));
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->palette(), stock);
        // Opened again in place: the old palette and bitmap go, the stock one stays.
        ASSERT_TRUE(doc->open(0, nullptr));
        doc->close();
        EXPECT_FALSE(doc->isOpen());
        close(doc);
        EXPECT_EQ(GetObjectType(stock), DWORD(OBJ_PAL));
        // The stock palette must still be a palette with its 20 entries.
        EXPECT_EQ(GetPaletteEntries(HPALETTE(stock), 0, 0, nullptr), 20u);
    }
}

TEST_F(ViewerViews, OnlyTheActivePictureTakesTheForeground) {
    auto* a = viewOf<tambor::TLZHBmpView>(open(folder_.file("A.BMP", bmpFile(indexed(50, 40, 8)))));
    auto* b = viewOf<tambor::TLZHBmpView>(open(folder_.file("B.BMP", bmpFile(indexed(60, 30, 4)))));
    ASSERT_TRUE(a && b);
    HWND client = app_->mainWindow()->client().handle();
    // Activating a, then b, then a again checks that ownership of the foreground follows each
    // change both ways.
    for (tambor::TLZHBmpView* active : {a, b, a}) {
        SendMessageA(client, WM_MDIACTIVATE, WPARAM(active->frame()->handle()), 0);
        tambor::TLZHBmpView* other = active == a ? b : a;
        EXPECT_TRUE(active->ownsForeground());
        EXPECT_FALSE(other->ownsForeground());
        // The inactive view must not realise its palette in the foreground.
        EXPECT_EQ(SendMessageA(other->window(), WM_QUERYNEWPALETTE, 0, 0), 0);
        // Background realisation of both, whoever caused the change.
        SendMessageA(app_->mainWindow()->handle(), WM_PALETTECHANGED, WPARAM(client), 0);
    }
}

// ----- text -----

std::string controlText(HWND edit) {
    // One more byte for the terminating zero.
    std::vector<char> text(GetWindowTextLengthA(edit) + 1);
    GetWindowTextA(edit, text.data(), int(text.size()));
    return text.data();
}

TEST_F(ViewerViews, TextShowsTheFirst30000BytesUpToAZero) {
    std::string long_;
    for (int i = 0; long_.size() < 40000; ++i)
        long_ += "line " + std::to_string(100000 + i) + " of a long text file\r\n";
    long_.resize(40000);
    const struct {
        const char* name;
        std::string bytes, shown;
    } cases[] = {
        {"LONG.TXT", long_, long_.substr(0, 30000)}, // cut in the middle of a line
        {"PROGRAM", std::string("MZ\x90\0\3\0\0\0", 8), "MZ\x90"},
        {"UNIX.C", "int x;\nint y;\n", "int x;\r\nint y;\r\n"},
        {"EMPTY.TXT", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mdi::Document* d = open(folder_.file(c.name, c.bytes));
        auto* view = viewOf<tambor::tamborEditView>(d);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(controlText(view->window()), c.shown);
        // The edit control is read-only for every case.
        EXPECT_EQ(GetWindowLongA(view->window(), GWL_STYLE) & ES_READONLY, ES_READONLY);
        close(d);
    }
}

TEST_F(ViewerViews, ATextThatCannotBeReadOpensNoWindow) {
    // Locked against reading by another handle: the view reports and its window goes.
    const std::string path = folder_.file("LOCKED.TXT", "secret\r\n");
    // Share mode 0 makes the viewer's own open fail while this handle is held; it is released only
    // after openFile returns.
    HANDLE lock = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    MessageBoxCatcher catcher;
    app_->openFile(path);
    CloseHandle(lock);
    ASSERT_EQ(catcher.boxes().size(), 1u);
    EXPECT_EQ(catcher.boxes()[0].text, "Unable to open document.");
    EXPECT_EQ(catcher.boxes()[0].caption, "TAMBOR Archiv-Viewer");
    // The failed text leaves no document behind.
    EXPECT_TRUE(app_->docManager().documents().empty());
}

std::string clipboardText() {
    std::string text;
    // A clipboard that cannot be opened gives a marker text; one without CF_TEXT gives "".
    if (!OpenClipboard(nullptr)) return "(clipboard busy)";
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
        text = static_cast<const char*>(GlobalLock(h));
        GlobalUnlock(h);
    }
    CloseClipboard();
    return text;
}

void putOnClipboard(const std::string& text) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    // The text is copied together with its terminating zero.
    std::memcpy(GlobalLock(h), text.c_str(), text.size() + 1);
    GlobalUnlock(h);
    OpenClipboard(nullptr);
    EmptyClipboard();
    // After SetClipboardData the memory belongs to the system, so it is not freed here.
    SetClipboardData(CF_TEXT, h);
    CloseClipboard();
}

TEST_F(ViewerViews, TypingChangesNothingWhileCopyWorks) {
    const std::string original = "alpha beta\r\ngamma\r\n";
    auto* view = viewOf<tambor::tamborEditView>(open(folder_.file("READ.ME", original)));
    ASSERT_NE(view, nullptr);
    HWND edit = view->window();
    putOnClipboard("pasted");
    // "alpha" is selected, so each keystroke, paste and edit command below would change the text
    // of a writable control.
    SendMessageA(edit, EM_SETSEL, 0, 5);
    SendMessageA(edit, WM_CHAR, 'x', 0);
    SendMessageA(edit, WM_KEYDOWN, VK_DELETE, 0);
    SendMessageA(edit, WM_KEYDOWN, VK_BACK, 0);
    SendMessageA(edit, WM_CHAR, VK_BACK, 0);
    SendMessageA(edit, WM_PASTE, 0, 0);
    for (UINT id : {24324u, 24322u, 24325u, 24326u, 24321u}) // paste, cut, delete, clear, undo
        command(id);
    EXPECT_EQ(controlText(edit), original);
    // Cut did not replace the clipboard, so it still holds "pasted".
    EXPECT_EQ(clipboardText(), "pasted");

    // Characters 6 to 10 are "beta".
    SendMessageA(edit, EM_SETSEL, 6, 10);
    command(24323); // Copy
    EXPECT_EQ(clipboardText(), "beta");
}

TEST_F(ViewerViews, FindDialogSearchesAndSaysWhatItCannotFind) {
    auto* view = viewOf<tambor::tamborEditView>(
        open(folder_.file("FIND.TXT", "one Two three\r\ntwo again, TWO\r\n")));
    ASSERT_NE(view, nullptr);
    HWND edit = view->window();
    auto selection = [&] {
        DWORD start = 0, end = 0;
        SendMessageA(edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
        return std::make_pair(int(start), int(end));
    };
    SendMessageA(edit, EM_SETSEL, 0, 0);
    command(24351); // Find...
    HWND dialog = view->searchDialog();
    ASSERT_NE(dialog, nullptr);
    auto findNext = [&](const char* what) {
        SetDlgItemTextA(dialog, edt1, what);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
    MessageBoxCatcher catcher;
    findNext("two");
    EXPECT_EQ(selection(), std::make_pair(4, 7)); // either case, from the caret on
    findNext("two");
    // The second search starts at the end of the current selection, 7, and finds 15.
    EXPECT_EQ(selection(), std::make_pair(15, 18));
    command(24353); // Next repeats the search
    // Next continues from 18 and finds the "TWO" at 26.
    EXPECT_EQ(selection(), std::make_pair(26, 29));
    EXPECT_TRUE(catcher.boxes().empty());

    // Enter in the dialog's field searches: the modeless dialog gets its keys.
    SendMessageA(edit, EM_SETSEL, 0, 0);
    SetDlgItemTextA(dialog, edt1, "again");
    HWND field = GetDlgItem(dialog, edt1);
    // Posted with key-down and key-up lParams and pumped with plain translate and dispatch only;
    // the new selection shows that Enter reached the dialog's search.
    PostMessageA(field, WM_KEYDOWN, VK_RETURN, 0x1C0001);
    PostMessageA(field, WM_KEYUP, VK_RETURN, 0xC01C0001);
    for (MSG msg; PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // From caret 0 "again" is found at 19-24.
    EXPECT_EQ(selection(), std::make_pair(19, 24));

    findNext("zebra");
    ASSERT_EQ(catcher.boxes().size(), 1u);
    // The searched text fills the %s of the not-found string.
    EXPECT_EQ(catcher.boxes()[0].text, "Cannot find \"zebra\".");
    EXPECT_EQ(catcher.boxes()[0].caption, "TAMBOR Archiv-Viewer");
    EXPECT_EQ(catcher.boxes()[0].type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
    EXPECT_EQ(selection(), std::make_pair(19, 24)); // unchanged

    // Replace finds, changes nothing in the read-only text, and says nothing for Replace All.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_EQ(view->searchDialog(), nullptr);
    SendMessageA(edit, EM_SETSEL, 0, 0);
    command(24352); // Replace...
    dialog = view->searchDialog();
    ASSERT_NE(dialog, nullptr);
    SetDlgItemTextA(dialog, edt1, "three");
    SetDlgItemTextA(dialog, edt2, "3");
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(psh1, BN_CLICKED), 0); // Replace
    // Replace selects "three" at 8-13 and leaves the text as it was.
    EXPECT_EQ(selection(), std::make_pair(8, 13));
    SetDlgItemTextA(dialog, edt1, "zebra");
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(psh2, BN_CLICKED), 0); // Replace All
    // Still the one box from "zebra" above: Replace All with unfound text adds none.
    EXPECT_EQ(catcher.boxes().size(), 1u);
    EXPECT_EQ(controlText(edit), "one Two three\r\ntwo again, TWO\r\n");
}

// ----- printing -----

// A white page-sized bitmap to print on, and where the ink went.
class Page {
  public:
    Page(int width, int height) : width_(width), height_(height) {
        // A memory DC compatible with the screen, holding the page bitmap.
        dc_ = CreateCompatibleDC(nullptr);
        BITMAPINFO bi{};
        // A negative height makes the DIB top-down, so row y is at bits_ + y * width_; 32 bits
        // give no row padding.
        bi.bmiHeader = {sizeof bi.bmiHeader, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        bitmap_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_),
                                   nullptr, 0);
        old_ = SelectObject(dc_, bitmap_);
        // 0xFF in every byte makes the page white.
        std::memset(bits_, 0xFF, size_t(width) * height * 4);
    }
    ~Page() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC dc() const { return dc_; }
    RECT rect() const { return {0, 0, width_, height_}; }
    COLORREF colour(int x, int y) const {
        // Pending GDI drawing is flushed before the bits are read.
        GdiFlush();
        const uint32_t p = bits_[size_t(y) * width_ + x];
        // Pixels are stored as blue, green, red, unused, so bits 16-23 are red.
        return RGB(p >> 16, (p >> 8) & 0xFF, p & 0xFF);
    }
    // The leftmost and rightmost columns with ink between two rows (-1, -1: none).
    std::pair<int, int> ink(int top, int bottom) const {
        int left = -1, right = -1;
        // Rows past the page's height are ignored; any colour other than white counts as ink.
        for (int y = top; y < bottom && y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                if (colour(x, y) != RGB(255, 255, 255)) {
                    if (left < 0 || x < left) left = x;
                    if (x > right) right = x;
                }
        return {left, right};
    }

  private:
    int width_, height_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
    uint32_t* bits_ = nullptr;
};

TEST_F(ViewerViews, PrintedTextPagesLinesAndTabs) {
    // Line k has k % 7 + 1 letters, so the ink of a slot tells which line is in it; line 3
    // is 300 letters long and line 4 starts with a tab.
    std::string text;
    const int kLines = 26;
    for (int k = 0; k < kLines; ++k) {
        std::string line(k % 7 + 1, 'W');
        if (k == 3) line = std::string(300, 'W');
        if (k == 4) line = "\tW";
        text += line + "\r\n";
    }
    auto* view = viewOf<tambor::tamborEditView>(open(folder_.file("PRINT.TXT", text)));
    ASSERT_NE(view, nullptr);

    // The font's size as a page sees it.
    Page probe(10, 10);
    // Metrics come from the view's own font selected into a page DC, so line height and letter
    // width match what printing on a page uses.
    HFONT font = HFONT(SendMessageA(view->window(), WM_GETFONT, 0, 0));
    HGDIOBJ oldFont = SelectObject(probe.dc(), font);
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(probe.dc(), &tm));
    SelectObject(probe.dc(), oldFont);
    const int lineHeight = tm.tmHeight + tm.tmExternalLeading, letter = tm.tmAveCharWidth;
    const int perPage = 10; // 11 lines high, less one
    // The page is 100 average letters wide, so the 300-letter line is too long for it.
    const int width = 100 * letter;

    app_->printer();
    mdi::Printer::Pages& pages = app_->printer().pages;
    app_->printing = 1;
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        Page paper(width, 11 * lineHeight);
        // Each round asks for a single page, and each paint must report the document's range as 1
        // to 3.
        pages = {page, page, 0, 0};
        view->paint(paper.dc(), true, paper.rect());
        EXPECT_EQ(pages.minPage, 1);
        EXPECT_EQ(pages.maxPage, 3); // 26 lines; the empty one after the last line end is none
        for (int slot = 0; slot < perPage; ++slot) {
            const int k = (page - 1) * perPage + slot;
            const auto [left, right] = paper.ink(slot * lineHeight, (slot + 1) * lineHeight);
            if (k >= kLines) {
                EXPECT_EQ(right, -1) << "slot " << slot;
            } else if (k == 3) {
                // The long line's ink must reach to within one letter of the right edge.
                EXPECT_GE(right, width - letter - 1) << "the long line reaches the edge";
            } else if (k == 4) {
                // The tab puts the W between 8 and 9 letter widths.
                EXPECT_GE(left, 8 * letter - 1) << "the tab is expanded";
                EXPECT_LE(right, 9 * letter + 1);
            } else {
                EXPECT_GT(right, (k % 7) * letter) << "slot " << slot;
                EXPECT_LE(right, (k % 7 + 1) * letter + 1) << "slot " << slot;
            }
        }
    }
    // Not printing, or an empty rectangle: the view leaves the page alone.
    Page paper(width, 11 * lineHeight);
    // maxPage is reset to 0 here, so if it is still 0 at the end, neither paint below set a page
    // count.
    pages = {1, 1, 0, 0};
    view->paint(paper.dc(), true, RECT{0, 0, 0, 11 * lineHeight});
    app_->printing = 0;
    view->paint(paper.dc(), true, paper.rect());
    EXPECT_EQ(paper.ink(0, 11 * lineHeight).second, -1);
    EXPECT_EQ(pages.maxPage, 0);

    // While printing, the window may grow to a whole page.
    MINMAXINFO limits{};
    app_->printing = 1;
    SendMessageA(view->window(), WM_GETMINMAXINFO, 0, LPARAM(&limits));
    // Both limits are 32000 while printing.
    EXPECT_EQ(limits.ptMaxSize.x, 32000);
    EXPECT_EQ(limits.ptMaxTrackSize.y, 32000);
    app_->printing = 0;
}

TEST_F(ViewerViews, PrintedTextOfWholePagesHasNoEmptyPage) {
    const struct {
        std::string text;
        int pages;
    } cases[] = {
        {"", 1},
        {"1\r\n2\r\n3\r\n4\r\n", 1}, // exactly one page of four lines
        {"1\r\n2\r\n3\r\n4", 1},     // the same without the last line end
        {"1\r\n2\r\n3\r\n4\r\n5\r\n", 2},
    };
    app_->printer();
    app_->printing = 1;
    int n = 0;
    for (const auto& c : cases) {
        auto* view = viewOf<tambor::tamborEditView>(
            open(folder_.file("WHOLE" + std::to_string(n++) + ".TXT", c.text)));
        ASSERT_NE(view, nullptr);
        Page paper(200, 10);
        // Line height from the page; five lines high gives four a page.
        HGDIOBJ old =
            SelectObject(paper.dc(), HFONT(SendMessageA(view->window(), WM_GETFONT, 0, 0)));
        TEXTMETRICA tm{};
        GetTextMetricsA(paper.dc(), &tm);
        SelectObject(paper.dc(), old);
        // The page numbers are reset to -1 before each paint, so the count read below comes only
        // from this paint.
        app_->printer().pages = {-1, -1, 0, 0};
        // Five lines high, so four lines a page: five lines need two pages, four lines exactly
        // one.
        view->paint(paper.dc(), true, RECT{0, 0, 200, 5 * (tm.tmHeight + tm.tmExternalLeading)});
        EXPECT_EQ(app_->printer().pages.maxPage, c.pages) << c.text;
    }
    app_->printing = 0;
}

TEST_F(ViewerViews, APrintedPictureIsOnePageAtTheTopLeft) {
    const Picture picture = indexed(64, 48, 8);
    auto* view = viewOf<tambor::TLZHBmpView>(open(folder_.file("PAGE.BMP", bmpFile(picture))));
    ASSERT_NE(view, nullptr);
    // Page 3 of up to 9 is asked for, yet the picture reports a range of 1 to 1.
    app_->printer().pages = {3, 3, 0, 9};
    app_->printing = 1;
    Page paper(300, 400);
    view->paint(paper.dc(), true, paper.rect());
    app_->printing = 0;
    EXPECT_EQ(app_->printer().pages.minPage, 1);
    EXPECT_EQ(app_->printer().pages.maxPage, 1);
    // Every fifth row and third column is sampled; pixels must match from the page's top-left
    // corner, at the picture's size.
    for (int y = 0; y < picture.height; y += 5)
        for (int x = 0; x < picture.width; x += 3)
            ASSERT_EQ(paper.colour(x, y), picture.expected(x, y)) << x << ", " << y;
    // No ink below the picture's bottom row.
    EXPECT_EQ(paper.ink(picture.height, 400).second, -1);
}

} // namespace
