#include "Placeholders.h"

#include <vector>

#include "Application.h"
#include "FrameWindow.h"
#include "ShownText.h"
#include "kopra32.h"

namespace tambor {

namespace {

constexpr DWORD kShownBytes = 30000;
constexpr size_t kListingSize = 65535;

} // namespace

bool FileTextDocument::open(int mode, const char* path) {
    mdi::Document::open(mode, path);
    text_.clear();
    if (this->path().empty()) return true;
    HANDLE file =
        CreateFileA(this->path().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    std::vector<char> bytes(kShownBytes);
    DWORD got = 0;
    BOOL ok = ReadFile(file, bytes.data(), kShownBytes, &got, nullptr);
    CloseHandle(file);
    if (!ok) return false;
    text_.assign(bytes.data(), got);
    text_.resize(text_.find('\0') == std::string::npos ? text_.size() : text_.find('\0'));
    return true;
}

bool ListingTextDocument::open(int mode, const char* path) {
    mdi::Document::open(mode, path);
    text_.clear();
    if (this->path().empty()) return true;
    std::vector<char> listing(kListingSize, '\0');
    mdi::Application* app = mdi::Application::current();
    HWND owner = app && app->mainWindow() ? app->mainWindow()->handle() : nullptr;
    int status =
        KAListDirect(owner, this->path().c_str(), nullptr, listing.data(), KAF_NOPATHS, nullptr);
    listing.back() = '\0';
    text_ = listing.data();
    return status == 0;
}

PlainTextView::~PlainTextView() {
    if (window_ && IsWindow(window_)) DestroyWindow(window_);
    if (font_) DeleteObject(font_);
}

bool PlainTextView::createWindow(HWND parent) {
    window_ = CreateWindowExA(0, "EDIT", "",
                              WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE |
                                  ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_NOHIDESEL | ES_READONLY,
                              0, 0, 0, 0, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!window_) return false;
    font_ =
        CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Courier New");
    SendMessageA(window_, WM_SETFONT, WPARAM(font_), TRUE);
    const auto* doc = dynamic_cast<const FileTextDocument*>(&document());
    if (doc) {
        SendMessageA(window_, EM_SETLIMITTEXT, 0, 0);
        SetWindowTextA(window_, shownText(doc->text()).c_str());
    }
    return true;
}

} // namespace tambor
