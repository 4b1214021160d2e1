// The base of every framework window: one C++ object per HWND, messages routed to a virtual
// procedure. Our own window classes are attached while they are being created; system classes
// (the MDI client, tool bar, status bar) are subclassed after creation.
#pragma once

#include <windows.h>

namespace mdi {

class Window {
  public:
    Window() = default;
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    HWND handle() const { return handle_; }
    // The object behind a window made by the framework, or null.
    static Window* fromHandle(HWND window);

  protected:
    // Registers a window class of ours (once per process and name) that routes to objects.
    static void registerClass(const char* name, UINT style, HBRUSH background, HICON icon);
    // Creates the window and attaches this object to it before its first message.
    HWND create(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y,
                int width, int height, HWND parent, HMENU menuOrId);
    // Attaches this object to a window of a system class and routes its messages here.
    void subclass(HWND window);

    virtual LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // What the window does with a message nobody handles: the class's or the system's default.
    virtual LRESULT defaultProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The window is gone (WM_NCDESTROY): the object is detached and may delete itself here.
    virtual void windowGone() {}

  private:
    static LRESULT CALLBACK route(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void attach(HWND window);

    HWND handle_ = nullptr;
    WNDPROC previous_ = nullptr; // the system class's procedure of a subclassed window
};

} // namespace mdi
