#pragma once
// Runs the real tambor32.exe from a test and looks at its windows from outside: the frame, the
// MDI client, the child frames and their captions, and dialogs. Used by the Windows tests
// (null display driver) and the GUI tests (Xvfb).
#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DropFiles.h"

namespace viewertest {

constexpr DWORD kTimeout = 20000;

inline bool waitUntil(const std::function<bool()>& done, DWORD timeout = kTimeout) {
    for (DWORD start = GetTickCount(); GetTickCount() - start < timeout; Sleep(20))
        if (done()) return true;
    return done();
}

inline std::string programDirectory() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string dir(path, n);
    return dir.substr(0, dir.find_last_of('\\'));
}

inline std::string windowText(HWND window) {
    char text[1024] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

inline std::string className(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// A fresh folder under the system's temporary folder, removed with what it holds.
class TempFolder {
  public:
    TempFolder() {
        char base[MAX_PATH] = {};
        GetTempPathA(sizeof base, base);
        for (unsigned n = GetTickCount() & 0xFFFFF;; ++n) {
            path_ = std::string(base) + "VWT" + std::to_string(n);
            if (CreateDirectoryA(path_.c_str(), nullptr)) break;
        }
    }
    ~TempFolder() {
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA((path_ + "\\*").c_str(), &found);
        if (h != INVALID_HANDLE_VALUE) {
            do
                DeleteFileA((path_ + "\\" + found.cFileName).c_str());
            while (FindNextFileA(h, &found));
            FindClose(h);
        }
        RemoveDirectoryA(path_.c_str());
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name, const std::string& contents) const {
        std::string full = path_ + "\\" + name;
        HANDLE f = CreateFileA(full.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(f, contents.data(), DWORD(contents.size()), &written, nullptr);
        CloseHandle(f);
        return full;
    }
    std::string copy(const std::string& from, const std::string& name) const {
        std::string full = path_ + "\\" + name;
        CopyFileA(from.c_str(), full.c_str(), FALSE);
        return full;
    }

  private:
    std::string path_;
};

// A WIN.INI entry set for the life of the object and put back afterwards.
class ProfileEntry {
  public:
    ProfileEntry(const char* section, const char* key, const char* value)
        : section_(section), key_(key) {
        char old[256] = {};
        const char* absent = "\001absent";
        GetProfileStringA(section, key, absent, old, sizeof old);
        had_ = std::strcmp(old, absent) != 0;
        old_ = old;
        WriteProfileStringA(section, key, value);
    }
    ~ProfileEntry() { WriteProfileStringA(section_, key_, had_ ? old_.c_str() : nullptr); }

  private:
    const char* section_;
    const char* key_;
    bool had_ = false;
    std::string old_;
};

// For the life of the object, files of type `extension` (".HLP") open with the test's probe
// program (viewer_open_probe.exe, which notes its arguments in viewer_probe.log beside itself
// and ends), so that no real program is left running after a test.
class ProbeAssociation {
  public:
    explicit ProbeAssociation(const std::string& extension) : extension_(extension) {
        LONG size = sizeof old_;
        had_ = RegQueryValueA(HKEY_CLASSES_ROOT, extension_.c_str(), old_, &size) == 0;
        set(extension_, "tmbprobefile");
        set("tmbprobefile\\shell\\open\\command",
            "\"" + programDirectory() + "\\viewer_open_probe.exe\" \"%1\"");
    }
    ~ProbeAssociation() {
        if (had_)
            set(extension_, old_);
        else
            RegDeleteKeyA(HKEY_CLASSES_ROOT, extension_.c_str());
        RegDeleteTreeA(HKEY_CLASSES_ROOT, "tmbprobefile");
    }
    ProbeAssociation(const ProbeAssociation&) = delete;
    ProbeAssociation& operator=(const ProbeAssociation&) = delete;

    static std::string log() { return programDirectory() + "\\viewer_probe.log"; }

  private:
    static void set(const std::string& key, const std::string& value) {
        HKEY k;
        if (RegCreateKeyA(HKEY_CLASSES_ROOT, key.c_str(), &k) != 0) return;
        RegSetValueA(k, nullptr, REG_SZ, value.c_str(), DWORD(value.size()));
        RegCloseKey(k);
    }
    std::string extension_;
    char old_[256] = {};
    bool had_ = false;
};

// One running tambor32.exe.
class Viewer {
  public:
    explicit Viewer(const std::vector<std::string>& files, int show = SW_SHOWDEFAULT) {
        std::string program = programDirectory() + "\\tambor32.exe";
        std::string command = "\"" + program + "\"";
        for (const auto& f : files)
            command += " \"" + f + "\"";
        STARTUPINFOA si{};
        si.cb = sizeof si;
        if (show != SW_SHOWDEFAULT) {
            si.dwFlags = STARTF_USESHOWWINDOW;
            si.wShowWindow = WORD(show);
        }
        if (!CreateProcessA(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            nullptr, &si, &process_))
            return;
        // The frame opens the command line's files before it is shown: a box about one of
        // them stands over a hidden frame.
        waitUntil([&] {
            frame_ = topWindow("TamborFrame", {}, false);
            return frame_ != nullptr;
        });
        idle();
    }
    ~Viewer() {
        if (!process_.hProcess) return;
        if (frame_ && IsWindow(frame_)) PostMessageA(frame_, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process_.hProcess, 10000) != WAIT_OBJECT_0)
            TerminateProcess(process_.hProcess, 1);
        CloseHandle(process_.hProcess);
        CloseHandle(process_.hThread);
    }
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;

    HWND frame() const { return frame_; }
    HANDLE process() const { return process_.hProcess; }
    HWND client() const { return FindWindowExA(frame_, nullptr, "MDICLIENT", nullptr); }
    HWND statusBar() const { return GetDlgItem(frame_, 32040); }
    HWND toolBar() const { return GetDlgItem(frame_, 32041); }
    // The status bar's hint after the menu item `id` was highlighted.
    std::string hintFor(UINT id) const {
        SendMessageA(frame_, WM_MENUSELECT, MAKEWPARAM(id, MF_STRING), 0);
        // GetWindowText does not ask a window of another process; WM_GETTEXT does.
        WCHAR wide[512] = {};
        SendMessageW(statusBar(), WM_GETTEXT, 512, reinterpret_cast<LPARAM>(wide));
        char text[512] = {};
        WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
        return text;
    }

    bool idle() const {
        DWORD_PTR result;
        return frame_ &&
               SendMessageTimeoutA(frame_, WM_NULL, 0, 0, SMTO_NORMAL, kTimeout, &result) != 0;
    }

    // The captions of the MDI children, oldest first.
    std::vector<std::string> childTitles() const {
        std::vector<std::string> titles;
        HWND c = client();
        for (HWND w = c ? GetWindow(c, GW_CHILD) : nullptr; w; w = GetWindow(w, GW_HWNDNEXT))
            if (className(w) == "MdiChildWindow") titles.insert(titles.begin(), windowText(w));
        return titles;
    }

    // A top-level window of this viewer with the class (and caption, when given), or null.
    HWND topWindow(const std::string& cls, const std::string& caption = {},
                   bool visibleOnly = true) const {
        Search search{process_.dwProcessId, cls, caption, visibleOnly, nullptr};
        EnumWindows(&Viewer::match, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    // Drops files on a window of the viewer as the shell does.
    bool drop(HWND target, const std::vector<std::string>& names) const {
        return dropFiles(process_.hProcess, target, names);
    }

  private:
    struct Search {
        DWORD pid;
        const std::string& cls;
        const std::string& caption;
        bool visibleOnly;
        HWND found;
    };
    static BOOL CALLBACK match(HWND w, LPARAM l) {
        auto* s = reinterpret_cast<Search*>(l);
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner == s->pid && (IsWindowVisible(w) || !s->visibleOnly) && className(w) == s->cls &&
            (s->caption.empty() || windowText(w) == s->caption)) {
            s->found = w;
            return FALSE;
        }
        return TRUE;
    }

    PROCESS_INFORMATION process_{};
    HWND frame_ = nullptr;
};

} // namespace viewertest
