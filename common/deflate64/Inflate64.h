#pragma once
// Decoder of Deflate64 ("enhanced deflate", ZIP method 9): deflate with a 64 KiB window,
// length code 285 taking 16 extra bits, and distance codes 30 and 31.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace common::deflate64 {

// Supplies up to n packed bytes into dst; answers how many, 0 at the end of the packed data.
using InputFn = std::function<size_t(uint8_t* dst, size_t n)>;
// Takes the next n decoded bytes; answers false to stop decoding.
using OutputFn = std::function<bool(const uint8_t* data, size_t n)>;

enum class InflateStatus {
    Ok,        // the last block ended
    Corrupt,   // a block type, code table, code or distance that no encoder writes
    TooLong,   // more than `limit` bytes would come out
    Truncated, // the packed data ended before the last block did
    Stopped,   // the output function answered false
};

// Decodes one stream, handing out at most `limit` bytes. Never reads more than the input
// offers and ends on any input.
InflateStatus inflate64(const InputFn& input, uint64_t limit, const OutputFn& output);

} // namespace common::deflate64
