// The real mrd32.dll, loaded at run time and called by ordinal as its callers do.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Mrd32Fixture.h"

namespace {

using namespace gfxwin;

// Each entry pairs the ordinal callers link by with the exported name. A non-null ordinal whose
// named lookup gives the same address proves that both ways of linking reach one function.
// Ordinals absent from this table are not checked here.
TEST_F(Mrd32, ExportsByNameAtTheirOrdinals) {
    struct Export {
        int ordinal;
        const char* name;
    } exports[] = {
        {1, "ipGetImportExtensions"}, {2, "ipImport"},   {3, "ipExport"},
        {4, "ipGif2Dib"},             {6, "ipPcx2Dib"},
        {9, "ipBmp2Dib"},             {12, "ipErrorText"}, {13, "ipErrorMsg"},
        {15, "ipDib2Bmp"},            {17, "A0"},          {18, "GrayDIB"},
        {20, "DllEntryPoint"},        {22, "ProBarProc"},  {23, "ipTypFromName"},
        {24, "OpenFileNameDialogHook"},
    };
    for (const Export& e : exports) {
        void* byOrdinal = dll_->byOrdinal<void*>(e.ordinal);
        EXPECT_NE(byOrdinal, nullptr) << e.name;
        // If a name sat at a different ordinal, a caller importing by number would silently call
        // the wrong function, so address equality is required, not just presence.
        EXPECT_EQ(dll_->byName(e.name), byOrdinal) << e.name;
    }
    // The progress bar's class exists once the library is loaded.
    WNDCLASSA wc;
    // The lookup uses the DLL's own instance handle, so the class must have been registered for
    // that module, not for the test executable.
    EXPECT_TRUE(GetClassInfoA(dll_->module(), "MrdProgress", &wc));
    // The class procedure must be the exported ProBarProc itself, so windows of that class run the
    // same code a caller could reach by ordinal.
    EXPECT_EQ(reinterpret_cast<void*>(wc.lpfnWndProc), dll_->byName("ProBarProc"));
}

// LoadStringA hands back ANSI text, and the expected bytes are single-byte escapes, so a resource
// converted through any other code page fails the comparison. A literal is split after an escape
// where the next letter is a hex digit (as in "\xDF" "en"), since a hex escape would otherwise
// swallow that letter.
TEST_F(Mrd32, StringResourcesAreCodePage1252) {
    struct Text {
        UINT id;
        const char* bytes;
    } texts[] = {
        {1, "Fehler beim Schlie\xDF" "en"},
        {2, "Fehler beim Erstellen"},
        {3, "Fehler beim \xD6" "ffnen"},
        {4, "Fehler beim Lesen"},
        {6, "Fehler beim Schreiben"},
        {7, "Die Datei ist nicht in einem g\xFCltigen TIFF-Datenformat"},
        {8, "Unerwartetes Dateiende oder Lesefehler"},
        {9, "Fehler beim Komprimieren oder Dekomprimieren der TIFF-Datei"},
        {10, "Das TAG wurde nicht gefunden"},
        {11, "Konvertierungsfehler"},
        {12, "Streifenverwaltungsfehler"},
        {13, "Die Datei enth\xE4lt Tags, die nicht von TIFF 6.0-Standard unterst\xFCtzt werden"},
        {14, "Nicht gen\xFCgend Speicher verf\xFC" "gbars"},
        {15, "TIFF-Unterst\xFCtzung f\xFCr dieses Dateiformat nicht verf\xFC" "gbar"},
        {16, "Datei nicht gefunden"},
        {17, "Keine g\xFCltige GIF-Datei"},
        {19, "Importfunktion vom Benutzer abgebrochen"},
        {20, "Die GIF- oder PCX-Datei hat mehr als 256 Farben und kann daher von diesem "
             "Programm nicht verarbeitet werden"},
        {21, "Vorherige Umwandlung nicht abgeschlossen"},
        {22, "Datei ist nicht vorhanden oder keine .BMP bzw. .DIB-Datei"},
        {23, "Ung\xFCltige Parameterkombination beim Aufruf einer MeriDan-Routine"},
        {24, "Datei ist keine Windows .WMF - Datei"},
        {25, "Keine g\xFCltige PCX-Datei"},
        {26, "FLT-Import-Filter meldet einen Fehler"},
        {27, "Die FLT-Datei ist kein g\xFCltiges Import-Filter"},
        {29, "Das DXF-Filter hat einen Fehler in der DXF-Datei erkannt. Die DXF-Datei ist "
             "entweder besch\xE4" "digt oder keine AutoCAD DXF-Datei"},
        {1000, "Windows Metafile (*.WMF)|*.WMF|AutoCad DXF Drawing Exchange Format "
               "(*.DXF)|*.DXF|"},
        {1001, "Windows Bitmap (*.BMP)|*.BMP;*.DIB|TIFF 6.0 (*.TIF)|*.tif|Compuserve GIF "
               "(*.GIF)|*.GIF|PC-Paintbrush (*.PCX)|*.PCX|JPEG (*.JPG)|*.JPG|"},
        {1002, "*.WMF;*.DXF;"},
        {1003, "*.BMP;*.TIF;*.GIF;*.PCX;*.JPG;"},
        {1004, "Grafik importieren"},
        {1010, "Windows Metafile (*.WMF)|*.WMF|"},
        {1011, "Windows Bitmap (*.BMP)|*.BMP|TIFF 6.0 (*.TIF)|*.TIF|JPEG (*.JPG)|*.JPG|"},
        {1012, "*.WMF;"},
        {1013, "*.BMP;*.DIB;*.TIF;*.JPG;"},
        {1014, "Grafik exportieren"},
    };
    for (const Text& t : texts) {
        // Zeroed, and 400 bytes is well above the longest text here, so LoadStringA's truncation
        // to the buffer size minus one never cuts an expected string.
        char buffer[400] = {};
        int n = LoadStringA(dll_->module(), t.id, buffer, sizeof buffer);
        // The length comes from LoadStringA's count of copied characters, so the comparison covers
        // exactly what was loaded. A missing id returns 0 and yields an empty string, which then
        // fails against the expected text.
        EXPECT_EQ(std::string(buffer, n > 0 ? n : 0), t.bytes) << "string " << t.id;
    }
    // The ids run with gaps, and these three have no string; LoadStringA returns 0 for them and
    // writes no text.
    for (UINT missing : {5u, 18u, 28u}) {
        char buffer[10];
        EXPECT_EQ(LoadStringA(dll_->module(), missing, buffer, sizeof buffer), 0) << missing;
    }
}

// errorText reports resource texts by error id, with one fallback for anything else.
TEST_F(Mrd32, ErrorTexts) {
    EXPECT_STREQ(errorText(22), "Datei ist nicht vorhanden oder keine .BMP bzw. .DIB-Datei");
    // Besides the gaps and out-of-range values (0, -1, 33), the filter ids 1000 and 1004 exist as
    // string resources yet still give the fallback, so not every loadable id counts as an error
    // code.
    for (int noText : {5, 18, 28, 0, -1, 33, 1000, 1004})
        EXPECT_STREQ(errorText(noText), "Ung\xFCltiges Fehlerkennzeichen") << noText;
    // One static buffer, overwritten by the next call.
    LPCSTR first = errorText(1);
    // Both calls return the same address, so a caller must copy the first text before asking for
    // another.
    EXPECT_EQ(errorText(2), first);
}

// errorMsg shows an error text in a message box; the catcher records each box instead of leaving
// it on screen.
TEST_F(Mrd32, ErrorBoxIsSystemModalWithTheErrorIcon) {
    BoxCatcher boxes;
    // ASSERT rather than EXPECT: without an active catcher the box lists read below would hold
    // nothing to check.
    ASSERT_TRUE(boxes.active());
    EXPECT_EQ(errorMsg(19), IDOK);
    // Id 28 has no text of its own, yet a box is still shown, carrying the fallback text.
    EXPECT_EQ(errorMsg(28), IDOK);
    ASSERT_EQ(boxes.boxes().size(), 2u);
    const CaughtBox& box = boxes.boxes()[0];
    EXPECT_EQ(box.caption, kCaption);
    EXPECT_EQ(box.text, "Importfunktion vom Benutzer abgebrochen");
    // The masks split the style into its icon bits and its button bits, so each can be compared on
    // its own.
    EXPECT_EQ(box.type & MB_ICONMASK, UINT(MB_ICONHAND));
    EXPECT_EQ(box.type & MB_TYPEMASK, UINT(MB_OK));
    // A null owner means the box is tied to no window of the caller.
    EXPECT_EQ(box.owner, nullptr);
    // The extended style is read from the box window that was created, so it is checked apart from
    // the style flags.
    EXPECT_TRUE(boxes.exStyles()[0] & WS_EX_TOPMOST) << "system-modal boxes stay on top";
    EXPECT_EQ(boxes.boxes()[1].text, "Ung\xFCltiges Fehlerkennzeichen");
}

// typFromName upper-cases the caller's buffer in place and looks for each extension anywhere in
// it. The order of the lookup decides between names holding two extensions. ".tiff" matches
// because it contains ".TIF", while ".jpeg" does not contain ".JPG" and gives 0.
TEST_F(Mrd32, TypeFromName) {
    struct Case {
        const char* name;
        int type;
        const char* upper;
    } cases[] = {
        {"pic.gif.bmp", IPT_BMP, "PIC.GIF.BMP"}, // .BMP is looked for before .GIF
        {"notes.txt", 0, "NOTES.TXT"},
        {"a.wmf", IPT_WMF, "A.WMF"},
        {"a.Dxf", IPT_DXF, "A.DXF"},
        {"a.dib", IPT_BMP, "A.DIB"},
        {"a.tiff", IPT_TIF, "A.TIFF"},
        {"a.gif", IPT_GIF, "A.GIF"},
        {"a.pcx", IPT_PCX, "A.PCX"},
        {"a.jpg", IPT_JPG, "A.JPG"},
        {"a.jpeg", 0, "A.JPEG"},
        {"c:\\old.pcx\\readme", IPT_PCX, "C:\\OLD.PCX\\README"}, // anywhere in the name
        {"\xFC" "bersicht.jpg", IPT_JPG, "\xDC" "BERSICHT.JPG"},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        // The name is copied into a writable buffer because typFromName writes the upper-cased
        // text back into it.
        char name[64];
        lstrcpyA(name, c.name);
        EXPECT_EQ(typFromName(name, 12345), c.type) << c.name;
        // The expected text for the non-ASCII first letter differs in that byte as well, so the
        // upper-casing is not limited to ASCII letters.
        EXPECT_STREQ(name, c.upper);
    }
}

// The argument selects groups by bit. 8 gives the metafile list, 16 gives the raster list, and 24
// (8|16) joins both, with no trailing ';' even though each resource string ends with one.
// 0xFFFFFFE7 is every bit except 8 and 16, so the other bits add nothing.
TEST_F(Mrd32, ImportExtensions) {
    EXPECT_STREQ(extensions(24), "*.WMF;*.DXF;*.BMP;*.TIF;*.GIF;*.PCX;*.JPG");
    EXPECT_STREQ(extensions(8), "*.WMF;*.DXF");
    EXPECT_STREQ(extensions(16), "*.BMP;*.TIF;*.GIF;*.PCX;*.JPG");
    EXPECT_STREQ(extensions(0), "");
    EXPECT_STREQ(extensions(0xFFFFFFE7), "");
}

// For each bit depth the picture is written as a BMP file, read into global memory by bmp2Dib,
// compared with the packed DIB, then written out again and compared with the expected file bytes.
TEST_F(Mrd32, BmpReadAndWrittenBack) {
    for (uint16_t bits : {1, 4, 8, 24}) {
        // A width of 9 leaves rows that need padding at every depth. For example, 24 bits gives 27
        // bytes, padded to 28.
        mrd::Dib picture = samplePicture(bits, 9, 4);
        const std::vector<uint8_t> packed = picture.packed();
        std::string path = bmpFile(picture);
        HGLOBAL dib = bmp2Dib(path.c_str(), 0, nullptr);
        // Errors come back as small integers cast to the handle, so IP_ISERROR is checked before
        // the handle is used as memory.
        ASSERT_FALSE(IP_ISERROR(dib)) << bits;
        ASSERT_NE(dib, nullptr);
        // The block is handed back unlocked, so the caller can lock it or free it directly.
        EXPECT_EQ(GlobalFlags(dib) & GMEM_LOCKCOUNT, 0u);
        EXPECT_EQ(fromGlobal(dib), packed) << bits;

        std::string copy = temp.file("copy.bmp");
        EXPECT_EQ(dib2Bmp(copy.c_str(), 0, nullptr, dib), 0);
        std::vector<uint8_t> written = readFile(copy);
        // The written file is a 14-byte file header followed by the whole global block.
        ASSERT_EQ(written.size(), 14 + GlobalSize(dib)) << bits;
        EXPECT_EQ(written[0], 'B');
        EXPECT_EQ(written[1], 'M');
        EXPECT_EQ(written, bmpFileOf(picture)) << bits;
        // The DIB belongs to the caller, and dib2Bmp did not free it.
        GlobalFree(dib);
    }
}

// A missing file, non-BMP bytes and a 200-character name all end as error 22 returned in the
// handle, and none of them shows a box without IPF_ERRORBOX.
TEST_F(Mrd32, BmpFailures) {
    BoxCatcher boxes;
    ASSERT_TRUE(boxes.active());
    std::string missing = temp.file("missing.bmp");
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(bmp2Dib(missing.c_str(), 0, nullptr)), 22u);
    std::string text = temp.file("text.bmp");
    writeFile(text, std::vector<uint8_t>(100, 'x'));
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(bmp2Dib(text.c_str(), 0, nullptr)), 22u);
    std::string longName(200, 'a');
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(bmp2Dib(longName.c_str(), 0, nullptr)), 22u);
    EXPECT_TRUE(boxes.boxes().empty());

    // With IPF_ERRORBOX the code is shown in a box instead, and the handle is null.
    EXPECT_EQ(bmp2Dib(text.c_str(), IPF_ERRORBOX, nullptr), nullptr);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Datei ist nicht vorhanden oder keine .BMP bzw. .DIB-Datei");

    HGLOBAL dib = toGlobal(samplePicture(8).packed());
    // The directories do not exist, so the file cannot be created, and code 6 (the write-error
    // text) is returned.
    std::string nowhere = temp.file("no\\such\\dir\\out.bmp");
    EXPECT_EQ(dib2Bmp(nowhere.c_str(), 0, nullptr, dib), 6);
    // A null DIB also gives 6, and the next check confirms that no empty file is left behind.
    EXPECT_EQ(dib2Bmp(temp.file("x.bmp").c_str(), 0, nullptr, nullptr), 6);
    EXPECT_EQ(GetFileAttributesA(temp.file("x.bmp").c_str()), INVALID_FILE_ATTRIBUTES);
    // Unlike bmp2Dib, dib2Bmp returns the code even after showing the box.
    EXPECT_EQ(dib2Bmp(nowhere.c_str(), IPF_ERRORBOX, nullptr, dib), 6); // shown and returned
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[1].text, "Fehler beim Schreiben");
    GlobalFree(dib);
}

TEST_F(Mrd32, GrayDib) {
    // A palette picture keeps its handle and pixels; its table turns grey.
    HGLOBAL four = toGlobal(samplePicture(4).packed());
    const std::vector<uint8_t> before = fromGlobal(four);
    EXPECT_EQ(gray(four), four);
    std::vector<uint8_t> after = fromGlobal(four);
    // The 16 table entries follow the 40-byte header as blue, green, red, reserved. The weights
    // 77+151+28 add to 256, so dividing by 256 gives a weighted mean: pure red 255 becomes
    // 19635/256 = 76.
    for (int i = 0; i < 16; ++i) {
        const uint8_t* e = &before[40 + 4 * i];
        const uint8_t g = uint8_t((77 * e[2] + 151 * e[1] + 28 * e[0]) / 256);
        EXPECT_EQ(after[40 + 4 * i], g);
        EXPECT_EQ(after[41 + 4 * i], g);
        EXPECT_EQ(after[42 + 4 * i], g);
    }
    // The pixels start at 40 + 16*4 = 104 and must come through unchanged.
    EXPECT_TRUE(std::equal(after.begin() + 104, after.end(), before.begin() + 104));
    GlobalFree(four);

    // 24 bits: a new 8-bit DIB replaces the old one, which is freed. 30,000 pixels make rows
    // too wide for 16-bit row arithmetic.
    mrd::Dib wide = *mrd::Dib::create(30000, 2, 24, 0);
    // Rows are stored bottom-up, so row 1 of two is the top row. Within a pixel the bytes run
    // blue, green, red, so index 2 is red.
    wide.row(1)[2] = 255;                 // first pixel of the top row: red
    wide.row(0)[3 * 29999 + 1] = 255;     // last pixel of the bottom row: green
    HGLOBAL colour = toGlobal(wide.packed());
    HGLOBAL grey = gray(colour);
    ASSERT_NE(grey, nullptr);
    EXPECT_NE(grey, colour);
    // gray freed the caller's handle, so the caller must use only the returned one afterwards.
    EXPECT_EQ(GlobalFlags(colour), UINT(GMEM_INVALID_HANDLE));
    std::vector<uint8_t> g = fromGlobal(grey);
    // 1064 is 40 header bytes plus 256*4 table bytes. Rows of 30000 one-byte pixels need no
    // padding.
    ASSERT_EQ(g.size(), 1064u + 2 * 30000);
    // Offset 14 is the header's bit count.
    EXPECT_EQ(g[14], 8);
    // The second stored row is the top one. Its first pixel was red, and 77*255/256 gives 76.
    EXPECT_EQ(g[1064 + 30000], 76);
    // The last byte of the first stored row is the green pixel, and 151*255/256 gives 150.
    EXPECT_EQ(g[1064 + 29999], 150);
    GlobalFree(grey);

    EXPECT_EQ(gray(nullptr), nullptr);
    std::vector<uint8_t> rle = samplePicture(8).packed();
    // Offset 16 is the compression field. gray returns null for this DIB and leaves its bytes as
    // they were.
    rle[16] = 1; // compressed: left alone
    HGLOBAL compressed = toGlobal(rle);
    EXPECT_EQ(gray(compressed), nullptr);
    EXPECT_EQ(fromGlobal(compressed), rle);
    GlobalFree(compressed);
}

// ipImport's parameters and flag normalisation, on a real BMP file.
TEST_F(Mrd32, ImportParametersAndFlags) {
    mrd::Dib picture = samplePicture(8);
    const std::string bmp = bmpFile(picture);
    // BMP bytes under a name whose extension maps to no type, so only an explicit type or a ';'
    // member can select the reader.
    const std::string asTxt = bmpFile(picture, "pic.txt"); // a BMP under a neutral name
    // The part before ';' names the real file, and the part after it supplies the type.
    const std::string semi = asTxt + ";MEMBER.BMP";
    // The type comes from the part after ';' even though the file part ends in .bmp, so nothing is
    // read and no error is raised.
    const std::string unassigned = bmp + ";x.xyz";
    // A hidden popup window that is passed as the parent where a case asks for one.
    HWND parent = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                nullptr);
    enum Outs { None, DibOnly, Both };
    struct Case {
        const char* what;
        Outs outs;
        const std::string* name;
        DWORD flags;
        int type;
        bool parent;
        int result;
        bool picture;
    } cases[] = {
        {"no out-pointer at all", None, &bmp, IPF_DIB, 0, false, 23, false},
        {"DIB wanted, flags empty: normalised to DIB", DibOnly, &bmp, 0, 0, false, 0, true},
        {"only a DIB pointer: metafile bit cleared", DibOnly, &bmp, IPF_META, 0, false, 0, true},
        {"both pointers, DIB accepted", Both, &bmp, IPF_DIB, 0, false, 0, true},
        {"no name and no dialog", DibOnly, nullptr, IPF_DIB, 0, false, 23, false},
        {"dialog without parent", DibOnly, &bmp, IPF_DIB | IPF_DIALOG, 0, false, 23, false},
        {"unknown extension: nothing, no error", DibOnly, &asTxt, IPF_DIB, 0, false, 0, false},
        {"type given overrides the name", DibOnly, &asTxt, IPF_DIB, IPT_BMP, false, 0, true},
        {"type from the member after ';'", DibOnly, &semi, IPF_DIB, 0, false, 0, true},
        {"type without a reader", DibOnly, &bmp, IPF_DIB, 64, false, 23, false},
        {"name part without a type", DibOnly, &unassigned, IPF_DIB, 0, false, 0, false},
        {"with a parent: progress window", DibOnly, &bmp, IPF_DIB, 0, true, 0, true},
        {"no conversion state", DibOnly, &bmp, IPF_DIB | IPF_NOPROGRESS, 0, false, 0, true},
    };
    const std::vector<uint8_t> packed = picture.packed();
    for (const Case& c : cases) {
        // Both outputs are preset to a non-null dummy, so a case that makes no picture passes only
        // if import stores null. The `dib && c.picture` test keeps the dummy from reaching
        // GlobalFree.
        HGLOBAL dib = reinterpret_cast<HGLOBAL>(1);
        HMETAFILE meta = reinterpret_cast<HMETAFILE>(1);
        char name[128] = {};
        // lstrcpynA copies at most 127 characters plus the terminator.
        if (c.name) lstrcpynA(name, c.name->c_str(), sizeof name);
        int result = import(c.outs == None ? nullptr : &dib, c.outs == Both ? &meta : nullptr,
                            c.name ? name : nullptr, c.flags, nullptr, c.type,
                            c.parent ? parent : nullptr, nullptr);
        EXPECT_EQ(result, c.result) << c.what;
        if (c.outs != None) {
            EXPECT_EQ(dib != nullptr, c.picture) << c.what;
            if (dib && c.picture) {
                EXPECT_EQ(fromGlobal(dib), packed) << c.what;
                GlobalFree(dib);
            }
        }
        if (c.outs == Both) {
            // With both pointers and a DIB produced, the metafile output is set to null.
            EXPECT_EQ(meta, nullptr) << c.what;
        }
        if (c.name) {
            // Unlike typFromName, import must leave the caller's name buffer as it was.
            EXPECT_STREQ(name, c.name->c_str()) << c.what << ": name left alone";
        }
    }
    DestroyWindow(parent);
}

TEST_F(Mrd32, ImportNameLengthAndErrors) {
    BoxCatcher boxes;
    ASSERT_TRUE(boxes.active());
    HGLOBAL dib = nullptr;
    // 127 characters are the most a name may have; with 128 the call is refused.
    std::string base = temp.file("");
    std::string name127 = base + std::string(127 - base.size() - 4, 'n') + ".bmp";
    ASSERT_EQ(name127.size(), 127u);
    writeFile(name127, bmpFileOf(samplePicture(1)));
    EXPECT_EQ(import(&dib, nullptr, name127.data(), IPF_DIB, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_NE(dib, nullptr);
    GlobalFree(dib);
    std::string name128 = base + std::string(128 - base.size() - 4, 'n') + ".bmp";
    // No file of this name exists, yet the answer is 23, not 22, so the length is refused before
    // any file is opened.
    EXPECT_EQ(import(&dib, nullptr, name128.data(), IPF_DIB, nullptr, 0, nullptr, nullptr), 23);
    std::string huge(5000, 'x');
    // Even with an explicit type, so a given type does not skip the length check.
    EXPECT_EQ(import(&dib, nullptr, huge.data(), IPF_DIB, nullptr, IPT_BMP, nullptr, nullptr), 23);
    // The refused calls all left the output null.
    EXPECT_EQ(dib, nullptr);
    EXPECT_TRUE(boxes.boxes().empty());

    // A reader's failure: the code, or with IPF_ERRORBOX one box (the reader's) and 0.
    std::string missing = temp.file("missing.bmp");
    EXPECT_EQ(import(&dib, nullptr, missing.data(), IPF_DIB, nullptr, 0, nullptr, nullptr), 22);
    // With IPF_ERRORBOX the reader shows its own box and import returns 0, so a caller sees
    // neither a code nor a picture.
    EXPECT_EQ(import(&dib, nullptr, missing.data(), IPF_DIB | IPF_ERRORBOX, nullptr, 0, nullptr,
                     nullptr),
              0);
    EXPECT_EQ(dib, nullptr);
    // A parameter error with IPF_ERRORBOX: shown, 0 returned.
    EXPECT_EQ(import(nullptr, nullptr, missing.data(), IPF_ERRORBOX, nullptr, 0, nullptr,
                     nullptr),
              0);
    // One box from the reader's failure and one from the parameter error that followed it.
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].text, "Datei ist nicht vorhanden oder keine .BMP bzw. .DIB-Datei");
    EXPECT_EQ(boxes.boxes()[1].text,
              "Ung\xFCltige Parameterkombination beim Aufruf einer MeriDan-Routine");
}

// exportTo takes the name, flags, the type, an optional size, then the DIB or the metafile to
// write.
TEST_F(Mrd32, ExportWithoutDialog) {
    BoxCatcher boxes;
    ASSERT_TRUE(boxes.active());
    HGLOBAL dib = toGlobal(samplePicture(24).packed());
    std::string out = temp.file("out.bmp");
    EXPECT_EQ(exportTo(out.data(), 0, nullptr, 0, nullptr, nullptr, dib, nullptr), 0);
    EXPECT_EQ(GetFileAttributesA(out.c_str()), INVALID_FILE_ATTRIBUTES) << "type 0 writes nothing";
    // Only with an explicit type does the writer run, and the bytes match the expected BMP file
    // exactly.
    EXPECT_EQ(exportTo(out.data(), 0, nullptr, IPT_BMP, nullptr, nullptr, dib, nullptr), 0);
    EXPECT_EQ(readFile(out), bmpFileOf(samplePicture(24)));
    // Export does not free the caller's DIB, unlike gray.
    EXPECT_NE(GlobalFlags(dib), UINT(GMEM_INVALID_HANDLE)) << "the caller's DIB stays";

    struct Case {
        const char* what;
        bool name;
        DWORD flags;
        int type;
        bool dib;
        int result;
    } cases[] = {
        {"no picture", true, 0, IPT_BMP, false, 23},
        {"no name, no dialog", false, 0, IPT_BMP, true, 23},
        {"dialog without parent", true, IPF_DIALOG, IPT_BMP, true, 23},
        {"a type without writer", true, 0, IPT_GIF, true, 23},
        {"unassigned type", true, 0, 64, true, 23},
    };
    for (const Case& c : cases) {
        char name[128];
        // Each case gets a fresh writable buffer, since the name is passed as a char pointer.
        lstrcpyA(name, temp.file("case.bmp").c_str());
        EXPECT_EQ(exportTo(c.name ? name : nullptr, c.flags, nullptr, c.type, nullptr, nullptr,
                           c.dib ? dib : nullptr, nullptr),
                  c.result)
            << c.what;
    }
    // Every refusal above returned its code silently, without IPF_ERRORBOX.
    EXPECT_TRUE(boxes.boxes().empty());
    // Unlike ipImport, the code is returned after the box.
    EXPECT_EQ(exportTo(nullptr, IPF_ERRORBOX, nullptr, IPT_BMP, nullptr, nullptr, dib, nullptr),
              23);
    // A single box for the missing name.
    EXPECT_EQ(boxes.boxes().size(), 1u);
    GlobalFree(dib);
}

} // namespace
