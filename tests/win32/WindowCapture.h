#pragma once
// Screenshots in Windows tests: a window's pixels as they are on the screen, to check them and
// to save them as BMP files for a person to look at.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// The window as drawn on screen, as 32-bit pixels (0x00RRGGBB), top row first.
struct Capture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
    // The same pixel as GetPixel would give it.
    COLORREF colour(int x, int y) const {
        uint32_t p = at(x, y);
        return RGB(p >> 16, (p >> 8) & 0xFF, p & 0xFF);
    }
};

// What to take: the whole window (frame included), its client area, or the screen where the
// window lies (the only way to see another process's window).
enum class CaptureArea { Window, Client, Screen };

inline Capture capture(HWND window, CaptureArea area = CaptureArea::Window) {
    RECT r;
    if (area == CaptureArea::Client)
        GetClientRect(window, &r);
    else
        GetWindowRect(window, &r);
    Capture c;
    c.width = r.right - r.left;
    c.height = r.bottom - r.top;
    c.pixels.resize(size_t(c.width) * c.height);
    HWND sourceWindow = area == CaptureArea::Screen ? nullptr : window;
    HDC source = area == CaptureArea::Window ? GetWindowDC(window) : GetDC(sourceWindow);
    const int fromX = area == CaptureArea::Screen ? r.left : 0;
    const int fromY = area == CaptureArea::Screen ? r.top : 0;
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
    BitBlt(memory, 0, 0, c.width, c.height, source, fromX, fromY, SRCCOPY);
    GdiFlush();
    auto* p = static_cast<const uint32_t*>(bits);
    for (size_t i = 0; i < c.pixels.size(); ++i) c.pixels[i] = p[i] & 0xFFFFFF;
    SelectObject(memory, old);
    DeleteObject(section);
    DeleteDC(memory);
    ReleaseDC(sourceWindow, source);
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
    CreateDirectoryA(path.substr(0, path.find_last_of("\\/")).c_str(), nullptr);
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    WriteFile(h, file.data(), DWORD(file.size()), &written, nullptr);
    CloseHandle(h);
    return written == file.size();
}
