/*
 * Stateless rules that the dispatchers apply in order. An import name is split into the file to
 * read and the name that gives the type. The type name's extension picks a type code. The flags
 * are normalised and then checked against the parameters. The dialogs' filter lists turn a 1-based
 * filter index back into a type code.
 */
#include "DispatchRules.h"

#include "resource.h"

namespace mrd {

int typeFromUpperName(std::string_view upperName) {
    // The first entry found anywhere in the name wins, so the order matters: "A.DXF.WMF" gives
    // TypeWmf because ".WMF" is tried first.
    static constexpr struct {
        std::string_view ext;
        int type;
    } order[] = {
        {".WMF", TypeWmf}, {".DXF", TypeDxf}, {".BMP", TypeBmp}, {".DIB", TypeBmp},
        {".TIF", TypeTif}, {".GIF", TypeGif}, {".PCX", TypePcx}, {".JPG", TypeJpg},
    };
    for (const auto& e : order)
        if (upperName.find(e.ext) != std::string_view::npos) return e.type;
    return TypeNone;
}

ImportName splitImportName(std::string_view name) {
    size_t semi = name.find(';');
    // Only the first ";" splits the name: "f;g;h.tif" gives the file "f" and the type name
    // "g;h.tif".
    if (semi == std::string_view::npos) return {std::string(name), std::string(name)};
    return {std::string(name.substr(0, semi)), std::string(name.substr(semi + 1))};
}

uint32_t normaliseImportFlags(uint32_t flags, bool dibOut, bool metaOut) {
    // Kinds without an out-pointer are cleared first. If neither kind is left, every kind that has
    // an out-pointer is set: flags kFlagDib with only metaOut becomes kFlagMeta.
    if (!dibOut) flags &= ~kFlagDib;
    if (!metaOut) flags &= ~kFlagMeta;
    if (!(flags & (kFlagDib | kFlagMeta))) {
        if (dibOut) flags |= kFlagDib;
        if (metaOut) flags |= kFlagMeta;
    }
    return flags;
}

bool importParametersValid(uint32_t flags, bool haveName, bool haveParent) {
    const bool dialog = flags & kFlagDialog;
    // A dialog needs a parent and no name, and without a dialog a name is required. The kind test
    // fails after normalisation only when neither out-pointer was given.
    return (flags & (kFlagDib | kFlagMeta)) && (dialog || haveName) && (!dialog || haveParent);
}

bool exportParametersValid(uint32_t flags, bool haveDib, bool haveMeta, bool haveName,
                           bool haveParent) {
    const bool dialog = flags & kFlagDialog;
    // Export looks at which pictures are given, not at the kind flags.
    return (haveDib || haveMeta) && (dialog || haveName) && (!dialog || haveParent);
}

namespace {
std::vector<int> joined(bool first, std::initializer_list<int> a, bool second,
                        std::initializer_list<int> b) {
    std::vector<int> types;
    if (first)
        for (int t : a) types.push_back(t);
    if (second)
        for (int t : b) types.push_back(t);
    return types;
}
} // namespace

std::vector<int> importFilterTypes(bool metafiles, bool rasters) {
    return joined(metafiles, {TypeWmf, TypeDxf}, rasters,
                  {TypeBmp, TypeTif, TypeGif, TypePcx, TypeJpg});
}

std::vector<int> exportFilterTypes(bool metafiles, bool rasters) {
    return joined(metafiles, {TypeWmf}, rasters, {TypeBmp, TypeTif, TypeJpg});
}

int filterEntryType(const std::vector<int>& types, unsigned filterIndex) {
    // Index 0 and indexes past the end give TypeNone. For example, importFilterTypes(false, true)
    // with index 2 gives TypeTif.
    if (filterIndex < 1 || filterIndex > types.size()) return TypeNone;
    return types[filterIndex - 1];
}

unsigned exportFilterIndex(bool metafiles, bool rasters, bool metafileGiven) {
    // With both lists shown the entries are WMF, BMP, TIF, JPG, so index 2 is BMP. In every other
    // case index 1 is WMF or the first raster entry.
    return metafiles && rasters && !metafileGiven ? 2 : 1;
}

std::vector<SubFormat> subFormats(int type, int bitsPerPixel) {
    switch (type) {
    case TypeTif: {
        std::vector<SubFormat> s{{IDS_SUB_UNCOMPRESSED, kSubTiffNone},
                                 {IDS_SUB_PACKBITS, kSubTiffPackBits}};
        // A 1-bit picture gets the fax codings instead of LZW. The grey entries are added only at
        // 8 bits, so 1 and 8 bits get five entries and other depths get three.
        if (bitsPerPixel == 1) {
            s.insert(s.end(), {{IDS_SUB_MH, kSubTiffMh},
                               {IDS_SUB_G3, kSubTiffG3},
                               {IDS_SUB_G4, kSubTiffG4}});
        } else {
            s.push_back({IDS_SUB_LZW, kSubTiffLzw});
            if (bitsPerPixel == 8)
                s.insert(s.end(),
                         {{IDS_SUB_GRAY, kSubTiffGray}, {IDS_SUB_GRAY_LZW, kSubTiffGrayLzw}});
        }
        return s;
    }
    case TypeJpg:
        return {{IDS_SUB_Q10, kSubJpegQ10},
                {IDS_SUB_Q20, kSubJpegQ20},
                {IDS_SUB_Q40, kSubJpegQ40},
                {IDS_SUB_Q60, kSubJpegQ60},
                {IDS_SUB_Q80, kSubJpegQ80}};
    default:
        // A value of 0 leaves the flags unchanged when it is ORed in.
        return {{IDS_SUB_NONE, 0}};
    }
}

} // namespace mrd
