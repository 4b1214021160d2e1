#pragma once
// Decoder of LZH member data: -lh0- and -lz4- (stored); the LZSS/static-Huffman block methods
// -lh4-, -lh5-, -lh6- and -lh7-, which differ only in the dictionary size; the older -lh1-
// (adaptive Huffman), -lh3- (static Huffman) and the plain LZSS methods -lzs- and -lz5-.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace common::lzh {

// Supplies up to n packed bytes into dst; answers how many, 0 at the end of the packed data.
using InputFn = std::function<size_t(uint8_t* dst, size_t n)>;
// Takes the next n decoded bytes; answers false to stop decoding.
using OutputFn = std::function<bool(const uint8_t* data, size_t n)>;

enum class DecodeStatus {
    Ok,
    UnknownMethod, // not one of the methods above
    Corrupt,       // a code table or code that no encoder writes
    Truncated,     // the packed data ended before the member did
    Stopped,       // the output function answered false
};

// Dictionary bits of a method: 12, 13, 15 or 16 for -lh4- to -lh7-, 11 to 13 for the older
// methods, 0 for the stored ones, -1 for a method the decoder does not know.
int dictionaryBits(std::string_view method);

// Decodes one member of `originalSize` bytes and reports the CRC-16 of what was decoded in
// *crc (the caller compares it with the header's; no CRC-16 is computed when crc is null). Never reads more than the input offers,
// never writes more than originalSize bytes, and ends on any input.
DecodeStatus decode(std::string_view method, const InputFn& input, uint64_t originalSize,
                    const OutputFn& output, uint16_t* crc = nullptr);

} // namespace common::lzh
