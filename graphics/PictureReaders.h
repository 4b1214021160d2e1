#pragma once
// The one Windows road of every picture reader: a portable reader (formats/PictureReader.h)
// run over a file opened through mmio, its pixels written straight into the movable global
// block that is handed to the caller (one copy of a large picture, not two).
#include <windows.h>

#include "PictureReader.h"
#include "mrd32.h"

namespace mrd::win {

// Reads the file into a new packed DIB. Returns the block (the caller's) or an error code:
// ErrNotFound when the file cannot be opened, ErrNoMemory when the block cannot be had, or
// the reader's code. mmioMode: MMIO_READ and a sharing mode.
UINT_PTR readPictureFile(LPCSTR name, DWORD mmioMode, ReadPicture read, Progress& progress);

// What an export ipXxx2Dib does with a reader that polls the conversion state: sets the state
// up unless the flags carry IPF_NOPROGRESS (busy: 21), reads the file opened without sharing
// restrictions, releases the state, and with IPF_ERRORBOX shows an error and returns 0.
HGLOBAL readPictureExport(LPCSTR name, DWORD flags, IPPROGRESSPROC callback, ReadPicture read);

} // namespace mrd::win
