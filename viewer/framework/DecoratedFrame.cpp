/*
 * Adds a tool bar and a status bar to the frame. insertToolBar and insertStatusBar only record
 * ids, buttons and point sizes; setupWindow then makes the gadgets, and layout places them and
 * fits the MDI client between them. idleUpdate keeps the tool bar buttons in step with command
 * routing and the lock-key indicators in step with the keyboard. Selected menu items and hot
 * buttons put a hint from the string table into the status bar's first part. The frame owns the
 * gadget fonts and the image list and frees them when it is destroyed.
 */
#include "DecoratedFrame.h"

#include <commctrl.h>

#include "Application.h"
#include "ClientWindow.h"
#include "StartupRules.h"

namespace mdi {

DecoratedFrame::~DecoratedFrame() {
    // The window, and with it the gadgets, goes before the fonts and image list they use are
    // deleted.
    if (handle() && IsWindow(handle())) DestroyWindow(handle());
    if (images_) ImageList_Destroy(images_);
    for (HFONT f : fonts_)
        DeleteObject(f);
}

void DecoratedFrame::insertToolBar(UINT id, std::vector<UINT> buttons, int pointSize) {
    // Takes effect only if called before setupWindow; a zero id means no tool bar is made, and
    // zero entries in the list are separators.
    toolBarId_ = id;
    buttons_ = std::move(buttons);
    toolBarPoints_ = pointSize;
}

void DecoratedFrame::insertStatusBar(UINT id, UINT indicators, int pointSize) {
    statusBarId_ = id;
    indicatorsId_ = indicators;
    statusBarPoints_ = pointSize;
}

HFONT DecoratedFrame::gadgetFont(int pointSize) {
    HDC screen = GetDC(nullptr);
    // Points become pixels at the screen's vertical resolution; the negative value asks for
    // character height, so 8 points at 96 dots per inch give -11 (MulDiv rounds 10.67).
    int height = -MulDiv(pointSize, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    HFONT font = CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                             "MS Sans Serif");
    // Each call adds a font that lives until the frame is destroyed.
    fonts_.push_back(font);
    return font;
}

void DecoratedFrame::setupWindow() {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    // Both bars exist before layout so that their heights can be taken from the client area.
    if (toolBarId_) makeToolBar();
    if (statusBarId_) makeStatusBar();
    layout();
}

void DecoratedFrame::makeToolBar() {
    HINSTANCE resources = application().resourceModule();
    toolBar_ = CreateWindowExA(0, TOOLBARCLASSNAMEA, nullptr,
                               WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TBSTYLE_FLAT | CCS_TOP, 0,
                               0, 0, 0, handle(), HMENU(UINT_PTR(toolBarId_)),
                               GetModuleHandleA(nullptr), nullptr);
    if (!toolBar_) return;
    SendMessageA(toolBar_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageA(toolBar_, WM_SETFONT, WPARAM(gadgetFont(toolBarPoints_)), FALSE);
    // The faces go through a masked image list, so that their button-face grey is
    // transparent and a disabled button is drawn greyed from the shape alone.
    images_ = ImageList_Create(16, 15, ILC_COLOR24 | ILC_MASK, int(buttons_.size()), 0);
    SendMessageA(toolBar_, TB_SETIMAGELIST, 0, LPARAM(images_));
    std::vector<TBBUTTON> buttons;
    for (UINT id : buttons_) {
        TBBUTTON b{};
        if (id == 0) {
            b.fsStyle = BTNS_SEP;
        } else {
            HBITMAP face = LoadBitmapA(resources, MAKEINTRESOURCEA(id));
            // The face bitmap has the command's own id; without one the button has no image but
            // still sends its command.
            b.iBitmap = face ? ImageList_AddMasked(images_, face, RGB(192, 192, 192)) : I_IMAGENONE;
            // The image list keeps its own copy of the image, so the loaded bitmap is freed.
            if (face) DeleteObject(face);
            b.idCommand = int(id);
            b.fsState = TBSTATE_ENABLED;
            b.fsStyle = BTNS_BUTTON;
        }
        buttons.push_back(b);
    }
    SendMessageA(toolBar_, TB_ADDBUTTONSA, buttons.size(), LPARAM(buttons.data()));
    SendMessageA(toolBar_, TB_AUTOSIZE, 0, 0);
}

void DecoratedFrame::makeStatusBar() {
    statusBar_ = CreateWindowExA(
        0, STATUSCLASSNAMEA, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SBARS_SIZEGRIP, 0,
        0, 0, 0, handle(), HMENU(UINT_PTR(statusBarId_)), GetModuleHandleA(nullptr), nullptr);
    if (!statusBar_) return;
    HFONT font = gadgetFont(statusBarPoints_);
    SendMessageA(statusBar_, WM_SETFONT, WPARAM(font), FALSE);
    // The labels come through the resource module, so a language library can supply its own.
    indicatorLabels_ = tambor::lockIndicatorLabels(application().loadString(indicatorsId_));
}

void DecoratedFrame::layout() {
    RECT r;
    GetClientRect(handle(), &r);
    // The client goes between top (the tool bar's height) and bottom (the status bar's top edge).
    int top = 0, bottom = r.bottom;
    if (toolBar_) {
        // Both bars resize themselves to the frame's current width.
        SendMessageA(toolBar_, TB_AUTOSIZE, 0, 0);
        RECT t;
        GetWindowRect(toolBar_, &t);
        top = t.bottom - t.top;
    }
    if (statusBar_) {
        SendMessageA(statusBar_, WM_SIZE, 0, 0);
        RECT s;
        GetWindowRect(statusBar_, &s);
        bottom -= s.bottom - s.top;
        // Parts: the hint takes what the indicators leave.
        HDC dc = GetDC(statusBar_);
        HGDIOBJ old = SelectObject(dc, HFONT(SendMessageA(statusBar_, WM_GETFONT, 0, 0)));
        std::vector<int> edges;
        // The indicators end one scroll bar width from the frame's right edge.
        int right = r.right - GetSystemMetrics(SM_CXVSCROLL);
        std::vector<int> widths;
        for (const auto& label : indicatorLabels_) {
            SIZE extent{};
            // Each part is the label's text width plus 12; an empty label is measured with a
            // length of 0, so its part is 12 wide.
            GetTextExtentPoint32A(dc, label.empty() ? "W" : label.c_str(), int(label.size()),
                                  &extent);
            widths.push_back(extent.cx + 12);
        }
        SelectObject(dc, old);
        ReleaseDC(statusBar_, dc);
        int edge = right;
        // Edges are built from the right: with right = 600 and widths 40, 40, 40, 30, they become
        // 450, 490, 530, 570, 600, and the first is the hint part's edge.
        for (auto it = widths.rbegin(); it != widths.rend(); ++it) {
            edges.insert(edges.begin(), edge);
            edge -= *it;
        }
        edges.insert(edges.begin(), edge);
        // The last part then reaches the bar's right end.
        edges.back() = -1;
        SendMessageA(statusBar_, SB_SETPARTS, edges.size(), LPARAM(edges.data()));
        // Fills the indicator parts again now that the parts have changed.
        idleUpdate();
    }
    // The MDI client takes what the bars leave.
    if (client().handle()) MoveWindow(client().handle(), 0, top, r.right, bottom - top, TRUE);
}

void DecoratedFrame::setHint(const std::string& text) {
    // Unchanged text is not sent again, so repeated selections of the same item do not redraw the
    // bar.
    if (!statusBar_ || text == hint_) return;
    hint_ = text;
    SendMessageA(statusBar_, SB_SETTEXTA, 0, LPARAM(hint_.c_str()));
}

void DecoratedFrame::menuSelected(UINT id, UINT flags, HMENU menu) {
    if (flags == 0xFFFF && !menu) { // the menu closed
        setHint("");
        return;
    }
    if (flags & MF_SEPARATOR) {
        setHint("");
        return;
    }
    if (flags & MF_POPUP) {
        // The popup's own number stands in its menu bar entry.
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID;
        // For a popup, id is the item's position, so the popup's own id is looked up by position;
        // a failed lookup gives no hint.
        id = GetMenuItemInfoA(menu, id, TRUE, &info) ? info.wID : 0;
    }
    // A hint is the string resource with the same number as the command.
    setHint(id ? application().loadString(id) : "");
}

void DecoratedFrame::idleUpdate() {
    if (toolBar_) {
        for (UINT id : buttons_) {
            if (!id) continue;
            bool enabled = false;
            // If no handler answers for a command, its button is disabled.
            if (!routeEnabled(id, enabled)) enabled = false;
            bool shown = SendMessageA(toolBar_, TB_ISBUTTONENABLED, id, 0) != 0;
            // Only changes are sent, as this runs each time the message queue runs empty.
            if (shown != enabled) SendMessageA(toolBar_, TB_ENABLEBUTTON, id, MAKELONG(enabled, 0));
        }
    }
    if (statusBar_) {
        static const int keys[] = {VK_CAPITAL, VK_NUMLOCK, VK_SCROLL, VK_INSERT};
        for (size_t i = 0; i < indicatorLabels_.size() && i < 4; ++i) {
            // The low bit of GetKeyState is the key's toggle state.
            const bool on = (GetKeyState(keys[i]) & 1) != 0;
            const std::string& want = on ? indicatorLabels_[i] : std::string();
            char shown[64] = {};
            // Parts 1 to 4 hold the indicators; part 0 is the hint.
            LRESULT len = SendMessageA(statusBar_, SB_GETTEXTLENGTHA, i + 1, 0);
            // A text too long for the buffer is not read, so shown stays empty and the part is
            // simply set again.
            if (LOWORD(len) < sizeof shown)
                SendMessageA(statusBar_, SB_GETTEXTA, i + 1, LPARAM(shown));
            if (want != shown) SendMessageA(statusBar_, SB_SETTEXTA, i + 1, LPARAM(want.c_str()));
        }
    }
}

LRESULT DecoratedFrame::windowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->hwndFrom == toolBar_ && header->code == TBN_HOTITEMCHANGE) {
            const auto* hot = reinterpret_cast<const NMTBHOTITEM*>(lParam);
            // Leaving the tool bar clears the hint; entering a button shows the string with that
            // button's command id.
            setHint(hot->dwFlags & HICF_LEAVING ? std::string()
                                                : application().loadString(hot->idNew));
            return 0;
        }
    }
    return FrameWindow::windowProc(message, wParam, lParam);
}

} // namespace mdi
