#pragma once
// Packed DIBs in movable global memory.
#include <windows.h>

#include <span>

#include "Dib.h"

namespace mrd::win {

// A new movable block holding dib.packed(); nullptr when memory is short. The caller owns it.
HGLOBAL globalFromDib(const mrd::Dib& dib);

// Locks a global block for the length of a scope; bytes() is empty when it cannot be locked.
class GlobalLockGuard {
public:
    explicit GlobalLockGuard(HGLOBAL h);
    ~GlobalLockGuard();
    GlobalLockGuard(const GlobalLockGuard&) = delete;
    GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;
    std::span<uint8_t> bytes() const { return bytes_; }
    // Unlocks before the scope ends (before freeing the block, for example).
    void unlock();

private:
    HGLOBAL h_;
    std::span<uint8_t> bytes_;
};

} // namespace mrd::win
