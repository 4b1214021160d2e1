// Where a member of arbitrary name may be written: the first byte says whether without paths,
// the rest is the name. What is allowed stays below the destination and names no device.
#include "SafePath.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    bool noPaths = data[0] & 1;
    std::string_view name(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<std::string> parts;
    packers::PathVerdict verdict = packers::outputComponents(name, noPaths, parts);
    if (verdict == packers::PathVerdict::Unsafe) return 0;
    if (verdict == packers::PathVerdict::Ok && parts.empty()) __builtin_trap();
    if (noPaths && parts.size() > 1) __builtin_trap();
    for (const std::string& p : parts) {
        if (p.empty() || p == "." || p == ".." || p.back() == '.' || p.back() == ' ')
            __builtin_trap();
        if (p.find_first_of("/\\:*?\"<>|") != std::string::npos) __builtin_trap();
        // Whatever it is called, a part is never passed again as something else.
        std::vector<std::string> again;
        if (packers::outputComponents(p, false, again) != packers::PathVerdict::Ok ||
            again.size() != 1 || again[0] != p)
            __builtin_trap();
    }
    return 0;
}
