/*
 * Walks a chain of level-0 LZH headers in a byte span and checks each header's size, checksum and
 * method. Members are stepped over by their packed size until the wanted name turns up. That
 * member is unpacked through the shared LZH decoder, using a reader that feeds it from the span
 * and a writer that drops the first skip bytes, and its CRC-16 is then compared with the header's.
 * faxPointerTable takes bytes that are already unpacked, not the archive, and only slices them
 * into the decoder's pointer layout.
 */
#include "ResourceArchive.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "LittleEndianFields.h"
#include "LzhDecoder.h"

namespace mrd {

using common::le32;

namespace {

// A member larger than this is a damaged header, not a table of the library's.
constexpr uint32_t kMaxMember = 64u << 20;

} // namespace

std::optional<std::vector<uint8_t>> loadArchiveMember(std::span<const uint8_t> archive,
                                                      const char* name, uint32_t skip) {
    size_t pos = 0;
    while (pos < archive.size()) {
        const uint8_t s = archive[pos];
        if (s == 0) return std::nullopt; // end of the archive
        // Size, checksum, then s bytes: method to name, CRC and maybe an extension word.
        if (s < 22 || archive.size() - pos < size_t{s} + 2) return std::nullopt;
        const uint8_t* h = archive.data() + pos;
        uint8_t sum = 0;
        // The checksum is the byte sum, mod 256, of the s header bytes after the size and checksum
        // bytes.
        for (size_t i = 2; i < size_t{s} + 2; ++i) sum = static_cast<uint8_t>(sum + h[i]);
        if (sum != h[1]) return std::nullopt;
        const std::string_view method(reinterpret_cast<const char*>(h + 2), 5);
        if (method != "-lh0-" && method != "-lh4-" && method != "-lh5-") return std::nullopt;
        const uint32_t packed = le32(h + 7), unpacked = le32(h + 11);
        const uint8_t n = h[21];
        // The name and the two CRC bytes after it must end within the header, so n can be at most
        // s - 22: with s = 26, up to 4 bytes.
        if (size_t{22} + n + 2 > size_t{s} + 2) return std::nullopt;
        const std::string_view stored(reinterpret_cast<const char*>(h + 22), n);
        const uint16_t crc = static_cast<uint16_t>(h[22 + n] | h[23 + n] << 8);
        const size_t data = pos + s + 2;
        if (archive.size() - data < packed) return std::nullopt;
        // A null name takes the first member; any other member is skipped whole, using the packed
        // size checked above.
        if (name && stored != std::string_view(name)) {
            pos = data + packed;
            continue;
        }
        if (unpacked > kMaxMember) return std::nullopt;

        std::span<const uint8_t> input = archive.subspan(data, packed);
        std::vector<uint8_t> out;
        // Only the kept bytes are reserved; when skip is at least the member size nothing is kept
        // and the result is an empty vector, not an empty optional.
        out.reserve(unpacked > skip ? unpacked - skip : 0);
        uint64_t produced = 0;
        uint16_t got = 0;
        auto status = common::lzh::decode(
            method,
            [&](uint8_t* dst, size_t want) {
                // Hands out up to want packed bytes and consumes them; once the member's packed
                // data is used up it returns fewer, down to 0.
                const size_t k = std::min(want, input.size());
                std::memcpy(dst, input.data(), k);
                input = input.subspan(k);
                return k;
            },
            unpacked,
            [&](const uint8_t* bytes, size_t k) {
                // The first `skip` bytes of the output are dropped.
                const size_t drop = produced < skip ? std::min<uint64_t>(skip - produced, k) : 0;
                // Example: skip = 4 and a first piece of 10 bytes give drop = 4, so 6 bytes are
                // kept and produced becomes 10; every later piece is then kept whole.
                out.insert(out.end(), bytes + drop, bytes + k);
                produced += k;
                return true;
            },
            &got);
        // got is the CRC the decoder computed over all of its output, skipped bytes included, so
        // it matches the header's CRC only for the whole member.
        if (status != common::lzh::DecodeStatus::Ok || got != crc) return std::nullopt;
        return out;
    }
    return std::nullopt;
}

std::optional<FaxPointerTable> faxPointerTable(std::span<const uint8_t> tables) {
    if (tables.size() < kFaxTableBytes) return std::nullopt;
    FaxPointerTable pointers{};
    // Table i starts i * 512 bytes in (256 entries of two bytes).
    auto table = [&](size_t i) { return tables.data() + i * kFaxTableEntries * 2; };
    for (size_t i = 0; i < 20; ++i) pointers[i] = table(i);
    for (size_t i = 0; i < 230; ++i) pointers[40 + i] = table(20 + i);
    // Example: table 250 goes to entry 20 and table 267 to entry 37; entries 38 and 39 keep the
    // null from the value-initialisation above.
    for (size_t i = 0; i < 18; ++i) pointers[20 + i] = table(250 + i);
    return pointers;
}

} // namespace mrd
