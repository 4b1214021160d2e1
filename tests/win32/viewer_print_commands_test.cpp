// The print commands of tambor32.exe itself: Print through the print dialog onto the prefix's
// file printer, Print Setup's dialog, and the preview over the main window until Done.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "viewer_process.h"

using namespace viewertest;

namespace {

std::string defaultPrinterPort() {
    char entry[256] = {};
    GetProfileStringA("windows", "device", "", entry, sizeof entry);
    std::string device = entry;
    return device.substr(device.rfind(',') + 1);
}

HWND dialogOf(const Viewer& viewer) {
    HWND dialog = nullptr;
    waitUntil([&] { return (dialog = viewer.topWindow("#32770")) != nullptr; });
    return dialog;
}

TEST(ViewerPrintCommands, PrintSetupAndPreview) {
    TempFolder folder;
    Viewer viewer({folder.file("NOTES.TXT", "one\r\ntwo\r\n")});
    ASSERT_NE(viewer.frame(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return viewer.childTitles().size() == 1; }));

    // Print: the dialog, then one job (the stand-in text view has one page).
    const std::string port = defaultPrinterPort();
    DeleteFileA(port.c_str());
    PostMessageA(viewer.frame(), WM_COMMAND, 24337, 0);
    HWND dialog = dialogOf(viewer);
    ASSERT_NE(dialog, nullptr) << "print dialog";
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(
        waitUntil([&] { return GetFileAttributesA(port.c_str()) != INVALID_FILE_ATTRIBUTES; }));
    ASSERT_TRUE(waitUntil([&] { return viewer.idle() && IsWindowEnabled(viewer.frame()); }));
    EXPECT_EQ(viewer.topWindow("#32770"), nullptr) << "no error box";

    // Print Setup: its dialog over the client, left with Cancel.
    PostMessageA(viewer.frame(), WM_COMMAND, 24338, 0);
    dialog = dialogOf(viewer);
    ASSERT_NE(dialog, nullptr) << "print setup dialog";
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ASSERT_TRUE(waitUntil([&] { return !IsWindow(dialog); }));

    // Preview: over the client area, the frame disabled until Done.
    PostMessageA(viewer.frame(), WM_COMMAND, 24340, 0);
    HWND preview = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return (preview = viewer.topWindow("TamborPreview")) != nullptr; }));
    EXPECT_EQ(windowText(preview), "Print Preview");
    EXPECT_TRUE(waitUntil([&] { return !IsWindowEnabled(viewer.frame()); }));
    RECT client, covered;
    GetClientRect(viewer.frame(), &client);
    MapWindowPoints(viewer.frame(), nullptr, reinterpret_cast<POINT*>(&client), 2);
    GetWindowRect(preview, &covered);
    EXPECT_EQ(covered.left, client.left);
    EXPECT_EQ(covered.top, client.top - 1);
    EXPECT_EQ(covered.right, client.right);
    EXPECT_EQ(covered.bottom, client.bottom);
    // Print from inside the preview: the print dialog over the preview; Cancel prints nothing
    // and says nothing.
    DeleteFileA(port.c_str());
    PostMessageA(preview, WM_COMMAND, 24337, 0);
    dialog = dialogOf(viewer);
    ASSERT_NE(dialog, nullptr) << "print dialog from the preview";
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), preview);
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ASSERT_TRUE(waitUntil([&] { return !IsWindow(dialog); }));
    ASSERT_TRUE(viewer.idle());
    EXPECT_EQ(viewer.topWindow("#32770"), nullptr) << "no box after Cancel";
    EXPECT_EQ(GetFileAttributesA(port.c_str()), INVALID_FILE_ATTRIBUTES) << "nothing printed";
    EXPECT_TRUE(IsWindow(preview));

    PostMessageA(preview, WM_COMMAND, 24505, 0);
    ASSERT_TRUE(waitUntil([&] { return !IsWindow(preview); }));
    ASSERT_TRUE(viewer.idle());
    EXPECT_TRUE(IsWindowEnabled(viewer.frame()));
}

} // namespace
