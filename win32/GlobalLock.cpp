/*
 * Locks a global block for the guard's lifetime, showing it as a span of GlobalSize bytes, and
 * unlocks once.
 */
#include "GlobalLock.h"

namespace win32 {

GlobalLockGuard::GlobalLockGuard(HGLOBAL h) : h_(h) {
    if (!h_) return;
    if (auto* p = static_cast<uint8_t*>(GlobalLock(h_))) bytes_ = {p, GlobalSize(h_)};
}

GlobalLockGuard::~GlobalLockGuard() {
    unlock();
}

void GlobalLockGuard::unlock() {
    if (bytes_.data()) GlobalUnlock(h_);
    bytes_ = {};
}

} // namespace win32
