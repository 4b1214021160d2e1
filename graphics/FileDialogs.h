#pragma once
// The open and save dialogs of ipImport and ipExport, and the record the save dialog's hook
// (OpenFileNameDialogHook) works on.
#include <windows.h>

namespace mrd::win {

inline constexpr int kNameBufferChars = 128;

// Shows the open dialog with the filter lists the caller can take. name: buffer of 128
// characters, preset when empty; receives the chosen file. Returns its type, 0 if cancelled.
int runOpenDialog(HWND parent, DWORD flags, bool haveSize, char* name);

struct SaveChoice {
    int type = 0; // 0 when cancelled
    DWORD flags = 0;
};
SaveChoice runSaveDialog(HWND parent, char* name, DWORD flags, bool haveSize, HGLOBAL dib,
                         HMETAFILE metafile);

// What the hook finds through the dialog's custom data.
struct SaveDialogRecord {
    DWORD flags = 0;     // the export's flags; OK sets them to baseFlags | the chosen value
    DWORD baseFlags = 0; // as they were before the dialog
    int types[4] = {};   // type code of each filter entry
    int typeCount = 0;
    DWORD values[5] = {}; // sub-format value of each entry now in the box
    int valueCount = 0;
    HWND subFormatBox = nullptr;
    HWND typeBox = nullptr;
    int bitsPerPixel = 0; // the DIB's, or the screen's when only a metafile is exported
};

// Empties the sub-format box and fills it for the type selected in the file-type box.
void fillSubFormatBox(SaveDialogRecord& record);

} // namespace mrd::win
