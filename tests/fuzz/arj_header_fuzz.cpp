// ARJ archives over arbitrary bytes: the main header (or a self-extractor's search for it), the
// member records and their extended headers. What is read must be consistent, and a header
// that was read can be written and read back the same.
#include "ArjRecords.h"
#include "Engine.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    packers::MemoryAccess access(data, size);
    packers::ArjArchive archive;
    std::string why;
    if (packers::readArjArchive(access, archive, why) != 0) return 0;
    uint64_t pos = archive.firstRecord;
    for (const packers::ArjRecord& r : archive.records) {
        if (r.start != pos || r.end() > size || r.dataStart() <= r.start) __builtin_trap();
        pos = r.end();
        std::vector<uint8_t> again = packers::writeArjHeader(r.header);
        if (again.empty()) continue;
        packers::MemoryAccess copy(again);
        packers::ArjHeader back;
        if (packers::readArjHeader(copy, 0, back) != packers::ArjHeaderStatus::Ok ||
            back.name != r.header.name || back.packedSize != r.header.packedSize ||
            back.crc != r.header.crc || back.extra != r.header.extra)
            __builtin_trap();
    }
    return 0;
}
