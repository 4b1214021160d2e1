/*
 * Builds and runs the common open and save dialogs for import and export. Filter lists and
 * extension presets come from string resources, and the chosen type is taken from the file name
 * through ipTypFromName, falling back to the filter entry the user picked. With IPF_SUBFORMAT the
 * save dialog gets a hook: at WM_INITDIALOG it stores the OPENFILENAMEA pointer as window user
 * data, through whose lCustData recordOf reaches the SaveDialogRecord, enlarges the dialog and
 * adds a sub-format caption and combo box. The combo is refilled on commands from the file-type
 * box, and OK merges the chosen value into the record's flags, which runSaveDialog returns.
 */
#include "FileDialogs.h"

#include <commdlg.h>

#include <string>
#include <vector>

#include "Dib.h"
#include "DispatchRules.h"
#include "GlobalLock.h"
#include "Module.h"
#include "mrd32.h"
#include "resource.h"

using namespace mrd;
using namespace mrd::win;

namespace {

// Ids of the file-type label and combo box in the common dialog's template; the hook finds both
// controls by these ids.
constexpr int kFileTypeLabel = 1090; // stc2
constexpr int kFileTypeBox = 1136;   // cmb1

// Filter strings: each loaded with room for 200 characters, "|" turned into NUL.
std::vector<char> filterText(const std::vector<UINT>& ids) {
    std::string text;
    for (UINT id : ids) text += loadString(id, 200);
    std::vector<char> buffer(text.begin(), text.end());
    // Two extra NULs end the list with the double NUL the dialog needs; e.g. "Bitmaps|*.BMP|"
    // becomes "Bitmaps\0*.BMP\0\0\0".
    buffer.resize(buffer.size() + 2, '\0');
    for (char& c : buffer)
        if (c == '|') c = '\0';
    return buffer;
}

// Presets an empty name buffer with extension lists ("*.BMP;*.TIF"), the final ";" removed.
void presetName(char* name, const std::vector<UINT>& ids) {
    // A name the caller supplied is left as it is.
    if (*name) return;
    std::string text;
    for (UINT id : ids) text += loadString(id, 60);
    // E.g. "*.WMF;" and "*.BMP;*.TIF;" join to "*.WMF;*.BMP;*.TIF".
    if (!text.empty() && text.back() == ';') text.pop_back();
    // Longer lists are cut to fit the buffer, NUL included.
    lstrcpynA(name, text.c_str(), kNameBufferChars);
}

SaveDialogRecord* recordOf(HWND dialog) {
    // User data is 0 until WM_INITDIALOG stores the pointer, so early messages find no record.
    auto* ofn = reinterpret_cast<OPENFILENAMEA*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
    return ofn ? reinterpret_cast<SaveDialogRecord*>(ofn->lCustData) : nullptr;
}

RECT childRect(HWND dialog, HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void buildSubFormatControls(HWND dialog, SaveDialogRecord& record) {
    HWND label = GetDlgItem(dialog, kFileTypeLabel);
    record.typeBox = GetDlgItem(dialog, kFileTypeBox);
    // typeBox is already stored; when either control is missing no sub-format box is made, and
    // fillSubFormatBox then does nothing.
    if (!label || !record.typeBox) return;

    RECT client, window;
    GetClientRect(dialog, &client);
    GetWindowRect(dialog, &window);
    // The dialog grows by a fifth of its client height, e.g. 60 pixels for a client 300 high.
    const int added = (client.bottom - client.top) / 5;
    SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left,
                 window.bottom - window.top + added, SWP_NOMOVE | SWP_NOZORDER);

    const RECT l = childRect(dialog, label), b = childRect(dialog, record.typeBox);
    const int labelW = l.right - l.left, labelH = l.bottom - l.top;
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(label, WM_GETFONT, 0, 0));
    const std::string text = loadString(IDS_SUBFORMAT_LABEL);
    // Placed at the old client bottom, in the strip just added, twice the label's width.
    HWND caption = CreateWindowA("STATIC", text.c_str(), WS_CHILD | WS_VISIBLE, l.left,
                                 client.bottom, 2 * labelW, labelH, dialog,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(-1)), module(),
                                 nullptr);
    // Below the caption, as wide as the file-type box; its height 2 * added is room for the
    // drop-down list.
    record.subFormatBox = CreateWindowA(
        "COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST,
        l.left, client.bottom + labelH + 2, b.right - b.left, 2 * added, dialog,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_SUBFORMAT_BOX)), module(), nullptr);
    // Both new controls take the label's font so they match the dialog.
    SendMessageA(caption, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageA(record.subFormatBox, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

int dibBits(HGLOBAL dib) {
    win32::GlobalLockGuard lock(dib);
    auto view = viewPackedDib(lock.bytes());
    // 0 when the block cannot be locked or is not a packed DIB.
    return view ? view->header.bitCount : 0;
}

int screenBits() {
    HDC screen = GetDC(nullptr);
    // E.g. 8 bits on 1 plane gives 8.
    int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    ReleaseDC(nullptr, screen);
    return bits;
}

} // namespace

namespace mrd::win {

int runOpenDialog(HWND parent, DWORD flags, bool haveSize, char* name) {
    // With haveSize both lists are offered whatever the flags say.
    const bool metafiles = (flags & IPF_META) || haveSize;
    const bool rasters = (flags & IPF_DIB) || haveSize;
    std::vector<UINT> lists;
    if (metafiles) lists.push_back(IDS_IMPORT_FILTER_META);
    if (rasters) lists.push_back(IDS_IMPORT_FILTER_RASTER);
    std::vector<char> filter = filterText(lists);
    // Only an empty buffer is preset with the extensions of the offered kinds.
    if (!*name) {
        DWORD which = (metafiles ? IPX_METAFILES : 0) | (rasters ? IPX_RASTERS : 0);
        lstrcpynA(name, ipGetImportExtensions(which), kNameBufferChars);
    }
    const std::string title = loadString(IDS_IMPORT_TITLE);

    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = parent;
    ofn.lpstrFilter = filter.data();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = name;
    ofn.nMaxFile = kNameBufferChars;
    ofn.lpstrTitle = title.c_str();
    ofn.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    // Cancel, or a dialog failure, returns 0.
    if (!GetOpenFileNameA(&ofn)) return 0;
    // The name's extension decides first; the filter entry only when the extension gives 0.
    if (int type = ipTypFromName(name, 0)) return type;
    return filterEntryType(importFilterTypes(metafiles, rasters), ofn.nFilterIndex);
}

SaveChoice runSaveDialog(HWND parent, char* name, DWORD flags, bool haveSize, HGLOBAL dib,
                         HMETAFILE metafile) {
    // Which lists appear follows from the objects passed: a metafile, a DIB, or both when haveSize
    // is set.
    const bool metafiles = metafile || haveSize;
    const bool rasters = dib || haveSize;
    std::vector<UINT> lists, extensions;
    if (metafiles) lists.push_back(IDS_EXPORT_FILTER_META), extensions.push_back(IDS_EXPORT_EXT_META);
    if (rasters) lists.push_back(IDS_EXPORT_FILTER_RASTER), extensions.push_back(IDS_EXPORT_EXT_RASTER);
    std::vector<char> filter = filterText(lists);
    presetName(name, extensions);
    const std::string title = loadString(IDS_EXPORT_TITLE);

    SaveDialogRecord record;
    record.flags = record.baseFlags = flags;
    const std::vector<int> types = exportFilterTypes(metafiles, rasters);
    // record.types has room for four entries.
    for (int t : types) record.types[record.typeCount++] = t;
    // With only a metafile, the screen's depth stands in for the picture's.
    record.bitsPerPixel = dib ? dibBits(dib) : screenBits();

    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = parent;
    ofn.hInstance = module();
    ofn.lpstrFilter = filter.data();
    // The first entry shown depends on whether a metafile is being exported.
    ofn.nFilterIndex = exportFilterIndex(metafiles, rasters, metafile != nullptr);
    ofn.lpstrFile = name;
    ofn.nMaxFile = kNameBufferChars;
    ofn.lpstrTitle = title.c_str();
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
    // Without IPF_SUBFORMAT no hook runs and record.flags stays the flags passed in.
    if (flags & IPF_SUBFORMAT) {
        ofn.Flags |= OFN_ENABLEHOOK;
        ofn.lpfnHook = OpenFileNameDialogHook;
        // The record lives in this frame; the modal GetSaveFileNameA returns before it goes away.
        ofn.lCustData = reinterpret_cast<LPARAM>(&record);
    }
    if (!GetSaveFileNameA(&ofn)) return {};
    SaveChoice choice;
    choice.flags = record.flags;
    choice.type = ipTypFromName(name, 0);
    // As for opening: extension first, then the filter entry.
    if (!choice.type) choice.type = filterEntryType(types, ofn.nFilterIndex);
    return choice;
}

void fillSubFormatBox(SaveDialogRecord& record) {
    if (!record.subFormatBox) return;
    int type = 0;
    if (record.typeBox) {
        LRESULT index = SendMessageA(record.typeBox, CB_GETCURSEL, 0, 0);
        // The type box's index selects from record.types; no selection or an index out of range
        // leaves type 0.
        if (index >= 0 && index < record.typeCount) type = record.types[index];
    }
    SendMessageA(record.subFormatBox, CB_RESETCONTENT, 0, 0);
    record.valueCount = 0;
    for (const SubFormat& s : subFormats(type, record.bitsPerPixel)) {
        const std::string text = loadString(s.textId);
        SendMessageA(record.subFormatBox, CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(text.c_str()));
        // values has room for five entries.
        record.values[record.valueCount++] = s.value;
    }
    // The first entry is selected, so OK without a change takes the first value.
    SendMessageA(record.subFormatBox, CB_SETCURSEL, 0, 0);
}

} // namespace mrd::win

namespace {

UINT_PTR hookMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        // For WM_INITDIALOG lParam is the OPENFILENAMEA; stored so later messages reach the
        // record.
        SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
        if (SaveDialogRecord* record = recordOf(dialog)) {
            buildSubFormatControls(dialog, *record);
            fillSubFormatBox(*record);
        }
        return 1;
    }
    case WM_COMMAND: {
        SaveDialogRecord* record = recordOf(dialog);
        if (!record) return 0;
        // Any command from the type box refills the list; the notification code is not checked.
        if (LOWORD(wParam) == kFileTypeBox) {
            fillSubFormatBox(*record);
        } else if (LOWORD(wParam) == IDOK) {
            LRESULT index = SendMessageA(record->subFormatBox, CB_GETCURSEL, 0, 0);
            // No selection gives value 0, leaving just the base flags.
            DWORD value = index >= 0 && index < record->valueCount ? record->values[index] : 0;
            // From the flags the dialog began with, so a second OK (after an overwrite
            // question answered "No") does not mix two choices.
            record->flags = record->baseFlags | value;
        }
        // Returning 0 lets the dialog handle the command itself, so OK still closes it.
        return 0;
    }
    default:
        return 0;
    }
}

} // namespace

extern "C" UINT_PTR CALLBACK OpenFileNameDialogHook(HWND dialog, UINT message, WPARAM wParam,
                                                   LPARAM lParam) {
    try {
        return hookMessage(dialog, message, wParam, lParam);
    } catch (...) {
        return 0; // no exception crosses the dialog's own code: it goes on as without the hook
    }
}
