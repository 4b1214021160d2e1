#pragma once
// The decisions of the import and export dispatchers that need no platform: type codes from
// names, flag normalisation and parameter checks, the file dialogs' filter entries and the
// save dialog's sub-format choices.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mrd {

enum TypeCode : int {
    TypeNone = 0,
    TypeWmf = 1,
    TypeDxf = 2,
    TypeBmp = 4,
    TypeTif = 8,
    TypeGif = 16,
    TypePcx = 32,
    TypeJpg = 128,
};

// Flag bits, as in the public header.
inline constexpr uint32_t kFlagErrorBox = 0x1, kFlagSubFormat = 0x2, kFlagDialog = 0x4,
                          kFlagDib = 0x8, kFlagMeta = 0x10, kFlagNoProgress = 0x100,
                          kFlagQuiet = 0x200;
// Sub-format fields of the flags and the values the save dialog ORs into them.
inline constexpr uint32_t kFieldTiff = 0xE0, kFieldJpegQuality = 0xF000;
inline constexpr uint32_t kSubTiffNone = 0x20, kSubTiffLzw = 0x40, kSubTiffMh = 0x60,
                          kSubTiffG3 = 0x80, kSubTiffG4 = 0xA0, kSubTiffPackBits = 0xC0,
                          kSubTiffGray = 0x200, kSubTiffGrayLzw = 0x240;
inline constexpr uint32_t kSubJpegQ10 = 0x1000, kSubJpegQ20 = 0x2000, kSubJpegQ40 = 0x4000,
                          kSubJpegQ60 = 0x6000, kSubJpegQ80 = 0x8000;

// Names handed to the dispatchers have at most this many characters (the buffer of 128
// that the file dialogs also return names in, and the longest name mmioOpen takes).
inline constexpr size_t kMaxNameChars = 127;

// The type of the first of ".WMF", ".DXF", ".BMP", ".DIB", ".TIF", ".GIF", ".PCX", ".JPG"
// occurring anywhere in an already upper-cased name, else TypeNone.
int typeFromUpperName(std::string_view upperName);

// "file;member": the file to read and the name whose extension gives the type. Without ";"
// both are the whole name.
struct ImportName {
    std::string file;
    std::string typeName;
};
ImportName splitImportName(std::string_view name);

// ipImport step 1: without an out-pointer its kind is not accepted; if no kind is left, every
// kind with an out-pointer is.
uint32_t normaliseImportFlags(uint32_t flags, bool dibOut, bool metaOut);
// ipImport step 2 (on normalised flags).
bool importParametersValid(uint32_t flags, bool haveName, bool haveParent);
bool exportParametersValid(uint32_t flags, bool haveDib, bool haveMeta, bool haveName,
                           bool haveParent);

// Filter entries of the open dialog (WMF, DXF when metafiles are shown; BMP, TIF, GIF, PCX,
// JPG when raster pictures are) and of the save dialog (WMF; BMP, TIF, JPG), as type codes in
// the order the user sees them. The dialogs' filter index counts from 1.
std::vector<int> importFilterTypes(bool metafiles, bool rasters);
std::vector<int> exportFilterTypes(bool metafiles, bool rasters);
int filterEntryType(const std::vector<int>& types, unsigned filterIndex);
// The entry the save dialog starts on: BMP when both lists show and no metafile is given.
unsigned exportFilterIndex(bool metafiles, bool rasters, bool metafileGiven);

// The save dialog's sub-format entries for a type and depth: string resource and the value
// ORed into the flags. At most five.
struct SubFormat {
    unsigned textId;
    uint32_t value;
};
std::vector<SubFormat> subFormats(int type, int bitsPerPixel);

} // namespace mrd
