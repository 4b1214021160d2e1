/*
 * Loads a module's whole version block into data_ once and finds its first translation. Each value
 * query then formats a StringFileInfo path for that translation, and the texts it returns point
 * into data_.
 */
#include "ProjectRCVersion.h"

#include <cstdio>

ProjectRCVersion::ProjectRCVersion(HMODULE module) {
    char path[256] = {};
    // The buffer is zero-filled and one byte is held back, so even a truncated path stays
    // terminated.
    if (!GetModuleFileNameA(module, path, sizeof path - 1)) return;
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &handle);
    if (size == 0) return;
    data_.resize(size);
    if (!GetFileVersionInfoA(path, 0, size, data_.data())) {
        data_.clear();
        return;
    }
    void* entry = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(data_.data(), "\\VarFileInfo\\Translation", &entry, &length) || !entry ||
        length < sizeof(DWORD)) {
        data_.clear();
        return;
    }
    // Stored as language, code page; formatted as one number it must read language first.
    const DWORD stored = *static_cast<const DWORD*>(entry);
    // Swaps the halves: language 0x1234 with code page 0xABCD is stored as 0xABCD1234 and becomes
    // 0x1234ABCD.
    translation_ = (stored << 16) | (stored >> 16);
}

bool ProjectRCVersion::value(const char* key, const char*& text) const {
    if (data_.empty()) return false;
    char query[128] = {};
    // Gives, for example, "\StringFileInfo\1234abcd\ProductName".
    std::snprintf(query, sizeof query, "\\StringFileInfo\\%08lx\\%s",
                  static_cast<unsigned long>(translation_), key);
    void* found = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(data_.data(), query, &found, &length) || !found) return false;
    text = static_cast<const char*>(found);
    return true;
}
