// The dispatchers' portable decisions and the progress bar's layout.
#include "DispatchRules.h"
#include "ProgressLayout.h"

#include <gtest/gtest.h>

#include "resource.h"

namespace {

using namespace mrd;

// normaliseImportFlags, as these cases expect: with no kind asked, it takes every kind whose
// output pointer is given. A kind asked without its pointer is swapped for the other kind. An
// explicit kind with its pointer stays. No pointers at all gives 0. Other bits, such as the error
// box, pass through unchanged.
TEST(DispatchRules, ImportFlagNormalisation) {
    struct Case {
        uint32_t flags;
        bool dibOut, metaOut;
        uint32_t normalised;
    } cases[] = {
        {0, true, false, kFlagDib},                       // nothing asked: what can be taken
        {0, false, true, kFlagMeta},
        {0, true, true, kFlagDib | kFlagMeta},
        {kFlagMeta, true, false, kFlagDib},               // no metafile pointer: DIB instead
        {kFlagDib, false, true, kFlagMeta},
        {kFlagDib, true, true, kFlagDib},                 // an explicit choice stays
        {kFlagDib | kFlagMeta, false, false, 0},          // nothing to store into
        {kFlagErrorBox | kFlagMeta, true, true, kFlagErrorBox | kFlagMeta},
    };
    // The failure message prints the flags and both pointer booleans, so a failing row can be
    // found among the cases.
    for (const Case& c : cases)
        EXPECT_EQ(normaliseImportFlags(c.flags, c.dibOut, c.metaOut), c.normalised)
            << c.flags << " " << c.dibOut << c.metaOut;
}

// For imports, a kind bit is always needed. Without the dialog flag, the second argument must be
// true. With the dialog flag, the third must be true instead. For exports, one of the first two
// booleans must be true, and the third is needed without the dialog flag and the fourth with it.
TEST(DispatchRules, ParameterChecks) {
    EXPECT_TRUE(importParametersValid(kFlagDib, true, false));
    EXPECT_FALSE(importParametersValid(0, true, true));                        // no kind
    EXPECT_FALSE(importParametersValid(kFlagDib, false, true));                // no name
    EXPECT_TRUE(importParametersValid(kFlagDib | kFlagDialog, false, true));   // dialog asks
    EXPECT_FALSE(importParametersValid(kFlagDib | kFlagDialog, true, false));  // no parent
    EXPECT_TRUE(exportParametersValid(0, true, false, true, false));
    EXPECT_TRUE(exportParametersValid(0, false, true, true, false));
    EXPECT_FALSE(exportParametersValid(0, false, false, true, true));
    EXPECT_FALSE(exportParametersValid(0, true, false, false, true));
    EXPECT_TRUE(exportParametersValid(kFlagDialog, true, false, false, true));
    EXPECT_FALSE(exportParametersValid(kFlagDialog, true, false, true, false));
}

// The cases expect typeFromUpperName to decide by the text after the last dot, even when a
// backslash follows it, so "PIC.GIF.BMP" is a BMP and "A.WMF.DXF" counts as WMF; a lower-case
// extension yields TypeNone.
TEST(DispatchRules, TypesFromNames) {
    struct Case {
        const char* name;
        int type;
    } cases[] = {
        {"PIC.GIF.BMP", TypeBmp}, {"X.TXT", TypeNone}, {"A.WMF.DXF", TypeWmf},
        {"A.DIB", TypeBmp},       {"A.TIFF", TypeTif}, {"C:\\X.JPG\\Y", TypeJpg},
        {"a.bmp", TypeNone}, // only upper-cased names are looked at
    };
    for (const Case& c : cases) EXPECT_EQ(typeFromUpperName(c.name), c.type) << c.name;

    // A name without ';' is its own file and its own type name.
    ImportName plain = splitImportName("C:\\TMP\\LZH1.TMP");
    EXPECT_EQ(plain.file, "C:\\TMP\\LZH1.TMP");
    EXPECT_EQ(plain.typeName, "C:\\TMP\\LZH1.TMP");
    // With a ';', the file is the part before it. The type is looked up in the rest, which may
    // itself hold further ';' characters.
    ImportName member = splitImportName("C:\\TMP\\LZH1.TMP;PICS\\A.JPG;B");
    EXPECT_EQ(member.file, "C:\\TMP\\LZH1.TMP");
    EXPECT_EQ(member.typeName, "PICS\\A.JPG;B"); // split at the first ';' only
}

// Import entries always end with 4, 8, 16, 32, 128; the first argument adds 1 and 2 in front.
// Export entries end with 4, 8, 128; the first argument adds 1 in front.
TEST(DispatchRules, FilterEntries) {
    using V = std::vector<int>;
    EXPECT_EQ(importFilterTypes(true, true), (V{1, 2, 4, 8, 16, 32, 128}));
    EXPECT_EQ(importFilterTypes(false, true), (V{4, 8, 16, 32, 128}));
    EXPECT_EQ(importFilterTypes(true, false), (V{1, 2}));
    EXPECT_EQ(exportFilterTypes(true, true), (V{1, 4, 8, 128}));
    EXPECT_EQ(exportFilterTypes(false, true), (V{4, 8, 128}));
    // filterEntryType counts entries from 1: index 2 of {4, 8, 16, 32, 128} is the second entry.
    // Index 0 and index 6, past the five entries, both give TypeNone.
    EXPECT_EQ(filterEntryType(importFilterTypes(false, true), 2), TypeTif);
    EXPECT_EQ(filterEntryType(importFilterTypes(false, true), 0), TypeNone);
    EXPECT_EQ(filterEntryType(importFilterTypes(false, true), 6), TypeNone);
    // exportFilterIndex is expected to give 2 when the first two arguments are true and the third
    // is false, and 1 in the other two cases.
    EXPECT_EQ(exportFilterIndex(true, true, false), 2u); // BMP first for a DIB
    EXPECT_EQ(exportFilterIndex(true, true, true), 1u);
    EXPECT_EQ(exportFilterIndex(false, true, false), 1u);
}

// The TIFF list depends on depth. 1 bit adds the three fax schemes. 4, 24 and 32 bits add LZW. 8
// bits adds LZW and the two grey entries. JPEG gives the same five qualities at any depth. Every
// other type gets a single "none" entry.
TEST(DispatchRules, SubFormatBoxContents) {
    struct Case {
        int type;
        int bits;
        std::vector<SubFormat> entries;
    } cases[] = {
        {TypeTif, 1,
         {{IDS_SUB_UNCOMPRESSED, 0x20}, {IDS_SUB_PACKBITS, 0xC0}, {IDS_SUB_MH, 0x60},
          {IDS_SUB_G3, 0x80}, {IDS_SUB_G4, 0xA0}}},
        {TypeTif, 4, {{IDS_SUB_UNCOMPRESSED, 0x20}, {IDS_SUB_PACKBITS, 0xC0}, {IDS_SUB_LZW, 0x40}}},
        {TypeTif, 8,
         {{IDS_SUB_UNCOMPRESSED, 0x20}, {IDS_SUB_PACKBITS, 0xC0}, {IDS_SUB_LZW, 0x40},
          {IDS_SUB_GRAY, 0x200}, {IDS_SUB_GRAY_LZW, 0x240}}},
        {TypeTif, 24, {{IDS_SUB_UNCOMPRESSED, 0x20}, {IDS_SUB_PACKBITS, 0xC0}, {IDS_SUB_LZW, 0x40}}},
        {TypeTif, 32, {{IDS_SUB_UNCOMPRESSED, 0x20}, {IDS_SUB_PACKBITS, 0xC0}, {IDS_SUB_LZW, 0x40}}},
        {TypeJpg, 24,
         {{IDS_SUB_Q10, 0x1000}, {IDS_SUB_Q20, 0x2000}, {IDS_SUB_Q40, 0x4000},
          {IDS_SUB_Q60, 0x6000}, {IDS_SUB_Q80, 0x8000}}},
        {TypeJpg, 1, {{IDS_SUB_Q10, 0x1000}, {IDS_SUB_Q20, 0x2000}, {IDS_SUB_Q40, 0x4000},
                      {IDS_SUB_Q60, 0x6000}, {IDS_SUB_Q80, 0x8000}}},
        {TypeBmp, 8, {{IDS_SUB_NONE, 0}}},
        {TypeWmf, 24, {{IDS_SUB_NONE, 0}}},
        {TypeNone, 24, {{IDS_SUB_NONE, 0}}},
    };
    for (const Case& c : cases) {
        std::vector<SubFormat> got = subFormats(c.type, c.bits);
        ASSERT_EQ(got.size(), c.entries.size()) << c.type << "/" << c.bits;
        // The box never holds more than five entries, whatever the type and depth.
        EXPECT_LE(got.size(), 5u);
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].textId, c.entries[i].textId) << c.type << "/" << c.bits << " #" << i;
            EXPECT_EQ(got[i].value, c.entries[i].value) << c.type << "/" << c.bits << " #" << i;
        }
    }
}

// progressPercent rounds to the nearest whole percent: 2 of 3 is 66.67, shown as 67. It is not
// capped at 100. A zero range yields 0 rather than a division by zero.
TEST(ProgressBarLayout, Percent) {
    EXPECT_EQ(progressPercent(50, 200), 25);
    EXPECT_EQ(progressPercent(1, 3), 33);
    EXPECT_EQ(progressPercent(2, 3), 67); // rounded, not truncated
    EXPECT_EQ(progressPercent(65535, 65535), 100);
    EXPECT_EQ(progressPercent(200, 100), 200);
    EXPECT_EQ(progressPercent(5, 0), 0); // no range: nothing to show
}

// The title band is gap to gap + 16 (6 to 22). The bar starts 8 below it at 30. The trough is 183
// - 17 = 166 wide.
TEST(ProgressBarLayout, Bands) {
    // "x" 7 wide and 16 high: margin 17, gap 6, ticks 5, scale 16.
    ProgressLayout l = layoutProgress(200, 100, 16, 7, true, 25);
    EXPECT_EQ(l.margin, 17);
    EXPECT_EQ(l.gap, 6);
    EXPECT_EQ(l.title, (Box{17, 6, 183, 22}));
    // 100 - 6 = 94; - (12 + 16) = 66; - (3 + 5) = 58; - (16 + 6) = 36.
    EXPECT_EQ(l.bar, (Box{17, 30, 183, 66}));
    // 166 / 4 = 41 with integer division, so 25 % fills from 17 to 17 + 41 + 1 = 59.
    EXPECT_EQ(l.filled, (Box{17, 30, 17 + 166 / 4 + 1, 66})); // a quarter of the trough, + 1
    // The percent text, 16 high, is centred in the 36-high bar: (30 + 66) / 2 - 8 = 40.
    EXPECT_EQ(l.percentText, (Box{17, 40, 183, 56}));
    EXPECT_EQ(l.tickTop, 66);
    EXPECT_EQ(l.tickBottom, 71);
    EXPECT_EQ(l.tickX[0], 17);
    EXPECT_EQ(l.tickX[2], 17 + 83);
    // The last tick is pulled one pixel inside the trough, while the scale label below it still
    // centres on 183.
    EXPECT_EQ(l.tickX[4], 182); // would be 183, the right edge itself
    // The scale band starts 3 below the ticks (71 + 3 = 74) and is one text height, 16, tall.
    EXPECT_EQ(l.scaleTop, 74);
    EXPECT_EQ(l.scaleBottom, 90);
    EXPECT_EQ(l.scaleCentre[0], 17);
    EXPECT_EQ(l.scaleCentre[4], 183);
}

// Without a title the bar starts at gap + 2 = 8 and ends where the titled layout's did, at 66 - 0?
// No: the title band's 16 + 8 comes back, so its height is 100 - 6 - 8 - 22 = 64.
TEST(ProgressBarLayout, NoTitleNarrowAndFull) {
    ProgressLayout untitled = layoutProgress(200, 100, 16, 7, false, 0);
    EXPECT_FALSE(untitled.hasTitle);
    EXPECT_EQ(untitled.bar.top, 8); // gap + 2, no title band
    EXPECT_EQ(untitled.bar.bottom - untitled.bar.top, 100 - 6 - 8 - 22);
    EXPECT_EQ(untitled.filled, Box{}); // 0 %: no filled part

    // 4 x margin = 68 >= 60: a quarter of the width is not larger than the margin.
    ProgressLayout narrow = layoutProgress(60, 100, 16, 7, false, 50);
    EXPECT_EQ(narrow.margin, 0);
    EXPECT_EQ(narrow.bar.left, 0);
    EXPECT_EQ(narrow.bar.right, 60);

    // Both 100 % and 250 % clamp the filled part to the trough's right edge.
    ProgressLayout full = layoutProgress(200, 100, 16, 7, false, 100);
    EXPECT_EQ(full.filled.right, full.bar.right); // not beyond the trough
    ProgressLayout over = layoutProgress(200, 100, 16, 7, false, 250);
    EXPECT_EQ(over.filled.right, over.bar.right);

    // Too short for every band: the bar keeps what is left.
    ProgressLayout flat = layoutProgress(200, 10, 16, 7, true, 10);
    EXPECT_EQ(flat.bar.bottom - flat.bar.top, 10 - 6);
}

} // namespace
