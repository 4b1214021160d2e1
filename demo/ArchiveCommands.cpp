/*
 * Carries out the window's archive commands through the library reached by kopra(): listing an
 * archive into the list box, choosing one in the open-file dialog, deleting the selected member
 * and appending dropped files. Each command fills a Request with the owner window, the archive
 * name and a listing buffer or file list, calls the library, and shows the library's message on a
 * non-zero status. openArchive changes the title, stored name and list only after a listing
 * succeeds, and appendDropped calls it again to show the new contents. BusyScope marks the window
 * busy while a delete or append runs.
 */
#include "ArchiveCommands.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

#include "DropList.h"
#include "KopraCalls.h"
#include "ListingText.h"
#include "MemberList.h"
#include "Text.h"
#include "resource.h"

namespace quillet {

namespace {

// The module handle the window was created with, used to load strings from its resources.
HINSTANCE instanceOf(HWND window) {
    return reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE));
}

// The listing buffer from the global heap, zero-filled, freed when this goes.
class ListingBlock {
  public:
    // If the allocation fails, block_ is null, which callers detect through get(); the destructor
    // frees only a non-null block. Copying is deleted so the block is freed only once.
    ListingBlock() : block_(static_cast<char*>(GlobalAlloc(GPTR, kListingBuffer))) {}
    ~ListingBlock() {
        if (block_) GlobalFree(block_);
    }
    ListingBlock(const ListingBlock&) = delete;
    ListingBlock& operator=(const ListingBlock&) = delete;
    char* get() const { return block_; }

  private:
    char* block_;
};

// Client area: x6 plus the list box borders wide, the heading and every line high; the window
// keeps its position and is kept within the screen's work area.
void fitWindowToListing(HWND window, const WindowData& data, int lines) {
    // The list box's item height is used when it is positive, otherwise the window's line height.
    // One line more than the listing makes room for the heading. AdjustWindowRect adds the frame
    // and a menu bar (TRUE). Only the height is capped to the work area.
    int itemHeight = static_cast<int>(SendMessageA(data.list, LB_GETITEMHEIGHT, 0, 0));
    if (itemHeight <= 0) itemHeight = data.lineHeight;
    RECT rc = {0, 0, data.x[kColumnCount] + 2 * GetSystemMetrics(SM_CXBORDER),
               (lines + 1) * itemHeight + 2 * GetSystemMetrics(SM_CYBORDER)};
    AdjustWindowRect(&rc, static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)), TRUE);
    int width = rc.right - rc.left, height = rc.bottom - rc.top;
    RECT work;
    if (SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0))
        height = std::min(height, static_cast<int>(work.bottom - work.top));
    SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

bool openArchive(HWND window, WindowData& data, std::string_view archiveName) {
    // A copy: the name may be the window's own archive field, which is rewritten below.
    std::string archive(archiveName);
    if (archive.size() >= sizeof data.archive) {
        // Cutting the name would name another file, which a later delete or append would change.
        messageFromTable(window, IDS_NAME_TOO_LONG, MB_ICONSTOP, "error", archive.c_str());
        return false;
    }
    ListingBlock listing;
    Request request;
    // If either allocation fails, the function returns false without showing any message.
    if (!listing.get() || !request.get()) return false;
    request->hwndOwner = window;
    request->lpstrArchive = archive.data();
    request->lpstrListing = listing.get();
    // Nothing in the window changes before the listing succeeds, so a failure leaves the previous
    // archive shown.
    int status = kopra().list(request.get());
    if (status != 0) {
        kopra().errMsg(status, request.get());
        return false;
    }

    SetWindowTextA(window, windowTitle(archive).c_str());
    copyBounded(data.archive, sizeof data.archive, archive);
    std::vector<std::string> lines = listingLines(listing.get(), kListingBuffer);
    // Redraw is turned off while the list is emptied and refilled, and the list is then repainted
    // once.
    SendMessageA(data.list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(data.list, LB_RESETCONTENT, 0, 0);
    for (const std::string& line : lines)
        SendMessageA(data.list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    SendMessageA(data.list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(data.list, nullptr, TRUE);
    fitWindowToListing(window, data, static_cast<int>(lines.size()));
    return true;
}

void openArchiveDialog(HWND window, WindowData& data) {
    // A null answer from extensionString is treated as empty. Every '|' becomes a NUL, and the
    // final '|' supplies the double NUL that ends the filter list.
    const char* types = kopra().extensionString(0);
    std::string extensions = types ? types : "";
    // Without any installed archiver the archive filter would be empty and end the list.
    std::string filter = extensions.empty() ? std::string("All Files (*.*)|*.*|")
                                            : "Archives (" + extensions + ")|" + extensions +
                                                  "|All Files (*.*)|*.*|";
    std::replace(filter.begin(), filter.end(), '|', '\0');

    char file[MAX_PATH] = {};
    // The file box starts with the extension patterns, copied with a bound of 121 into the
    // MAX_PATH buffer.
    copyBounded(file, 121, extensions);
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = window;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    bool chosen = GetOpenFileNameA(&ofn);
    // Focus returns to the list whether or not a file was chosen.
    SetFocus(data.list);
    if (chosen) openArchive(window, data, file);
}

std::string selectedLine(const WindowData& data) {
    LRESULT index = SendMessageA(data.list, LB_GETCURSEL, 0, 0);
    if (index == LB_ERR) return {};
    LRESULT length = SendMessageA(data.list, LB_GETTEXTLEN, index, 0);
    if (length == LB_ERR) return {};
    // The buffer has one byte more than the text length, for LB_GETTEXT's terminator. It is then
    // cut to the length that LB_GETTEXT reports, or emptied on error.
    std::string line(static_cast<std::size_t>(length) + 1, '\0');
    length = SendMessageA(data.list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(line.data()));
    line.resize(length == LB_ERR ? 0 : static_cast<std::size_t>(length));
    return line;
}

void deleteSelected(HWND window, WindowData& data) {
    WaitCursor wait;
    // The index is taken before the confirmation. After a successful delete, that entry is removed
    // only if the selected line still has the same text.
    LRESULT index = SendMessageA(data.list, LB_GETCURSEL, 0, 0);
    std::string line = selectedLine(data);
    std::string member(memberName(line));
    if (member.empty()) return;

    char question[121] = {};
    LoadStringA(instanceOf(window), IDS_CONFIRM_DELETE, question, sizeof question);
    if (MessageBoxA(window, question, "Security", MB_ICONQUESTION | MB_YESNOCANCEL) != IDYES)
        return;

    Request request;
    if (!request.get()) return;
    // Quoted: "*", a blank or "a.txt b.txt" is that one member, not a list or a wildcard.
    std::string files = common::quoteListedName(member);
    request->hwndOwner = window;
    request->lpstrArchive = data.archive;
    request->lpstrFiles = files.data();
    request->dwFlags = KAF_NOPATHS;
    BusyScope busy(data);
    int status = kopra().remove(request.get());
    if (status != 0)
        kopra().errMsg(status, request.get());
    else if (selectedLine(data) == line)
        SendMessageA(data.list, LB_DELETESTRING, index, 0);
}

void appendDropped(HWND window, WindowData& data, HDROP drop) {
    if (data.busy) {
        // Appending now would clear the busy flag under the running command.
        DragFinish(drop);
        MessageBeep(0);
        return;
    }
    // 0xFFFFFFFF asks for the number of dropped files. Each name is measured first, then read into
    // a buffer with room for its terminator.
    UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    WaitCursor wait;
    SetFocus(data.list);
    DropList names;
    for (UINT i = 0; i < count; ++i) {
        UINT length = DragQueryFileA(drop, i, nullptr, 0);
        std::string name(length + 1, '\0');
        name.resize(DragQueryFileA(drop, i, name.data(), length + 1));
        names.add(name);
    }
    DragFinish(drop);
    if (names.leftOut() > 0)
        messageFromTable(window, IDS_DROP_LEFT_OUT, MB_ICONEXCLAMATION, kAppTitle, names.leftOut(),
                         names.firstLeftOut().c_str());
    if (names.added() == 0) return;

    Request request;
    if (!request.get()) return;
    std::string files = names.files();
    request->hwndOwner = window;
    request->lpstrArchive = data.archive;
    request->lpstrFiles = files.data();
    request->dwFlags = KAF_NOPATHS;
    int status;
    {
        // The busy scope ends before openArchive lists the archive again, so the relisting runs
        // with the window no longer busy.
        BusyScope busy(data);
        status = kopra().append(request.get());
    }
    if (status != 0)
        kopra().errMsg(status, request.get());
    else
        openArchive(window, data, data.archive);
}

} // namespace quillet
