/*
 * Shows a file as read-only text: FileTextDocument reads the start of the file into text_ when
 * opened. PlainTextView puts that text, with CR LF line ends, into a read-only multiline edit
 * control in a fixed-pitch font.
 */
#include "Placeholders.h"

#include <vector>


namespace tambor {

namespace {

constexpr DWORD kShownBytes = 30000;

// The edit control wants CR LF line ends.
std::string withCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a lone LF gets a CR, so "a\nb\r\nc" becomes "a\r\nb\r\nc".
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

} // namespace

bool FileTextDocument::open(int mode, const char* path) {
    text_.clear();
    // With no path given and none stored, the document opens empty without touching any file.
    if (!path && this->path().empty()) return true;
    if (!TLZHFileDocument::open(mode, path)) return false;
    HANDLE file =
        CreateFileA(this->path().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    std::vector<char> bytes(kShownBytes);
    DWORD got = 0;
    // Reads at most kShownBytes, so a longer file shows only its start.
    BOOL ok = ReadFile(file, bytes.data(), kShownBytes, &got, nullptr);
    CloseHandle(file);
    if (!ok) return false;
    text_.assign(bytes.data(), got);
    // Cuts at the first NUL, where SetWindowText would stop anyway.
    text_.resize(text_.find('\0') == std::string::npos ? text_.size() : text_.find('\0'));
    return true;
}

PlainTextView::~PlainTextView() {
    // The IsWindow check covers a window that was already destroyed along with its parent.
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
        // A limit of 0 lifts the edit control's default text limit, since adding CRs can make the
        // text longer than what was read.
        SendMessageA(window_, EM_SETLIMITTEXT, 0, 0);
        SetWindowTextA(window_, withCrLf(doc->text()).c_str());
    }
    return true;
}

} // namespace tambor
