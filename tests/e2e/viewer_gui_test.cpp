// GUI tests of tambor32.exe: the real program with files from its command line and files
// dropped on its frame and on its client area, and screenshots of the English and the German
// frame (VIEWER_SCREENSHOTS) for a person to look at.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "WindowCapture.h"
#include "viewer_process.h"

using namespace viewertest;

namespace {

class ViewerGui : public ::testing::Test {
  protected:
    void SetUp() override {
        archive_ = folder_.copy(VIEWER_SAMPLE, "SAMPLE.ZIP");
        text_ = folder_.file("README.TXT", "A plain text.\r\nSecond line.\r\n");
    }
    static std::string screenshot(const char* name) {
        return std::string(VIEWER_SCREENSHOTS) + "/" + name;
    }
    static bool photograph(const Viewer& viewer, const char* name) {
        SetForegroundWindow(viewer.frame());
        viewer.idle();
        // Every window of the frame paints now, before the picture is taken.
        RedrawWindow(viewer.frame(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        viewer.idle();
        return saveCapture(capture(viewer.frame(), CaptureArea::Screen), screenshot(name));
    }
    // Waits until the viewer shows `count` child frames.
    static bool children(const Viewer& viewer, size_t count) {
        return waitUntil([&] { return viewer.idle() && viewer.childTitles().size() == count; });
    }

    TempFolder folder_;
    std::string archive_, text_;
};

TEST_F(ViewerGui, EnglishFrameWithTheSampleAndAText) {
    Viewer viewer({archive_, text_});
    ASSERT_NE(viewer.frame(), nullptr);
    ASSERT_TRUE(children(viewer, 2));
    EXPECT_EQ(viewer.childTitles(), (std::vector<std::string>{archive_, text_}));
    EXPECT_NE(viewer.toolBar(), nullptr);
    EXPECT_NE(viewer.statusBar(), nullptr);
    EXPECT_EQ(viewer.hintFor(24332), "Opens an existing document");
    EXPECT_TRUE(photograph(viewer, "viewer-english.bmp"));
}

TEST_F(ViewerGui, GermanFrame) {
    ProfileEntry language("Intl", "sLanguage", "DEU");
    Viewer viewer({archive_});
    ASSERT_NE(viewer.frame(), nullptr);
    ASSERT_TRUE(children(viewer, 1));
    EXPECT_EQ(viewer.hintFor(24332), "\xD6"
                                     "ffnet ein vorhandenes Dokument");
    EXPECT_TRUE(photograph(viewer, "viewer-german.bmp"));
}

TEST_F(ViewerGui, DroppedFilesOpenOnFrameAndClient) {
    const std::string noExtension = folder_.file("NOTES", "no extension\r\n");
    const std::string compressed = folder_.file("CHANGES.TX_", "matched as CHANGES.TXT\r\n");
    const std::string help = folder_.file("GUIDE.HLP", "handed to another program\r\n");
    ProbeAssociation helpFiles(".HLP");
    Viewer viewer({});
    ASSERT_NE(viewer.frame(), nullptr);

    ASSERT_TRUE(viewer.drop(viewer.frame(), {archive_, noExtension, help, compressed}));
    ASSERT_TRUE(children(viewer, 3));
    EXPECT_EQ(viewer.childTitles(), (std::vector<std::string>{archive_, noExtension, compressed}));

    // On the client area; a file that is already open is left alone.
    ASSERT_TRUE(viewer.drop(viewer.client(), {text_, archive_}));
    ASSERT_TRUE(children(viewer, 4));
    EXPECT_EQ(viewer.childTitles().back(), text_);
    // The last file is the active child, and with it the print buttons come on (the tool
    // bar follows when the viewer's queue runs empty).
    HWND active = HWND(SendMessageA(viewer.client(), WM_MDIGETACTIVE, 0, 0));
    EXPECT_EQ(windowText(active), text_);
    EXPECT_TRUE(waitUntil(
        [&] { return SendMessageA(viewer.toolBar(), TB_ISBUTTONENABLED, 24337, 0) != 0; }));
    EXPECT_TRUE(photograph(viewer, "viewer-dropped.bmp"));
}

BOOL CALLBACK countClass(HWND window, LPARAM counts) {
    ++(*reinterpret_cast<std::map<std::string, int>*>(counts))[className(window)];
    return TRUE;
}

// The windows of each class in the client area, once the text and picture views are all there
// (a child frame may show before its view's window is made), or when waiting gives up.
std::map<std::string, int> viewsOnceThere(const Viewer& viewer, int texts, int pictures) {
    std::map<std::string, int> views;
    waitUntil([&] {
        views.clear();
        EnumChildWindows(viewer.client(), countClass, reinterpret_cast<LPARAM>(&views));
        return views["Edit"] == texts && views["TLZHBmpView"] == pictures;
    });
    return views;
}

// The sample archive's texts and pictures, opened from disk (a member's extracted copy takes
// the same road), each in its view; tiled for the screenshot.
TEST_F(ViewerGui, TextsAndPicturesInTheirViews) {
    std::vector<std::string> files;
    for (const char* name :
         {"README.TXT", "HELLO.C", "FILE_ID.DIZ", "PICTURE.BMP", "PICTURE.GIF", "PICTURE.PCX"})
        files.push_back(folder_.copy(std::string(VIEWER_MEMBERS) + "/" + name, name));
    Viewer viewer(files);
    ASSERT_NE(viewer.frame(), nullptr);
    ASSERT_TRUE(children(viewer, files.size()));
    std::map<std::string, int> views = viewsOnceThere(viewer, 3, 3);
    EXPECT_EQ(views["Edit"], 3);
    EXPECT_EQ(views["TLZHBmpView"], 3);
    EXPECT_TRUE(photograph(viewer, "viewer-views-cascaded.bmp")); // each child at its own size
    SendMessageA(viewer.frame(), WM_COMMAND, 24362, 0);           // Tile
    EXPECT_TRUE(photograph(viewer, "viewer-views.bmp"));
}

// The viewer's own sample archive: every member double-clicked in its listing opens from the
// extracted copy in its view (texts in the edit view, pictures in the picture view, the nested
// archive as a second listing); tiled for the screenshot.
TEST_F(ViewerGui, MembersOfTheSampleArchiveInTheirViews) {
    const std::string archive = folder_.copy(VIEWER_ARCHIVE, "TAMBOR.ZIP");
    Viewer viewer({archive});
    ASSERT_NE(viewer.frame(), nullptr);
    ASSERT_TRUE(children(viewer, 1));
    HWND view = GetWindow(GetWindow(viewer.client(), GW_CHILD), GW_CHILD);
    HWND list = FindWindowExA(view, nullptr, "LISTBOX", nullptr);
    ASSERT_NE(list, nullptr);
    const int rows = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
    ASSERT_EQ(rows, 8);
    for (int i = 0; i < rows; ++i) {
        SendMessageA(list, LB_SETCURSEL, WPARAM(i), 0);
        SendMessageA(view, WM_COMMAND, MAKEWPARAM(1, LBN_DBLCLK), LPARAM(list));
    }
    ASSERT_TRUE(children(viewer, 9)); // the archive, INNER.ZIP's listing and seven members
    std::map<std::string, int> views = viewsOnceThere(viewer, 4, 3);
    EXPECT_EQ(views["Edit"], 4); // CHANGES.TX_ (expanded), FILE_ID.DIZ, HELLO.C, README.TXT
    EXPECT_EQ(views["TLZHBmpView"], 3);
    SendMessageA(viewer.frame(), WM_COMMAND, 24362, 0); // Tile
    EXPECT_TRUE(photograph(viewer, "viewer-members.bmp"));
}

} // namespace
