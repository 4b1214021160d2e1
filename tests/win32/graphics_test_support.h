#pragma once
// Shared by the graphics library's Windows tests: temporary files, packed DIBs in global
// memory, and message boxes caught with their extended style (system-modal boxes are topmost).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Dib.h"
#include "MessageBoxCatcher.h"

namespace gfxwin {

// A directory of its own under the temporary directory, removed with everything in it.
class TempDir {
public:
    TempDir() {
        char base[MAX_PATH];
        GetTempPathA(MAX_PATH, base);
        char name[MAX_PATH];
        GetTempFileNameA(base, "GFX", 0, name);
        DeleteFileA(name);
        CreateDirectoryA(name, nullptr);
        path_ = name;
    }
    ~TempDir() {
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA((path_ + "\\*").c_str(), &found);
        if (h != INVALID_HANDLE_VALUE) {
            do DeleteFileA((path_ + "\\" + found.cFileName).c_str());
            while (FindNextFileA(h, &found));
            FindClose(h);
        }
        RemoveDirectoryA(path_.c_str());
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string file(const std::string& name) const { return path_ + "\\" + name; }

private:
    std::string path_;
};

inline std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline HGLOBAL toGlobal(const std::vector<uint8_t>& bytes) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(GlobalLock(h)));
    GlobalUnlock(h);
    return h;
}

inline std::vector<uint8_t> fromGlobal(HGLOBAL h) {
    std::vector<uint8_t> bytes(GlobalSize(h));
    auto* p = static_cast<const uint8_t*>(GlobalLock(h));
    if (p) std::copy(p, p + bytes.size(), bytes.begin());
    GlobalUnlock(h);
    return bytes;
}

// A small picture of every depth: pixel values and colours that differ everywhere.
inline mrd::Dib samplePicture(uint16_t bits, int32_t width = 5, int32_t height = 3) {
    mrd::Dib dib = *mrd::Dib::create(width, height, bits, 0);
    for (size_t i = 0; i < dib.colours.size(); ++i)
        dib.colours[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), 0};
    for (size_t i = 0; i < dib.pixels.size(); ++i) dib.pixels[i] = uint8_t(i * 13 + 1);
    return dib;
}

// A BMP file of the picture, as any writer lays it out.
inline std::vector<uint8_t> bmpFileOf(const mrd::Dib& dib) {
    std::vector<uint8_t> file(14 + dib.packedSize());
    dib.writePacked(file.data() + 14);
    file[0] = 'B', file[1] = 'M';
    uint32_t size = static_cast<uint32_t>(file.size());
    uint32_t offset = static_cast<uint32_t>(14 + 40 + 4 * dib.colours.size());
    for (int i = 0; i < 4; ++i) file[2 + i] = uint8_t(size >> (8 * i));
    for (int i = 0; i < 4; ++i) file[10 + i] = uint8_t(offset >> (8 * i));
    return file;
}

// A catcher that also keeps each box's extended style.
class BoxCatcher {
public:
    BoxCatcher() {
        catcher_.setFilter([this](HWND w) {
            if (!MessageBoxCatcher::looksLikeMessageBox(w)) return false;
            exStyles_.push_back(GetWindowLongA(w, GWL_EXSTYLE));
            return true;
        });
    }
    const std::vector<CaughtBox>& boxes() const { return catcher_.boxes(); }
    const std::vector<LONG>& exStyles() const { return exStyles_; }
    bool active() const { return catcher_.active(); }

private:
    MessageBoxCatcher catcher_;
    std::vector<LONG> exStyles_;
};

inline const char* kCaption = "MERIDAN Grafikbibliothek...";

} // namespace gfxwin
