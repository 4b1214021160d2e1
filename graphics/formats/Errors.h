#pragma once
// The library's error codes as the portable readers and writers return them. The public
// header mrd32.h gives callers the same numbers; each has a German text in the string
// resources under its own number.
#include <cstdint>

namespace mrd {

enum Error : int {
    ErrNone = 0,
    ErrClose = 1,
    ErrCreate = 2,
    ErrOpen = 3,
    ErrRead = 4,
    ErrWrite = 6,
    ErrNotTiff = 7,
    ErrEndOfFile = 8,        // unexpected end of file or read error
    ErrTiffCodec = 9,
    ErrTagMissing = 10,
    ErrConversion = 11,
    ErrStrips = 12,
    ErrTiffTags = 13,
    ErrNoMemory = 14,
    ErrTiffUnsupported = 15,
    ErrNotFound = 16,
    ErrNotGif = 17,
    ErrCancelled = 19,
    ErrTooManyColours = 20,
    ErrBusy = 21,
    ErrNotBmp = 22,
    ErrParameters = 23,
    ErrNotWmf = 24,
    ErrNotPcx = 25,
    ErrDxf = 29,
};

// Readers return a handle or a code: any value from 1 to 32 is a code.
constexpr bool isErrorResult(uintptr_t value) { return value >= 1 && value <= 32; }

} // namespace mrd
