// The ZIP central directory reader over a whole archive of arbitrary bytes, then the extent of
// every member's local record, as extraction and deletion ask for it.
#include "Engine.h"
#include "ZipDirectory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    packers::MemoryAccess source(data, size);
    packers::ZipDirectory directory;
    std::string why;
    if (packers::readZipDirectory(source, directory, why) != packers::kOk) return 0;
    if (directory.directoryStart > size) __builtin_trap();
    for (const packers::ZipEntry& e : directory.entries) {
        uint64_t start = 0, length = 0;
        if (packers::localRecordExtent(source, directory, e, start, length, why) != packers::kOk)
            continue;
        if (start > size || length > size - start) __builtin_trap();
    }
    return 0;
}
