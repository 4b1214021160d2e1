// The portable code keeps its own copies of the public header's numbers (it cannot include
// windows.h); the compiler holds them to the header here.
#include "DispatchRules.h"
#include "Errors.h"
#include "MmioFile.h"
#include "mrd32.h"

namespace mrd {

// The portable type ids must equal the public IPT_ numbers, so a dispatcher keyed on either picks
// the same format; any mismatch stops the build.
static_assert(TypeWmf == IPT_WMF && TypeDxf == IPT_DXF && TypeBmp == IPT_BMP &&
              TypeTif == IPT_TIF && TypeGif == IPT_GIF && TypePcx == IPT_PCX && TypeJpg == IPT_JPG);

// Each portable flag bit must be the same bit as its IPF_ counterpart, because flags pass
// unchanged from the exports to the portable code.
static_assert(kFlagErrorBox == IPF_ERRORBOX && kFlagSubFormat == IPF_SUBFORMAT &&
              kFlagDialog == IPF_DIALOG && kFlagDib == IPF_DIB && kFlagMeta == IPF_META &&
              kFlagNoProgress == IPF_NOPROGRESS && kFlagQuiet == IPF_QUIET);
// The masks of the TIFF compression and JPEG quality fields, and each value inside them, must
// match, so the sub-format decoded from the flags is the one the caller chose.
static_assert(kFieldTiff == IPF_TIFF_MASK && kFieldJpegQuality == IPF_JPEG_QUALITY &&
              kSubTiffNone == IPF_TIFF_NONE && kSubTiffLzw == IPF_TIFF_LZW &&
              kSubTiffMh == IPF_TIFF_MH && kSubTiffG3 == IPF_TIFF_G3 && kSubTiffG4 == IPF_TIFF_G4 &&
              kSubTiffPackBits == IPF_TIFF_PACKBITS && kSubTiffGray == IPF_TIFF_GRAY &&
              kSubTiffGrayLzw == IPF_TIFF_GRAY_LZW && kSubJpegQ10 == IPF_JPEG_Q10 &&
              kSubJpegQ20 == IPF_JPEG_Q20 && kSubJpegQ40 == IPF_JPEG_Q40 &&
              kSubJpegQ60 == IPF_JPEG_Q60 && kSubJpegQ80 == IPF_JPEG_Q80);

// The portable error codes are exactly the numbers the exports return, so any drift would change
// the public results.
static_assert(ErrClose == IPE_CLOSE && ErrCreate == IPE_CREATE && ErrOpen == IPE_OPEN &&
              ErrRead == IPE_READ && ErrWrite == IPE_WRITE && ErrNotTiff == IPE_NOTTIFF &&
              ErrEndOfFile == IPE_EOF && ErrTiffCodec == IPE_TIFFCODEC &&
              ErrTagMissing == IPE_NOTAG && ErrConversion == IPE_CONVERSION &&
              ErrStrips == IPE_STRIPS && ErrTiffTags == IPE_TIFFTAGS &&
              ErrNoMemory == IPE_NOMEMORY && ErrTiffUnsupported == IPE_TIFFUNSUPPORTED &&
              ErrNotFound == IPE_NOTFOUND && ErrNotGif == IPE_NOTGIF &&
              ErrCancelled == IPE_CANCELLED && ErrTooManyColours == IPE_COLOURS &&
              ErrBusy == IPE_BUSY && ErrNotBmp == IPE_NOTBMP && ErrParameters == IPE_PARAMETERS &&
              ErrNotWmf == IPE_NOTWMF && ErrNotPcx == IPE_NOTPCX && ErrDxf == IPE_DXF);
// Pins the error band to 1 through 32 at compile time, which also requires isErrorResult to be
// constexpr.
static_assert(isErrorResult(1) && isErrorResult(32) && !isErrorResult(0) && !isErrorResult(33));

// Names the dispatchers accept are names mmio can open.
static_assert(kMaxNameChars == win32::kMmioNameChars);

} // namespace mrd
