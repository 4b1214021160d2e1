/*
 * Gives each test a real browser window, with the archiver library replaced by static functions
 * that reach one FakeKopra through a process-wide pointer. SetUp points that pointer at the
 * fixture's fake before handing the functions to quillet::useKopra. TearDown destroys the window
 * and drains its messages before clearing the pointer, so the callbacks find a fake while the
 * window still runs. Tests drive the window through create, select, key, character and command,
 * each of which pumps so that posted work is done before the test checks calls, lines or title.
 */
#pragma once
// A real browser window in the test's own thread, with library calls of the test's own: the
// fake records every request and answers with the listing and statuses a test sets.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "KopraCalls.h"
#include "QuilletWindow.h"
#include "resource.h"

namespace demo_test {

// A copy of one request's fields, kept after the request's buffers are gone; hasFiles and
// hasDirectory tell a null pointer from an empty string, which the copies alone cannot.
struct RecordedCall {
    std::string operation;
    HWND owner = nullptr;
    std::string archive, files, directory;
    bool hasFiles = false, hasDirectory = false;
    DWORD flags = 0;
};

struct FakeKopra {
    std::string listing;
    int listStatus = 0, extractStatus = 0, appendStatus = 0, deleteStatus = 0;
    std::string extensions = "*.ZIP;*.LZH";
    std::vector<RecordedCall> calls;
    std::vector<std::pair<int, std::string>> errors;          // status and the request's archive
    std::function<void(const std::string& operation)> during; // runs inside each operation

    // The static callbacks below carry no object, so they find the fixture's fake through this
    // pointer; it is null outside a test.
    static FakeKopra*& current() {
        static FakeKopra* fake = nullptr;
        return fake;
    }

    // Copies the request before running the during hook, so the hook sees its own call already in
    // calls; the status is returned unchanged as the operation's result.
    int record(const char* operation, KAREQUEST* r, int status) {
        RecordedCall call;
        call.operation = operation;
        call.owner = r->hwndOwner;
        call.archive = r->lpstrArchive ? r->lpstrArchive : "";
        call.hasFiles = r->lpstrFiles != nullptr;
        call.files = r->lpstrFiles ? r->lpstrFiles : "";
        call.hasDirectory = r->lpstrDirectory != nullptr;
        call.directory = r->lpstrDirectory ? r->lpstrDirectory : "";
        call.flags = r->dwFlags;
        calls.push_back(call);
        if (during) during(operation);
        return status;
    }
    // Bounded as the library bounds it; neededOverride, when set, is the size a too-long
    // listing reports instead of its own.
    DWORD neededOverride = 0;
    std::vector<DWORD> listingSizes; // cbListing of each call with KAF_LISTINGSIZE

    // With KAF_LISTINGSIZE the size check comes first: a 10-character listing needs 11 bytes, so a
    // cbListing of 8 gets an empty buffer, cbNeeded 11 and KAERR_LISTING_TOO_LONG, and the
    // too-long call is recorded like any other.
    static int WINAPI list(KAREQUEST* r) {
        FakeKopra& f = *current();
        if (!r->lpstrListing) return KAERR_ILLEGAL_PARAMETER;
        if (r->dwFlags & KAF_LISTINGSIZE) {
            f.listingSizes.push_back(r->cbListing);
            DWORD needed = f.neededOverride ? f.neededOverride : DWORD(f.listing.size() + 1);
            if (needed > r->cbListing) {
                r->lpstrListing[0] = '\0';
                r->cbNeeded = needed;
                return f.record("List", r, KAERR_LISTING_TOO_LONG);
            }
        }
        // Without KAF_LISTINGSIZE a longer listing is cut to KA_LISTING_SIZE - 1 characters; with
        // it, the check above guarantees the whole listing plus terminator fits, so the copy below
        // overwrites the cut one.
        lstrcpynA(r->lpstrListing, f.listing.c_str(), KA_LISTING_SIZE);
        if (r->dwFlags & KAF_LISTINGSIZE)
            memcpy(r->lpstrListing, f.listing.c_str(), f.listing.size() + 1);
        return f.record("List", r, f.listStatus);
    }
    static int WINAPI extract(KAREQUEST* r) {
        return current()->record("Extract", r, current()->extractStatus);
    }
    static int WINAPI append(KAREQUEST* r) {
        return current()->record("Append", r, current()->appendStatus);
    }
    static int WINAPI remove(KAREQUEST* r) {
        return current()->record("Delete", r, current()->deleteStatus);
    }
    static LPCSTR WINAPI extensionString(DWORD) { return current()->extensions.c_str(); }
    static void WINAPI errMsg(int status, const KAREQUEST* r) {
        // A null request or archive is recorded as an empty archive name.
        current()->errors.emplace_back(status, r && r->lpstrArchive ? r->lpstrArchive : "");
    }
    int count(const std::string& operation) const {
        int n = 0;
        for (const auto& c : calls)
            n += c.operation == operation;
        return n;
    }
};

// A DROPFILES block with ANSI names, as the shell hands it over.
inline HDROP makeDrop(const std::vector<std::string>& names) {
    // The header, each name with its terminator, and one more zero ending the list: names A and BC
    // make sizeof(DROPFILES) + 6.
    size_t size = sizeof(DROPFILES) + 1;
    for (const auto& n : names)
        size += n.size() + 1;
    // GHND gives zeroed movable memory; the block is handed out as the HDROP itself.
    HGLOBAL block = GlobalAlloc(GHND, size);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(block));
    // The names start right after the header, and fWide FALSE marks them as ANSI.
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = FALSE;
    char* p = reinterpret_cast<char*>(drop + 1);
    for (const auto& n : names) {
        memcpy(p, n.c_str(), n.size() + 1);
        p += n.size() + 1;
    }
    *p = '\0';
    GlobalUnlock(block);
    return static_cast<HDROP>(block);
}

class DemoWindow : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        HINSTANCE instance = GetModuleHandleA(nullptr);
        WNDCLASSA existing;
        // Registration runs once per process; when an earlier suite already registered the class,
        // a second registration is not attempted.
        if (!GetClassInfoA(instance, quillet::kWindowClass, &existing)) {
            ASSERT_TRUE(quillet::registerWindowClass(instance));
        }
    }

    void SetUp() override {
        // Set before useKopra, so a callback fired at once already finds this test's fake.
        FakeKopra::current() = &fake_;
        quillet::useKopra({FakeKopra::list, FakeKopra::extract, FakeKopra::append,
                           FakeKopra::remove, FakeKopra::extensionString, FakeKopra::errMsg});
        instance_ = GetModuleHandleA(nullptr);
        accelerators_ = LoadAcceleratorsA(instance_, MAKEINTRESOURCEA(IDA_QUILLET));
        pictures_ = LoadBitmapA(instance_, MAKEINTRESOURCEA(IDB_MEMBERS));
    }

    void TearDown() override {
        // Destroying and then pumping lets messages caused by the destruction run while the fake
        // is still current.
        if (window_ && IsWindow(window_)) DestroyWindow(window_);
        pump();
        DestroyAcceleratorTable(accelerators_);
        DeleteObject(pictures_);
        FakeKopra::current() = nullptr;
    }

    // Creates the window, opening `archive` at once when not empty.
    HWND create(const char* archive = "") {
        // Pumping handles whatever creation posted, so opening has finished when create returns.
        window_ = quillet::createMainWindow(instance_, {archive, pictures_});
        pump();
        return window_;
    }

    // Handles every waiting message as the program's loop does (accelerators first).
    void pump() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) continue; // posted by closing; nothing to end here
            // Accelerators are only translated for a live window; the message is dispatched either
            // way.
            if (window_ && IsWindow(window_)) TranslateAcceleratorA(window_, accelerators_, &msg);
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }

    HWND list() const { return GetDlgItem(window_, IDC_LISTING); }
    int count() const { return static_cast<int>(SendMessageA(list(), LB_GETCOUNT, 0, 0)); }
    std::string line(int i) const {
        char text[1024] = {};
        SendMessageA(list(), LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        return text;
    }
    std::string title() const {
        char text[512] = {};
        GetWindowTextA(window_, text, sizeof text);
        return text;
    }
    void select(int i) { SendMessageA(list(), LB_SETCURSEL, i, 0); }
    // A key as the user presses it on the list box.
    void key(UINT vk) {
        // Posted rather than sent, so the keys pass through pump's accelerator translation; 1 is a
        // repeat count of one, and 0xC0000001 sets the previous-state and transition bits of a key
        // release.
        PostMessageA(list(), WM_KEYDOWN, vk, 1);
        PostMessageA(list(), WM_KEYUP, vk, 0xC0000001);
        pump();
    }
    void character(char c) {
        // Cast through unsigned char so characters above 127 do not become negative wParam values.
        PostMessageA(list(), WM_CHAR, static_cast<unsigned char>(c), 1);
        pump();
    }
    void command(int id) {
        // Sent straight to the window procedure with notification code 0, as a menu choice
        // arrives, bypassing accelerators.
        SendMessageA(window_, WM_COMMAND, MAKEWPARAM(id, 0), 0);
        pump();
    }

    // The fake whose address SetUp publishes through FakeKopra::current; it lives as long as the
    // fixture.
    FakeKopra fake_;
    HINSTANCE instance_ = nullptr;
    HACCEL accelerators_ = nullptr;
    HBITMAP pictures_ = nullptr;
    HWND window_ = nullptr;
};

} // namespace demo_test
