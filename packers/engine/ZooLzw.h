#pragma once
// ZOO method 1: LZW with codes of 9 to 13 bits packed low bit first, a clear code (256) and an
// end code (257).
#include "CodingStreams.h"

namespace packers::zoo {

enum class LzwStatus { Ok, Corrupt, Truncated, Stopped };

// Decodes one member of `originalSize` bytes; *crc is the CRC-16 of what was decoded. Never
// writes more than originalSize bytes and ends on any input.
LzwStatus decodeLzw(const InputFn& input, uint64_t originalSize, const OutputFn& output,
                    uint16_t* crc);

} // namespace packers::zoo
