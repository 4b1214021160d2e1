#pragma once
// Loads one of our DLLs for a test and looks up its exports by ordinal, as callers that link
// by ordinal do.
#include <windows.h>

class DllUnderTest {
public:
    explicit DllUnderTest(const char* name) : module_(LoadLibraryA(name)) {}
    ~DllUnderTest() {
        if (module_) FreeLibrary(module_);
    }
    DllUnderTest(const DllUnderTest&) = delete;
    DllUnderTest& operator=(const DllUnderTest&) = delete;

    HMODULE module() const { return module_; }

    template <typename Fn> Fn byOrdinal(int ordinal) const {
        return reinterpret_cast<Fn>(
            reinterpret_cast<void*>(GetProcAddress(module_, MAKEINTRESOURCEA(ordinal))));
    }
    void* byName(const char* name) const {
        return reinterpret_cast<void*>(GetProcAddress(module_, name));
    }

private:
    HMODULE module_;
};
