/*
 * Reads members of "ARCHIV" resources. It locks the resource bytes, unpacks a member through the
 * portable loader, and copies the result into a new movable global block. The fax tables are one
 * such block, kept locked while loaded, with g_faxPointers built over its bytes. g_faxBlock and
 * g_faxPointers are set and cleared together, so a table from faxTables stays valid only until
 * releaseFaxTables.
 */
#include "ResourceArchives.h"

#include <cstring>
#include <new>
#include <optional>

namespace mrd::win {

namespace {

HGLOBAL g_faxBlock;
// Points into g_faxBlock's locked memory and is only meaningful while that block is held.
std::optional<mrd::FaxPointerTable> g_faxPointers;

} // namespace

HGLOBAL loadArchiveMember(HINSTANCE instance, LPCSTR resource, LPCSTR member, DWORD skip) {
    HRSRC found = FindResourceA(instance, resource, "ARCHIV");
    if (!found) return nullptr;
    HGLOBAL loaded = LoadResource(instance, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return nullptr;
    const DWORD size = SizeofResource(instance, found);
    try {
        auto data = mrd::loadArchiveMember(
            {static_cast<const uint8_t*>(bytes), size}, member, skip);
        if (!data) return nullptr;
        // An empty member still gets a one-byte block, so a successful result is never a null
        // handle.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, data->size() ? data->size() : 1);
        if (!block) return nullptr;
        if (void* p = GlobalLock(block)) {
            if (!data->empty()) std::memcpy(p, data->data(), data->size());
            GlobalUnlock(block);
            return block;
        }
        GlobalFree(block);
    } catch (const std::bad_alloc&) {
    }
    return nullptr;
}

int loadFaxTables(HINSTANCE instance) {
    // Once loaded, later calls return 1 without reading, even for a different instance.
    if (g_faxPointers) return 1;
    HGLOBAL block = loadArchiveMember(instance, "FAXTBL", nullptr, 0);
    if (!block) return 0;
    // On success the block stays locked, keeping the pointer table valid; releaseFaxTables does
    // the unlock.
    const void* data = GlobalLock(block);
    auto pointers = data ? mrd::faxPointerTable({static_cast<const uint8_t*>(data),
                                                 GlobalSize(block)})
                         : std::nullopt;
    if (!pointers) {
        if (data) GlobalUnlock(block);
        GlobalFree(block);
        return 0;
    }
    g_faxBlock = block;
    g_faxPointers = pointers;
    return 1;
}

void releaseFaxTables() {
    if (!g_faxBlock) return;
    GlobalUnlock(g_faxBlock);
    GlobalFree(g_faxBlock);
    g_faxBlock = nullptr;
    g_faxPointers.reset();
}

const mrd::FaxPointerTable* faxTables() { return g_faxPointers ? &*g_faxPointers : nullptr; }

} // namespace mrd::win
