// Where the members of a TAR archive of arbitrary bytes end, as appending looks for it: a
// block boundary within the file.
#include "Engine.h"
#include "TarFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    packers::MemoryAccess source(data, size);
    uint64_t end = 0;
    std::string why;
    if (packers::tar::endOfMembers(source, end, why) != packers::kOk) return 0;
    if (end > size || end % 512 != 0) __builtin_trap();
    return 0;
}
