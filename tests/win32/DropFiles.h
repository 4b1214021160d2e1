#pragma once
// Drops files on a window of another process as the shell does: the DROPFILES block lies in
// that process's own memory (a handle of ours would mean nothing there).
#include <windows.h>

#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

inline bool dropFiles(HANDLE process, HWND target, const std::vector<std::string>& names) {
    std::vector<char> block(sizeof(DROPFILES));
    for (const auto& n : names)
        block.insert(block.end(), n.c_str(), n.c_str() + n.size() + 1);
    block.push_back('\0');
    DROPFILES header{};
    header.pFiles = sizeof(DROPFILES);
    std::memcpy(block.data(), &header, sizeof header);
    void* remote =
        VirtualAllocEx(process, nullptr, block.size(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    return remote && WriteProcessMemory(process, remote, block.data(), block.size(), nullptr) &&
           PostMessageA(target, WM_DROPFILES, reinterpret_cast<WPARAM>(remote), 0);
}
