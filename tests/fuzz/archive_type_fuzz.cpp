// Detection over arbitrary contents: must never read outside the bytes it was given.
#include "ArchiveType.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    common::MemorySource source({data, size});
    int type = kopra::archiveTypeByContent(source);
    if (type < kopra::kTypeNone || type > kopra::kTypeZOO) __builtin_trap();
    return 0;
}
