/*
 * Shows an archive's member listing as an owner-drawn list box inside a view window. It also
 * deletes and appends members through the kopra32 calls, opens a member by double-click, and
 * prints the listing on printer pages. Each list box item holds a heap TTamborLine, a row's fields
 * plus the document template and icon matched to its name. The list box owns those pointers: rows
 * are inserted in name order by addRow() and deleted in WM_DELETEITEM, whether removed singly, by
 * reset or by destroying the control. Row drawing is shared between screen items and printed pages
 * through drawListingRow().
 */
#include "tamborListView.h"

#include <commdlg.h>

#include <algorithm>
#include <cstring>

#include "Application.h"
#include "DocManager.h"
#include "DocTemplate.h"
#include "FileSelection.h"
#include "FrameWindow.h"
#include "ListingPages.h"
#include "MemberList.h"
#include "TLZHListDocument.h"
#include "kopra32.h"
#include "resource.h"
#include "tamborApp.h"

namespace tambor {

namespace {

constexpr char kClassName[] = "tamborListView";
// Column edges in quarter-character units; listingColumns() turns them into pixels.
constexpr int kColumnUnits[7] = {20, 80, 130, 170, 210, 260, 300};
constexpr int kListBoxId = 1;
constexpr DWORD kNameBufferSize = 32767;
// The classic multiple-selection dialog returns its names separated by blanks, so files in a
// folder with a blank could not be added; the Explorer form separates them by NULs.
constexpr DWORD kAddFlags =
    OFN_ALLOWMULTISELECT | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;

mdi::Application* app() {
    return mdi::Application::current();
}

HINSTANCE resources() {
    // Without an application, resources are taken from the running program.
    return app() ? app()->resourceModule() : GetModuleHandleA(nullptr);
}

std::string loadString(UINT id) {
    return app() ? app()->loadString(id) : std::string();
}

// Shows the wait cursor for as long as it lives.
class WaitCursor {
  public:
    // The previous cursor is kept so the destructor can restore it, even on an early return.
    WaitCursor() : previous_(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(previous_); }

  private:
    HCURSOR previous_;
};

} // namespace

ListingColumns listingColumns(int averageCharWidth) {
    ListingColumns columns;
    for (size_t i = 0; i < columns.size(); ++i)
        columns[i] = MulDiv(kColumnUnits[i], averageCharWidth, 4);
    return columns;
}

TTamborLine::TTamborLine(std::string_view line, tamborListView& owner)
    : fields(splitListingLine(line)), view(owner) {
    // The template is found once, when the row is made; without an application the row has none.
    if (app()) docTemplate = app()->docManager().matchTemplate(name());
    // A row without a template gets the icon chosen for an empty extension.
    icon = rowIconFor(docTemplate ? std::string_view(docTemplate->defaultExtension()) : "");
}

void drawListingRow(HDC dc, const TTamborLine& row, const RECT& band, const ListingColumns& columns,
                    bool selected, HFONT font, HBITMAP picture) {
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    // The whole band is filled white first, so earlier drawing in that band does not show through.
    FillRect(dc, &band, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkColor(dc, GetSysColor(selected ? COLOR_ACTIVECAPTION : COLOR_WINDOW));
    SetTextColor(dc, GetSysColor(selected ? COLOR_CAPTIONTEXT : COLOR_WINDOWTEXT));
    const int x0 = band.left;
    RECT nameBox = band;
    // The name starts after the first column edge; the space before it is left for the 12-by-12
    // picture.
    nameBox.left = x0 + columns[0];
    const std::string& name = row.name();
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    ExtTextOutA(dc, nameBox.left, band.top, ETO_OPAQUE, &nameBox, name.c_str(), UINT(name.size()),
                nullptr);
    SetTextAlign(dc, TA_RIGHT | TA_TOP);
    // Each field from kSize to kTime is right-aligned on the next column edge, field + 1.
    for (int field = kSize; field <= kTime; ++field) {
        const std::string& text = row.fields[field];
        TextOutA(dc, x0 + columns[field + 1], band.top, text.c_str(), int(text.size()));
    }
    if (picture) {
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, picture);
        BitBlt(dc, x0, band.top, 12, 12, source, 0, 0, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
    }
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    if (oldFont) SelectObject(dc, oldFont);
}

void tamborListView::paint(HDC dc, bool, const RECT& rect) {
    mdi::Printer* printer = tamborApp::pagePrinter(rect);
    if (!printer) return;
    // Drawing happens only for a printer page; on screen the list box draws its own rows through
    // WM_DRAWITEM.
    paintListingPages(dc, rect, printer->pages, document().title(), rowCount(), columns_, font_,
                      [this](HDC page, long index, const RECT& band) {
                          if (const TTamborLine* line = row(int(index)))
                              drawListingRow(page, *line, band, columns_, false, font_,
                                             picture(line->icon));
                      });
}

tamborListView::tamborListView(mdi::Document& document) : mdi::View(document) {
    font_ = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    HDC screen = GetDC(nullptr);
    // The font is measured on a screen DC so row height and columns are known before any window
    // exists.
    HGDIOBJ old = SelectObject(screen, font_);
    TEXTMETRICA metrics{};
    GetTextMetricsA(screen, &metrics);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    // Rows are 20% taller than the font; a 15-pixel font gives 18-pixel rows.
    rowHeight_ = metrics.tmHeight * 12 / 10;
    columns_ = listingColumns(metrics.tmAveCharWidth);
    for (int i = 0; i < 4; ++i)
        pictures_[i] = LoadBitmapA(resources(), MAKEINTRESOURCEA(IDB_ROW_PICTURE + i));
}

tamborListView::~tamborListView() {
    // The list box hands its rows back for deletion while this view still exists.
    if (handle()) DestroyWindow(handle());
    for (HBITMAP picture : pictures_)
        if (picture) DeleteObject(picture);
    if (font_) DeleteObject(font_);
}

HBITMAP tamborListView::picture(RowIcon icon) const {
    // Only icons from kPictureIcon to kProgramIcon have a picture; any other icon draws none.
    return icon >= kPictureIcon && icon <= kProgramIcon ? pictures_[icon - kPictureIcon] : nullptr;
}

TLZHListDocument& tamborListView::listDocument() const {
    // The cast assumes this view is only made for a TLZHListDocument.
    return static_cast<TLZHListDocument&>(document());
}

bool tamborListView::createWindow(HWND parent) {
    registerClass(kClassName, 0, nullptr, nullptr);
    if (!create(0, kClassName, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, parent,
                nullptr))
        return false;
    list_ = CreateWindowExA(
        0, "LISTBOX", "",
        WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWFIXED,
        0, 0, 0, 0, handle(), HMENU(INT_PTR(kListBoxId)), GetModuleHandleA(nullptr), nullptr);
    if (!list_) {
        // A list box that cannot be made fails the view after posting the error.
        document().postError(32511); // "Insufficient memory for view."
        return false;
    }
    // Without a path the list starts empty and the listing is not read.
    if (document().path().empty())
        SendMessageA(list_, LB_RESETCONTENT, 0, 0);
    else
        load(0, 0);
    return true;
}

SIZE tamborListView::requestedSize() const {
    // Wide enough for the last column edge, a scroll bar and a margin. Height 0 leaves the height
    // to Windows in tamborApp::viewCreated.
    return {columns_[6] + GetSystemMetrics(SM_CXVSCROLL) + 4, 0};
}

UINT tamborListView::menuId() const {
    return IDM_LISTVIEW;
}

void tamborListView::addRow(std::string_view line) {
    // The new row is owned by the list box once inserted, and is deleted here only if the insert
    // fails.
    auto* added = new TTamborLine(line, *this);
    // The rows stay in byte order of their names (upper case first), the new one after its
    // equals. The list box could sort them itself, but asks its parent for every comparison,
    // which costs a round trip to the window system each: a thousand rows took half a second.
    int low = 0, high = rowCount();
    // Finds the first row whose name sorts after the new one. Example: rows A, B, B, C and a new
    // B: middle 2 (B) moves low to 3, middle 3 (C) moves high to 3, so the new B goes in at 3.
    while (low < high) {
        int middle = (low + high) / 2;
        if (row(middle)->name().compare(added->name()) <= 0)
            low = middle + 1;
        else
            high = middle;
    }
    LRESULT at = SendMessageA(list_, LB_INSERTSTRING, WPARAM(low), reinterpret_cast<LPARAM>(added));
    if (at < 0) delete added; // the list box took nothing
}

bool tamborListView::load(int top, int selection) {
    // Resetting makes the list box send WM_DELETEITEM for each old row, which frees them.
    SendMessageA(list_, LB_RESETCONTENT, 0, 0);
    const std::string* listing = listDocument().listing();
    if (!listing) {
        document().postError(32504); // "Unable to open document."
        return false;
    }
    const std::vector<std::string_view> lines = listingLines(*listing);
    // Redrawing is off while rows are added, so the list is drawn once at the end; LB_INITSTORAGE
    // reserves room for every line in advance.
    SendMessageA(list_, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list_, LB_INITSTORAGE, lines.size(), 0);
    for (std::string_view line : lines)
        addRow(line);
    SendMessageA(list_, WM_SETREDRAW, TRUE, 0);
    // The caller's scroll position and selection are put back after the refill.
    SendMessageA(list_, LB_SETTOPINDEX, WPARAM(top), 0);
    SendMessageA(list_, LB_SETCURSEL, WPARAM(selection), 0);
    InvalidateRect(list_, nullptr, TRUE);
    return true;
}

int tamborListView::rowCount() const {
    return list_ ? int(SendMessageA(list_, LB_GETCOUNT, 0, 0)) : 0;
}

const TTamborLine* tamborListView::row(int index) const {
    LRESULT data = SendMessageA(list_, LB_GETITEMDATA, WPARAM(index), 0);
    // LB_ERR for an index out of range comes back as null.
    return data == LB_ERR ? nullptr : reinterpret_cast<const TTamborLine*>(data);
}

int tamborListView::selection() const {
    return list_ ? int(SendMessageA(list_, LB_GETCURSEL, 0, 0)) : LB_ERR;
}

bool tamborListView::confirm(UINT text) const {
    return MessageBoxA(handle(), loadString(text).c_str(), loadString(IDS_CONFIRM_CAPTION).c_str(),
                       MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void tamborListView::deleteSelected() {
    const int index = selection();
    const TTamborLine* selected = index == LB_ERR ? nullptr : row(index);
    // Nothing happens without a selected row or when the user answers No.
    if (!selected || !confirm(IDS_CONFIRM_DELETE)) return;
    WaitCursor wait;
    const std::string quoted = common::quoteListedName(selected->name());
    // A return of 0 is taken as success; only then is the row removed, so list and archive stay in
    // step.
    if (KADeleteDirect(handle(), document().path().c_str(), quoted.c_str(), KAF_NOPATHS, nullptr) ==
        0) {
        SendMessageA(list_, LB_DELETESTRING, WPARAM(index), 0);
        // The selection stays at the same index, now on the next row, unless the last row was
        // deleted.
        if (index < rowCount()) SendMessageA(list_, LB_SETCURSEL, WPARAM(index), 0);
    }
}

void tamborListView::addFiles() {
    std::vector<char> names(kNameBufferSize, '\0');
    // Bars in the resource string become NULs. The extra NUL after the string's own ends the
    // filter list with two NULs.
    std::string filter = loadString(IDS_ADDFILTER).substr(0, 199);
    std::replace(filter.begin(), filter.end(), '|', '\0');
    filter += '\0';
    const std::string title = loadString(IDS_ADD_TITLE);
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = handle();
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = names.data();
    // One byte below the buffer size, so the returned names always end inside the buffer.
    ofn.nMaxFile = kNameBufferSize - 1;
    ofn.lpstrTitle = title.c_str();
    ofn.Flags = kAddFlags;
    if (!GetOpenFileNameA(&ofn) || !confirm(IDS_CONFIRM_ADD)) return;

    std::vector<std::string> files;
    for (const std::string& chosen : selectedFiles(std::string_view(names.data(), names.size()))) {
        DWORD attributes = GetFileAttributesA(chosen.c_str());
        // Names that no longer exist and folders are skipped.
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        char full[MAX_PATH * 2] = {};
        DWORD n = GetFullPathNameA(chosen.c_str(), sizeof full, full, nullptr);
        // Names whose full path does not fit the buffer are left out.
        if (n > 0 && n < sizeof full) files.emplace_back(full, n);
    }
    appendFiles(files);
}

size_t tamborListView::appendFiles(const std::vector<std::string>& files) {
    WaitCursor wait;
    size_t added = 0;
    for (const std::string& file : files) {
        const std::string quoted = common::quoteListedName(file);
        if (KAAppendDirect(handle(), document().path().c_str(), nullptr, quoted.c_str(),
                           KAF_NOPATHS, nullptr) != 0)
            break;
        // Each appended file gets a row made from its name and is put in sorted place.
        addRow(addedFileLine(file));
        ++added;
    }
    return added;
}

void tamborListView::viewSelected() {
    const int index = selection();
    const TTamborLine* selected = index == LB_ERR ? nullptr : row(index);
    if (!selected || !app()) return;
    mdi::DocManager& manager = app()->docManager();
    // The member's name as it is now: the row may have been added since the listing was read.
    const std::string name = selected->name();
    if (mdi::DocTemplate* t = manager.matchTemplate(name))
        manager.createDocument(*t, name, &document(), 0);
}

bool tamborListView::command(UINT id) {
    switch (id) {
    case CM_EDITDELETE:
        deleteSelected();
        return true;
    case CM_ADDFILES:
        addFiles();
        return true;
    default:
        return false;
    }
}

bool tamborListView::commandEnabled(UINT id, bool& enabled) {
    switch (id) {
    case CM_EDITDELETE:
    case CM_ADDFILES:
        enabled = true;
        return true;
    // The generic row edits would change the rows only, never the archive: not offered.
    case CM_EDITPASTE:
    case CM_EDITUNDO:
    case CM_EDITCUT:
    case CM_EDITCOPY:
    case CM_EDITCLEAR:
    case CM_EDITADD:
    case CM_EDITEDIT:
        enabled = false;
        return true;
    default:
        return false;
    }
}

LRESULT tamborListView::windowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        // The list box always fills the whole view.
        if (list_) MoveWindow(list_, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_SETFOCUS:
        // Focus is passed on so the keyboard works in the list at once.
        if (list_) SetFocus(list_);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == kListBoxId && HIWORD(wParam) == LBN_DBLCLK) viewSelected();
        return 0;
    case WM_MEASUREITEM:
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = UINT(rowHeight_);
        return TRUE;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // An item ID of -1 comes for an empty list, for instance to draw focus only; there is no
        // row to draw.
        if (item->itemID == UINT(-1)) return TRUE;
        const auto* line = reinterpret_cast<const TTamborLine*>(item->itemData);
        if (line)
            drawListingRow(item->hDC, *line, item->rcItem, columns_,
                           (item->itemState & ODS_SELECTED) != 0, font_, picture(line->icon));
        return TRUE;
    }
    case WM_DELETEITEM:
        // The matching delete for the new in addRow(); it runs for every removed item, including
        // on reset and window destruction.
        delete reinterpret_cast<TTamborLine*>(
            reinterpret_cast<DELETEITEMSTRUCT*>(lParam)->itemData);
        return TRUE;
    case WM_GETMINMAXINFO: {
        auto* app = dynamic_cast<tamborApp*>(mdi::Application::current());
        // Outside printing, the usual limits from the base procedure apply.
        if (!app || app->printing == 0) break;
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMaxSize = {32000, 32000};
        info->ptMaxTrackSize = {32000, 32000};
        return 0;
    }
    default:
        break;
    }
    return mdi::Window::windowProc(message, wParam, lParam);
}

} // namespace tambor
