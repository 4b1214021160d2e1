/*
 * Copies a Dib into a new movable global block, and offers a scoped lock whose span covers the
 * whole block as GlobalSize gives it, unlocking only when the lock succeeded.
 */
#include "GlobalDib.h"

namespace mrd::win {

HGLOBAL globalFromDib(const mrd::Dib& dib) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, dib.packedSize());
    if (!h) return nullptr;
    void* p = GlobalLock(h);
    if (!p) {
        GlobalFree(h);
        return nullptr;
    }
    dib.writePacked(static_cast<uint8_t*>(p));
    GlobalUnlock(h);
    return h;
}

GlobalLockGuard::GlobalLockGuard(HGLOBAL h) : h_(h) {
    if (!h_) return;
    if (auto* p = static_cast<uint8_t*>(GlobalLock(h_))) bytes_ = {p, GlobalSize(h_)};
}

GlobalLockGuard::~GlobalLockGuard() { unlock(); }

void GlobalLockGuard::unlock() {
    if (bytes_.data()) GlobalUnlock(h_);
    bytes_ = {};
}

} // namespace mrd::win
