#pragma once
// Global memory blocks locked for the length of a scope.
#include <windows.h>

#include <cstdint>
#include <span>

namespace win32 {

// Locks a global block; bytes() is empty when it cannot be locked (or h is null). The block
// stays the caller's: the guard only unlocks it.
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

} // namespace win32
