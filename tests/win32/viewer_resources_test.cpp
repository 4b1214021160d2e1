// The viewer's resources as tambor32.exe and its German library TMBDEU32.DLL hold them.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "viewer_process.h"

using viewertest::programDirectory;

namespace {

class Module {
  public:
    // Loads the module as data only, from the program's directory, so its resources can be read
    // without running its code; a failed load leaves module_ null, which SetUp checks.
    explicit Module(const char* name)
        : module_(LoadLibraryExA((programDirectory() + "\\" + name).c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE)) {}
    ~Module() {
        // Only a module that was actually loaded is freed.
        if (module_) FreeLibrary(module_);
    }
    HMODULE get() const { return module_; }
    std::string string(UINT id) const {
        char text[1024];
        // LoadStringA gives 0 for an id with no string, which becomes an empty string; the scan
        // over all ids relies on empty meaning absent.
        int n = LoadStringA(module_, id, text, sizeof text);
        return std::string(text, n > 0 ? n : 0);
    }

  private:
    HMODULE module_;
};

// A menu as "text=id" lines, popups as "text(id)[...]", separators as "-", grey items "~".
std::string describe(HMENU menu) {
    std::string out;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[256] = {};
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        // No MIIM_BITMAP: only type, id, state, submenu and text are read.
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = sizeof text;
        // Items are looked up by position (TRUE), so items sharing an id, such as separators, are
        // each read once.
        GetMenuItemInfoA(menu, i, TRUE, &info);
        // A separator is written as "-;" with no id or state.
        if (info.fType & MFT_SEPARATOR) {
            out += "-;";
            continue;
        }
        // The grey mark comes before the text, as in "~&Save=24333;".
        if (info.fState & MFS_GRAYED) out += "~";
        out += std::string(text) + "=" + std::to_string(info.wID);
        // Submenus are described recursively, so nested popups give nested brackets.
        if (info.hSubMenu) out += "[" + describe(info.hSubMenu) + "]";
        out += ";";
    }
    return out;
}

// The same with the texts left out: what both languages must share.
std::string shape(HMENU menu) {
    std::string out;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        // Without MIIM_STRING no text is read, so two menus differing only in wording give equal
        // output.
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_SUBMENU;
        GetMenuItemInfoA(menu, i, TRUE, &info);
        // Type, id and state as numbers, so a plain enabled item 24331 becomes "0/24331/0;".
        out += std::to_string(info.fType) + "/" + std::to_string(info.wID) + "/" +
               std::to_string(info.fState);
        if (info.hSubMenu) out += "[" + shape(info.hSubMenu) + "]";
        out += ";";
    }
    return out;
}

std::string menuOf(const Module& m, UINT id, std::string (*how)(HMENU)) {
    // Menu 100 in the program and in the library are loaded the same way, by integer id.
    HMENU menu = LoadMenuA(m.get(), MAKEINTRESOURCEA(id));
    // A missing menu yields a readable "(no menu N)" value, so the comparison fails and nothing
    // crashes.
    if (!menu) return "(no menu " + std::to_string(id) + ")";
    std::string text = how(menu);
    // The loaded menu is destroyed once it has been rendered; only the text is kept.
    DestroyMenu(menu);
    return text;
}

class ViewerResources : public ::testing::Test {
  protected:
    // SetUp stops each test when either module failed to load, before any resource lookups run on
    // a null handle.
    void SetUp() override {
        ASSERT_NE(english_.get(), nullptr) << "tambor32.exe";
        ASSERT_NE(german_.get(), nullptr) << "TMBDEU32.DLL";
    }
    // Both modules are loaded fresh for each test and freed with the fixture.
    Module english_{"tambor32.exe"};
    Module german_{"TMBDEU32.DLL"};
};

TEST_F(ViewerResources, MainMenuInGroupsWithItsCommandsAndGreyItems) {
    EXPECT_EQ(menuOf(english_, 100, describe),
              "&File=65535["
              "&New=24331;&Open...\t^O=24332;&Close=24339;-;~&Save=24333;~Save &As...=24334;-;"
              "~Print Pre&view...=24340;~&Print...=24337;~P&rint Setup...=24338;-;"
              "E&xit\tAlt+F4=24310;];-;"
              "&Edit=24320[~&Undo\tAlt+BkSp=24321;-;~Cu&t\tShift+Del=24322;"
              "~&Copy\tCtrl+Ins=24323;~&Paste\tShift+Ins=24324;-;~Clear &All\tCtrl+Del=24326;"
              "~&Delete\tDel=24325;-;&Add Files\tIns=1301;];"
              "&Search=24350[~&Find...=24351;~&Replace...=24352;~&Next\tF3=24353;];-;-;-;"
              "&Window=24360[&Cascade=24361;&Tile=24362;Arrange &Icons=24364;"
              "C&lose All=24365;];-;"
              "&Help=2008[&About...=2009;];");
}

TEST_F(ViewerResources, ViewMenusFillTheEditGroup) {
    EXPECT_EQ(menuOf(english_, 32582, describe),
              "-;&Edit=24320[&Undo\tCtrl+Z=24321;-;&Cut\tCtrl+X=24322;C&opy\tCtrl+C=24323;"
              "&Paste\tCtrl+V=24324;&Delete\tDel=24325;&Add Item\tIns=24327;"
              "&Edit Item\tEnter=24328;C&lear All\tCtrl+Del=24326;-;&Add Files\tIns=1301;];");
    EXPECT_EQ(menuOf(english_, 32581, describe),
              "-;&Edit=24320[&Undo\tCtrl+Z=24321;-;Cu&t\tCtrl+X=24322;&Copy\tCtrl+C=24323;"
              "&Paste\tCtrl+V=24324;&Delete\tDel=24325;Clear &All\tCtrl+Del=24326;];"
              "&Search=24350[&Find...=24351;&Replace...=24352;&Next\tF3=24353;];");
}

TEST_F(ViewerResources, GermanMenusHaveTheSameShapeAndOtherTexts) {
    for (UINT id : {100u, 32581u, 32582u}) {
        // Equal shapes mean the German menus keep every id, type and state.
        EXPECT_EQ(menuOf(german_, id, shape), menuOf(english_, id, shape)) << id;
        // A differing description means at least one text in each menu is translated.
        EXPECT_NE(menuOf(german_, id, describe), menuOf(english_, id, describe)) << id;
    }
    // The first 15 characters show that the German File popup keeps the id 65535 of the English
    // one.
    EXPECT_EQ(menuOf(german_, 100, describe).substr(0, 15), "&Datei=65535[&N");
}

TEST_F(ViewerResources, AcceleratorTable) {
    for (const Module* m : {&english_, &german_}) {
        HACCEL table = LoadAcceleratorsA(m->get(), MAKEINTRESOURCEA(100));
        ASSERT_NE(table, nullptr);
        ACCEL keys[16];
        // At most 16 entries are copied; the expected table has nine.
        int n = CopyAcceleratorTableA(table, keys, 16);
        // A multimap, because one command may have several keys; comparing whole maps makes the
        // table's order irrelevant.
        std::multimap<WORD, std::pair<WORD, BYTE>> got; // command -> key, flags
        for (int i = 0; i < n; ++i)
            got.insert({keys[i].cmd, {keys[i].key, BYTE(keys[i].fVirt & ~0x80)}});
        const std::multimap<WORD, std::pair<WORD, BYTE>> expected = {
            {24325, {VK_DELETE, FVIRTKEY}},
            {24322, {VK_DELETE, FVIRTKEY | FSHIFT}},
            {24323, {VK_INSERT, FVIRTKEY | FCONTROL}},
            {24324, {VK_INSERT, FVIRTKEY | FSHIFT}},
            {1301, {VK_INSERT, FVIRTKEY}},
            {24326, {VK_DELETE, FVIRTKEY | FCONTROL}},
            {24321, {VK_BACK, FVIRTKEY | FALT}},
            {24353, {VK_F3, FVIRTKEY}},
            {24332, {15, 0}}, // the character Ctrl+O
        };
        EXPECT_EQ(got, expected);
    }
}

TEST_F(ViewerResources, StringsInBothLanguages) {
    const std::map<UINT, std::string> english = {
        {1100, "Archives (*.LZH;*.ZIP;*.ARJ;*.ARC)"},
        {1105, "Meridan-Supported Picture(*.BMP;*.WMF;*.TIF;*.GIF;*.PCX)"},
        {1107, "External Viewer (*.*)"},
        {24310, "Quits TAMBOR and prompts to save the documents"},
        {24340, "Display full pages as read-only"},
        {65535, "File/document operations"},
        {61488, "Enlarges the window to it maximum size"},
        {32504, "Unable to open document."},
        {32512, "Document already loaded."},
        {32530, "EXT|CAPS|NUM|SCRL|OVR|REC"},
        {32540, "Cannot find \"%s\"."},
    };
    // Texts the program shows, such as the file type filters and the open error, in English.
    for (const auto& [id, text] : english)
        EXPECT_EQ(english_.string(id), text) << id;

    // Every string of the program is in the library.
    for (UINT id = 0; id < 0x10000; ++id) {
        if (!english_.string(id).empty()) {
            EXPECT_FALSE(german_.string(id).empty()) << id;
        }
    }
    // Code page 1252 bytes as LoadStringA gives them.
    EXPECT_EQ(german_.string(24339), "Schlie\xDFt dieses Dokument");
    EXPECT_EQ(german_.string(32511), "Nicht gen\xFCgend Speicher f\xFCr die Ansicht.");
    EXPECT_EQ(german_.string(32540), "\"%s\" wurde nicht gefunden.");
}

TEST_F(ViewerResources, WaitCursorsAreEightStopwatchPositions) {
    std::set<std::vector<BYTE>> shapes;
    // Ids 301 to 308 are the eight positions; each must load from the program itself.
    for (int id = 301; id <= 308; ++id) {
        HCURSOR cursor = LoadCursorA(english_.get(), MAKEINTRESOURCEA(id));
        ASSERT_NE(cursor, nullptr) << id;
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(cursor, &info));
        EXPECT_FALSE(info.fIcon);
        // The hotspot is at 15, 15 for every position.
        EXPECT_EQ(info.xHotspot, 15u);
        EXPECT_EQ(info.yHotspot, 15u);
        EXPECT_EQ(info.hbmColor, nullptr) << "monochrome";
        BITMAP mask{};
        GetObjectA(info.hbmMask, sizeof mask, &mask);
        EXPECT_EQ(mask.bmWidth, 32);
        EXPECT_EQ(mask.bmHeight, 64); // AND and XOR halves
        // The mask bitmap's bytes are read as stored; since the set drops duplicates, its size of
        // eight proves no two positions are equal.
        std::vector<BYTE> bits(size_t(mask.bmWidthBytes) * mask.bmHeight);
        GetBitmapBits(info.hbmMask, LONG(bits.size()), bits.data());
        shapes.insert(bits);
        // GetIconInfo hands the caller a mask bitmap that the caller must delete; there is no
        // colour bitmap to delete for these monochrome cursors.
        DeleteObject(info.hbmMask);
        DestroyCursor(cursor);
    }
    EXPECT_EQ(shapes.size(), 8u) << "every position differs";
}

TEST_F(ViewerResources, ButtonFacesAndIconsInBothModules) {
    for (const Module* m : {&english_, &german_}) {
        for (UINT id :
             {24321, 24322, 24323, 24324, 24331, 24332, 24333, 24337, 24340, 24351, 24353}) {
            HBITMAP face = LoadBitmapA(m->get(), MAKEINTRESOURCEA(id));
            ASSERT_NE(face, nullptr) << id;
            BITMAP b{};
            GetObjectA(face, sizeof b, &b);
            EXPECT_EQ(b.bmWidth, 16) << id;
            EXPECT_EQ(b.bmHeight, 15) << id;
            DeleteObject(face);
        }
        for (UINT id : {1001, 1002})
            EXPECT_NE(LoadIconA(m->get(), MAKEINTRESOURCEA(id)), nullptr);
        // Dialog 22000 must also be in both modules.
        EXPECT_NE(FindResourceA(m->get(), MAKEINTRESOURCEA(22000), RT_DIALOG), nullptr);
    }
}

// Whatever the program loads through its resource module, the library must hold too; only
// the cursors stay with the program.
using ResourceList = std::vector<std::pair<std::string, std::string>>; // type, name

std::string resourceKey(LPCSTR p) {
    // Integer ids become "#n", so type 4 with id 100 gives the pair "#4", "#100"; asResource turns
    // the same form back.
    return IS_INTRESOURCE(p) ? "#" + std::to_string(UINT_PTR(p)) : std::string(p);
}

BOOL CALLBACK collectName(HMODULE, LPCSTR type, LPSTR name, LONG_PTR list) {
    // Appends each name of the type to the list passed through the LONG_PTR; returning TRUE
    // continues the enumeration.
    reinterpret_cast<ResourceList*>(list)->push_back({resourceKey(type), resourceKey(name)});
    return TRUE;
}

BOOL CALLBACK collectType(HMODULE module, LPSTR type, LONG_PTR list) {
    // Cursor types are skipped, so the library is not required to hold them; comparing the
    // pointers works because both are integer ids.
    if (type != RT_CURSOR && type != RT_GROUP_CURSOR)
        EnumResourceNamesA(module, type, collectName, list);
    return TRUE;
}

TEST_F(ViewerResources, TheLibraryHoldsEveryResourceButTheCursors) {
    ResourceList found;
    EnumResourceTypesA(english_.get(), collectType, reinterpret_cast<LONG_PTR>(&found));
    // More than 20 resources guard against an enumeration that found nothing and a loop below that
    // would pass without checking anything.
    ASSERT_GT(found.size(), 20u);
    auto asResource = [](const std::string& s) {
        // The pointer returned for a name points into s, so s must outlive the lookup; the strings
        // in found do.
        return s[0] == '#' ? MAKEINTRESOURCEA(std::stoul(s.substr(1))) : s.c_str();
    };
    for (const auto& [type, name] : found)
        EXPECT_NE(FindResourceA(german_.get(), asResource(name), asResource(type)), nullptr)
            << "type " << type << " name " << name;
}

} // namespace
