// One listing parser over arbitrary raw text, chosen at compile time by KOPRA_FUZZ_PARSER_<name>.
// The output buffer is exactly the capacity, so any write past it is caught.
#include "ListingParser.h"

#include <cstdint>
#include <cstring>
#include <vector>

#if defined(KOPRA_FUZZ_PARSER_six_column)
constexpr auto kFormat = kopra::ListingFormat::SixColumn;
#elif defined(KOPRA_FUZZ_PARSER_pkunzip)
constexpr auto kFormat = kopra::ListingFormat::Pkunzip;
#elif defined(KOPRA_FUZZ_PARSER_pkxarc)
constexpr auto kFormat = kopra::ListingFormat::Pkxarc;
#elif defined(KOPRA_FUZZ_PARSER_zoo)
constexpr auto kFormat = kopra::ListingFormat::Zoo;
#elif defined(KOPRA_FUZZ_PARSER_tar)
constexpr auto kFormat = kopra::ListingFormat::Tar;
#else
#error "define KOPRA_FUZZ_PARSER_six_column, _pkunzip, _pkxarc, _zoo or _tar"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<char> raw(data, data + size);
    raw.push_back('\0');
    // Slots of our own, so that a finding replays alone; the second run starts from the slots
    // the first one left, as the library's do.
    kopra::ListingSlots slots;
    // The whole listing, and a small buffer that cuts nearly every listing.
    kopra::parseListing(kFormat, raw.data(), slots);
    char out[40];
    kopra::parseListing(kFormat, raw.data(), out, sizeof out, slots);
    if (std::memchr(out, '\0', sizeof out) == nullptr) __builtin_trap();
    return 0;
}
