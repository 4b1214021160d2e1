#include "MemberViewer.h"

#include <shellapi.h>

#include <string>

#include "ArchiveCommands.h"
#include "KopraCalls.h"
#include "MemberFile.h"

namespace quillet {

namespace {

std::string programFor(const char* path) {
    char program[MAX_PATH] = {};
    if (opensInBrowser(path)) {
        DWORD n = GetModuleFileNameA(nullptr, program, sizeof program);
        if (n > 0 && n < sizeof program) return program;
    }
    auto found = reinterpret_cast<INT_PTR>(FindExecutableA(path, ".", program));
    return found > 32 ? std::string(program) : std::string("NOTEPAD");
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
    std::string command = commandLine(programFor(path), path);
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
    char directory[MAX_PATH] = {};
    DWORD n = GetTempPathA(sizeof directory, directory);
    if (n == 0 || n >= sizeof directory) return;
    if (directory[n - 1] == '\\') directory[n - 1] = '\0';

    Request request;
    if (!request.get()) return;
    request->hwndOwner = window;
    request->lpstrArchive = data.archive;
    request->lpstrFiles = member.data();
    request->lpstrDirectory = directory;
    request->dwFlags = KAF_NOPATHS;
    BusyScope busy(data);
    int status = kopra().extract(request.get());
    if (status != 0) {
        kopra().errMsg(status, request.get());
        return;
    }
    std::string path = extractedPath(directory, member);
    showFile(window, path.c_str());
    DeleteFileA(path.c_str());
}

} // namespace quillet
