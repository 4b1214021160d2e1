// The browser's window driven in-process: listing, deleting, viewing and dropping through the
// real window procedure and accelerators, with the library calls recorded by a fake.
#include "demo_window.h"

#include <cstdio>

#include "ArchiveCommands.h"
#include "ListingLine.h"
#include "MessageBoxCatcher.h"

using namespace demo_test;

namespace {

// Tab-separated fields, each line ending in a tab before the newline; the list box keeps the tab
// and drops the newline.
const char kThreeMembers[] = "README.TXT\t1200\t600\t50%\t01-02-95\t10:30\t\n"
                             "INNER.ZIP\t900\t900\t0%\t02-02-95\t11:00\t\n"
                             "LOGO.BMP\t4000\t1000\t75%\t03-02-95\t12:00\t\n";

std::string tempDirectory() {
    char dir[MAX_PATH] = {};
    DWORD n = GetTempPathA(sizeof dir, dir);
    // GetTempPathA returns the path with a trailing backslash, cut here so tests can append their
    // own separator.
    if (n > 0 && dir[n - 1] == '\\') dir[n - 1] = '\0';
    return dir;
}

} // namespace

TEST_F(DemoWindow, OpenShowsTitleAndLinesAndFitsTheWindowToThem) {
    fake_.listing = kThreeMembers;
    create("C:\\ARC\\SAMPLE.ZIP");
    ASSERT_TRUE(IsWindow(window_));

    // Opening makes exactly one library call, a List owned by the window.
    ASSERT_EQ(fake_.calls.size(), 1u);
    EXPECT_EQ(fake_.calls[0].operation, "List");
    EXPECT_EQ(fake_.calls[0].owner, window_);
    EXPECT_EQ(fake_.calls[0].archive, "C:\\ARC\\SAMPLE.ZIP");
    EXPECT_EQ(title(), "QUILLET Demo Application [C:\\ARC\\SAMPLE.ZIP]");
    EXPECT_STREQ(quillet::windowData(window_)->archive, "C:\\ARC\\SAMPLE.ZIP");
    ASSERT_EQ(count(), 3);
    EXPECT_EQ(line(0), "README.TXT\t1200\t600\t50%\t01-02-95\t10:30\t");
    EXPECT_EQ(line(2), "LOGO.BMP\t4000\t1000\t75%\t03-02-95\t12:00\t");

    const quillet::WindowData& data = *quillet::windowData(window_);
    int itemHeight = static_cast<int>(SendMessageA(list(), LB_GETITEMHEIGHT, 0, 0));
    EXPECT_EQ(itemHeight, data.lineHeight);
    RECT client;
    GetClientRect(window_, &client);
    // The width is the last column's edge plus both borders; the height is four item heights, the
    // heading line and three members, plus borders.
    EXPECT_EQ(client.right, data.x[6] + 2 * GetSystemMetrics(SM_CXBORDER));
    EXPECT_EQ(client.bottom, 4 * itemHeight + 2 * GetSystemMetrics(SM_CYBORDER));
    // The list box fills the client area below the heading line.
    RECT box;
    GetWindowRect(list(), &box);
    // The list box's screen rectangle, taken as two points, turned into the main window's client
    // coordinates.
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&box), 2);
    EXPECT_EQ(box.top, data.lineHeight);
    EXPECT_EQ(box.right - box.left, client.right);
    EXPECT_EQ(box.bottom, client.bottom);
}

TEST_F(DemoWindow, FailedOpenShowsTheLibrarysMessageAndKeepsTheList) {
    fake_.listing = kThreeMembers;
    create("C:\\ARC\\SAMPLE.ZIP");
    // Both status and listing change, so a count still of 3 shows the old list was kept rather
    // than replaced.
    fake_.listStatus = 2020;
    fake_.listing = "OTHER.TXT\t1\t1\t0%\t\t\t\n";
    EXPECT_FALSE(quillet::openArchive(window_, *quillet::windowData(window_), "C:\\GONE.ZIP"));
    ASSERT_EQ(fake_.errors.size(), 1u);
    // The message is reported for the archive that failed, not the one still shown.
    EXPECT_EQ(fake_.errors[0], (std::pair<int, std::string>(2020, "C:\\GONE.ZIP")));
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(title(), "QUILLET Demo Application [C:\\ARC\\SAMPLE.ZIP]");
    EXPECT_STREQ(quillet::windowData(window_)->archive, "C:\\ARC\\SAMPLE.ZIP");
}

TEST_F(DemoWindow, ArchiveNameTooLongForItsFieldIsRefusedNotCut) {
    create();
    // 3 + 190 + 6 = 199 characters, the longest accepted; tooLong has 200.
    std::string fits = "C:\\" + std::string(190, 'd') + "\\A.ZIP"; // 199 characters
    std::string tooLong = "C:\\" + std::string(191, 'd') + "\\A.ZIP";
    MessageBoxCatcher catcher;
    ASSERT_TRUE(catcher.active());
    EXPECT_FALSE(quillet::openArchive(window_, *quillet::windowData(window_), tooLong));
    ASSERT_EQ(catcher.boxes().size(), 1u);
    EXPECT_EQ(catcher.boxes()[0].text,
              "The archive name is longer than 199 characters:\n" + tooLong);
    // The name is refused before any List request reaches the library, and the title is left as it
    // was.
    EXPECT_EQ(fake_.count("List"), 0);
    EXPECT_EQ(title(), "QUILLET Demo Application");

    fake_.listing = kThreeMembers;
    EXPECT_TRUE(quillet::openArchive(window_, *quillet::windowData(window_), fits));
    EXPECT_EQ(quillet::windowData(window_)->archive, fits);
    // The title is held to 199 characters yet still ends with the archive name's end and its
    // closing bracket.
    EXPECT_EQ(title().size(), 199u);
    EXPECT_EQ(title().substr(title().size() - 7), "\\A.ZIP]");
}

TEST_F(DemoWindow, DelKeyAsksAndDeletesTheSelectedMember) {
    fake_.listing = kThreeMembers;
    create("C:\\ARC\\SAMPLE.ZIP");
    select(1);
    // The catcher is given IDYES as the answer to the confirmation box.
    MessageBoxCatcher catcher(IDYES);
    ASSERT_TRUE(catcher.active());
    // VK_DELETE reaches IDM_DELETE through the accelerator table, which the resources test checks.
    key(VK_DELETE);

    ASSERT_EQ(catcher.boxes().size(), 1u);
    EXPECT_EQ(catcher.boxes()[0].caption, "Security");
    EXPECT_EQ(catcher.boxes()[0].text,
              "Are you shure you want to Delete the selected File from the Archiv?");
    EXPECT_EQ(catcher.boxes()[0].type, static_cast<UINT>(MB_ICONQUESTION | MB_YESNOCANCEL));
    EXPECT_EQ(catcher.boxes()[0].owner, window_);
    ASSERT_EQ(fake_.count("Delete"), 1);
    const RecordedCall& call = fake_.calls.back();
    EXPECT_EQ(call.archive, "C:\\ARC\\SAMPLE.ZIP");
    // The selected row is row 1, INNER.ZIP, sent with quotes around it.
    EXPECT_EQ(call.files, "\"INNER.ZIP\"") << "quoted: one member, never a wildcard";
    EXPECT_FALSE(call.hasDirectory);
    EXPECT_EQ(call.flags, 0x200u);
    EXPECT_EQ(call.owner, window_);
    // The line is removed from the list box locally, so LOGO.BMP moves up to row 1 without a
    // second List.
    ASSERT_EQ(count(), 2);
    EXPECT_EQ(line(1).substr(0, 9), "LOGO.BMP\t");
    EXPECT_EQ(fake_.count("List"), 1) << "the archive is not listed again";
}

TEST_F(DemoWindow, DeleteAnsweredOtherThanYesOrFailingKeepsTheLine) {
    fake_.listing = kThreeMembers;
    create("C:\\ARC\\SAMPLE.ZIP");
    select(0);
    // Each answer gets a catcher of its own; the box appears each time but neither answer leads to
    // a Delete call.
    for (int answer : {IDNO, IDCANCEL}) {
        MessageBoxCatcher catcher(answer);
        command(IDM_DELETE);
        EXPECT_EQ(catcher.boxes().size(), 1u);
    }
    EXPECT_EQ(fake_.count("Delete"), 0);

    // Answered yes but failing: the library's message is shown through errMsg and all three lines
    // stay.
    fake_.deleteStatus = 2027;
    MessageBoxCatcher catcher(IDYES);
    command(IDM_DELETE);
    EXPECT_EQ(fake_.count("Delete"), 1);
    ASSERT_EQ(fake_.errors.size(), 1u);
    EXPECT_EQ(fake_.errors[0].first, 2027);
    EXPECT_EQ(count(), 3);
}

TEST_F(DemoWindow, NoSelectionNoViewNoDelete) {
    fake_.listing = kThreeMembers;
    create("C:\\ARC\\SAMPLE.ZIP");
    MessageBoxCatcher catcher(IDYES);
    command(IDM_DELETE);
    command(IDM_VIEW);
    EXPECT_TRUE(catcher.boxes().empty());
    // The single call is the List from opening; with nothing selected neither command asks or
    // calls.
    EXPECT_EQ(fake_.calls.size(), 1u);
}

TEST_F(DemoWindow, ReturnSpaceAndDoubleClickExtractTheSelectedMember) {
    fake_.listing = kThreeMembers;
    // Every extract fails here, so each of the three routes below ends with a reported error and
    // no viewer.
    fake_.extractStatus = 2024; // no viewer is started for a failed extract
    create("C:\\ARC\\SAMPLE.ZIP");
    select(2);
    // Return and Space both map to IDM_VIEW in the accelerator table; the double-click comes as an
    // LBN_DBLCLK notification from the list box.
    key(VK_RETURN);
    character(' ');
    SendMessageA(window_, WM_COMMAND, MAKEWPARAM(IDC_LISTING, LBN_DBLCLK),
                 reinterpret_cast<LPARAM>(list()));
    pump();

    ASSERT_EQ(fake_.count("Extract"), 3);
    for (const RecordedCall& call : fake_.calls) {
        if (call.operation != "Extract") continue;
        EXPECT_EQ(call.archive, "C:\\ARC\\SAMPLE.ZIP");
        EXPECT_EQ(call.files, "\"LOGO.BMP\"");
        // A folder of its own in the temporary directory, gone once the view is over.
        EXPECT_EQ(call.directory.rfind(tempDirectory() + "\\qlt", 0), 0u) << call.directory;
        // The folder no longer exists once the command returns, even though the extract failed.
        EXPECT_EQ(GetFileAttributesA(call.directory.c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(call.flags, 0x200u);
    }
    ASSERT_EQ(fake_.errors.size(), 3u);
    EXPECT_EQ(fake_.errors[0], (std::pair<int, std::string>(2024, "C:\\ARC\\SAMPLE.ZIP")));
}

TEST_F(DemoWindow, WhileBusyCommandsDropsAndClosingAreRefused) {
    fake_.listing = kThreeMembers;
    create("C:\\ARC\\SAMPLE.ZIP");
    select(0);
    HDROP drop = makeDrop({"C:\\IN\\A.TXT"});
    bool stillThere = false;
    int busyInside = 0;
    // Runs while the Delete request is still inside the library, when the window marks itself
    // busy.
    fake_.during = [&](const std::string& operation) {
        // Only the delete triggers the nested messages; other operations pass through the hook
        // untouched.
        if (operation != "Delete") return;
        busyInside = quillet::windowData(window_)->busy;
        // Close, view, delete and drop all arrive while busy; each must be refused, and the window
        // must survive the close.
        SendMessageA(window_, WM_CLOSE, 0, 0);
        SendMessageA(window_, WM_COMMAND, IDM_VIEW, 0);
        SendMessageA(window_, WM_COMMAND, IDM_DELETE, 0);
        SendMessageA(window_, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
        stillThere = IsWindow(window_);
    };
    MessageBoxCatcher catcher(IDYES);
    command(IDM_DELETE);
    EXPECT_EQ(busyInside, 1);
    EXPECT_TRUE(stillThere);
    EXPECT_EQ(catcher.boxes().size(), 1u) << "no second confirmation";
    EXPECT_EQ(fake_.count("Delete"), 1);
    EXPECT_EQ(fake_.count("Extract"), 0);
    EXPECT_EQ(fake_.count("Append"), 0);
    // After the delete returns, busy is cleared, so the close that follows is honoured.
    EXPECT_EQ(quillet::windowData(window_)->busy, 0);

    SendMessageA(window_, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window_));
}

TEST_F(DemoWindow, DroppedFilesAreAppendedAndTheArchiveListedAgain) {
    fake_.listing = kThreeMembers;
    create("C:\\ARC\\SAMPLE.ZIP");
    // The listing changes while the append runs, so the List that follows shows two new members.
    fake_.during = [&](const std::string& operation) {
        if (operation == "Append")
            fake_.listing =
                std::string(kThreeMembers) + "A.TXT\t1\t1\t0%\t\t\t\nB.C\t2\t2\t0%\t\t\t\n";
    };
    SendMessageA(window_, WM_DROPFILES,
                 reinterpret_cast<WPARAM>(makeDrop({"C:\\IN\\A.TXT", "C:\\IN\\B.C"})), 0);
    pump();

    ASSERT_EQ(fake_.count("Append"), 1);
    // calls[0] is the List from opening, so the append is the second call.
    const RecordedCall& append = fake_.calls[1];
    EXPECT_EQ(append.operation, "Append");
    EXPECT_EQ(append.archive, "C:\\ARC\\SAMPLE.ZIP");
    // Dropped names are joined by single blanks, without quotes when they have none.
    EXPECT_EQ(append.files, "C:\\IN\\A.TXT C:\\IN\\B.C");
    EXPECT_FALSE(append.hasDirectory);
    EXPECT_EQ(append.flags, 0x200u);
    EXPECT_EQ(fake_.calls.back().operation, "List");
    EXPECT_EQ(fake_.calls.back().archive, "C:\\ARC\\SAMPLE.ZIP");
    EXPECT_EQ(count(), 5);
    // Focus goes back to the list box after the drop.
    EXPECT_EQ(GetFocus(), list());
}

TEST_F(DemoWindow, FailedAppendShowsTheMessageAndDoesNotListAgain) {
    fake_.listing = kThreeMembers;
    create("C:\\ARC\\SAMPLE.ZIP");
    fake_.appendStatus = 2051;
    SendMessageA(window_, WM_DROPFILES, reinterpret_cast<WPARAM>(makeDrop({"C:\\IN\\A.TXT"})), 0);
    // The only List is the one from opening: a failed append does not list again.
    EXPECT_EQ(fake_.count("List"), 1);
    ASSERT_EQ(fake_.errors.size(), 1u);
    EXPECT_EQ(fake_.errors[0], (std::pair<int, std::string>(2051, "C:\\ARC\\SAMPLE.ZIP")));
    EXPECT_EQ(count(), 3);
}

TEST_F(DemoWindow, DropWithNoArchiveOpenAsksTheLibraryWithAnEmptyName) {
    create();
    fake_.appendStatus = 2029;
    SendMessageA(window_, WM_DROPFILES, reinterpret_cast<WPARAM>(makeDrop({"C:\\IN\\A.TXT"})), 0);
    ASSERT_EQ(fake_.count("Append"), 1);
    // No archive is open, so the append is the first call and carries an empty archive name.
    EXPECT_EQ(fake_.calls[0].archive, "");
    ASSERT_EQ(fake_.errors.size(), 1u);
    EXPECT_EQ(fake_.errors[0].first, 2029);
}

TEST_F(DemoWindow, TooLongDroppedNamesAreLeftOutWithAMessageAndBlanksQuoted) {
    fake_.listing = kThreeMembers;
    create("C:\\ARC\\SAMPLE.ZIP");
    MessageBoxCatcher catcher;
    // 3 + 130 + 4 = 137 characters, over the limit for a dropped name.
    std::string longName = "C:\\" + std::string(130, 'x') + ".TXT";
    SendMessageA(
        window_, WM_DROPFILES,
        reinterpret_cast<WPARAM>(makeDrop({longName, "C:\\IN\\B.TXT", "C:\\MY DIR\\C.TXT"})), 0);
    // One box names the count and the left-out name, and the other two names are still appended.
    ASSERT_EQ(catcher.boxes().size(), 1u);
    EXPECT_EQ(catcher.boxes()[0].text.rfind("1 of the dropped files were not added", 0), 0u)
        << catcher.boxes()[0].text;
    EXPECT_NE(catcher.boxes()[0].text.find(longName), std::string::npos);
    ASSERT_EQ(fake_.count("Append"), 1);
    // The name containing a blank is quoted; the other is not.
    EXPECT_EQ(fake_.calls[1].files, "C:\\IN\\B.TXT \"C:\\MY DIR\\C.TXT\"");
}

TEST_F(DemoWindow, OverlongListingLineIsCutAndNotActedOn) {
    // A 2000-character name line followed by a normal one.
    fake_.listing = std::string(2000, 'N') + "\t1\t1\t0%\t\t\t\nSHORT.TXT\t1\t1\t0%\t\t\t\n";
    create("C:\\ARC\\SAMPLE.ZIP");
    ASSERT_EQ(count(), 2);
    // The list box keeps the first 511 characters of the long line.
    EXPECT_EQ(line(0).size(), 511u);
    select(0);
    MessageBoxCatcher catcher(IDYES);
    key(VK_DELETE);
    key(VK_RETURN);
    // A cut line is acted on by neither Delete nor Return: no confirmation box and no call beyond
    // the opening List.
    EXPECT_TRUE(catcher.boxes().empty());
    EXPECT_EQ(fake_.calls.size(), 1u);
}

TEST_F(DemoWindow, ExitClosesTheWindow) {
    create();
    command(IDM_EXIT);
    EXPECT_FALSE(IsWindow(window_));
}

TEST_F(DemoWindow, ResourcesAsTheProgramShowsThem) {
    HMENU menu = LoadMenuA(instance_, MAKEINTRESOURCEA(IDM_QUILLET));
    ASSERT_NE(menu, nullptr);
    struct Item {
        int id;
        const char* text;
    } items[] = {
        {IDM_OPEN, "&Open\bCtrl-O"},       {IDM_PRINT, "&Print\bCtrl-P"},
        {IDM_EXIT, "&Exit\bAlt-F4"},       {IDM_VIEW, "&View File\bReturn"},
        {IDM_DELETE, "&Delete File\bDel"}, {IDM_WINFILE, "&Launch Winfile\bF6"},
    };
    for (const Item& item : items) {
        char text[64] = {};
        GetMenuStringA(menu, item.id, text, sizeof text, MF_BYCOMMAND);
        EXPECT_STREQ(text, item.text) << item.id;
    }
    char popup[16] = {};
    GetMenuStringA(menu, 0, popup, sizeof popup, MF_BYPOSITION);
    EXPECT_STREQ(popup, "&File");
    GetMenuStringA(menu, 1, popup, sizeof popup, MF_BYPOSITION);
    EXPECT_STREQ(popup, "&Edit");
    DestroyMenu(menu);

    ACCEL table[16];
    // The table copied in order, so the entries are compared position by position.
    int n = CopyAcceleratorTableA(accelerators_, table, 16);
    struct Key {
        BYTE virt;
        WORD key, cmd;
    } expected[] = {
        {FVIRTKEY, VK_DELETE, IDM_DELETE},
        {FVIRTKEY, VK_RETURN, IDM_VIEW},
        {FVIRTKEY, VK_F3, IDM_OPEN},
        {FVIRTKEY, VK_F6, IDM_WINFILE},
        {0, 0x0F, IDM_OPEN},
        {0, 0x10, IDM_PRINT},
        {0, ' ', IDM_VIEW},
    };
    // Exactly seven entries, so no stray accelerator is left in the table.
    ASSERT_EQ(n, 7);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(table[i].fVirt & ~0x80, expected[i].virt) << i; // 0x80 ends the table
        EXPECT_EQ(table[i].key, expected[i].key) << i;
        EXPECT_EQ(table[i].cmd, expected[i].cmd) << i;
    }

    HICON icon = static_cast<HICON>(
        LoadImageA(instance_, MAKEINTRESOURCEA(IDI_QUILLET), IMAGE_ICON, 32, 32, 0));
    EXPECT_NE(icon, nullptr);
    DestroyIcon(icon);

    WNDCLASSA wc{};
    ASSERT_TRUE(GetClassInfoA(instance_, "QUILLETWND", &wc));
    EXPECT_EQ(wc.style, 0u);
    EXPECT_EQ(wc.cbWndExtra, 4);
    // A system-colour background brush is given as the colour index plus one.
    EXPECT_EQ(wc.hbrBackground, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    // The class menu is named by its integer resource id rather than a string.
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(wc.lpszMenuName), static_cast<ULONG_PTR>(IDM_QUILLET));
}

// A listing longer than the first buffer: asked for again once with the size the library
// names, and shown whole; one beyond the ceiling is refused with a message of its own.
TEST_F(DemoWindow, LongListingGrowsTheBufferOnceAndBeyondTheCeilingIsRefused) {
    std::string listing;
    // Each line has 31 characters, 93000 in all, so the second request asks for 93001 bytes.
    for (int i = 0; i < 3000; ++i)
        listing += "dir/member_" + std::to_string(10000 + i) + ".txt\t1\t1\t0%\t\t\t\n";
    ASSERT_GT(listing.size(), size_t(KA_LISTING_SIZE));
    fake_.listing = listing;
    create("C:\\BIG.ZIP");
    // One request with the first buffer size, then exactly one more with the size the library
    // named, and no error message.
    EXPECT_EQ(fake_.listingSizes,
              (std::vector<DWORD>{KA_LISTING_SIZE, DWORD(listing.size() + 1)}));
    EXPECT_TRUE(fake_.errors.empty());
    ASSERT_EQ(count(), 3000);
    EXPECT_EQ(line(2999), "dir/member_12999.txt\t1\t1\t0%\t\t\t");

    fake_.listingSizes.clear();
    // The fake now claims a size one past the ceiling without building such a listing.
    fake_.neededOverride = KA_LISTING_MAX + 1;
    MessageBoxCatcher catcher;
    ASSERT_TRUE(catcher.active());
    EXPECT_FALSE(quillet::openArchive(window_, *quillet::windowData(window_), "C:\\HUGE.ZIP"));
    // Only the first request is made: a size beyond the ceiling is not asked for again.
    EXPECT_EQ(fake_.listingSizes, (std::vector<DWORD>{KA_LISTING_SIZE}));
    ASSERT_EQ(catcher.boxes().size(), 1u);
    EXPECT_EQ(catcher.boxes()[0].text,
              "The listing of C:\\HUGE.ZIP is longer than the 64 MB this program shows. Nothing "
              "was changed.");
    // The refusal comes from the program's own box, not from the library's error message, and the
    // old listing and title stay.
    EXPECT_TRUE(fake_.errors.empty());
    EXPECT_EQ(count(), 3000);
    EXPECT_EQ(title(), "QUILLET Demo Application [C:\\BIG.ZIP]");
}
