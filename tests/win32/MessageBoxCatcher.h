#pragma once
// Catches the message boxes that the calling thread shows while a catcher lives: it records each
// box's caption, text, type and owner and dismisses it with a chosen button, so that a test can
// run code that shows boxes with nobody there to click.
//
//     MessageBoxCatcher catcher;            // answers IDOK; catcher.answerWith(IDNO) to change
//     codeThatShowsABox();
//     ASSERT_EQ(catcher.boxes().size(), 1u);
//     EXPECT_EQ(catcher.boxes()[0].text, "...");
//     EXPECT_EQ(catcher.boxes()[0].type, MB_ICONSTOP | MB_TASKMODAL);
//
// A WH_CALLWNDPROCRET hook sees a box right after its WM_INITDIALOG, when its controls are
// filled in. (A WH_CBT hook on HCBT_ACTIVATE is not enough: a box without owner is activated
// while it is being created, before it has its text, icon and buttons.) The type
// is read back from the box as shown (the MB_ value passed to MessageBox is not kept anywhere):
// the icon, the visible buttons, the default button, MB_HELP, and MB_TASKMODAL, which shows as
// the thread's other top-level windows being disabled while a box without owner is up (the
// catcher keeps a hidden window of its own to see that). Other modality and option bits
// (MB_SYSTEMMODAL, MB_TOPMOST, MB_SETFOREGROUND ...) are not read back.
//
// Only dialogs that look like message boxes are caught (dialog class, a static text with id
// 0xFFFF, nothing but static and button controls); setFilter() narrows or widens that, e.g. to
// a caption. Catchers nest (the newest one catches); destroy them in reverse order.
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct CaughtBox {
    std::string caption;
    std::string text;
    UINT type = 0;        // MB_ bits as read back (see above)
    LONG windowStyle = 0; // the box window's own style, GetWindowLong(GWL_STYLE)
    HWND owner = nullptr; // GetWindow(box, GW_OWNER)
    int answer = 0;       // the button the catcher pressed
};

class MessageBoxCatcher {
  public:
    // A catcher made while another one lives on the thread takes over its hook until it goes.
    explicit MessageBoxCatcher(int answer = IDOK) : answer_(answer), previous_(current()) {
        probe_ = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
        if (previous_)
            hook_ = previous_->hook_;
        else
            hook_ = SetWindowsHookExA(WH_CALLWNDPROCRET, &MessageBoxCatcher::hookProc, nullptr,
                                      GetCurrentThreadId());
        current() = this;
    }
    ~MessageBoxCatcher() {
        if (hook_ && !previous_) UnhookWindowsHookEx(hook_);
        if (probe_) DestroyWindow(probe_);
        current() = previous_;
    }
    MessageBoxCatcher(const MessageBoxCatcher&) = delete;
    MessageBoxCatcher& operator=(const MessageBoxCatcher&) = delete;

    // Whether the hook is in place; a test should assert this before relying on the catcher.
    bool active() const { return hook_ != nullptr && probe_ != nullptr; }

    // The button to press (IDOK, IDCANCEL, IDYES ...). When a box has no such button, its
    // default button is pressed instead.
    void answerWith(int button) { answer_ = button; }

    // Which dialogs count as message boxes (asked once their WM_INITDIALOG is done).
    void setFilter(std::function<bool(HWND)> filter) { filter_ = std::move(filter); }

    const std::vector<CaughtBox>& boxes() const { return boxes_; }
    void clear() { boxes_.clear(); }

    static bool looksLikeMessageBox(HWND window) {
        char cls[16] = {};
        GetClassNameA(window, cls, sizeof cls);
        if (lstrcmpA(cls, "#32770") != 0 || !GetDlgItem(window, 0xFFFF)) return false;
        for (HWND child = GetWindow(window, GW_CHILD); child;
             child = GetWindow(child, GW_HWNDNEXT)) {
            char name[16] = {};
            GetClassNameA(child, name, sizeof name);
            if (lstrcmpiA(name, "Static") != 0 && lstrcmpiA(name, "Button") != 0) return false;
        }
        return true;
    }

  private:
    static MessageBoxCatcher*& current() {
        thread_local MessageBoxCatcher* catcher = nullptr;
        return catcher;
    }

    static LRESULT CALLBACK hookProc(int code, WPARAM wParam, LPARAM lParam) {
        MessageBoxCatcher* self = current();
        const auto* sent = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (code == HC_ACTION && self && sent->message == WM_INITDIALOG) {
            HWND window = sent->hwnd;
            bool wanted = self->filter_ ? self->filter_(window) : looksLikeMessageBox(window);
            if (wanted) self->catchBox(window);
        }
        HHOOK hook = self ? self->hook_ : nullptr;
        return CallNextHookEx(hook, code, wParam, lParam);
    }

    void catchBox(HWND box) {
        CaughtBox caught;
        char buffer[4096] = {};
        GetWindowTextA(box, buffer, sizeof buffer);
        caught.caption = buffer;
        buffer[0] = '\0';
        GetDlgItemTextA(box, 0xFFFF, buffer, sizeof buffer);
        caught.text = buffer;
        caught.windowStyle = GetWindowLongA(box, GWL_STYLE);
        caught.owner = GetWindow(box, GW_OWNER);

        std::vector<std::pair<LONG, int>> buttons; // (left edge, id) of the visible buttons
        HICON icon = nullptr;
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            char cls[16] = {};
            GetClassNameA(child, cls, sizeof cls);
            LONG style = GetWindowLongA(child, GWL_STYLE);
            if (lstrcmpiA(cls, "Button") == 0 && (style & WS_VISIBLE)) {
                RECT r;
                GetWindowRect(child, &r);
                buttons.emplace_back(r.left, GetDlgCtrlID(child));
            } else if (lstrcmpiA(cls, "Static") == 0 && (style & SS_TYPEMASK) == SS_ICON) {
                icon = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
            }
        }
        std::sort(buttons.begin(), buttons.end());
        caught.type = iconBits(icon) | buttonBits(buttons);
        if (probe_ && !IsWindowEnabled(probe_)) caught.type |= MB_TASKMODAL;

        // The default button is the one drawn as such; DM_GETDEFID is not kept up to date.
        int defaultId = IDOK;
        for (const auto& b : buttons)
            if ((GetWindowLongA(GetDlgItem(box, b.second), GWL_STYLE) & BS_TYPEMASK) ==
                BS_DEFPUSHBUTTON)
                defaultId = b.second;
        for (size_t i = 0, n = 0; i < buttons.size(); ++i) {
            if (buttons[i].second == IDHELP) continue;
            if (buttons[i].second == defaultId) caught.type |= static_cast<UINT>(n) << 8;
            ++n;
        }

        bool present = std::any_of(buttons.begin(), buttons.end(),
                                   [&](const auto& b) { return b.second == answer_; });
        caught.answer = present ? answer_ : defaultId;
        boxes_.push_back(caught);
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(caught.answer, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(box, caught.answer)));
    }

    static UINT iconBits(HICON icon) {
        if (!icon) return 0;
        struct {
            LPCSTR id;
            UINT bits;
        } const icons[] = {{IDI_HAND, MB_ICONHAND},
                           {IDI_QUESTION, MB_ICONQUESTION},
                           {IDI_EXCLAMATION, MB_ICONEXCLAMATION},
                           {IDI_ASTERISK, MB_ICONASTERISK}};
        for (const auto& i : icons)
            if (LoadIconA(nullptr, i.id) == icon) return i.bits;
        return 0;
    }

    static UINT buttonBits(const std::vector<std::pair<LONG, int>>& buttons) {
        std::vector<int> ids;
        UINT help = 0;
        for (const auto& b : buttons) {
            if (b.second == IDHELP)
                help = MB_HELP;
            else
                ids.push_back(b.second);
        }
        std::sort(ids.begin(), ids.end());
        struct {
            std::vector<int> ids;
            UINT bits;
        } const sets[] = {
            {{IDOK}, MB_OK},
            {{IDOK, IDCANCEL}, MB_OKCANCEL},
            {{IDABORT, IDRETRY, IDIGNORE}, MB_ABORTRETRYIGNORE},
            {{IDCANCEL, IDYES, IDNO}, MB_YESNOCANCEL},
            {{IDYES, IDNO}, MB_YESNO},
            {{IDCANCEL, IDRETRY}, MB_RETRYCANCEL},
            {{IDCANCEL, IDTRYAGAIN, IDCONTINUE}, MB_CANCELTRYCONTINUE},
        };
        for (const auto& s : sets)
            if (s.ids == ids) return s.bits | help;
        return help;
    }

    HHOOK hook_ = nullptr;
    HWND probe_ = nullptr;
    int answer_;
    MessageBoxCatcher* previous_;
    std::function<bool(HWND)> filter_;
    std::vector<CaughtBox> boxes_;
};
