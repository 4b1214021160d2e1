// GUI tests of quillet.exe: the real program on a copy of the sample archive, driven from this
// process with window messages the way a user's keys and drops arrive, and checked against
// what kopra32.dll itself lists afterwards. Screenshots and the printed pages go to
// DEMO_SCREENSHOTS for a person to look at.
#include <windows.h>
#include <shlobj.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "DropFiles.h"
#include "HostileArchives.h"
#include "WindowCapture.h"
#include "kopra32.h"

namespace {

// Milliseconds: the default wait of waitUntil and the bound on Browser::idle, so a hung browser
// fails a test after 15 seconds instead of stalling the whole run.
constexpr DWORD kTimeout = 15000;

// Polls `done` every 20 ms until it returns true or `timeout` passes. The call after the loop
// gives the condition one last chance, so a state reached during the final sleep still counts.
// Elapsed time is an unsigned difference of tick counts, which stays right across the counter's
// wraparound.
bool waitUntil(const std::function<bool()>& done, DWORD timeout = kTimeout) {
    for (DWORD start = GetTickCount(); GetTickCount() - start < timeout; Sleep(20))
        if (done()) return true;
    return done();
}

// The executable's own directory, without a trailing backslash; Browser starts quillet.exe from
// here, so the program has to lie beside the test binary.
std::string programDirectory() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string dir(path, n);
    return dir.substr(0, dir.find_last_of('\\'));
}

// GetTempPathA ends the path with a backslash; cutting it lets callers join with "\\" without
// doubling it. If the call fails, n is 0 and the result is empty.
std::string tempDirectory() {
    char dir[MAX_PATH] = {};
    DWORD n = GetTempPathA(sizeof dir, dir);
    if (n > 0 && dir[n - 1] == '\\') dir[n - 1] = '\0';
    return dir;
}

bool exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Reads in binary mode; a file that cannot be opened gives an empty string, the same as an empty
// file, which is why the print wait keeps polling until the port file exists.
std::string readFile(const std::string& path) {
    std::string data;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            data.append(buffer, n);
        std::fclose(f);
    }
    return data;
}

// The names directly in a directory.
std::vector<std::string> entries(const std::string& dir, const char* pattern = "*") {
    // Skips "." and ".." and sorts, so two snapshots of %TEMP% compare equal only when the same
    // names are present, whatever order FindNextFile returned them in.
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((dir + "\\" + pattern).c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return names;
    do
        if (std::string(found.cFileName) != "." && std::string(found.cFileName) != "..")
            names.push_back(found.cFileName);
    while (FindNextFileA(h, &found));
    FindClose(h);
    std::sort(names.begin(), names.end());
    return names;
}

// Where the browser put the copy of a member it shows: a folder of its own in %TEMP%.
std::string viewedCopy(const std::string& file) {
    // Tries each qlt* folder in sorted order and returns the first one that holds `file`; an empty
    // string means no folder has it.
    for (const std::string& folder : entries(tempDirectory(), "qlt*")) {
        std::string path = tempDirectory() + "\\" + folder + "\\" + file;
        if (exists(path)) return path;
    }
    return {};
}

// Everything before the last backslash; a path with none comes back whole, since npos makes substr
// take the entire string.
std::string folderOf(const std::string& path) {
    return path.substr(0, path.find_last_of('\\'));
}

std::string windowText(HWND window) {
    char text[1024] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// Compared against "Notepad", "QUILLETWND" and "#32770", all far shorter than the 64-character
// buffer.
std::string className(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// Carries the filter and the results through EnumWindows' LPARAM into collectWindow.
struct WindowSearch {
    std::string cls;
    DWORD pid, except;
    std::vector<HWND> found;
};

BOOL CALLBACK collectWindow(HWND w, LPARAM l) {
    auto* s = reinterpret_cast<WindowSearch*>(l);
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    // A nonzero pid selects that process alone; pid 0 turns it into an exclusion, used with the
    // test's own process id to find windows that other programs opened.
    bool match = s->pid ? owner == s->pid : owner != s->except;
    if (match && IsWindowVisible(w) && className(w) == s->cls) s->found.push_back(w);
    return TRUE;
}

// Top-level windows of one process (or of any process but `except`) with a class name.
std::vector<HWND> topWindows(const std::string& cls, DWORD pid, DWORD except = 0) {
    WindowSearch search{cls, pid, except, {}};
    EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A Notepad window of another process that was not among `before`, once it shows.
HWND newNotepad(const std::vector<HWND>& before) {
    HWND found = nullptr;
    waitUntil([&] {
        // Windows present before the action are ignored, so a Notepad already open is not taken
        // for the viewer; if several new ones appear, the last one enumerated is kept.
        for (HWND w : topWindows("Notepad", 0, GetCurrentProcessId()))
            if (std::find(before.begin(), before.end(), w) == before.end()) found = w;
        return found != nullptr;
    });
    return found;
}

// The library, loaded here as any program would, to see what the archive really holds.
class Kopra {
  public:
    // Loads by name through the normal DLL search; failure leaves module_ null, which loaded()
    // reports and SetUp asserts on.
    Kopra() : module_(LoadLibraryA("kopra32.dll")) {}
    ~Kopra() {
        if (module_) FreeLibrary(module_);
    }
    // Both ordinals must resolve: 1 is called by members() and 3 by append().
    bool loaded() const { return module_ && fn<void*>(1) && fn<void*>(3); }

    // Member names of an archive, in listing order; `status` gets the library's answer.
    std::vector<std::string> members(const std::string& archive, int* status = nullptr) const {
        // Zero-filled so the text is terminated even if the library writes nothing; an untouched
        // buffer then yields no names.
        std::vector<char> listing(KA_LISTING_SIZE, '\0');
        KAREQUEST request{};
        request.lStructSize = sizeof request;
        request.lpstrArchive = archive.c_str();
        request.lpstrListing = listing.data();
        // The status is handed back but the buffer is parsed regardless of it.
        int result = fn<int(WINAPI*)(KAREQUEST*)>(1)(&request);
        if (status) *status = result;
        std::vector<std::string> names;
        std::string text(listing.data());
        // Each nonempty line gives its text up to the first tab, e.g. "HELLO.C\t..." gives
        // "HELLO.C"; a line without a tab is taken whole, and a missing final newline still ends
        // the last line.
        for (size_t pos = 0; pos < text.size();) {
            size_t end = text.find('\n', pos);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(pos, end - pos);
            if (!line.empty()) names.push_back(line.substr(0, line.find('\t')));
            pos = end + 1;
        }
        return names;
    }
    int append(const std::string& archive, const std::string& directory,
               const std::string& files) const {
        KAREQUEST request{};
        request.lStructSize = sizeof request;
        request.lpstrArchive = archive.c_str();
        request.lpstrDirectory = directory.c_str();
        request.lpstrFiles = files.c_str();
        // `files` holds names separated by spaces, as the print test joins them, looked up in
        // `directory`.
        request.dwFlags = KAF_NOPATHS;
        return fn<int(WINAPI*)(KAREQUEST*)>(3)(&request);
    }

  private:
    // Resolves an export by ordinal; the cast goes through void* to reach the function type. A
    // missing export gives null.
    template <typename Fn> Fn fn(int ordinal) const {
        return reinterpret_cast<Fn>(
            reinterpret_cast<void*>(GetProcAddress(module_, MAKEINTRESOURCEA(ordinal))));
    }
    HMODULE module_;
};

// Sends what a click on that button sends, with its control handle; posting returns at once, and
// callers then wait for the box to disappear.
void answer(HWND dialog, int button) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
}

// One running quillet.exe and its window.
class Browser {
  public:
    // The archive is passed as the only argument, or none for an empty string. On a failed start
    // process_ stays zeroed and window_ null, which tests check through window(); otherwise it
    // waits for the QUILLETWND window and then for idle.
    explicit Browser(const std::string& archive) {
        std::string program = programDirectory() + "\\quillet.exe";
        std::string command = "\"" + program + "\"" + (archive.empty() ? "" : " " + archive);
        STARTUPINFOA si{};
        si.cb = sizeof si;
        if (!CreateProcessA(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            nullptr, &si, &process_))
            return;
        waitUntil([&] {
            auto found = topWindows("QUILLETWND", process_.dwProcessId);
            window_ = found.empty() ? nullptr : found[0];
            return window_ != nullptr;
        });
        idle();
    }
    // Asks with WM_CLOSE, allows 5 seconds, then terminates, so a test that fails midway leaves no
    // browser running; the early return covers a process that never started.
    ~Browser() {
        if (!process_.hProcess) return;
        if (window_ && IsWindow(window_)) PostMessageA(window_, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process_.hProcess, 5000) != WAIT_OBJECT_0)
            TerminateProcess(process_.hProcess, 1);
        CloseHandle(process_.hProcess);
        CloseHandle(process_.hThread);
    }
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    HWND window() const { return window_; }
    // The member list is control 70; every count, line, selection and key goes through it.
    HWND list() const { return GetDlgItem(window_, 70); }
    DWORD pid() const { return process_.dwProcessId; }
    HANDLE process() const { return process_.hProcess; }

    // Returns once the browser has handled everything sent before (it handles no messages
    // while the library works or a page prints).
    bool idle() const {
        // Nonzero only if the browser's thread answered WM_NULL within kTimeout; a busy or hung
        // browser makes this false.
        DWORD_PTR result;
        return SendMessageTimeoutA(window_, WM_NULL, 0, 0, SMTO_NORMAL, kTimeout, &result) != 0;
    }
    int count() const { return static_cast<int>(SendMessageA(list(), LB_GETCOUNT, 0, 0)); }
    // LB_GETTEXT is asked in its wide form: across processes this Wine returns wide text
    // for the ANSI one too.
    std::string line(int index) const {
        // Converted to the ANSI code page so rows compare with the narrow member names used
        // everywhere else.
        WCHAR wide[1024] = {};
        SendMessageW(list(), LB_GETTEXT, index, reinterpret_cast<LPARAM>(wide));
        char text[1024] = {};
        WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
        return text;
    }
    int indexOf(const std::string& member) const {
        // A row matches when it starts with the name followed by a tab, so "HELLO.C" never matches
        // a longer name that begins with it; -1 when no row does.
        for (int i = 0; i < count(); ++i)
            if (line(i).rfind(member + "\t", 0) == 0) return i;
        return -1;
    }
    void select(int index) const { SendMessageA(list(), LB_SETCURSEL, index, 0); }
    void key(UINT vk) const {
        // The lParams imitate a real keystroke: repeat count 1 on key down, and on key up bits 30
        // and 31 set for previously down and released.
        PostMessageA(list(), WM_KEYDOWN, vk, 1);
        PostMessageA(list(), WM_KEYUP, vk, 0xC0000001);
    }
    // Control characters come as their codes, e.g. Ctrl-P is 0x10.
    void character(char c) const { PostMessageA(list(), WM_CHAR, static_cast<BYTE>(c), 1); }

    // A dialog of this browser with the given caption, once it shows.
    HWND dialog(const std::string& caption) const {
        // "#32770" is the dialog class, so message boxes and common dialogs of this process are
        // found by caption; null once kTimeout passes.
        HWND found = nullptr;
        waitUntil([&] {
            for (HWND w : topWindows("#32770", pid()))
                if (windowText(w) == caption) found = w;
            return found != nullptr;
        });
        return found;
    }

    // Deletes the member of a row as a user does: Del, then `button` in the confirmation.
    bool deleteRow(int index, int button) const {
        select(index);
        key(VK_DELETE);
        HWND box = dialog("Security");
        if (!box) return false;
        answer(box, button);
        // True only when the box is gone and the browser is idle again, so callers can query the
        // archive at once.
        return waitUntil([&] { return !IsWindow(box); }) && idle();
    }

    // Drops files on the window as the shell does.
    bool drop(const std::vector<std::string>& names) const {
        return dropFiles(process_.hProcess, window_, names);
    }

    // The window as it is on the screen, saved as a 24-bit BMP.
    bool screenshot(const std::string& path) const {
        // Brought to the front first so the screen capture shows this window and not what overlaps
        // it, then idle so queued work is handled.
        SetForegroundWindow(window_);
        idle();
        return saveCapture(capture(window_, CaptureArea::Screen), path);
    }

  private:
    PROCESS_INFORMATION process_{};
    HWND window_ = nullptr;
};

// 0xFFFF is the control id of the text in a standard message box.
std::string staticText(HWND box) {
    char text[1024] = {};
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    return text;
}

// The members make_sample adds to SAMPLE.ZIP, in the order they are added and listed.
const std::vector<std::string> kSampleMembers = {"README.TXT", "HELLO.C", "PICTURE.BMP",
                                                 "PICTURE.GIF", "INNER.ZIP"};

class DemoGui : public ::testing::Test {
  protected:
    // Creates QGT<n> with n starting from the tick count's low 20 bits and counting up past
    // folders that exist; any other CreateDirectory error fails SetUp.
    void SetUp() override {
        ASSERT_TRUE(kopra_.loaded()) << "kopra32.dll with its operations";
        // A fresh copy of the sample per test, as some tests change it, in a directory without
        // a "." in its name.
        for (unsigned n = GetTickCount() & 0xFFFFF;; ++n) {
            dir_ = tempDirectory() + "\\QGT" + std::to_string(n);
            if (CreateDirectoryA(dir_.c_str(), nullptr)) break;
            ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << dir_;
        }
        archive_ = dir_ + "\\SAMPLE.ZIP";
        ASSERT_TRUE(CopyFileA(DEMO_SAMPLE, archive_.c_str(), FALSE)) << DEMO_SAMPLE;
    }
    // Deletes only files directly in the folder, then the folder; RemoveDirectory fails if
    // anything else remains.
    void TearDown() override {
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA((dir_ + "\\*").c_str(), &found);
        if (h != INVALID_HANDLE_VALUE) {
            do
                DeleteFileA((dir_ + "\\" + found.cFileName).c_str());
            while (FindNextFileA(h, &found));
            FindClose(h);
        }
        RemoveDirectoryA(dir_.c_str());
    }
    std::string screenshot(const char* name) const {
        return std::string(DEMO_SCREENSHOTS) + "/" + name;
    }

    Kopra kopra_;
    std::string dir_, archive_;
};

// The library listing is checked first, so a failure here points at the archive rather than the
// browser. Each row must start with its member name and carry 6 tabs, i.e. 7 columns.
TEST_F(DemoGui, ListsTheSampleWithItsTitleAndLines) {
    ASSERT_EQ(kopra_.members(archive_), kSampleMembers);
    Browser browser(archive_);
    ASSERT_NE(browser.window(), nullptr);
    EXPECT_EQ(windowText(browser.window()), "QUILLET Demo Application [" + archive_ + "]");
    ASSERT_EQ(browser.count(), static_cast<int>(kSampleMembers.size()));
    for (int i = 0; i < browser.count(); ++i) {
        std::string line = browser.line(i);
        EXPECT_EQ(line.substr(0, line.find('\t')), kSampleMembers[i]);
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 6) << line;
    }
    EXPECT_TRUE(browser.screenshot(screenshot("demo-listing.bmp")));
}

// After Yes, both the rows and a fresh library listing must lack HELLO.C and keep the other
// members in their order.
TEST_F(DemoGui, DelAsksAndTheArchiveLosesTheMember) {
    Browser browser(archive_);
    int index = browser.indexOf("HELLO.C");
    ASSERT_GE(index, 0);
    browser.select(index);
    browser.key(VK_DELETE);
    HWND box = browser.dialog("Security");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(staticText(box),
              "Are you shure you want to Delete the selected File from the Archiv?");
    EXPECT_NE(GetDlgItem(box, IDCANCEL), nullptr);
    answer(box, IDYES);
    ASSERT_TRUE(waitUntil([&] { return !IsWindow(box); }));
    ASSERT_TRUE(browser.idle());

    EXPECT_EQ(browser.count(), static_cast<int>(kSampleMembers.size()) - 1);
    EXPECT_EQ(browser.indexOf("HELLO.C"), -1);
    std::vector<std::string> expected = kSampleMembers;
    expected.erase(std::find(expected.begin(), expected.end(), "HELLO.C"));
    EXPECT_EQ(kopra_.members(archive_), expected);
}

// Row 0 is README.TXT; answering No must leave the rows and the archive as they were.
TEST_F(DemoGui, AnswerNoKeepsTheMember) {
    Browser browser(archive_);
    ASSERT_TRUE(browser.deleteRow(0, IDNO));
    EXPECT_EQ(browser.count(), static_cast<int>(kSampleMembers.size()));
    EXPECT_EQ(kopra_.members(archive_), kSampleMembers);
}

TEST_F(DemoGui, DroppedFileIsAddedAndListed) {
    std::string file = dir_ + "\\DROPPED.TXT";
    HANDLE f = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written;
    // 24 is the exact length of the text, including its CRLF.
    WriteFile(f, "dropped on the browser\r\n", 24, &written, nullptr);
    CloseHandle(f);

    Browser browser(archive_);
    ASSERT_TRUE(browser.drop({file}));
    // The row appears only after the browser has handled the drop, so its name is polled for; the
    // library listing then confirms the member was written.
    ASSERT_TRUE(waitUntil([&] { return browser.indexOf("DROPPED.TXT") >= 0; }));
    EXPECT_EQ(browser.count(), static_cast<int>(kSampleMembers.size()) + 1);
    auto members = kopra_.members(archive_);
    EXPECT_NE(std::find(members.begin(), members.end(), "DROPPED.TXT"), members.end());
}

// With no archive open, the dropped ZIP is expected to yield the library's message in a box, and
// the list stays empty.
TEST_F(DemoGui, DropWithNoArchiveOpenShowsTheLibrarysMessage) {
    Browser browser("");
    ASSERT_NE(browser.window(), nullptr);
    EXPECT_EQ(windowText(browser.window()), "QUILLET Demo Application");
    ASSERT_TRUE(browser.drop({archive_}));
    HWND box = browser.dialog("KOPRA Problem");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(staticText(box), "Archiv Type not supported");
    answer(box, IDOK);
    ASSERT_TRUE(waitUntil([&] { return !IsWindow(box); }));
    EXPECT_EQ(browser.count(), 0);
}

// Snapshots %TEMP% and the open Notepad windows first, so only a new Notepad counts as the viewer
// and the folder listing can be compared whole at the end.
TEST_F(DemoGui, ReturnViewsATextWithNotepadAndDeletesTheCopyAfterwards) {
    std::vector<std::string> temp = entries(tempDirectory());
    std::vector<HWND> before = topWindows("Notepad", 0, GetCurrentProcessId());
    Browser browser(archive_);
    browser.select(browser.indexOf("README.TXT"));
    browser.key(VK_RETURN);

    HWND notepad = newNotepad(before);
    ASSERT_NE(notepad, nullptr) << "no Notepad window";
    EXPECT_TRUE(waitUntil([&] { return windowText(notepad).find("README") != std::string::npos; }))
        << windowText(notepad);
    std::string copy = viewedCopy("README.TXT");
    EXPECT_NE(copy, "") << "the copy lies in a folder of its own";
    // The browser stays passive while the viewer runs: closing it is refused.
    // Sent, not posted: once the browser has answered, the refusal has happened.
    DWORD_PTR answer = 0;
    ASSERT_NE(SendMessageTimeoutA(browser.window(), WM_CLOSE, 0, 0, SMTO_NORMAL, kTimeout, &answer),
              0)
        << "the browser did not answer";
    EXPECT_TRUE(IsWindow(browser.window()));

    PostMessageA(notepad, WM_CLOSE, 0, 0);
    // Closing Notepad ends the viewing; the browser must then remove the copy's folder, leaving
    // %TEMP% with exactly the names it started with.
    EXPECT_TRUE(waitUntil([&] { return !exists(folderOf(copy)); })) << copy << " is left behind";
    EXPECT_EQ(entries(tempDirectory()), temp);
}

TEST_F(DemoGui, SpaceOpensAnInnerArchiveInASecondBrowser) {
    Browser browser(archive_);
    browser.select(browser.indexOf("INNER.ZIP"));
    browser.character(' ');

    HWND second = nullptr;
    // The second browser runs as another process; it is told apart from the first by its handle
    // and by the '[' of an open archive in its title.
    ASSERT_TRUE(waitUntil([&] {
        for (HWND w : topWindows("QUILLETWND", 0, GetCurrentProcessId()))
            if (w != browser.window() && windowText(w).find('[') != std::string::npos) second = w;
        return second != nullptr;
    }));
    std::string copy = viewedCopy("INNER.ZIP");
    ASSERT_NE(copy, "");
    EXPECT_EQ(windowText(second), "QUILLET Demo Application [" + copy + "]");
    HWND innerList = GetDlgItem(second, 70);
    // INNER.ZIP holds NOTES.TXT and HELLO.H, so 2 rows.
    EXPECT_EQ(SendMessageA(innerList, LB_GETCOUNT, 0, 0), 2);

    PostMessageA(second, WM_CLOSE, 0, 0);
    EXPECT_TRUE(waitUntil([&] { return !exists(folderOf(copy)); })) << copy << " is left behind";
}

TEST_F(DemoGui, HostileMembersAreViewedAndDeletedAloneAndNeverRun) {
    std::string hostileZip = dir_ + "\\HOSTILE.ZIP";
    {
        std::string bytes = hostile::zip(hostile::members());
        FILE* f = std::fopen(hostileZip.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // Files that a member could be mistaken for, beside the archive and in %TEMP%.
    const std::vector<std::string> sentinels = {
        dir_ + "\\readme.txt", tempDirectory() + "\\readme.txt", tempDirectory() + "\\a.txt b.txt"};
    for (const std::string& path : sentinels) {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr) << path;
        std::fputs("sentinel", f);
        std::fclose(f);
    }
    // Its presence at the end is reported as the script having run; it is deleted first so a
    // leftover from an earlier run does not count.
    std::string ran = tempDirectory() + "\\hostile-ran.txt";
    DeleteFileA(ran.c_str());
    std::vector<std::string> temp = entries(tempDirectory());
    std::vector<std::string> names = kopra_.members(hostileZip);
    // The library must list every hostile member, so the browser's row count is checked against
    // the same set.
    ASSERT_EQ(names.size(), hostile::members().size());

    Browser browser(hostileZip);
    ASSERT_EQ(browser.count(), static_cast<int>(names.size()));
    // Long names end in "..." and their extension.
    EXPECT_TRUE(browser.screenshot(screenshot("demo-hostile.bmp")));
    // View: a refused name gets the library's message, a program or script the browser's
    // own, a text its viewer; each time nothing is left in %TEMP%.
    struct View {
        const char* member;
        const char* caption; // the box shown, or null for Notepad
    } const views[] = {
        {"*", "KOPRA Problem"},
        {"README.TXT____.exe", "QUILLET Demo Application"},
        {"x.bat", "QUILLET Demo Application"},
        {"a.txt b.txt", nullptr},
    };
    for (const View& v : views) {
        SCOPED_TRACE(v.member);
        std::vector<HWND> before = topWindows("Notepad", 0, GetCurrentProcessId());
        browser.select(browser.indexOf(v.member));
        browser.key(VK_RETURN);
        if (v.caption) {
            HWND box = browser.dialog(v.caption);
            ASSERT_NE(box, nullptr);
            answer(box, IDOK);
            ASSERT_TRUE(waitUntil([&] { return !IsWindow(box); }));
        } else {
            HWND notepad = newNotepad(before);
            ASSERT_NE(notepad, nullptr);
            EXPECT_EQ(readFile(viewedCopy(v.member)), "both\r\n");
            PostMessageA(notepad, WM_CLOSE, 0, 0);
        }
        // After each view the browser must be idle and %TEMP% back to the snapshot, so a copy left
        // behind fails at that member, named by SCOPED_TRACE.
        ASSERT_TRUE(waitUntil([&] { return browser.idle() && entries(tempDirectory()) == temp; }))
            << "left in %TEMP%";
    }
    // Delete: the chosen row's member alone leaves the archive.
    for (const char* member : {"*", "\"\"", " ", ";", "a.txt b.txt", "-f..\\other.tar"}) {
        SCOPED_TRACE(member);
        // Looked up again each round, since every deletion moves the rows below it.
        int index = browser.indexOf(member);
        ASSERT_GE(index, 0);
        ASSERT_TRUE(browser.deleteRow(index, IDYES));
        names.erase(std::find(names.begin(), names.end(), member));
        // The archive must equal the earlier list minus this one name, e.g. deleting "*" leaves
        // every other member.
        EXPECT_EQ(kopra_.members(hostileZip), names);
    }
    EXPECT_FALSE(exists(ran)) << "the script ran";
    for (const std::string& path : sentinels) {
        EXPECT_EQ(readFile(path), "sentinel") << path;
        DeleteFileA(path.c_str());
    }
}

// The file the default printer writes its jobs to, when it is a file port.
std::string printerFile() {
    char name[256];
    DWORD size = sizeof name;
    if (!GetDefaultPrinterA(name, &size)) return {};
    HANDLE printer;
    if (!OpenPrinterA(name, &printer, nullptr)) return {};
    DWORD needed = 0;
    // The first call only asks for the size of the level-2 information.
    GetPrinterA(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    std::string port;
    if (needed && GetPrinterA(printer, 2, info.data(), needed, &needed))
        port = reinterpret_cast<PRINTER_INFO_2A*>(info.data())->pPortName;
    ClosePrinter(printer);
    // Only a port of the form "X:..." counts as a file path; any other port gives an empty string,
    // and the print test is skipped.
    return port.size() > 2 && port[1] == ':' ? port : std::string();
}

TEST_F(DemoGui, CtrlPPrintsEveryLineOnNumberedPages) {
    std::string port = printerFile();
    if (port.empty()) GTEST_SKIP() << "the default printer does not print to a file";

    // An archive of 100 members, enough for two pages.
    std::string files;
    // Each F%03d.TXT holds its own 8-character name, e.g. F001.TXT contains "F001.TXT"; the names
    // are joined with spaces for a single append.
    for (int i = 1; i <= 100; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%03d.TXT", i);
        HANDLE f = CreateFileA((dir_ + "\\" + name).c_str(), GENERIC_WRITE, 0, nullptr,
                               CREATE_ALWAYS, 0, nullptr);
        DWORD written;
        WriteFile(f, name, 8, &written, nullptr);
        CloseHandle(f);
        if (!files.empty()) files += ' ';
        files += name;
    }
    std::string big = dir_ + "\\BIG.ZIP";
    // BIG.ZIP does not exist yet; the append must create it and return 0.
    ASSERT_EQ(kopra_.append(big, dir_, files), 0);
    ASSERT_EQ(kopra_.members(big).size(), 100u);

    std::string copy = std::string(DEMO_SCREENSHOTS) + "/demo-print.ps";
    std::string expected = std::string(DEMO_SCREENSHOTS) + "/demo-print.expected";
    DeleteFileA(copy.c_str());
    DeleteFileA(expected.c_str());
    // Output of an earlier run is removed so the reads below see only this job.
    DeleteFileA(port.c_str());
    Browser browser(big);
    ASSERT_EQ(browser.count(), 100);
    browser.character(0x10); // Ctrl-P
    HWND dialog = browser.dialog("Print");
    ASSERT_NE(dialog, nullptr);
    answer(dialog, IDOK);
    ASSERT_TRUE(waitUntil([&] { return !IsWindow(dialog); }));
    ASSERT_TRUE(browser.idle());
    std::string ps, problem;
    // The job is complete when the port file contains the PostScript %%EOF; an "error" box of the
    // browser ends the wait early and its text fails the test.
    ASSERT_TRUE(waitUntil([&] {
        for (HWND w : topWindows("#32770", browser.pid()))
            if (windowText(w) == "error") problem = staticText(w);
        ps = readFile(port);
        return ps.find("%%EOF") != std::string::npos || !problem.empty();
    })) << port;
    ASSERT_EQ(problem, "") << port;

    int pages = 0;
    // Pages are counted by their "%%Page: " comments; 100 rows must fill at least 2.
    for (size_t at = ps.find("%%Page: "); at != std::string::npos; at = ps.find("%%Page: ", at + 1))
        ++pages;
    EXPECT_GE(pages, 2);
    // The pages' texts are read by demo_print_pages (Ghostscript) from this copy: the title
    // and page count first, then the members that must each be on one page.
    EXPECT_TRUE(CopyFileA(port.c_str(), copy.c_str(), FALSE)) << copy;
    FILE* f = std::fopen(expected.c_str(), "wb");
    ASSERT_NE(f, nullptr) << expected;
    std::fprintf(f, "QUILLET Demo Application [%s]\n%d\n", big.c_str(), pages);
    for (const std::string& member : kopra_.members(big))
        std::fprintf(f, "%s\n", member.c_str());
    std::fclose(f);
}

// An archive whose listing is longer than the first buffer: every member becomes a row.
TEST_F(DemoGui, ListsAnArchiveOfThreeThousandMembersWhole) {
    std::vector<hostile::Member> members(3000);
    for (size_t i = 0; i < members.size(); ++i) {
        char name[40];
        // 1000 names per folder, e.g. i = 2999 gives "dir02/member_02999.txt", the last row
        // checked below.
        std::snprintf(name, sizeof name, "dir%02zu/member_%05zu.txt", i / 1000, i);
        members[i].name = name;
    }
    std::string big = dir_ + "\\BIG.ZIP";
    std::string bytes = hostile::zip(members);
    FILE* f = std::fopen(big.c_str(), "wb");
    ASSERT_NE(f, nullptr) << big;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);

    Browser browser(big);
    ASSERT_NE(browser.window(), nullptr);
    EXPECT_EQ(windowText(browser.window()), "QUILLET Demo Application [" + big + "]");
    ASSERT_EQ(browser.count(), 3000);
    EXPECT_EQ(browser.line(2999).substr(0, browser.line(2999).find('\t')),
              "dir02/member_02999.txt");
    EXPECT_TRUE(browser.screenshot(screenshot("demo-3000-members.bmp")));
}

} // namespace
