// The archive document, the listing view and member viewing, in this process with the real
// archiver library and packers: listings of each format, row order and pictures, Delete and
// Add Files on copies, nested archives, member copies in their private folders, LZ expansion,
// hostile names, the associated program, and the progress callback.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Application.h"
#include "DocManager.h"
#include "DocTemplate.h"
#include "Document.h"
#include "HostileArchives.h"
#include "MemberExtraction.h"
#include "MemberList.h"
#include "MessageBoxCatcher.h"
#include "TLZHFileDocument.h"
#include "TLZHListDocument.h"
#include "TLZHRegDocument.h"
#include "TTamborDocManager.h"
#include "TemplateTable.h"
#include "kopra32.h"
#include "tamborListView.h"
#include "viewer_process.h"

namespace {

using viewertest::programDirectory;
using viewertest::TempFolder;

// Returns the whole file as bytes. A missing file gives an empty string, because the failed stream
// copies nothing.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// True for files and folders alike, since only a failed attribute lookup counts as absent.
bool exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Returns everything before the last backslash. A path without one passes npos to substr and comes
// back whole.
std::string folderOf(const std::string& path) {
    return path.substr(0, path.find_last_of('\\'));
}

// An application with the viewer's document manager and templates, never run: no main window,
// so views get no child frames and the listing views are given a parent by the test.
class ListingApp : public mdi::Application {
  public:
    // table_ is built in the initializer list before the body runs, because the manager below
    // registers each of its templates by reference.
    ListingApp()
        : mdi::Application("TAMBOR Archiv-Viewer", GetModuleHandleA(nullptr), SW_HIDE, ""),
          table_(tambor::TemplateTable::fromLibraries()) {
        auto manager = std::make_unique<TTamborDocManager>();
        for (mdi::DocTemplate* t : table_.templates())
            manager->addTemplate(*t);
        setDocManager(std::move(manager));
        // A hidden popup STATIC window gives the listing views a parent, since this application
        // never makes a frame.
        parent_ = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 600, 400, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    }
    // Destroying that window also destroys any listing view windows made as its children.
    ~ListingApp() override { DestroyWindow(parent_); }

    // Index 0, the archive template in the table's registration order.
    mdi::DocTemplate& archives() { return *table_.templates()[0]; }
    // Index 6, the seventh template; the tests cast the documents it makes to TLZHRegDocument.
    mdi::DocTemplate& external() { return *table_.templates()[6]; }

    // The archive's document with its listing view in a window of the test.
    tambor::TLZHListDocument* open(const std::string& archive, mdi::Document* parent = nullptr) {
        // The static_cast relies on the archive template making TLZHListDocument documents, and
        // the flags are 0. When creation fails, null is returned and no view window is made.
        auto* doc = static_cast<tambor::TLZHListDocument*>(
            docManager().createDocument(archives(), archive, parent, 0));
        if (doc) view(*doc)->createWindow(parent_);
        return doc;
    }
    // Only the first view counts. The result is null when the document has no views or when that
    // view is not a listing view.
    static tambor::tamborListView* view(mdi::Document& doc) {
        return doc.views().empty() ? nullptr
                                   : dynamic_cast<tambor::tamborListView*>(doc.views()[0].get());
    }
    // Returns row names in display order, or an empty list when there is no listing view.
    static std::vector<std::string> names(mdi::Document& doc) {
        std::vector<std::string> shown;
        tambor::tamborListView* v = view(doc);
        for (int i = 0; v && i < v->rowCount(); ++i)
            shown.push_back(v->row(i)->name());
        return shown;
    }
    // Returns the position of the first row with exactly this name, or -1 when there is none.
    static int rowOf(mdi::Document& doc, const std::string& name) {
        std::vector<std::string> shown = names(doc);
        for (size_t i = 0; i < shown.size(); ++i)
            if (shown[i] == name) return int(i);
        return -1;
    }

  protected:
    void initMainWindow() override {}

  private:
    tambor::TemplateTable table_;
    HWND parent_ = nullptr;
};

// A document that holds a member's copy and shows nothing.
class BareView : public mdi::View {
  public:
    using mdi::View::View;
    const char* viewName() const override { return "Bare"; }
};

// Makes a template for single members: its documents hold an extracted copy and its views draw
// nothing, so the member tests need no window.
mdi::DocTemplate memberTemplate() {
    return mdi::DocTemplate(
        "Member", "*.*", "", "", mdi::kAutoDelete | mdi::kOpenOnCreate,
        [](mdi::DocTemplate& t, mdi::Document* parent) {
            return std::make_unique<tambor::TLZHFileDocument>(t, parent);
        },
        [](mdi::Document& d) { return std::make_unique<BareView>(d); });
}

// Adds files of `folder` to `archive` (made when missing) as the viewer's own calls do.
int pack(const std::string& archive, const std::string& folder,
         const std::vector<std::string>& names) {
    // Each name is quoted and followed by a blank, giving one list for the library call.
    std::string list;
    for (const auto& n : names)
        list += common::quoteListedName(n) + " ";
    // The archive is written with KAF_NOPATHS, and the library's code is returned; callers assert
    // 0.
    return KAAppendDirect(nullptr, archive.c_str(), folder.c_str(), list.c_str(), KAF_NOPATHS,
                          nullptr);
}

// An SZDD file of `data` (stored as literals only), the missing last letter `last` (0: none).
std::string szdd(const std::string& data, char last) {
    // The header is the fixed magic, then the mode byte 'A', the missing last letter, and finally
    // the expanded size.
    std::string out = "SZDD\x88\xF0\x27\x33";
    out += 'A';
    out += last;
    // Writes the size in four bytes, least significant first; for the 56-byte sample text this
    // gives 56, 0, 0, 0.
    for (int i = 0; i < 4; ++i)
        out += char((data.size() >> (8 * i)) & 0xFF);
    // Every group is a 0xFF flag byte, meaning all literals, followed by up to eight data bytes;
    // 56 bytes make seven full groups.
    for (size_t i = 0; i < data.size(); i += 8) {
        out += '\xFF'; // eight literals follow
        out += data.substr(i, 8);
    }
    return out;
}

const std::string kSamples = VIEWER_SAMPLES;

// Each sample must list at least four members in sorted order, each row with a size. Icons are
// chosen by name: INNER.ZIP gets the archive picture, BMP and GIF names get the picture icon, and
// everything else gets text. Every icon must have a loaded picture, and each document is destroyed
// before the next sample opens.
TEST(ViewerListing, EachFormatListsItsMembersSortedWithPictures) {
    ListingApp app;
    for (const char* sample : {"SAMPLE.ZIP", "SAMPLE.ARJ", "SAMPLE.ARC", "SAMPLE.ZOO"}) {
        SCOPED_TRACE(sample);
        const std::string path = kSamples + "\\" + sample;
        tambor::TLZHListDocument* doc = app.open(path);
        ASSERT_NE(doc, nullptr);
        // An outermost archive is titled by its full path.
        EXPECT_EQ(doc->title(), path);
        std::vector<std::string> names = app.names(*doc);
        ASSERT_GE(names.size(), 4u);
        EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
        tambor::tamborListView* view = app.view(*doc);
        for (int i = 0; i < view->rowCount(); ++i) {
            const tambor::TTamborLine& row = *view->row(i);
            EXPECT_FALSE(row.fields[tambor::kSize].empty()) << row.name();
            tambor::RowIcon expected = row.name() == "INNER.ZIP" ? tambor::kArchiveIcon
                                       : row.name().find(".BMP") != std::string::npos ||
                                               row.name().find(".GIF") != std::string::npos
                                           ? tambor::kPictureIcon
                                           : tambor::kTextIcon;
            EXPECT_EQ(row.icon, expected) << row.name();
            EXPECT_NE(view->picture(row.icon), nullptr);
        }
        app.docManager().destroyDocument(*doc);
    }
}

// A library that lists `kLines` lines and, with the size option, wants the room for all of
// them; without it (a library before the option) it cuts at its fixed size.
constexpr size_t kLines = 3000;
// Each of the 3000 lines is 40 bytes, for instance "MEMBER100000.TXT" (16) plus six TAB-ended
// fields and the newline (24). That makes 120000 bytes, or 120001 with the terminator.
std::string wholeListing() {
    std::string text;
    for (size_t i = 0; i < kLines; ++i)
        text += "MEMBER" + std::to_string(100000 + i) + ".TXT\t1\t1\t0%\t01-01-94\t10:00\t\n";
    return text;
}
// Records each buffer size the viewer offered, with 0 for a call made without the size option.
std::vector<DWORD> asked;
// Refuses calls without KAF_LISTINGSIZE and reports cbNeeded when the offered buffer is short.
// Otherwise it copies the text with its terminator.
int WINAPI listingLibrary(LPKAREQUEST request) {
    static const std::string text = wholeListing();
    asked.push_back(request->dwFlags & KAF_LISTINGSIZE ? request->cbListing : 0);
    if (!(request->dwFlags & KAF_LISTINGSIZE)) return KAERR_ILLEGAL_PARAMETER;
    if (request->cbListing < text.size() + 1) {
        request->cbNeeded = DWORD(text.size() + 1);
        return KAERR_LISTING_TOO_LONG;
    }
    memcpy(request->lpstrListing, text.c_str(), text.size() + 1);
    return 0;
}
// Always asks for one byte past the viewer's ceiling and never writes a listing.
int WINAPI hugeListingLibrary(LPKAREQUEST request) {
    request->cbNeeded = tambor::kListingCeiling + 1;
    return KAERR_LISTING_TOO_LONG;
}

// The first call offers KA_LISTING_SIZE, which is too little for 120001 bytes, and the second
// offers exactly cbNeeded and succeeds. Two entries in asked show there was no third call.
TEST(ViewerListing, TheBufferGrowsToWhatTheLibraryNeedsUpToTheCeiling) {
    ListingApp app;
    std::string listing;
    asked.clear();
    EXPECT_EQ(tambor::listArchive(nullptr, "X.ZIP", listing, listingLibrary), 0);
    EXPECT_EQ(listing, wholeListing());
    EXPECT_EQ(asked, (std::vector<DWORD>{KA_LISTING_SIZE, DWORD(wholeListing().size() + 1)}));

    // Above the ceiling the listing stays empty and the library's error is passed on. One box then
    // names both byte counts, which gives kListingCeiling as 67108864.
    MessageBoxCatcher catcher;
    EXPECT_EQ(tambor::listArchive(nullptr, "HUGE.ZIP", listing, hugeListingLibrary),
              KAERR_LISTING_TOO_LONG);
    EXPECT_TRUE(listing.empty());
    ASSERT_EQ(catcher.boxes().size(), 1u);
    EXPECT_EQ(catcher.boxes()[0].text, "The listing of HUGE.ZIP needs 67108865 bytes, more than "
                                       "the 67108864 bytes this viewer reads.");
}

// Member folders are named TMB, the process id in hex, an underscore and a number. The folder
// whose id belongs to no running process is removed with its content. The folder carrying this
// process's id is kept with its file, and the test removes it itself.
TEST(ViewerListing, FoldersOfEndedViewersGoAtTheNextStart) {
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    const std::string ended = std::string(temp) + "TMBffffff0_1"; // no such process
    const std::string mine = std::string(temp) + "TMB" + [] {
        char h[16];
        snprintf(h, sizeof h, "%lx", GetCurrentProcessId());
        return std::string(h);
    }() + "_ffff";
    // Each folder gets a file, so removal must take content along and not rely on an empty folder.
    for (const std::string& f : {ended, mine}) {
        CreateDirectoryA(f.c_str(), nullptr);
        std::ofstream(f + "\\HELD.TXT") << "left behind";
    }
    tambor::removeAbandonedMemberFolders();
    EXPECT_FALSE(exists(ended));
    EXPECT_TRUE(exists(mine + "\\HELD.TXT"));
    DeleteFileA((mine + "\\HELD.TXT").c_str());
    RemoveDirectoryA(mine.c_str());
}

// Rows sort by byte value with case kept. 'B' (0x42) comes before 'a' (0x61), and '.' (0x2E)
// before '_' (0x5F) puts a.txt ahead of the long name. The 48-character name is shown whole and
// still gets the picture icon from its .gif ending.
TEST(ViewerListing, NamesDifferingInCaseInByteOrderAndLongNamesWhole) {
    ListingApp app;
    TempFolder folder;
    const std::string longName = "a_long_picture_name_beyond_twenty_characters.gif";
    const std::string archive = folder.file(
        "CASES.TAR",
        hostile::tar({{"b.txt", "1"}, {"B.TXT", "2"}, {"a.txt", "3"}, {longName, "4"}}));
    tambor::TLZHListDocument* doc = app.open(archive);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(app.names(*doc), (std::vector<std::string>{"B.TXT", "a.txt", longName, "b.txt"}));
    EXPECT_EQ(app.view(*doc)->row(app.rowOf(*doc, longName))->icon, tambor::kPictureIcon);
}

// Works on a copy so the sample stays intact, and the last row is selected before each delete.
TEST(ViewerListing, DeleteAsksAndRemovesTheLastRow) {
    ListingApp app;
    TempFolder folder;
    const std::string archive = folder.copy(kSamples + "\\SAMPLE.ZIP", "COPY.ZIP");
    tambor::TLZHListDocument* doc = app.open(archive);
    ASSERT_NE(doc, nullptr);
    tambor::tamborListView* view = app.view(*doc);
    const int last = view->rowCount() - 1;
    const std::string name = view->row(last)->name();
    SendMessageA(view->listBox(), LB_SETCURSEL, WPARAM(last), 0);
    {
        // Answering No shows one confirmation box and leaves every row.
        MessageBoxCatcher no(IDNO);
        view->deleteSelected();
        ASSERT_EQ(no.boxes().size(), 1u);
        EXPECT_EQ(no.boxes()[0].caption, "TAMBOR : Confirm Action");
        EXPECT_EQ(no.boxes()[0].text, "Please confirm your Archiv-File delete request");
        EXPECT_EQ(view->rowCount(), last + 1);
    }
    // With Yes the row goes and no row stays selected. A fresh listing from the library no longer
    // names the member, while another member remains.
    MessageBoxCatcher yes(IDYES);
    view->deleteSelected();
    EXPECT_EQ(view->rowCount(), last);
    EXPECT_EQ(view->selection(), LB_ERR);
    EXPECT_EQ(app.rowOf(*doc, name), -1);
    std::string listing;
    ASSERT_EQ(tambor::listArchive(nullptr, archive, listing), 0);
    EXPECT_EQ(listing.find(name), std::string::npos);
    EXPECT_NE(listing.find("HELLO.C"), std::string::npos);
}

// The second of three files does not exist. appendFiles adds the first, stops, and returns the
// count added, so the third is never packed. The blank in the folder name checks that paths with
// blanks reach the library whole.
TEST(ViewerListing, AddFilesStopsAtTheFirstFailure) {
    ListingApp app;
    TempFolder folder;
    const std::string archive = folder.copy(kSamples + "\\SAMPLE.ZIP", "COPY.ZIP");
    TempFolder blank; // the added files lie in a folder whose name has a blank
    const std::string dir = blank.path() + " with blank";
    ASSERT_TRUE(CreateDirectoryA(dir.c_str(), nullptr));
    auto make = [&](const std::string& name) {
        std::ofstream(dir + "\\" + name) << "added " << name;
        return dir + "\\" + name;
    };
    const std::vector<std::string> files = {make("FIRST.TXT"), dir + "\\MISSING.TXT",
                                            make("THIRD.TXT")};
    tambor::TLZHListDocument* doc = app.open(archive);
    ASSERT_NE(doc, nullptr);
    const int before = app.view(*doc)->rowCount();
    {
        MessageBoxCatcher catcher; // whatever the library shows about the missing file
        EXPECT_EQ(app.view(*doc)->appendFiles(files), 1u);
    }
    EXPECT_EQ(app.view(*doc)->rowCount(), before + 1);
    const tambor::TTamborLine* added = app.view(*doc)->row(app.rowOf(*doc, "FIRST.TXT"));
    ASSERT_NE(added, nullptr);
    // The new row has an empty size field, and its icon comes from the .TXT name.
    EXPECT_EQ(added->fields[tambor::kSize], "");
    EXPECT_EQ(added->icon, tambor::kTextIcon);
    std::string listing;
    ASSERT_EQ(tambor::listArchive(nullptr, archive, listing), 0);
    EXPECT_NE(listing.find("FIRST.TXT"), std::string::npos);
    EXPECT_EQ(listing.find("THIRD.TXT"), std::string::npos);
    DeleteFileA((dir + "\\FIRST.TXT").c_str());
    DeleteFileA((dir + "\\THIRD.TXT").c_str());
    RemoveDirectoryA(dir.c_str());
}

// Three levels are packed from one folder: NOTE.TXT inside LEVEL2.ZIP, inside LEVEL1.ZIP, inside
// OUTER.ZIP. Nested documents are opened by member name, each with its parent document.
TEST(ViewerListing, NestedArchivesChainTheirTitlesAndGoWithTheOuterOne) {
    ListingApp app;
    TempFolder folder;
    folder.file("NOTE.TXT", "deep inside");
    ASSERT_EQ(pack(folder.path() + "\\LEVEL2.ZIP", folder.path(), {"NOTE.TXT"}), 0);
    ASSERT_EQ(pack(folder.path() + "\\LEVEL1.ZIP", folder.path(), {"LEVEL2.ZIP"}), 0);
    ASSERT_EQ(pack(folder.path() + "\\OUTER.ZIP", folder.path(), {"LEVEL1.ZIP"}), 0);
    const std::string outerPath = folder.path() + "\\OUTER.ZIP";

    tambor::TLZHListDocument* outer = app.open(outerPath);
    ASSERT_NE(outer, nullptr);
    tambor::TLZHListDocument* level1 = app.open("LEVEL1.ZIP", outer);
    ASSERT_NE(level1, nullptr);
    // Each nested title adds " in " and the parent document's title.
    EXPECT_EQ(level1->title(), "LEVEL1.ZIP in " + outerPath);
    tambor::TLZHListDocument* level2 = app.open("LEVEL2.ZIP", level1);
    ASSERT_NE(level2, nullptr);
    EXPECT_EQ(level2->title(), "LEVEL2.ZIP in LEVEL1.ZIP in " + outerPath);
    EXPECT_EQ(app.names(*level2), std::vector<std::string>{"NOTE.TXT"});
    // The nested copies lie in private folders, never beside the outer archive.
    EXPECT_NE(folderOf(level2->temporaryCopy()), folderOf(level1->temporaryCopy()));

    mdi::DocTemplate members = memberTemplate();
    // A member of the innermost archive is extracted to its own copy and titled along the whole
    // chain.
    auto* note = static_cast<tambor::TLZHFileDocument*>(
        app.docManager().createDocument(members, "NOTE.TXT", level2, 0));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->title(), "NOTE.TXT in LEVEL2.ZIP in LEVEL1.ZIP in " + outerPath);
    EXPECT_EQ(readFile(note->temporaryFile()), "deep inside");

    const std::vector<std::string> copies = {level1->temporaryCopy(), level2->temporaryCopy(),
                                             note->temporaryFile()};
    // Destroying the outermost document takes every nested document along. Their copies and
    // folders are gone and no document remains.
    app.docManager().destroyDocument(*outer);
    for (const std::string& copy : copies) {
        EXPECT_FALSE(exists(copy)) << copy;
        EXPECT_FALSE(exists(folderOf(copy))) << copy;
    }
    EXPECT_TRUE(app.docManager().documents().empty());
}

// Two archives hold a member of the same name, and their copies must differ, each under its member
// name in its own folder. A README.TXT placed directly in the temp folder checks that extraction
// and removal leave outside files untouched.
TEST(ViewerMembers, CopiesLiveInPrivateFoldersAndLeaveOtherFilesAlone) {
    ListingApp app;
    TempFolder folder;
    folder.file("README.TXT", "from the archive");
    ASSERT_EQ(pack(folder.path() + "\\A.ZIP", folder.path(), {"README.TXT"}), 0);
    ASSERT_EQ(pack(folder.path() + "\\B.ZIP", folder.path(), {"README.TXT"}), 0);

    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    const std::string mine = std::string(temp) + "README.TXT";
    { std::ofstream(mine) << "mine"; }

    tambor::TemporaryMember a = tambor::extractMember(folder.path() + "\\A.ZIP", "README.TXT");
    tambor::TemporaryMember b = tambor::extractMember(folder.path() + "\\B.ZIP", "README.TXT");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a.file(), b.file());
    EXPECT_EQ(readFile(a.file()), "from the archive");
    EXPECT_EQ(a.file(), a.folder() + "\\README.TXT");
    const std::string aFolder = a.folder();
    // remove() deletes the copy's folder along with the copy.
    a.remove();
    EXPECT_FALSE(exists(aFolder));
    EXPECT_EQ(readFile(mine), "mine");
    DeleteFileA(mine.c_str());

    // Names that lead elsewhere are refused with a message; nothing is written.
    for (const char* hostile : {"..\\README.TXT", "C:\\README.TXT", "\\README.TXT", "CON"}) {
        // Parent steps, drive and root paths and a device name are each refused with one box
        // naming the member and an empty result.
        MessageBoxCatcher catcher;
        EXPECT_TRUE(tambor::extractMember(folder.path() + "\\A.ZIP", hostile).empty());
        ASSERT_EQ(catcher.boxes().size(), 1u) << hostile;
        EXPECT_NE(catcher.boxes()[0].text.find(hostile), std::string::npos);
    }
}

// Member names with folder parts, a blank and a semicolon are extracted from a tar archive.
TEST(ViewerMembers, DirectoryPartsAndBlanksInNames) {
    TempFolder folder;
    const std::string archive =
        folder.file("PARTS.TAR",
                    hostile::tar({{"docs/guide/INTRO.TXT", "intro"}, {"my notes;1.txt", "notes"}}));
    ListingApp app;
    // The console listing shows a blank as "?": that name finds the one file extracted.
    for (const char* member : {"docs/guide/INTRO.TXT", "my notes;1.txt", "my?notes;1.txt"}) {
        // The third name is the listing's form of the second, with '?' for the blank. It must
        // still find the file, which is saved under its real name.
        tambor::TemporaryMember copy = tambor::extractMember(archive, member);
        ASSERT_FALSE(copy.empty()) << member;
        EXPECT_EQ(readFile(copy.file()), std::string(member)[0] == 'd' ? "intro" : "notes");
        if (member[0] == 'm') EXPECT_EQ(copy.file(), copy.folder() + "\\my notes;1.txt");
    }
}

// Each SZDD member is packed into a ZIP and then extracted. The copy must be expanded under the
// expected name, and the compressed file must be gone. Only STORED gives its last letter; the
// other names are completed as the table expects.
TEST(ViewerMembers, CompressedMembersAreExpandedUnderTheirNames) {
    TempFolder folder;
    const std::string text = "Expanded text, long enough for several literal groups.\r\n";
    struct Case {
        const char *member, *expanded;
        char last;
    } const cases[] = {
        {"README.TX_", "README.TXT", 0}, {"HELP.HL_", "HELP.HLP", 0},
        {"NOTES.WR_", "NOTES.WRI", 0},   {"STORED.TX_", "STORED.TXT", 'T'},
        {"ODD.DA_", "ODD.TXT", 0},
    };
    std::vector<std::string> names;
    for (const Case& c : cases) {
        folder.file(c.member, szdd(text, c.last));
        names.push_back(c.member);
    }
    // Made by the real compressor, when the build found one (the viewer's sample has it).
    const std::string sample = kSamples + "\\szdd\\CHANGES.TX_";
    ASSERT_EQ(pack(folder.path() + "\\LZ.ZIP", folder.path(), names), 0);
    ListingApp app;
    for (const Case& c : cases) {
        tambor::TemporaryMember copy = tambor::extractMember(folder.path() + "\\LZ.ZIP", c.member);
        ASSERT_FALSE(copy.empty()) << c.member;
        EXPECT_EQ(copy.file(), copy.folder() + "\\" + c.expanded);
        EXPECT_EQ(readFile(copy.file()), text) << c.member;
        EXPECT_FALSE(exists(copy.folder() + "\\" + c.member));
    }
    // Runs only when the sample exists. expandCompressed rewrites path to the expanded file, whose
    // bytes must match the uncompressed source sample.
    if (exists(sample)) {
        std::string path = folder.copy(sample, "CHANGES.TX_");
        tambor::expandCompressed(path, folder.path());
        EXPECT_EQ(path, folder.path() + "\\CHANGES.TXT");
        EXPECT_EQ(readFile(path), readFile(std::string(VIEWER_SOURCE_SAMPLES) + "\\CHANGES.TXT"));
    }
    // A file whose expanded name is its own goes to a new name with its extension.
    std::string same = folder.file("SAME.TXT", szdd(text, 'T'));
    // SAME.TXT stores 'T' as its last letter, so its expanded name equals its own. The result goes
    // to another name that still ends in .TXT.
    tambor::expandCompressed(same, folder.path());
    EXPECT_NE(same, folder.path() + "\\SAME.TXT");
    EXPECT_EQ(same.substr(same.size() - 4), ".TXT");
    EXPECT_EQ(readFile(same), text);
}

// A probe program is associated with .TMBPROBE and logs the arguments it is started with. A
// document member gets its copy's path, quoted because of the blank in MY DOC, while the EXE
// member is only extracted.
TEST(ViewerMembers, AssociatedProgramGetsTheQuotedCopyAndProgramsNeverRun) {
    const std::string probe = programDirectory() + "\\viewer_open_probe.exe";
    const std::string log = viewertest::ProbeAssociation::log();
    DeleteFileA(log.c_str());
    viewertest::ProbeAssociation probeFiles(".TMBPROBE");

    TempFolder folder;
    folder.file("MY DOC.TMBPROBE", "document");
    folder.copy(probe, "RUNME.EXE");
    ASSERT_EQ(pack(folder.path() + "\\REG.ZIP", folder.path(), {"MY DOC.TMBPROBE", "RUNME.EXE"}),
              0);
    ListingApp app;
    tambor::TLZHListDocument* archive = app.open(folder.path() + "\\REG.ZIP");
    ASSERT_NE(archive, nullptr);
    auto* doc = static_cast<tambor::TLZHRegDocument*>(
        app.docManager().createDocument(app.external(), "MY DOC.TMBPROBE", archive, 0));
    ASSERT_NE(doc, nullptr);
    // The probe runs in its own process, so the test waits for its first complete line.
    ASSERT_TRUE(
        viewertest::waitUntil([&] { return readFile(log).find('\n') != std::string::npos; }));
    EXPECT_EQ(readFile(log), "\"" + doc->temporaryFile() + "\"\n");
    const std::string copy = doc->temporaryFile();

    // The log is cleared so that any next line belongs to the later opens.
    DeleteFileA(log.c_str());
    auto* program = static_cast<tambor::TLZHRegDocument*>(
        app.docManager().createDocument(app.external(), "RUNME.EXE", archive, 0));
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(exists(program->temporaryFile()));
    // Started programs come back within a moment: a second document's start shows the order.
    app.docManager().createDocument(app.external(), "MY DOC.TMBPROBE", archive, 0);
    ASSERT_TRUE(
        viewertest::waitUntil([&] { return readFile(log).find('\n') != std::string::npos; }));
    // After the second document's open the log holds one line. The EXE therefore never started the
    // probe, and no log lies beside its copy.
    const std::string started = readFile(log);
    EXPECT_EQ(std::count(started.begin(), started.end(), '\n'), 1);
    EXPECT_FALSE(exists(folderOf(program->temporaryFile()) + "\\viewer_probe.log"));

    // Closing the archive deletes the member copies.
    app.docManager().destroyDocument(*archive);
    EXPECT_FALSE(exists(copy));
    DeleteFileA(log.c_str());
}

// The exported name is looked up in the program file, loaded without resolving its imports. The
// callback itself then runs in the test process.
TEST(ViewerMembers, ExpandCallbackIsExportedAndDrawsTheBar) {
    HMODULE program = LoadLibraryExA((programDirectory() + "\\tambor32.exe").c_str(), nullptr,
                                     DONT_RESOLVE_DLL_REFERENCES);
    ASSERT_NE(program, nullptr);
    EXPECT_NE(GetProcAddress(program, "ExpandCallback"), nullptr);
    FreeLibrary(program);

    HWND bar = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 20, nullptr,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
    // Only the fields the callback reads here are set; the rest stays zero.
    KAREQUEST request{};
    request.lStructSize = sizeof request;
    request.hwndProgress = bar;
    request.lpstrCurrentFile = "M";
    EXPECT_EQ(ExpandCallback(KACB_FILE, &request), 0);
    request.nPercent = 50;
    EXPECT_EQ(ExpandCallback(KACB_PERCENT, &request), 0);
    HDC dc = GetDC(bar);
    // At 50 percent of the 200-pixel bar, x 99 must be drawn done and x 100 left to do. Row 18
    // lies inside the 20-pixel height.
    EXPECT_EQ(GetPixel(dc, 60, 18), RGB(0, 0, 255)); // done: blue
    EXPECT_EQ(GetPixel(dc, 99, 18), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 100, 18), RGB(192, 192, 192)); // to do: light grey
    EXPECT_EQ(GetPixel(dc, 190, 18), RGB(192, 192, 192));
    ReleaseDC(bar, dc);
    // KACB_BUSY also returns 0.
    EXPECT_EQ(ExpandCallback(KACB_BUSY, &request), 0);
    DestroyWindow(bar);
}

} // namespace

namespace {

// The real program: every member of the viewer's sample opened by double-click, then the
// archive's window closed.
TEST(ViewerListingProgram, DoubleClickOpensEachMemberAndClosingTheArchiveTakesThemAlong) {
    // Runs the real program on a copy of the sample archive, so its member folders carry that
    // process's id.
    TempFolder folder;
    const std::string archive = folder.copy(kSamples + "\\TAMBOR.ZIP", "TAMBOR.ZIP");
    viewertest::Viewer viewer({archive});
    ASSERT_NE(viewer.frame(), nullptr);
    ASSERT_EQ(viewer.childTitles(), std::vector<std::string>{archive});
    HWND archiveChild = GetWindow(viewer.client(), GW_CHILD);
    HWND view = GetWindow(archiveChild, GW_CHILD);
    HWND list = FindWindowExA(view, nullptr, "LISTBOX", nullptr);
    ASSERT_NE(list, nullptr);
    const int rows = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
    ASSERT_EQ(rows, 8);
    // Each of the eight rows is selected, and a double-click notice is sent to the view as from
    // control 1.
    for (int i = 0; i < rows; ++i) {
        SendMessageA(list, LB_SETCURSEL, WPARAM(i), 0);
        SendMessageA(view, WM_COMMAND, MAKEWPARAM(1, LBN_DBLCLK), LPARAM(list));
    }
    ASSERT_TRUE(viewer.idle());
    const std::vector<std::string> titles = viewer.childTitles();
    // Nine child windows are expected: the archive first, then one per member in listing order.
    ASSERT_EQ(titles.size(), 9u);
    const std::vector<std::string> members = {"CHANGES.TX_", "FILE_ID.DIZ", "HELLO.C",
                                              "INNER.ZIP",   "PICTURE.BMP", "PICTURE.GIF",
                                              "PICTURE.PCX", "README.TXT"};
    for (size_t i = 0; i < members.size(); ++i)
        EXPECT_EQ(titles[i + 1], members[i] + " in " + archive);

    // The nested archive is a second listing.
    HWND inner = nullptr;
    // The child titled for INNER.ZIP must hold a second listing box with at least one row.
    for (HWND w = GetWindow(viewer.client(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        if (viewertest::windowText(w) == "INNER.ZIP in " + archive) inner = w;
    ASSERT_NE(inner, nullptr);
    HWND innerList = FindWindowExA(GetWindow(inner, GW_CHILD), nullptr, "LISTBOX", nullptr);
    ASSERT_NE(innerList, nullptr);
    EXPECT_GE(SendMessageA(innerList, LB_GETCOUNT, 0, 0), 1);

    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    char prefix[32];
    // Counts that process's folders, TMB with its id in hex and an underscore, through a wildcard;
    // none found gives 0.
    snprintf(prefix, sizeof prefix, "TMB%lx_*", GetProcessId(viewer.process()));
    auto folders = [&] {
        int n = 0;
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA((std::string(temp) + prefix).c_str(), &found);
        if (h == INVALID_HANDLE_VALUE) return 0;
        do
            ++n;
        while (FindNextFileA(h, &found));
        FindClose(h);
        return n;
    };
    // One private folder per opened member, eight in all.
    EXPECT_EQ(folders(), 8);
    // Destroying the archive's MDI child closes every member window and removes all their folders.
    SendMessageA(viewer.client(), WM_MDIDESTROY, WPARAM(archiveChild), 0);
    ASSERT_TRUE(viewer.idle());
    EXPECT_TRUE(viewer.childTitles().empty());
    EXPECT_EQ(folders(), 0);
}

} // namespace
