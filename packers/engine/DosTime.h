#pragma once
// MS-DOS dates and times as archive headers keep them.
#include "FileIo.h"
#include "LzhHeader.h"

#include <cstdint>

namespace packers {

// The local time of an MS-DOS date and time, as ZIP and LZH headers keep them.
inline LocalTime localTimeOfDos(uint32_t dosTime) {
    LocalTime t;
    common::lzh::dosTimeFields(dosTime, t.year, t.month, t.day, t.hour, t.minute, t.second);
    return t;
}

} // namespace packers
