/*
 * Extracts one archive member into a new folder of this process under the temporary directory by
 * calling KAExtract, with ExpandCallback drawing progress in the status bar, then expands an
 * SZDD-compressed copy with the LZ functions. extractMember first checks the name with
 * memberFileName, then creates the folder with makeMemberFolder and disables the main window while
 * the extraction runs. It hands folder and copy to a TemporaryMember, which deletes both when it
 * is removed or destroyed. The progress state is file-wide and shared by ExpandCallback and
 * endExtractionProgress, so only one extraction can run at a time. removeAbandonedMemberFolders
 * deletes folders whose owning process no longer runs.
 */
#include "MemberExtraction.h"

#include <lzexpand.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "Application.h"
#include "FrameWindow.h"
#include "MemberFiles.h"
#include "MemberList.h"
#include "ProgressBar.h"
#include "resource.h"
#include "tamborApp.h"

namespace tambor {

namespace {

// Strips trailing backslashes, keeping at least one character, so callers can append "\\"
// themselves: "C:\TEMP\" becomes "C:\TEMP". A failed or too long GetTempPath result falls back to
// ".", the current directory.
std::string temporaryDirectory() {
    char path[MAX_PATH + 1] = {};
    DWORD n = GetTempPathA(sizeof path, path);
    if (n == 0 || n >= sizeof path) path[0] = '\0';
    size_t length = std::strlen(path);
    while (length > 1 && path[length - 1] == '\\')
        path[--length] = '\0';
    if (length == 0) path[length++] = '.';
    // The result is ignored because the directory usually exists already.
    CreateDirectoryA(path, nullptr); // may exist already
    return std::string(path, length);
}

// A new, empty folder of this process inside the temporary directory, or empty.
std::string makeMemberFolder() {
    // The counter starts at a tick-derived value in 0..65535 and grows with every try and every
    // call for the whole run.
    static unsigned next = GetTickCount() & 0xFFFF;
    const std::string base = temporaryDirectory() + "\\";
    // CreateDirectory fails with ERROR_ALREADY_EXISTS on a name in use, so any folder returned is
    // new. Any other error gives up at once, and so do 1000 taken names.
    for (int tries = 0; tries < 1000; ++tries) {
        std::string folder = base + memberFolderName(GetCurrentProcessId(), next++);
        if (CreateDirectoryA(folder.c_str(), nullptr)) return folder;
        if (GetLastError() != ERROR_ALREADY_EXISTS) return {};
    }
    return {};
}

// Deletes everything below `folder`, then the folder; what cannot be deleted stays.
void removeTree(const std::string& folder) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            std::string path = folder + "\\" + name;
            // Depth first: subfolders are emptied before RemoveDirectory is tried on them.
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removeTree(path);
            else {
                // Clears the read-only attribute, because DeleteFile fails on read-only files.
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(path.c_str());
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    // RemoveDirectory fails while anything is left, so the folder stays when some file could not
    // be deleted.
    RemoveDirectoryA(folder.c_str());
}

HWND mainWindow() {
    mdi::Application* app = mdi::Application::current();
    return app && app->mainWindow() ? app->mainWindow()->handle() : nullptr;
}

void refuseMember(const std::string& member) {
    mdi::Application* app = mdi::Application::current();
    // Without an application the format is plain "%s", so the message is just the member name.
    std::string format = app ? app->loadString(IDS_UNSAFE_MEMBER) : std::string("%s");
    std::vector<char> text(format.size() + member.size() + 1);
    std::snprintf(text.data(), text.size(), format.c_str(), member.c_str());
    MessageBoxA(mainWindow(), text.data(), app ? app->name().c_str() : "",
                MB_OK | MB_ICONEXCLAMATION);
}

bool isSzdd(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    char magic[4] = {};
    DWORD got = 0;
    // Only the first four bytes decide. A file that cannot be opened, or is shorter, counts as not
    // compressed.
    bool szdd =
        ReadFile(file, magic, 4, &got, nullptr) && got == 4 && std::string(magic, 4) == "SZDD";
    CloseHandle(file);
    return szdd;
}

std::string folderOf(const std::string& path) {
    // Everything before the last backslash, or "" when there is none: "C:\T\a.txt" gives "C:\T".
    size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Progress state: one extraction runs at a time.
std::string progressText; // empty: none announced
// Tick of the last message pump, so pumps come at most every 300 ms.
DWORD lastPump = 0;
// Chooses the wait cursor frame and advances once per pump.
unsigned cursorCounter = 0;

void drawProgress(HWND bar, long percent) {
    HDC dc = GetDC(bar);
    if (!dc) return;
    RECT all;
    GetClientRect(bar, &all);
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    // The same text is drawn twice from the same origin: clipped to the done part in white on
    // blue, then to the rest in black on grey. Where the split crosses the text, its colour
    // changes.
    const int split = all.left + progressSplit(percent, all.right - all.left);
    const std::string& text = progressText;
    // Uses the status bar's font, or the default GUI font when the bar has none.
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(bar, WM_GETFONT, 0, 0))
                                           ?: GetStockObject(DEFAULT_GUI_FONT));
    RECT done = all, rest = all;
    done.right = split;
    rest.left = split;
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkColor(dc, RGB(0, 0, 255));
    ExtTextOutA(dc, 1, 1, ETO_CLIPPED | ETO_OPAQUE, &done, text.c_str(), UINT(text.size()),
                nullptr);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(192, 192, 192));
    ExtTextOutA(dc, 1, 1, ETO_CLIPPED | ETO_OPAQUE, &rest, text.c_str(), UINT(text.size()),
                nullptr);
    SelectObject(dc, oldFont);
    ReleaseDC(bar, dc);
}

// Lets the pending messages through; a quit is left for the main loop.
void pumpMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Posting the quit again keeps it for the main loop, which would otherwise lose it
            // here. Nothing more is dispatched after it.
            PostQuitMessage(int(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// A listed name with "?" is not the file's own: the copy is the one file the extraction put into
// the member's private folder (`otherwise` when there is not exactly one).
std::string onlyFileIn(const std::string& folder, const std::string& otherwise) {
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return otherwise;
    std::string only;
    int files = 0;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            only = found.cFileName;
            ++files;
        }
    } while (files < 2 && FindNextFileA(search, &found));
    FindClose(search);
    return files == 1 ? folder + "\\" + only : otherwise;
}

} // namespace

TemporaryMember& TemporaryMember::operator=(TemporaryMember&& other) noexcept {
    if (this != &other) {
        // Releases this object's own folder and copy first. The emptied `other` then deletes
        // nothing when destroyed. The move constructor calls this on empty members, where remove
        // does nothing.
        remove();
        folder_ = std::move(other.folder_);
        file_ = std::move(other.file_);
        other.folder_.clear();
        other.file_.clear();
    }
    return *this;
}

void TemporaryMember::remove() {
    // The copy goes first, then the tree. Clearing both makes a second remove harmless.
    if (!file_.empty()) DeleteFileA(file_.c_str());
    if (!folder_.empty()) removeTree(folder_);
    folder_.clear();
    file_.clear();
}

void endExtractionProgress(HWND statusBar) {
    progressText.clear();
    // Invalidating the whole bar with erase lets the status bar paint its normal content over the
    // drawn progress.
    if (statusBar) InvalidateRect(statusBar, nullptr, TRUE);
}

TemporaryMember extractMember(const std::string& archive, const std::string& member) {
    std::optional<std::string> fileName = memberFileName(member);
    // A refused name shows the message and creates no folder.
    if (!fileName) {
        refuseMember(member);
        return {};
    }
    std::string folder = makeMemberFolder();
    if (folder.empty()) return {};

    const std::string quoted = common::quoteListedName(member);
    HWND main = mainWindow();
    KAREQUEST request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = main;
    request.lpstrArchive = archive.c_str();
    request.lpstrFiles = quoted.c_str();
    request.lpstrDirectory = folder.c_str();
    request.dwFlags = KAF_NOPATHS;
    request.lpfnCallback = ExpandCallback;
    request.hwndProgress = main ? GetDlgItem(main, IDW_STATUSBAR) : nullptr;

    // While the main window is disabled, the user cannot act on it even though ExpandCallback
    // dispatches messages. It is enabled again whatever the status.
    if (main) EnableWindow(main, FALSE);
    int status = KAExtract(&request);
    endExtractionProgress(request.hwndProgress);
    if (main) EnableWindow(main, TRUE);

    std::string path = folder + "\\" + *fileName;
    // The copy is expected at folder\fileName. A name with "?" is taken as the folder's single
    // file instead.
    if (fileName->find('?') != std::string::npos) path = onlyFileIn(folder, path);
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // A non-zero status, a missing copy or a directory deletes the whole folder and gives an empty
    // member.
    if (status != 0 || attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        removeTree(folder);
        return {};
    }
    // This may change `path` to the expanded file. If expansion fails, the compressed copy stays
    // in use.
    expandCompressed(path, folder);
    return TemporaryMember(folder, path);
}

void expandCompressed(std::string& path, const std::string& folder) {
    if (!isSzdd(path)) return;
    // The buffer holds the path plus room for a longer name. GetExpandedName writes the name
    // stored in the compressed file into it and returns 1 on success.
    std::vector<char> proposed(path.size() + MAX_PATH + 1, '\0');
    path.copy(proposed.data(), path.size());
    if (GetExpandedNameA(path.data(), proposed.data()) != 1) return;

    std::string target = expandedTarget(path, proposed.data(), [&] {
        // The fallback name comes from GetTempFileName, which creates the file, so it is deleted
        // to keep only the name. If that fails, LZH.TMP in the folder is used.
        char unique[MAX_PATH] = {};
        if (!GetTempFileNameA(folder.c_str(), "LZH", 0, unique)) return folder + "\\LZH.TMP";
        DeleteFileA(unique);
        return std::string(unique);
    });
    // The stored last letter is the archive's: a name that would leave the folder or is no
    // file name gets a plain one instead.
    std::optional<std::string> targetName = memberFileName(target.substr(folder.size() + 1));
    // The target must lie directly in `folder`, be a valid file name and differ from the source.
    if (folderOf(target) != folder || !targetName || target == path)
        target = folder + "\\LZHEXPND.TXT";

    OFSTRUCT source{}, destination{};
    INT in = LZOpenFileA(path.data(), &source, OF_READ | OF_SHARE_DENY_WRITE);
    if (in < 0) return;
    INT out = LZOpenFileA(target.data(), &destination, OF_CREATE | OF_WRITE);
    if (out < 0) {
        LZClose(in);
        return;
    }
    // LZCopy is negative on error. The partial target is then deleted, while the compressed copy
    // and `path` stay as they were.
    LONG copied = LZCopy(in, out);
    LZClose(in);
    LZClose(out);
    if (copied < 0) {
        DeleteFileA(target.c_str());
        return;
    }
    // After a successful copy, only the expanded file is left.
    DeleteFileA(path.c_str());
    path = target;
}

void removeAbandonedMemberFolders() {
    const std::string base = temporaryDirectory() + "\\";
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((base + "TMB*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        DWORD owner = memberFolderOwner(found.cFileName);
        // Skips names without an owner id (0) and this process's own folders.
        if (owner == 0 || owner == GetCurrentProcessId()) continue;
        // If OpenProcess fails, the owner counts as gone and its folder is deleted.
        if (HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, owner)) {
            // A process of that id still runs: its folder, or an id used again; left alone.
            bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
            CloseHandle(process);
            if (running) continue;
        }
        // Files another program still holds open survive removeTree and are tried again on the
        // next call.
        removeTree(base + found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

} // namespace tambor

extern "C" LONG CALLBACK ExpandCallback(LONG code, KAREQUEST* request) {
    using namespace tambor;
    if (code == KACB_FILE && request) {
        progressText = request->lpstrCurrentFile ? request->lpstrCurrentFile : "";
    } else if (code == KACB_PERCENT && request && request->hwndProgress) {
        drawProgress(request->hwndProgress, request->nPercent);
    }
    const DWORD now = GetTickCount();
    // The unsigned subtraction still gives the elapsed time when the tick count wraps around. The
    // cursor cycles through 8 frames, advancing once per pump.
    if (now - lastPump > 300) {
        lastPump = now;
        pumpMessages();
        if (auto* app = dynamic_cast<tamborApp*>(mdi::Application::current()))
            SetCursor(app->waitCursor(int(cursorCounter % 8)));
        ++cursorCounter;
    }
    return 0;
}
