#pragma once
// The readers, writers and picture-kind conversions that ipImport and ipExport dispatch to, by
// type code. Each later reader or writer fills in its slot; an empty slot makes the
// dispatcher answer 23, as for a type without a reader. Tests may swap a slot for a recorder.
#include <windows.h>

#include "mrd32.h"

namespace mrd::win {

// A reader returns a handle (DIB or metafile) or an error code from 1 to 32.
using ReaderFn = UINT_PTR(WINAPI*)(LPCSTR name, DWORD flags, IPPROGRESSPROC progress);
using DibWriterFn = int(WINAPI*)(LPCSTR name, DWORD flags, IPPROGRESSPROC progress, HGLOBAL);
using MetaWriterFn = int(WINAPI*)(LPCSTR name, DWORD flags, IPPROGRESSPROC progress, HMETAFILE);
// Conversions return the new object or an error code from 1 to 32.
using MetaToDibFn = UINT_PTR(WINAPI*)(HMETAFILE, SIZE* size);
using DibToMetaFn = UINT_PTR(WINAPI*)(HGLOBAL, SIZE* size);

struct ReaderSlot {
    int type;
    bool metafile; // the reader yields a metafile, not a DIB
    ReaderFn read;
};

// nullptr for a type that has no slot at all (0, 64, combinations).
ReaderSlot* readerSlot(int type);
DibWriterFn* dibWriterSlot(int type);   // BMP, TIF, JPG
MetaWriterFn* metaWriterSlot(int type); // WMF
MetaToDibFn& metaToDibSlot();
DibToMetaFn& dibToMetaSlot();

} // namespace mrd::win
