// How quillet.exe is bound to kopra32.dll, and its open dialog: the program's import table
// names the library's entry points by ordinal only, and File, Open asks for the archive types
// that the library can list.
#include "demo_window.h"

#include <set>

namespace {

// Builds a path in the running test program's directory: the part of the module path up to and
// including its last backslash, followed by the name. With no backslash, find_last_of gives npos,
// npos + 1 wraps to 0, and only the name is left.
std::string besideThisProgram(const char* name) {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string dir(path, n);
    return dir.substr(0, dir.find_last_of('\\') + 1) + name;
}

} // namespace

// Walks the import table of quillet.exe by hand. The headers are read with the 32-bit layout
// (IMAGE_NT_HEADERS32, IMAGE_THUNK_DATA32), so the check only holds for a PE32 image.
TEST(DemoBinding, ImportsKopra32ByOrdinalOnly) {
    std::string program = besideThisProgram("quillet.exe");
    // DONT_RESOLVE_DLL_REFERENCES maps the image without loading its imported libraries or running
    // its entry point, so kopra32.dll need not be present.
    HMODULE image = LoadLibraryExA(program.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    ASSERT_NE(image, nullptr) << program;
    auto* base = reinterpret_cast<const BYTE*>(image);
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    ASSERT_NE(dir.VirtualAddress, 0u);

    int kopraTables = 0;
    std::set<DWORD> ordinals;
    // The descriptor array ends with an entry whose Name is zero.
    for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
         d->Name; ++d) {
        const char* dll = reinterpret_cast<const char*>(base + d->Name);
        if (lstrcmpiA(dll, "KOPRA32.DLL") != 0) continue;
        // Counted so that the library listed in two descriptors fails the test instead of merging
        // their ordinals.
        ++kopraTables;
        // OriginalFirstThunk is the unbound lookup table; when a linker leaves it zero, FirstThunk
        // still holds the lookup entries because nothing was resolved at load.
        auto* thunk = reinterpret_cast<const IMAGE_THUNK_DATA32*>(
            base + (d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk));
        // A zero entry ends the list; entries without the ordinal flag import by name and fail the
        // expectation.
        for (; thunk->u1.Ordinal; ++thunk) {
            EXPECT_TRUE(IMAGE_SNAP_BY_ORDINAL32(thunk->u1.Ordinal)) << "an import by name";
            ordinals.insert(IMAGE_ORDINAL32(thunk->u1.Ordinal));
        }
    }
    EXPECT_EQ(kopraTables, 1);
    // The set ignores order and duplicates, so exactly these ordinals must be imported, no more
    // and no fewer.
    EXPECT_EQ(ordinals, (std::set<DWORD>{1, 2, 3, 4, 9, 12}));
    FreeLibrary(image);
}

namespace demo_test {

// Looks at the open dialog when it shows, then fills in a name and presses OK (or Cancel when
// the name is empty).
struct OpenDialogDriver {
    // typeList joins the file-type combo entries with '|'; initialName is the name field's text as
    // the dialog opens; an empty answerName makes the hook cancel.
    std::string typeList, initialName, answerName;
    // Set by the first dialog caught, so later dialogs are left alone until the driver is reset.
    bool seen = false;

    // One pointer shared by the hook; a test sets it before opening the dialog and clears it after
    // unhooking.
    static OpenDialogDriver*& current() {
        static OpenDialogDriver* driver = nullptr;
        return driver;
    }
    // Runs after the dialog procedure has handled WM_INITDIALOG, so the type combo is already
    // filled. Only dialogs with a cmb1 control are taken.
    static LRESULT CALLBACK hook(int code, WPARAM wParam, LPARAM lParam) {
        auto* sent = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        OpenDialogDriver* self = current();
        if (code == HC_ACTION && self && !self->seen && sent->message == WM_INITDIALOG &&
            GetDlgItem(sent->hwnd, cmb1)) {
            HWND dialog = sent->hwnd;
            self->seen = true;
            HWND types = GetDlgItem(dialog, cmb1);
            int n = static_cast<int>(SendMessageA(types, CB_GETCOUNT, 0, 0));
            for (int i = 0; i < n; ++i) {
                char text[256] = {};
                SendMessageA(types, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
                self->typeList += std::string(i ? "|" : "") + text;
            }
            char name[MAX_PATH] = {};
            // The name field is the cmb13 combo when the dialog has one, otherwise the edt1 edit.
            HWND field =
                GetDlgItem(dialog, cmb13) ? GetDlgItem(dialog, cmb13) : GetDlgItem(dialog, edt1);
            GetWindowTextA(field, name, sizeof name);
            self->initialName = name;
            // Posting lets initialisation finish; the dialog's modal loop then receives the
            // command.
            if (self->answerName.empty()) {
                PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            } else {
                SetWindowTextA(field, self->answerName.c_str());
                PostMessageA(dialog, WM_COMMAND, IDOK, 0);
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
};

TEST_F(DemoWindow, OpenAsksForTheListableTypesAndOpensTheChosenArchive) {
    create();
    OpenDialogDriver driver;
    OpenDialogDriver::current() = &driver;
    HHOOK hook =
        SetWindowsHookExA(WH_CALLWNDPROCRET, OpenDialogDriver::hook, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);

    // F3 opens the dialog, the empty answerName cancels it, and focus must come back to the list.
    key(VK_F3); // cancelled
    EXPECT_TRUE(driver.seen);
    EXPECT_EQ(driver.typeList, "Archives (*.ZIP;*.LZH)|All Files (*.*)");
    EXPECT_EQ(driver.initialName, "*.ZIP;*.LZH");
    EXPECT_EQ(fake_.count("List"), 0);
    EXPECT_EQ(GetFocus(), list());

    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    std::string archive = std::string(dir) + "QLTOPEN.ZIP";
    // An empty file is enough, so that the chosen name is an existing file; the fake returns
    // fake_.listing when asked to list it.
    HANDLE f = CreateFileA(archive.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(f);
    // Resets seen and the strings while current() keeps pointing at the same driver.
    driver = {};
    driver.answerName = archive;
    // One tab-separated member line, hence count() of 1 below.
    fake_.listing = "A.TXT\t1\t1\t0%\t\t\t\n";
    character(0x0F); // Ctrl-O
    EXPECT_TRUE(driver.seen);
    ASSERT_EQ(fake_.count("List"), 1);
    EXPECT_TRUE(lstrcmpiA(fake_.calls[0].archive.c_str(), archive.c_str()) == 0)
        << fake_.calls[0].archive;
    EXPECT_EQ(count(), 1);

    UnhookWindowsHookEx(hook);
    OpenDialogDriver::current() = nullptr;
    DeleteFileA(archive.c_str());
}

TEST_F(DemoWindow, OpenWithoutAnyArchiverOffersAllFiles) {
    // Set before create(), so the window builds its type list with no archive types and only All
    // Files remains.
    fake_.extensions = "";
    create();
    OpenDialogDriver driver;
    OpenDialogDriver::current() = &driver;
    HHOOK hook =
        SetWindowsHookExA(WH_CALLWNDPROCRET, OpenDialogDriver::hook, nullptr, GetCurrentThreadId());
    // answerName is empty here, so the dialog is cancelled at once.
    command(IDM_OPEN);
    UnhookWindowsHookEx(hook);
    OpenDialogDriver::current() = nullptr;
    EXPECT_TRUE(driver.seen);
    EXPECT_EQ(driver.typeList, "All Files (*.*)");
}

} // namespace demo_test
