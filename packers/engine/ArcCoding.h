#pragma once
// ARC member data: the decoders of methods 1 and 2 (stored), 3 (run-length packed), 4
// (squeezed: run-length, then Huffman), 5 to 7 (the early fixed 12-bit LZW over a hashed table,
// 6 and 7 after run-length) and 8 and 9 (dynamic LZW of 9 to 12 bits after run-length, and of
// 9 to 13 bits without), and the encoder of method 8.
#include "CodingStreams.h"

#include <cstdint>

namespace packers::arc {

enum class DecodeStatus {
    Ok,
    UnknownMethod,
    Corrupt,   // codes no encoder writes, or more data than the header's size
    Truncated, // the packed data ended before the member did
    Stopped,   // the output function answered false
};

bool knownMethod(int method);

// Decodes one member of `originalSize` bytes; *crc is the CRC-16 of what was decoded. Never
// reads more than the input offers, never writes more than originalSize bytes, ends on any
// input.
DecodeStatus decode(int method, const InputFn& input, uint64_t originalSize,
                    const OutputFn& output, uint16_t* crc);

struct EncodeResult {
    uint64_t originalSize = 0;
    uint64_t packedSize = 0;
    uint16_t crc = 0;
};

// Encodes everything the input supplies as method 8; false when the output refused.
bool encodeCrunched(const InputFn& input, const OutputFn& output, EncodeResult& result);

} // namespace packers::arc
