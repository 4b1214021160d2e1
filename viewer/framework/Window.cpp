/*
 * Ties each HWND to one Window object through a window property and routes its messages to the
 * object's virtual procedure. Windows of our own classes are claimed on their first message
 * through the thread's creating pointer, which create() sets around CreateWindowEx. System-class
 * windows are claimed by subclass(), which keeps their old procedure. Both are undone at
 * WM_NCDESTROY or in the destructor, whichever comes first.
 */
#include "Window.h"

#include "Application.h"

namespace mdi {

namespace {

const char kObjectProperty[] = "mdi.window";
// The object whose window CreateWindowEx is making right now on this thread.
thread_local Window* creating = nullptr;

} // namespace

Window::~Window() {
    if (handle_ && IsWindow(handle_)) {
        HWND window = handle_;
        // Detaching before DestroyWindow sends the destruction's messages to the default procedure
        // rather than to this object, and windowGone is not called.
        RemovePropA(window, kObjectProperty);
        if (previous_) SetWindowLongPtrA(window, GWLP_WNDPROC, LONG_PTR(previous_));
        handle_ = nullptr;
        DestroyWindow(window);
    }
}

Window* Window::fromHandle(HWND window) {
    return window ? static_cast<Window*>(GetPropA(window, kObjectProperty)) : nullptr;
}

void Window::registerClass(const char* name, UINT style, HBRUSH background, HICON icon) {
    WNDCLASSA existing;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    // A class already registered under that name is left as it is, so its first registration
    // decides the class's style, background and icon.
    if (GetClassInfoA(instance, name, &existing)) return;
    WNDCLASSA wc{};
    wc.style = style;
    wc.lpfnWndProc = &Window::route;
    wc.hInstance = instance;
    wc.hIcon = icon;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    RegisterClassA(&wc);
}

HWND Window::create(DWORD exStyle, const char* className, const char* title, DWORD style, int x,
                    int y, int width, int height, HWND parent, HMENU menuOrId) {
    Window* outer = creating;
    creating = this;
    HWND window = CreateWindowExA(exStyle, className, title, style, x, y, width, height, parent,
                                  menuOrId, GetModuleHandleA(nullptr), nullptr);
    creating = outer;
    // A failed creation may already have attached the object during its first messages, so the
    // handle is dropped.
    if (!window && handle_) handle_ = nullptr;
    return window;
}

void Window::subclass(HWND window) {
    // Attaching before the swap means the first message that reaches route already finds the
    // object.
    attach(window);
    previous_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, LONG_PTR(&Window::route)));
}

void Window::attach(HWND window) {
    handle_ = window;
    SetPropA(window, kObjectProperty, this);
}

LRESULT Window::windowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return defaultProc(message, wParam, lParam);
}

LRESULT Window::defaultProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (previous_) return CallWindowProcA(previous_, handle_, message, wParam, lParam);
    return DefWindowProcA(handle_, message, wParam, lParam);
}

LRESULT CALLBACK Window::route(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* self = fromHandle(window);
    // A window being created has no property yet, so the pending object takes its first message;
    // the pointer is then cleared so no later window is claimed by it.
    if (!self && creating) {
        self = creating;
        creating = nullptr;
        self->attach(window);
    }
    if (!self) return DefWindowProcA(window, message, wParam, lParam);

    LRESULT result = 0;
    // No C++ exception may cross the system's frames: the application keeps it and ends its
    // message loop, which reports it.
    try {
        result = self->windowProc(message, wParam, lParam);
    } catch (const Exception& e) {
        if (Application* app = Application::current()) app->keepException(e);
    } catch (const std::exception& e) {
        if (Application* app = Application::current()) app->keepException(Exception(e.what()));
    }
    // WM_NCDESTROY is the window's last message. The object is detached only after windowProc has
    // seen it, and windowGone comes last because it may delete the object.
    if (message == WM_NCDESTROY) {
        RemovePropA(window, kObjectProperty);
        if (self->previous_) SetWindowLongPtrA(window, GWLP_WNDPROC, LONG_PTR(self->previous_));
        self->handle_ = nullptr;
        self->windowGone();
    }
    return result;
}

} // namespace mdi
