#pragma once
// For the graphics tests that run the library's code in their own process (linked from its
// objects, with its resources): the module set-up and a few window helpers.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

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

// The window as drawn on screen, as 32-bit pixels (0x00RRGGBB), top row first.
struct Capture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

inline Capture capture(HWND window, bool client = false) {
    RECT r;
    if (client)
        GetClientRect(window, &r);
    else
        GetWindowRect(window, &r);
    Capture c;
    c.width = r.right - r.left;
    c.height = r.bottom - r.top;
    c.pixels.resize(size_t(c.width) * c.height);
    HDC source = client ? GetDC(window) : GetWindowDC(window);
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = c.width;
    bi.bmiHeader.biHeight = -c.height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(source, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, section);
    BitBlt(memory, 0, 0, c.width, c.height, source, 0, 0, SRCCOPY);
    GdiFlush();
    auto* p = static_cast<const uint32_t*>(bits);
    for (size_t i = 0; i < c.pixels.size(); ++i) c.pixels[i] = p[i] & 0xFFFFFF;
    SelectObject(memory, old);
    DeleteObject(section);
    DeleteDC(memory);
    ReleaseDC(window, source);
    return c;
}

inline uint32_t rgbOf(COLORREF c) {
    return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

// Saves a capture as a 24-bit BMP file for a person to look at.
inline bool saveCapture(const Capture& c, const std::string& path) {
    const int rowBytes = (c.width * 3 + 3) & ~3;
    std::vector<uint8_t> file(54 + size_t(rowBytes) * c.height);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) file[at + i] = uint8_t(v >> (8 * i));
    };
    file[0] = 'B', file[1] = 'M';
    put32(2, uint32_t(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(c.width));
    put32(22, uint32_t(c.height));
    file[26] = 1, file[28] = 24;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            uint32_t p = c.at(x, c.height - 1 - y);
            uint8_t* d = &file[54 + size_t(y) * rowBytes + 3 * x];
            d[0] = uint8_t(p), d[1] = uint8_t(p >> 8), d[2] = uint8_t(p >> 16);
        }
    CreateDirectoryA(path.substr(0, path.find_last_of('\\')).c_str(), nullptr);
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    WriteFile(h, file.data(), DWORD(file.size()), &written, nullptr);
    CloseHandle(h);
    return written == file.size();
}

inline std::string windowsPath(std::string path) {
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

} // namespace gfxwin
