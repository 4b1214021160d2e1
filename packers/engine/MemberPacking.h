#pragma once
// Writing one new member for the formats whose headers sit in front of the data and carry its
// sizes and CRC-16 (LZH, ARC, ZOO): a header with the file's size as a placeholder, the data
// packed by the format's encoder (or stored, when packing does not make it smaller), then the
// final header over the placeholder.
#include "Access.h"
#include "CodingStreams.h"
#include "Meter.h"
#include "MemberSources.h"

#include <functional>
#include <vector>

namespace packers {

struct PackedData {
    bool stored = false;
    uint64_t originalSize = 0, packedSize = 0;
    uint16_t crc = 0;
    uint64_t headerPos = 0, dataPos = 0, endPos = 0; // where header, data and member end
};

struct EncodedSizes {
    uint64_t originalSize = 0, packedSize = 0;
    uint16_t crc = 0; // of the input
};
// Packs all the input into the output; false when the output refused.
using MemberEncoder =
    std::function<bool(const InputFn& input, const OutputFn& output, EncodedSizes& sizes)>;
// The header for what was written (called twice: placeholder and final); both must be the
// same length. Empty when the member cannot be stored (a note says why).
using MemberHeader = std::function<std::vector<uint8_t>(const PackedData& data)>;

// A plain MS-DOS name for a file name: up to eight characters, a dot and three more (the name
// unchanged when it fits).
std::string shortDosName(const std::string& name);

int writePackedMember(const SourceFile& src, Output& out, Meter& meter,
                      const MemberEncoder& encode, const MemberHeader& header, Report& report);

} // namespace packers
