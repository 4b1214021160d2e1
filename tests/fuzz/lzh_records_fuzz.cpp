// The LZH record walk over a whole archive of arbitrary bytes, as listing, extraction and
// deletion do it: every record must lie within the file, after the one before it.
#include "Engine.h"
#include "LzhRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    packers::MemoryAccess source(data, size);
    packers::LzhArchive archive;
    std::string why;
    if (packers::readLzhArchive(source, archive, why) != packers::kOk) return 0;
    uint64_t pos = archive.firstHeader;
    for (const packers::LzhRecord& r : archive.records) {
        if (r.start < pos || r.dataStart() <= r.start || r.end() < r.dataStart() || r.end() > size)
            __builtin_trap();
        pos = r.end();
    }
    return 0;
}
