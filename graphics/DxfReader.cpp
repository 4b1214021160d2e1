// DXF files: ipDxf2Meta.
#include <windows.h>

#include <new>

#include "ConversionState.h"
#include "Dxf.h"
#include "Errors.h"
#include "MetafileCanvas.h"
#include "MmioFile.h"
#include "Module.h"
#include "mrd32.h"

using namespace mrd::win;
using win32::MmioFile;
using win32::MmioSource;

namespace {

// The drawing as a memory metafile, or an error code; nothing partial is returned.
UINT_PTR drawFile(LPCSTR name) {
    // A file that will not open is reported as ErrOpen before any metafile context exists, so
    // nothing needs undoing.
    MmioFile file(name, MMIO_READ | MMIO_DENYNONE);
    if (!file) return mrd::ErrOpen;
    HDC dc = CreateMetaFileA(nullptr);
    if (!dc) return mrd::ErrNoMemory;
    // Circles and the like are outlines.
    HGDIOBJ previousBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    // Set on both paths below; a bad_alloc while drawing becomes ErrNoMemory instead of leaving
    // the exported function.
    int error;
    try {
        MmioSource source(file.handle());
        MetafileCanvas canvas(dc);
        ConversionProgress progress;
        error = mrd::drawDxf(source, canvas, progress);
    } catch (const std::bad_alloc&) {
        error = mrd::ErrNoMemory;
    }
    // The earlier selection is put back only when it is a real brush object.
    if (previousBrush && GetObjectType(previousBrush) == OBJ_BRUSH) SelectObject(dc, previousBrush);
    // Always called, even after an error, so the recording context is released; the handle it
    // yields is deleted below when anything failed.
    HMETAFILE metafile = CloseMetaFile(dc);
    // A close failure counts only when nothing earlier failed, so the first error is the one
    // reported.
    if (!file.close() && !error) error = mrd::ErrClose;
    if (!error && !metafile) error = mrd::ErrNoMemory;
    if (error) {
        if (metafile) DeleteMetaFile(metafile);
        return static_cast<UINT_PTR>(error);
    }
    return reinterpret_cast<UINT_PTR>(metafile);
}

} // namespace

extern "C" HMETAFILE WINAPI ipDxf2Meta(LPCSTR name, DWORD flags, IPPROGRESSPROC progress) {
    UINT_PTR result;
    {
        ConversionScope scope(flags, progress);
        // A nonzero status from the scope is returned as it is, without opening the file.
        result = scope.status() ? static_cast<UINT_PTR>(scope.status()) : drawFile(name);
    }
    return reinterpret_cast<HMETAFILE>(readerResult(result, flags));
}
