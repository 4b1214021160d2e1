// The ARC header walk or the ZOO entry chain over arbitrary bytes (KOPRA_FUZZ_ZOO picks ZOO):
// they must end, and every member they answer must lie within the input.
#include "Access.h"
#include "ArcRecords.h"
#include "Engine.h"
#include "ZooRecords.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    packers::MemoryAccess source(data, size);
    std::string why;
#ifdef KOPRA_FUZZ_ZOO
    packers::ZooArchive zoo;
    if (packers::readZooArchive(source, zoo, why) != packers::kOk) return 0;
    for (const packers::ZooEntry& e : zoo.entries) {
        if (!e.deleted && uint64_t(e.offset) + e.packedSize > size) __builtin_trap();
        if (e.name().empty()) __builtin_trap();
    }
#else
    packers::ArcArchive arc;
    if (packers::readArcArchive(source, arc, why) != packers::kOk) return 0;
    uint64_t end = arc.firstHeader;
    for (const packers::ArcRecord& r : arc.records) {
        if (r.start < end || r.end() > size || r.header.name.empty()) __builtin_trap();
        end = r.end();
    }
#endif
    return 0;
}
