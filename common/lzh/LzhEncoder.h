#pragma once
// Encoder of -lh5- member data: LZSS over an 8 KiB dictionary, matches of 3 to 256 bytes,
// coded in blocks with static Huffman tables, as LZH archivers have written it since 1990.
#include "LzhDecoder.h"

#include <cstdint>

namespace common::lzh {

struct EncodeResult {
    uint64_t originalSize = 0; // bytes taken from the input
    uint64_t packedSize = 0;   // bytes handed to the output
    uint16_t crc = 0;          // CRC-16 of the input
};

enum class EncodeStatus {
    Ok,
    Stopped, // the output function answered false
};

// Encodes everything the input supplies (until it answers 0).
EncodeStatus encodeLh5(const InputFn& input, const OutputFn& output, EncodeResult& result);

// How the block header describes match positions: -lh5-'s 14 codes counted in 4 bits, or the
// 17 codes counted in 5 bits of -lh7- (which ARJ's methods 1 to 3 read too). Matches reach
// back 8 KiB with either, so both decode with any of their decoders.
enum class PositionTree { Lh5, Lh7 };
EncodeStatus encodeBlocks(PositionTree tree, const InputFn& input, const OutputFn& output,
                          EncodeResult& result);

} // namespace common::lzh
