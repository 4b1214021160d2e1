/*
 * Runs the print preview as a modal pop-up: a toolbar above a workspace-coloured layout window
 * that holds one or two bordered page windows. A page window's WM_PAINT calls paintPage, which has
 * the printout draw that page into an enhanced metafile made against the printer DC, then plays it
 * back scaled into the window. Navigation takes a PreviewPages snapshot of the printer's page
 * fields, changes it and writes from and to back through showPages. Gadget states are refreshed
 * after each command, after each painted page and when runModal finds the queue empty. create must
 * succeed before runModal.
 */
#include "PreviewWindow.h"

#include <commctrl.h>

#include <vector>

#include "Application.h"
#include "Printer.h"
#include "resource.h"

// A bordered window that shows one page (0: an empty page).
class PreviewWindow::Page : public mdi::Window {
  public:
    Page(PreviewWindow& preview, int page) : preview_(preview), page_(page) {}
    // The redraw styles make any resize repaint the whole page, because the playback is scaled to
    // the full client size.
    bool create(HWND parent) {
        registerClass("TamborPreviewPage", CS_HREDRAW | CS_VREDRAW, nullptr, nullptr);
        return mdi::Window::create(0, "TamborPreviewPage", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 0,
                                   0, 0, 0, parent, nullptr) != nullptr;
    }
    int page() const { return page_; }
    void show(int page) {
        page_ = page;
        // Erasing is requested, but WM_ERASEBKGND is swallowed below, so paintPage's white fill
        // does the clearing.
        InvalidateRect(handle(), nullptr, TRUE);
    }

  protected:
    LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_ERASEBKGND:
            return 1; // the page paints every pixel itself
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(handle(), &ps);
            RECT area;
            // The whole client rectangle is passed, not ps.rcPaint, because the metafile is scaled
            // to the entire window.
            GetClientRect(handle(), &area);
            preview_.paintPage(dc, area, page_);
            EndPaint(handle(), &ps);
            return 0;
        }
        }
        return mdi::Window::windowProc(message, wParam, lParam);
    }

  private:
    PreviewWindow& preview_;
    int page_;
};

// The client area below the control bar, in the application workspace's colour.
class PreviewWindow::Layout : public mdi::Window {
  public:
    bool create(HWND parent) {
        // A system colour index plus one is the Win32 form for a class background brush.
        registerClass("TamborPreviewLayout", 0, HBRUSH(COLOR_APPWORKSPACE + 1), nullptr);
        // WS_CLIPCHILDREN keeps the layout's background from painting over the page windows.
        return mdi::Window::create(0, "TamborPreviewLayout", "",
                                   WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, parent,
                                   nullptr) != nullptr;
    }
};

namespace {

// Uses the running application's string loader; without one it reads from the executable, where a
// missing string leaves the zeroed buffer and gives empty text, and longer strings stop at 255
// characters.
std::string resourceText(UINT id) {
    mdi::Application* app = mdi::Application::current();
    if (app) return app->loadString(id);
    char text[256] = {};
    LoadStringA(GetModuleHandleA(nullptr), id, text, sizeof text);
    return text;
}

// The module the gadget bitmaps are loaded from, chosen the same way as resourceText's.
HINSTANCE resources() {
    mdi::Application* app = mdi::Application::current();
    return app ? app->resourceModule() : GetModuleHandleA(nullptr);
}

} // namespace

// A null title gives an empty title_. pageExtent_ is the printer's printable area in device
// pixels; without a printer DC it stays 0 by 0 and paintPage draws white pages only.
PreviewWindow::PreviewWindow(HWND mainWindow, mdi::Printer& printer, mdi::View& view,
                             const char* title, HWND printTarget)
    : mainWindow_(mainWindow), printTarget_(printTarget), printer_(printer),
      title_(title ? title : ""), printerDC_(printer.makeDC()),
      printout_(title, view, printer, true, MM_ANISOTROPIC) {
    if (printerDC_)
        pageExtent_ = {GetDeviceCaps(printerDC_, HORZRES), GetDeviceCaps(printerDC_, VERTRES)};
}

// The page and layout objects go first, while the pop-up still exists. The toolbar and page text
// are children of the pop-up and are destroyed with it, so the image list and font they use are
// freed only after that.
PreviewWindow::~PreviewWindow() {
    first_.reset();
    second_.reset();
    client_.reset();
    if (handle() && IsWindow(handle())) DestroyWindow(handle());
    if (images_) ImageList_Destroy(images_);
    if (font_) DeleteObject(font_);
    if (printerDC_) DeleteDC(printerDC_);
}

bool PreviewWindow::create() {
    registerClass("TamborPreview", 0, HBRUSH(COLOR_APPWORKSPACE + 1), nullptr);
    // Over the main window's client area exactly, one pixel higher.
    RECT area{0, 0, 640, 480};
    POINT origin{0, -1};
    if (mainWindow_) {
        GetClientRect(mainWindow_, &area);
        ClientToScreen(mainWindow_, &origin);
    }
    // The client rectangle starts at 0, so right and bottom are its width and height.
    if (!mdi::Window::create(0, "TamborPreview", title_.c_str(), WS_POPUP | WS_VISIBLE, origin.x,
                             origin.y, area.right, area.bottom + 1, mainWindow_, nullptr))
        return false;
    setup();
    return true;
}

void PreviewWindow::setup() {
    // The toolbar comes first so layout can measure its height; the page window needs the layout
    // window as its parent.
    makeToolBar();
    client_ = std::make_unique<Layout>();
    client_->create(handle());
    first_ = std::make_unique<Page>(*this, 1);
    first_->create(client_->handle());
    // The preview starts on page 1 with a count of 1; the real count arrives when the first page
    // is painted.
    printer_.pages.fromPage = printer_.pages.toPage = 1;
    printer_.pages.minPage = printer_.pages.maxPage = 1;
    layout();
    updateGadgets();
}

void PreviewWindow::makeToolBar() {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    toolBar_ = CreateWindowExA(0, TOOLBARCLASSNAMEA, nullptr,
                               WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | TBSTYLE_FLAT | CCS_TOP, 0,
                               0, 0, 0, handle(), nullptr, GetModuleHandleA(nullptr), nullptr);
    // Without a toolbar there is no page text either; layout then puts the client at the top and
    // updateGadgets does nothing.
    if (!toolBar_) return;
    SendMessageA(toolBar_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    HDC screen = GetDC(nullptr);
    // A 10-point height in screen pixels: at 96 dpi, MulDiv(10, 96, 72) rounds 13.33 to 13, so the
    // font is asked for with a character height of 13.
    font_ = CreateFontA(-MulDiv(10, GetDeviceCaps(screen, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, 0,
                        0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    HGDIOBJ old = SelectObject(screen, font_);
    TEXTMETRICA metrics{};
    GetTextMetricsA(screen, &metrics);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    SendMessageA(toolBar_, WM_SETFONT, WPARAM(font_), FALSE);

    images_ = ImageList_Create(16, 15, ILC_COLOR24 | ILC_MASK, 6, 0);
    SendMessageA(toolBar_, TB_SETIMAGELIST, 0, LPARAM(images_));
    // For separators, TBBUTTON's iBitmap field carries the width, which is why separator widths
    // are stored here.
    struct Gadget {
        UINT id;
        BYTE style;
        int separator; // width of a separator gadget
    } const gadgets[] = {
        {kPrevious, BTNS_BUTTON, 0},
        {kNext, BTNS_BUTTON, 0},
        {0, BTNS_SEP, 6},
        {kOnePage, BTNS_CHECKGROUP, 0},
        {kTwoPages, BTNS_CHECKGROUP, 0},
        {0, BTNS_SEP, 12},
        {kPageText, BTNS_SEP, 10 * metrics.tmAveCharWidth + 8},
        {0, BTNS_SEP, 20},
        {CM_FILEPRINT, BTNS_BUTTON, 0},
        {0, BTNS_SEP, 20},
        {kDone, BTNS_BUTTON, 0},
    };
    std::vector<TBBUTTON> buttons;
    for (const Gadget& g : gadgets) {
        TBBUTTON b{};
        b.fsStyle = g.style;
        b.idCommand = int(g.id);
        if (g.style == BTNS_SEP) {
            b.iBitmap = g.separator;
        } else {
            HBITMAP face = LoadBitmapA(resources(), MAKEINTRESOURCEA(g.id));
            // Light grey pixels become transparent through the mask. A missing bitmap still adds
            // the button, without an image.
            b.iBitmap = face ? ImageList_AddMasked(images_, face, RGB(192, 192, 192)) : I_IMAGENONE;
            if (face) DeleteObject(face);
            // One Page starts checked, matching the single page window that setup creates.
            b.fsState = TBSTATE_ENABLED | (g.id == kOnePage ? TBSTATE_CHECKED : 0);
        }
        buttons.push_back(b);
    }
    SendMessageA(toolBar_, TB_ADDBUTTONSA, buttons.size(), LPARAM(buttons.data()));
    SendMessageA(toolBar_, TB_AUTOSIZE, 0, 0);

    RECT slot{};
    // The slot is looked up by the separator's command id.
    SendMessageA(toolBar_, TB_GETRECT, kPageText, LPARAM(&slot));
    const int height = metrics.tmHeight + 4;
    // The box is text height plus 4 and is centred vertically in the slot: with a slot from 2 to
    // 24 and a height of 17, its top is (26 - 17) / 2 = 4.
    pageText_ = CreateWindowExA(
        WS_EX_STATICEDGE, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, slot.left,
        (slot.top + slot.bottom - height) / 2, slot.right - slot.left, height, toolBar_,
        HMENU(UINT_PTR(kPageText)), GetModuleHandleA(nullptr), nullptr);
    SendMessageA(pageText_, WM_SETFONT, WPARAM(font_), FALSE);
    SetWindowTextA(pageText_, pageText().c_str());
}

void PreviewWindow::layout() {
    if (!handle()) return;
    RECT r;
    GetClientRect(handle(), &r);
    int top = 0;
    if (toolBar_) {
        // TB_AUTOSIZE refits the toolbar to the new width, so its window height gives the client's
        // top offset.
        SendMessageA(toolBar_, TB_AUTOSIZE, 0, 0);
        RECT t;
        GetWindowRect(toolBar_, &t);
        top = t.bottom - t.top;
    }
    if (!client_ || !client_->handle()) return;
    MoveWindow(client_->handle(), 0, top, r.right, r.bottom - top, TRUE);
    RECT c;
    GetClientRect(client_->handle(), &c);
    // The page boxes come from the tambor placement helpers, which are given the client rectangle
    // and the printer page size; the second box is derived from the first.
    const tambor::Box first = tambor::previewFirstPage({c.left, c.top, c.right, c.bottom},
                                                       pageExtent_.cx, pageExtent_.cy);
    if (first_ && first_->handle())
        MoveWindow(first_->handle(), first.left, first.top, first.right - first.left,
                   first.bottom - first.top, TRUE);
    if (second_ && second_->handle()) {
        const tambor::Box second = tambor::previewSecondPage(first);
        MoveWindow(second_->handle(), second.left, second.top, second.right - second.left,
                   second.bottom - second.top, TRUE);
    }
}

tambor::PreviewPages PreviewWindow::currentPages() const {
    tambor::PreviewPages pages;
    pages.from = printer_.pages.fromPage;
    pages.to = printer_.pages.toPage;
    pages.minPage = printer_.pages.minPage;
    pages.maxPage = printer_.pages.maxPage;
    pages.twoPages = second_ != nullptr;
    // 0 stands for no second page or an empty second page.
    pages.second = second_ ? second_->page() : 0;
    return pages;
}

void PreviewWindow::showPages(const tambor::PreviewPages& pages) {
    // A changed range repaints every page window; otherwise a window is repainted only when it
    // shows a page other than the wanted one. minPage and maxPage are not written back.
    const bool moved = pages.from != printer_.pages.fromPage || pages.to != printer_.pages.toPage;
    printer_.pages.fromPage = pages.from;
    printer_.pages.toPage = pages.to;
    if (first_ && (moved || first_->page() != pages.from)) first_->show(pages.from);
    if (second_ && (moved || second_->page() != pages.second)) second_->show(pages.second);
}

std::string PreviewWindow::pageText() const {
    return currentPages().text(resourceText(IDS_PREVIEW_PAGE_ONE),
                               resourceText(IDS_PREVIEW_PAGE_TWO));
}

HWND PreviewWindow::pageWindow(int which) const {
    const Page* page = which == 1 ? first_.get() : which == 2 ? second_.get() : nullptr;
    return page ? page->handle() : nullptr;
}

int PreviewWindow::pageShown(int which) const {
    const Page* page = which == 1 ? first_.get() : which == 2 ? second_.get() : nullptr;
    // -1 for an absent window, distinct from 0, the empty page.
    return page ? page->page() : -1;
}

bool PreviewWindow::enabled(UINT id) const {
    const tambor::PreviewPages pages = currentPages();
    switch (id) {
    case kPrevious:
        return pages.canGoBack();
    case kNext:
        return pages.canGoOn();
    case kTwoPages:
        // For example, 4960 by 7016 pixels allows two pages, while landscape paper disables them.
        // Unknown ids fall through to false, so command ignores them.
        return pageExtent_.cy >= pageExtent_.cx; // portrait paper only
    case kOnePage:
    case CM_FILEPRINT:
    case kDone:
        return true;
    }
    return false;
}

void PreviewWindow::command(UINT id) {
    // The same test as the gadgets, so a disabled command arriving from any source does nothing.
    if (!enabled(id)) return;
    tambor::PreviewPages pages = currentPages();
    switch (id) {
    case kPrevious:
        pages.previous();
        showPages(pages);
        break;
    case kNext:
        pages.next();
        showPages(pages);
        break;
    case kOnePage:
        if (second_) {
            // The second window is dropped before layout, so the first page is placed for one
            // page.
            second_.reset();
            layout();
        }
        pages.onePage();
        showPages(pages);
        break;
    case kTwoPages:
        if (!second_) {
            // The new window shows the empty page until showTwoPages picks its page.
            second_ = std::make_unique<Page>(*this, 0);
            second_->create(client_->handle());
            layout();
        }
        pages.showTwoPages();
        showPages(pages);
        break;
    case CM_FILEPRINT:
        // The preview stays open; Print is handed to the target window as its own menu command.
        if (printTarget_) SendMessageA(printTarget_, WM_COMMAND, CM_FILEPRINT, 0);
        break;
    case kDone:
        // runModal's loop checks this flag and ends.
        done_ = true;
        break;
    }
    updateGadgets();
}

void PreviewWindow::updateGadgets() {
    if (!toolBar_) return;
    for (UINT id : {kPrevious, kNext, kTwoPages}) {
        const bool on = enabled(id);
        // The enable state is sent only when it differs, so idle refreshes do not redraw unchanged
        // buttons.
        if ((SendMessageA(toolBar_, TB_ISBUTTONENABLED, id, 0) != 0) != on)
            SendMessageA(toolBar_, TB_ENABLEBUTTON, id, MAKELONG(on, 0));
    }
    SendMessageA(toolBar_, TB_CHECKBUTTON, kOnePage, MAKELONG(second_ == nullptr, 0));
    SendMessageA(toolBar_, TB_CHECKBUTTON, kTwoPages, MAKELONG(second_ != nullptr, 0));
    if (pageText_) {
        char shown[64] = {};
        GetWindowTextA(pageText_, shown, sizeof shown);
        const std::string want = pageText();
        if (want != shown) SetWindowTextA(pageText_, want.c_str());
    }
}

void PreviewWindow::paintPage(HDC target, const RECT& area, int page) {
    // The white fill alone is what shows without a printer DC, for page 0 or for a page the
    // printout does not have.
    FillRect(target, &area, HBRUSH(GetStockObject(WHITE_BRUSH)));
    if (!printerDC_ || page < 1 || !printout_.hasPage(page)) return;
    // The page is recorded as the printer would draw it, then played back onto the window.
    const RECT frame{0, 0, MulDiv(pageExtent_.cx, 2540, GetDeviceCaps(printerDC_, LOGPIXELSX)),
                     MulDiv(pageExtent_.cy, 2540, GetDeviceCaps(printerDC_, LOGPIXELSY))};
    // The printer DC is the reference device, so text is laid out with the printer's metrics.
    HDC recorder = CreateEnhMetaFileA(printerDC_, nullptr, &frame, nullptr);
    if (!recorder) return;
    // One page is printed into the recorder through the printout's full begin and end sequence,
    // with a range of just that page.
    printout_.setPrintParams(recorder, pageExtent_);
    printout_.beginPrinting();
    printout_.beginDocument(page, page);
    RECT band{0, 0, pageExtent_.cx, pageExtent_.cy};
    printout_.printPage(page, band);
    printout_.endDocument();
    printout_.endPrinting();
    HENHMETAFILE recorded = CloseEnhMetaFile(recorder);
    if (recorded) {
        // Playback stretches the recorded frame onto the page window's client area.
        PlayEnhMetaFile(target, recorded, &area);
        DeleteEnhMetaFile(recorded);
    }
    // Drawing the page published the view's page count.
    updateGadgets();
}

int PreviewWindow::runModal() {
    // The prior state is remembered so the main window is enabled again only if it was enabled
    // before.
    const bool wasEnabled = mainWindow_ && IsWindowEnabled(mainWindow_);
    if (mainWindow_) EnableWindow(mainWindow_, FALSE);
    MSG msg;
    while (!done_ && handle()) {
        // When nothing is waiting, the gadgets are refreshed before GetMessage blocks.
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) updateGadgets();
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got <= 0) {
            // A return of 0 means WM_QUIT was taken; it is posted again so the application's own
            // loop also sees it. A return of -1 simply ends the loop.
            if (got == 0) PostQuitMessage(int(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    if (mainWindow_ && wasEnabled) EnableWindow(mainWindow_, TRUE);
    return 2;
}

LRESULT PreviewWindow::windowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        layout();
        return 0;
    case WM_COMMAND:
        // Commands come from the toolbar or carry lParam 0 (menu or accelerator); other controls'
        // notifications go to the base class.
        if (lParam == 0 || HWND(lParam) == toolBar_) {
            command(LOWORD(wParam));
            return 0;
        }
        break;
    }
    return mdi::Window::windowProc(message, wParam, lParam);
}
