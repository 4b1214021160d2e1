#pragma once
// What the TIFF and JPEG exports share: the codecs' message boxes, reading through the
// library's one picture road with the codecs' own open failure, and the writers' road.
#include <windows.h>

#include <functional>
#include <span>

#include "ByteSink.h"
#include "CodecMessages.h"
#include "PictureReader.h"
#include "mrd32.h"

namespace mrd::win {

// "TIFF Warning" / "TIFF Error" (system-modal) and "JPEG Message" (task-modal, error icon)
// boxes; warnings are left out while the current ipImport/ipExport call is quiet.
class CodecMessageBoxes final : public mrd::CodecMessages {
public:
    bool quiet() const override;
    void show(mrd::CodecMessageKind kind, const std::string& text) override;
};

// A codec's reader: like PictureReading, with the codec's messages.
using CodecReader = std::function<int(common::ByteSource&, mrd::Dib& shape,
                                      const mrd::PixelMemory&, mrd::Progress&,
                                      mrd::CodecMessages&)>;

// The body of ipTif2Dib and ipJpg2Dib: the picture road (PictureReaders.h) with the file
// opened without sharing restrictions; a file that cannot be opened is 3, and for TIFF first
// the codec's "Cannot open" box.
HGLOBAL readCodecExport(LPCSTR name, DWORD flags, IPPROGRESSPROC callback, bool tiff,
                        const CodecReader& reader);

// The body of a codec writer export: the conversion state unless IPF_NOPROGRESS (busy: 21),
// the file created with `openMode`, the writer run over the locked DIB. A file left
// unfinished by an error is removed; a cancel keeps the rows written so far. A row buffer
// that cannot be had shows "Zu wenig Speicher !" and counts as done. A failure is shown with
// IPF_ERRORBOX and returned.
using CodecWriter = std::function<int(mrd::ByteSink&, std::span<const uint8_t> dib,
                                      mrd::Progress&, mrd::CodecMessages&)>;
int writeCodecFile(LPCSTR name, DWORD flags, IPPROGRESSPROC callback, HGLOBAL dib,
                   DWORD openMode, bool tiff, const CodecWriter& writer);

} // namespace mrd::win
