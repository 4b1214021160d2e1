#include "MemberViewer.h"

#include <shellapi.h>

#include <string>

#include "ArchiveCommands.h"
#include "KopraCalls.h"
#include "MemberFile.h"
#include "MemberList.h"
#include "resource.h"

namespace quillet {

namespace {

bool samePath(const char* a, const char* b) {
    char fullA[MAX_PATH], fullB[MAX_PATH];
    DWORD na = GetFullPathNameA(a, sizeof fullA, fullA, nullptr);
    DWORD nb = GetFullPathNameA(b, sizeof fullB, fullB, nullptr);
    if (na == 0 || na >= sizeof fullA || nb == 0 || nb >= sizeof fullB) return true;
    if (lstrcmpiA(fullA, fullB) == 0) return true;
    // The same file under its short name.
    char shortA[MAX_PATH], shortB[MAX_PATH];
    return GetShortPathNameA(fullA, shortA, sizeof shortA) &&
           GetShortPathNameA(fullB, shortB, sizeof shortB) && lstrcmpiA(shortA, shortB) == 0;
}

// The program that shows a file: this browser for an archive, else the associated program or
// Notepad; empty when the association names the file itself (it would run the member).
std::string programFor(const char* path) {
    char program[MAX_PATH] = {};
    if (opensInBrowser(path)) {
        DWORD n = GetModuleFileNameA(nullptr, program, sizeof program);
        if (n > 0 && n < sizeof program) return program;
    }
    auto found = reinterpret_cast<INT_PTR>(FindExecutableA(path, ".", program));
    if (found <= 32) {
        // Notepad from the Windows directory, not one that lies in the current directory.
        UINT n = GetWindowsDirectoryA(program, sizeof program);
        return n > 0 && n < sizeof program ? std::string(program) + "\\NOTEPAD.EXE"
                                           : std::string("NOTEPAD");
    }
    return samePath(program, path) ? std::string() : std::string(program);
}

std::string pathext() {
    char text[1024] = {};
    DWORD n = GetEnvironmentVariableA("PATHEXT", text, sizeof text);
    return n < sizeof text ? std::string(text, n) : std::string();
}

// A folder of its own for one extracted member, inside the temporary directory; nothing in
// it can be anybody else's file.
std::string makePrivateFolder() {
    char temp[MAX_PATH] = {};
    DWORD n = GetTempPathA(sizeof temp, temp);
    if (n == 0 || n >= sizeof temp) return {};
    if (temp[n - 1] == '\\') temp[n - 1] = '\0';
    unsigned seed = GetTickCount() ^ (GetCurrentProcessId() << 12);
    for (unsigned i = 0; i < 1000; ++i) {
        std::string folder = std::string(temp) + "\\" + privateFolderName(seed + i * 7919);
        if (CreateDirectoryA(folder.c_str(), nullptr)) return folder;
        if (GetLastError() != ERROR_ALREADY_EXISTS) return {};
    }
    return {};
}

// Waits for the process; meanwhile at most one pending message is handled every 200 ms. A
// quit request taken on the way is posted again for the main loop.
void waitFor(HANDLE process) {
    bool quit = false;
    WPARAM quitCode = 0;
    while (WaitForSingleObject(process, 200) == WAIT_TIMEOUT) {
        MSG msg;
        if (!quit && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit = true;
                quitCode = msg.wParam;
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    if (quit) PostQuitMessage(static_cast<int>(quitCode));
}

} // namespace

void showFile(HWND owner, const char* path) {
    std::string program = programFor(path);
    if (program.empty()) {
        messageFromTable(owner, IDS_NOT_RUN, MB_ICONEXCLAMATION, kAppTitle, path);
        return;
    }
    std::string command = commandLine(program, path);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                        nullptr, nullptr, &startup, &process)) {
        MessageBoxA(owner, "CreateProcess Failed", "error", MB_ICONERROR);
        return;
    }
    waitFor(process.hProcess);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
}

void viewSelected(HWND window, WindowData& data) {
    std::string line = selectedLine(data);
    std::string member(memberName(line));
    if (member.empty()) return;

    WaitCursor wait;
    // A program or script in an archive is never run, not even by its association.
    std::string fileName(memberFileName(member));
    if (runsAsProgram(fileName, pathext())) {
        messageFromTable(window, IDS_NOT_RUN, MB_ICONEXCLAMATION, kAppTitle, member.c_str());
        return;
    }
    std::string folder = makePrivateFolder();
    if (folder.empty()) {
        messageFromTable(window, IDS_NO_FOLDER, MB_ICONSTOP, "error", GetLastError());
        return;
    }
    // Quoted, so that the library takes the name as it stands: never as a wildcard, a list of
    // several names or a switch.
    std::string files = common::quoteListedName(member);

    Request request;
    if (request.get()) {
        request->hwndOwner = window;
        request->lpstrArchive = data.archive;
        request->lpstrFiles = files.data();
        request->lpstrDirectory = folder.data();
        request->dwFlags = KAF_NOPATHS;
        BusyScope busy(data);
        int status = kopra().extract(request.get());
        std::string path = extractedPath(folder, member);
        if (status != 0)
            kopra().errMsg(status, request.get());
        else
            showFile(window, path.c_str());
        // Only the member's own copy goes, and the folder if nothing else came into it.
        DeleteFileA(path.c_str());
    }
    RemoveDirectoryA(folder.c_str());
}

} // namespace quillet
