// ipImport and ipExport: pick the reader or writer for a type, convert between DIB and
// metafile when the caller wants the other kind, run the file dialogs, and hold the
// conversion state around it all.
#include "Dispatch.h"

#include <new>
#include <optional>
#include <string>

#include "ConversionState.h"
#include "DispatchRules.h"
#include "Errors.h"
#include "FileDialogs.h"
#include "Module.h"

using namespace mrd;
using namespace mrd::win;

namespace {

// These adapters give every reader one signature returning UINT_PTR, so a DIB handle, a metafile
// handle or an error code travels in one value that isError tells apart.
UINT_PTR WINAPI readBmp(LPCSTR name, DWORD flags, IPPROGRESSPROC progress) {
    return reinterpret_cast<UINT_PTR>(ipBmp2Dib(name, flags, progress));
}

UINT_PTR WINAPI readGif(LPCSTR name, DWORD flags, IPPROGRESSPROC progress) {
    return reinterpret_cast<UINT_PTR>(ipGif2Dib(name, flags, progress));
}

UINT_PTR WINAPI readPcx(LPCSTR name, DWORD flags, IPPROGRESSPROC progress) {
    return reinterpret_cast<UINT_PTR>(ipPcx2Dib(name, flags, progress));
}

UINT_PTR WINAPI readWmf(LPCSTR name, DWORD flags, IPPROGRESSPROC progress) {
    return reinterpret_cast<UINT_PTR>(ipWmf2Meta(name, flags, progress));
}

UINT_PTR WINAPI readDxf(LPCSTR name, DWORD flags, IPPROGRESSPROC progress) {
    return reinterpret_cast<UINT_PTR>(ipDxf2Meta(name, flags, progress));
}

UINT_PTR WINAPI metaToDib(HMETAFILE metafile, SIZE* size) {
    return reinterpret_cast<UINT_PTR>(ipMeta2Dib(metafile, size));
}

UINT_PTR WINAPI dibToMeta(HGLOBAL dib, SIZE* size) {
    return reinterpret_cast<UINT_PTR>(ipDib2Meta(dib, size));
}

// Each entry holds the type, whether its reader yields a metafile, and the reader; a null reader
// makes its type answer ErrParameters, and readerSlot hands out the entry itself so it can be
// filled in.
ReaderSlot g_readers[] = {
    {IPT_WMF, true, readWmf},
    {IPT_DXF, true, readDxf},
    {IPT_BMP, false, readBmp},
    {IPT_TIF, false, nullptr}, // ipTif2Dib
    {IPT_GIF, false, readGif},
    {IPT_PCX, false, readPcx},
    {IPT_JPG, false, nullptr}, // ipJpg2Dib
};

// DIB writers by type; a null writer answers ErrParameters as in the reader table.
struct DibWriterEntry {
    int type;
    DibWriterFn write;
} g_dibWriters[] = {
    {IPT_BMP, ipDib2Bmp},
    {IPT_TIF, nullptr}, // ipDib2Tif
    {IPT_JPG, nullptr}, // ipDib2Jpg
};

// The metafile writer and both conversions live in variables reached through the slot functions
// below, so they can be replaced.
MetaWriterFn g_wmfWriter = ipMeta2Wmf;
MetaToDibFn g_metaToDib = metaToDib;
DibToMetaFn g_dibToMeta = dibToMeta;

bool isError(UINT_PTR result) { return isErrorResult(result); }

// The quiet switch holds for one dispatcher call.
class QuietScope {
public:
    // The previous setting comes back on every exit, so a nested call does not change its caller's
    // setting.
    explicit QuietScope(bool on) : previous_(quiet()) { setQuiet(on); }
    ~QuietScope() { setQuiet(previous_); }
    QuietScope(const QuietScope&) = delete;
    QuietScope& operator=(const QuietScope&) = delete;

private:
    bool previous_;
};

bool nameTooLong(LPCSTR name) {
    // A null name passes here; whether a name is needed is for the parameter check.
    return name && lstrlenA(name) > static_cast<int>(kMaxNameChars);
}

// Holds what reading and conversion produced; discard frees both handles and zeroes them so
// nothing freed is handed to the caller.
struct Picture {
    UINT_PTR dib = 0;
    UINT_PTR meta = 0;
    void discard() {
        if (dib) GlobalFree(reinterpret_cast<HGLOBAL>(dib));
        if (meta) DeleteMetaFile(reinterpret_cast<HMETAFILE>(meta));
        dib = meta = 0;
    }
};

// Steps 6 and 7 of an import: read, then convert to the kind the caller takes.
int readAndConvert(int type, const std::string& file, DWORD flags, IPPROGRESSPROC progress,
                   SIZE* size, Picture& picture) {
    ReaderSlot* reader = readerSlot(type);
    if (!reader || !reader->read) return ErrParameters;
    // IPF_NOPROGRESS keeps the reader from claiming the conversion state the dispatcher already
    // holds, which would answer busy.
    UINT_PTR result = reader->read(file.c_str(), flags | IPF_NOPROGRESS, progress);
    if (isError(result)) return static_cast<int>(result);
    (reader->metafile ? picture.meta : picture.dib) = result;

    if (picture.meta && !(flags & IPF_META)) {
        // A metafile becomes a DIB of the rendering size, which the caller must give.
        if (!g_metaToDib || !size) return ErrParameters;
        UINT_PTR dib = g_metaToDib(reinterpret_cast<HMETAFILE>(picture.meta), size);
        // The source metafile is deleted whether or not the conversion worked, so a failure leaves
        // picture empty.
        DeleteMetaFile(reinterpret_cast<HMETAFILE>(picture.meta));
        picture.meta = 0;
        if (isError(dib)) return static_cast<int>(dib);
        picture.dib = dib;
    } else if (picture.dib && !(flags & IPF_DIB)) {
        if (!g_dibToMeta) return ErrParameters;
        // size may be null here; only the metafile-to-DIB direction needs it.
        UINT_PTR meta = g_dibToMeta(reinterpret_cast<HGLOBAL>(picture.dib), size);
        GlobalFree(reinterpret_cast<HGLOBAL>(picture.dib));
        picture.dib = 0;
        if (isError(meta)) return static_cast<int>(meta);
        picture.meta = meta;
    }
    return 0;
}

int importPicture(HGLOBAL* dibOut, HMETAFILE* metaOut, LPSTR name, DWORD flags,
                  IPPROGRESSPROC progress, int type, HWND parent, SIZE* size) {
    flags = normaliseImportFlags(flags, dibOut != nullptr, metaOut != nullptr);
    // The quiet switch covers everything below, the dialog and any error box included.
    QuietScope quietScope(flags & IPF_QUIET);
    const bool valid = importParametersValid(flags, name != nullptr, parent != nullptr) &&
                       !nameTooLong(name);
    int error = valid ? 0 : ErrParameters;

    char buffer[kNameBufferChars] = "";
    std::string file;
    if (valid) {
        ImportName parts = splitImportName(name ? name : "");
        file = parts.file;
        if (flags & IPF_DIALOG) {
            lstrcpynA(buffer, parts.file.c_str(), sizeof buffer);
            // The dialog answers the chosen type; a type of 0, from here or from the name, means
            // no reading, no state and a return of 0.
            type = runOpenDialog(parent, flags, size != nullptr, buffer);
            file = buffer;
        } else if (type == 0) {
            lstrcpynA(buffer, parts.typeName.c_str(), sizeof buffer);
            type = ipTypFromName(buffer, 0);
        }
    }

    std::optional<ConversionScope> state;
    // The scope is entered only after the dialog, so the dialog never runs under the wait box or
    // the busy state.
    if (valid && type) {
        state.emplace(flags, progress, parent);
        error = state->status();
    }

    Picture picture;
    if (!error && type) {
        try {
            error = readAndConvert(type, file, flags, progress, size, picture);
        } catch (const std::bad_alloc&) {
            error = ErrNoMemory;
        }
        // On failure nothing is handed out: any handle already made is freed.
        if (error) picture.discard();
    }

    int result = error;
    // With IPF_ERRORBOX the error is shown and the call returns 0, so the caller can tell failure
    // only by null handles.
    if (error && (flags & IPF_ERRORBOX)) {
        ipErrorMsg(error);
        result = 0;
    }
    // The conversion state is released after any error box and before the outputs are written.
    state.reset();

    // Outputs are written on every path, null after a failure.
    if (dibOut) *dibOut = reinterpret_cast<HGLOBAL>(picture.dib);
    if (metaOut) *metaOut = reinterpret_cast<HMETAFILE>(picture.meta);
    // The chosen name goes back only when a picture was read.
    if ((flags & IPF_DIALOG) && (picture.dib || picture.meta) && name)
        lstrcpynA(name, buffer, kNameBufferChars); // upper-cased by ipTypFromName
    return result;
}

int writePicture(int type, LPCSTR name, DWORD flags, IPPROGRESSPROC progress, SIZE* size,
                 HGLOBAL dib, HMETAFILE meta) {
    // WMF is the only metafile type; a given DIB becomes a temporary metafile, deleted after
    // writing whatever the writer answers.
    if (type == IPT_WMF) {
        MetaWriterFn* writer = metaWriterSlot(type);
        if (!writer || !*writer) return ErrParameters;
        HMETAFILE made = nullptr;
        if (!meta) {
            if (!g_dibToMeta) return ErrParameters;
            UINT_PTR result = g_dibToMeta(dib, size);
            if (isError(result)) return static_cast<int>(result);
            made = reinterpret_cast<HMETAFILE>(result);
        }
        int error = (*writer)(name, flags, progress, meta ? meta : made);
        if (made) DeleteMetaFile(made);
        return error;
    }
    DibWriterFn* writer = dibWriterSlot(type);
    if (!writer || !*writer) return ErrParameters;
    HGLOBAL made = nullptr;
    if (!dib) {
        // Metafile-to-DIB needs the rendering size, so a null size fails with ErrParameters before
        // anything is made.
        if (!g_metaToDib || !size) return ErrParameters;
        UINT_PTR result = g_metaToDib(meta, size);
        if (isError(result)) return static_cast<int>(result);
        made = reinterpret_cast<HGLOBAL>(result);
    }
    int error = (*writer)(name, flags, progress, dib ? dib : made);
    if (made) GlobalFree(made);
    return error;
}

int exportPicture(LPSTR name, DWORD flags, IPPROGRESSPROC progress, int type, HWND parent,
                  SIZE* size, HGLOBAL dib, HMETAFILE meta) {
    QuietScope quietScope(flags & IPF_QUIET);
    // Invalid parameters are reported before any dialog and without claiming the conversion state.
    if (!exportParametersValid(flags, dib != nullptr, meta != nullptr, name != nullptr,
                               parent != nullptr) ||
        nameTooLong(name)) {
        if (flags & IPF_ERRORBOX) ipErrorMsg(ErrParameters);
        return ErrParameters;
    }
    char internal[kNameBufferChars] = "";
    // Without a caller name a local buffer takes the dialog's choice.
    char* buffer = name ? name : internal;
    if (flags & IPF_DIALOG) {
        // The save dialog may change both type and flags; a type of 0 then ends the call with 0,
        // as it does without a dialog.
        SaveChoice choice = runSaveDialog(parent, buffer, flags, size != nullptr, dib, meta);
        type = choice.type;
        flags = choice.flags;
    }
    if (!type) return 0;

    ConversionScope state(flags, progress, parent);
    int error = state.status();
    if (!error) {
        try {
            // IPF_ERRORBOX is dropped so a failure is shown once, below, not also by the writer;
            // IPF_NOPROGRESS keeps the writer from claiming the state held here.
            error = writePicture(type, buffer, (flags & ~IPF_ERRORBOX) | IPF_NOPROGRESS,
                                 progress, size, dib, meta);
        } catch (const std::bad_alloc&) {
            error = ErrNoMemory;
        }
    }
    if (error && (flags & IPF_ERRORBOX)) ipErrorMsg(error);
    return error;
}

} // namespace

namespace mrd::win {

// Returns the entry itself, not a copy, so a caller can install a reader.
ReaderSlot* readerSlot(int type) {
    for (ReaderSlot& r : g_readers)
        if (r.type == type) return &r;
    return nullptr;
}

DibWriterFn* dibWriterSlot(int type) {
    for (DibWriterEntry& w : g_dibWriters)
        if (w.type == type) return &w.write;
    return nullptr;
}

// Only IPT_WMF has a metafile writer slot.
MetaWriterFn* metaWriterSlot(int type) { return type == IPT_WMF ? &g_wmfWriter : nullptr; }
MetaToDibFn& metaToDibSlot() { return g_metaToDib; }
DibToMetaFn& dibToMetaSlot() { return g_dibToMeta; }

} // namespace mrd::win

extern "C" int WINAPI ipImport(HGLOBAL* dib, HMETAFILE* metafile, LPSTR name, DWORD flags,
                               IPPROGRESSPROC progress, int type, HWND parent, SIZE* size) {
    // No exception leaves the library; the conversion state is released by its scope.
    try {
        // catch (...) takes any exception, not just bad_alloc; the outputs are nulled since
        // importPicture may not have reached them.
        return importPicture(dib, metafile, name, flags, progress, type, parent, size);
    } catch (...) {
        if (dib) *dib = nullptr;
        if (metafile) *metafile = nullptr;
        return ErrNoMemory;
    }
}

extern "C" int WINAPI ipExport(LPSTR name, DWORD flags, IPPROGRESSPROC progress, int type,
                               HWND parent, SIZE* size, HGLOBAL dib, HMETAFILE metafile) {
    try {
        return exportPicture(name, flags, progress, type, parent, size, dib, metafile);
    } catch (...) {
        return ErrNoMemory;
    }
}
