#pragma once
// For the graphics tests that run the library's code in their own process (linked from its
// objects, with its resources): the module set-up and a few window helpers.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "WindowCapture.h"
#include "mrd32.h"

namespace gfxwin {

// The library's entry point, as the system would call it for the DLL: the test program is
// the module whose resources are used, and the progress bar class is registered for it.
class LibraryEnvironment : public ::testing::Environment {
public:
    void SetUp() override { DllEntryPoint(GetModuleHandleA(nullptr), DLL_PROCESS_ATTACH, nullptr); }
};

// A visible top-level window whose procedure a test can supply.
class TestWindow {
public:
    explicit TestWindow(WNDPROC proc = DefWindowProcA, int width = 640, int height = 480) {
        static int serial = 0;
        className_ = "GfxTestWindow" + std::to_string(++serial);
        WNDCLASSA wc{};
        wc.lpfnWndProc = proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = className_.c_str();
        RegisterClassA(&wc);
        hwnd_ = CreateWindowA(className_.c_str(), "test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10,
                              10, width, height, nullptr, nullptr, GetModuleHandleA(nullptr),
                              nullptr);
    }
    ~TestWindow() {
        DestroyWindow(hwnd_);
        UnregisterClassA(className_.c_str(), GetModuleHandleA(nullptr));
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;
    HWND hwnd() const { return hwnd_; }

private:
    std::string className_;
    HWND hwnd_ = nullptr;
};

inline void pumpMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

inline std::string windowsPath(std::string path) {
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

} // namespace gfxwin
