#pragma once
// ARJ member data: method 0 (stored), methods 1 to 3 (the block coding of -lh7-, decoded by
// the LZH decoder) and method 4 (ARJ's own fast coding).
#include "LzhDecoder.h"

#include <cstdint>

namespace packers {

using common::lzh::DecodeStatus;

// Decodes one member of originalSize bytes; methods above 4 give UnknownMethod. Never reads
// more than the input offers, never writes more than originalSize bytes, and ends on any input.
// The caller checks the CRC-32 of what it is handed.
DecodeStatus decodeArj(int method, const common::lzh::InputFn& input, uint64_t originalSize,
                       const common::lzh::OutputFn& output);

} // namespace packers
