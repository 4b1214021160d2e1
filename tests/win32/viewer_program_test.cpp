// tambor32.exe as a program: its command line, its show command, its language, and the
// File Open dialog built from the eight templates.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewer_process.h"

using namespace viewertest;

namespace {

// Reads item i of a combo box owned by another process and converts it to the ANSI code page; if
// the read fails, both zeroed buffers stay empty and the result is "".
std::string comboText(HWND combo, int i) {
    // Asked in its wide form: across processes this Wine answers the ANSI one wide as well.
    WCHAR wide[512] = {};
    SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(wide));
    char text[512] = {};
    WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    return text;
}

// Cancels the dialog by posting its Cancel click, then waits until the window is gone, so a later
// lookup of the top dialog cannot find this one again.
void closeDialog(HWND dialog) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    waitUntil([&] { return !IsWindow(dialog); });
}

// The caption of the About box, opened and closed again.
std::string aboutCaption(const Viewer& viewer) {
    // Posting rather than sending lets the viewer run its modal About box without blocking this
    // process; the box is then found by polling for a top window of the dialog class.
    PostMessageA(viewer.frame(), WM_COMMAND, 2009, 0);
    HWND box = nullptr;
    waitUntil([&] { return (box = viewer.topWindow("#32770")) != nullptr; });
    // A readable text in place of a failure, so the caller's comparison shows that no box
    // appeared.
    if (!box) return "(no about box)";
    std::string caption = windowText(box);
    closeDialog(box);
    return caption;
}

// Each test gets its own temporary folder for the files it hands to the viewer.
class ViewerProgram : public ::testing::Test {
  protected:
    TempFolder folder_;
};

TEST_F(ViewerProgram, CommandLineOpensEachFileOnceInOrder) {
    const std::string a = folder_.copy(VIEWER_SAMPLE, "A.ZIP");
    const std::string b = folder_.copy(VIEWER_SAMPLE, "B.ZIP");
    const std::string notes = folder_.file("NOTES", "no extension: text\n");
    const std::string help = folder_.file("MANUAL.HLP", "help file: another program's\n");
    // The same path twice: the second is skipped. A help file's view has no window.
    ProbeAssociation helpFiles(".HLP");
    // The command line holds a, notes, a again, help and b; the expected titles are a, notes and
    // b, so the repeated a and the help file add no child.
    Viewer viewer({a, notes, a, help, b});
    ASSERT_NE(viewer.frame(), nullptr);
    EXPECT_EQ(windowText(viewer.frame()), "TAMBOR Archiv-Viewer");
    // Starting the help file's program waits for it while answering sent messages, so the
    // frame may answer before the last file is open.
    waitUntil([&] { return viewer.childTitles().size() >= 3; });
    EXPECT_EQ(viewer.childTitles(), (std::vector<std::string>{a, notes, b}));
}

TEST_F(ViewerProgram, PrintButtonsNeedAnActiveChildAndAPrinter) {
    // The viewer is made idle first so its toolbar state is current before the Print button is
    // asked about.
    auto printEnabled = [](const Viewer& v) {
        v.idle();
        return SendMessageA(v.toolBar(), TB_ISBUTTONENABLED, 24337, 0) != 0;
    };
    // With no file open there is no active child, so Print must be grey even when a printer
    // exists.
    Viewer empty({});
    ASSERT_NE(empty.frame(), nullptr);
    EXPECT_FALSE(printEnabled(empty));
    Viewer viewer({folder_.file("NOTES.TXT", "text\r\n")});
    ASSERT_NE(viewer.frame(), nullptr);
    EXPECT_TRUE(printEnabled(viewer)) << "the prefix's default printer";
}

TEST_F(ViewerProgram, AFileThatCannotBeOpenedIsReportedAndLeavesNoWindow) {
    const std::string broken = folder_.file("BROKEN.ZIP", "not an archive at all");
    Viewer viewer({broken});
    ASSERT_NE(viewer.frame(), nullptr);
    HWND box = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (box = viewer.topWindow("#32770")) != nullptr; }));
    char text[256] = {};
    // The report is read from the message box's static text, control 0xFFFF, and its caption from
    // the box window.
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    EXPECT_STREQ(text, "Unable to open document.");
    EXPECT_EQ(windowText(box), "TAMBOR Archiv-Viewer");
    // After OK the viewer must become idle before the list of children can be trusted to be final.
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(waitUntil([&] { return !IsWindow(box); }));
    ASSERT_TRUE(viewer.idle());
    EXPECT_TRUE(viewer.childTitles().empty());
}

// Maximised and hidden both start as a normal visible window; only SW_SHOWMINNOACTIVE leaves the
// frame iconic.
TEST_F(ViewerProgram, StartsNormalUnlessMinimisedWithoutActivation) {
    const struct {
        int show;
        bool iconic;
    } cases[] = {{SW_SHOWMAXIMIZED, false},
                 {SW_HIDE, false},
                 {SW_SHOWNORMAL, false},
                 {SW_SHOWMINNOACTIVE, true}};
    for (const auto& c : cases) {
        // A new viewer for each show command, so one case's window state cannot carry into the
        // next.
        Viewer viewer({}, c.show);
        ASSERT_NE(viewer.frame(), nullptr) << c.show;
        EXPECT_TRUE(IsWindowVisible(viewer.frame())) << c.show;
        EXPECT_FALSE(IsZoomed(viewer.frame())) << c.show;
        EXPECT_EQ(IsIconic(viewer.frame()) != 0, c.iconic) << c.show;
    }
}

TEST_F(ViewerProgram, FileOpenOffersTheEightTemplates) {
    Viewer viewer({});
    ASSERT_NE(viewer.frame(), nullptr);
    // Posted so the modal File Open dialog does not block this process while it is searched for.
    PostMessageA(viewer.frame(), WM_COMMAND, 24332, 0);
    HWND dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = viewer.topWindow("#32770")) != nullptr; }));
    HWND types = GetDlgItem(dialog, 0x470); // the file type box
    ASSERT_NE(types, nullptr);
    std::vector<std::string> offered;
    // The count is asked for again on each turn; the list does not change while it is read.
    for (int i = 0; i < SendMessageA(types, CB_GETCOUNT, 0, 0); ++i)
        offered.push_back(comboText(types, i));
    EXPECT_EQ(offered, (std::vector<std::string>{
                           "Archives (*.LZH;*.ZIP;*.ARJ;*.ARC)", "Text (*.TXT;*.DOC)",
                           "Source (*.C;*.CPP;*.H;*.PAS)", "Readme (*.me;*.DIZ)", "Bitmap (*.BMP)",
                           "Meridan-Supported Picture(*.BMP;*.WMF;*.TIF;*.GIF;*.PCX)",
                           "Help-File(*.HLP)", "External Viewer (*.*)"}));
    // The dialog opens with its read-only box already ticked.
    EXPECT_EQ(IsDlgButtonChecked(dialog, 0x410), BST_CHECKED) << "read-only box ticked";
    closeDialog(dialog);
}

TEST_F(ViewerProgram, LanguageFromWinIni) {
    const struct {
        const char* code; // null: no entry
        const char* about;
        const char* hint; // of File, Close
    } cases[] = {
        {"DEU",
         "\xDC"
         "ber TAMBOR",
         "Schlie\xDFt dieses Dokument"},
        {"deu",
         "\xDC"
         "ber TAMBOR",
         "Schlie\xDFt dieses Dokument"},
        {"ENG", "About TAMBOR", "Close this document"},
        {"enu", "About TAMBOR", "Close this document"},
        {nullptr, "About TAMBOR", "Close this document"},
        // No TMBFRA32.DLL: English, and nothing said about it.
        {"FRA", "About TAMBOR", "Close this document"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code ? c.code : "(none)");
        // An entry is written for each case, except the null code, which leaves none.
        ProfileEntry language("Intl", "sLanguage", c.code);
        Viewer viewer({});
        ASSERT_NE(viewer.frame(), nullptr);
        // A language whose library is missing falls back to English without any message at start.
        EXPECT_EQ(viewer.topWindow("#32770"), nullptr) << "no message at start";
        EXPECT_EQ(aboutCaption(viewer), c.about);
        // 24339 is the command whose hint the field comment names as File, Close.
        EXPECT_EQ(viewer.hintFor(24339), c.hint);
    }
}

} // namespace
