#pragma once
// Archives the library keeps in its own resources: level-0 LZH member headers, each followed
// by its packed data (-lh0-, -lh4- or -lh5-), ended by a zero byte. One member is unpacked
// on demand.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace mrd {

// The unpacked data of a member without its first `skip` bytes: the member called `name`
// (exactly), or the first one when name is nullptr. Empty when there is no such member, or a
// header's checksum, the method, the packed data or the CRC-16 is wrong (also data that
// breaks the decoder's code tables: damaged resources end the load, never the process).
std::optional<std::vector<uint8_t>> loadArchiveMember(std::span<const uint8_t> archive,
                                                      const char* name, uint32_t skip);

// The CCITT fax decoder's state tables as a member holds them: 268 tables of 256 16-bit
// entries back to back. The decoder's pointer table gets tables 0-19 in entries 0-19, the
// next 230 in entries 40-269 and the last 18 in entries 20-37; entries 38 and 39 stay null.
inline constexpr size_t kFaxTableCount = 268, kFaxTableEntries = 256, kFaxPointerCount = 270;
inline constexpr size_t kFaxTableBytes = kFaxTableCount * kFaxTableEntries * 2;
using FaxPointerTable = std::array<const uint8_t*, kFaxPointerCount>;
// Empty when the data is too short to hold the tables.
std::optional<FaxPointerTable> faxPointerTable(std::span<const uint8_t> tables);

} // namespace mrd
