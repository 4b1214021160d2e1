// The viewer's template table and the framework's exception report, in this process (the
// program's resources are linked into the test).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application.h"
#include "ClientWindow.h"
#include "DocManager.h"
#include "DocTemplate.h"
#include "FrameWindow.h"
#include "MenuDescriptor.h"
#include "TLZHFileDocument.h"
#include "MessageBoxCatcher.h"
#include "TemplateTable.h"
#include "kopra32.h"
#include "mrd32.h"

namespace {

// Builds the table from explicit filters instead of asking the libraries. The archive filter lands
// in the first row and the picture filter in the sixth, while every other row's filter is fixed.
// Rows are checked in registration order, so a reordering of the table fails here by index.
TEST(ViewerTemplates, TableInRegistrationOrder) {
    tambor::TemplateTable table(GetModuleHandleA(nullptr), "*.ZIP;*.LZH", "*.BMP;*.GIF");
    struct Row {
        const char *description, *filter, *extension, *directory, *view;
    } const expected[] = {
        {"Archives (*.LZH;*.ZIP;*.ARJ;*.ARC)", "*.ZIP;*.LZH", "LZH", "", "List View"},
        {"Text (*.TXT;*.DOC)", "*.TXT;*.DOC", "TXT", "", "Edit View"},
        {"Source (*.C;*.CPP;*.H;*.PAS)", "*.C;*.CPP;*.H;*.PAS", "PAS", "", "Edit View"},
        {"Readme (*.me;*.DIZ)", "*.me;*.diz", "ME", "", "Edit View"},
        {"Bitmap (*.BMP)", "*.BMP", "BMP", "", "TLZHBmpView"},
        {"Meridan-Supported Picture(*.BMP;*.WMF;*.TIF;*.GIF;*.PCX)", "*.BMP;*.GIF", "BMP", "",
         "TLZHBmpView"},
        {"Help-File(*.HLP)", "*.HLP;*.WRI", "HLP", "", "TLZHRegView"},
        {"External Viewer (*.*)", "*.*", "", "HLP", "TLZHRegView"},
    };
    std::vector<mdi::DocTemplate*> templates = table.templates();
    // Exactly eight templates are expected, and the loop below indexes expected[] by the same
    // position, so a changed count must change both.
    ASSERT_EQ(templates.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        mdi::DocTemplate& t = *templates[i];
        SCOPED_TRACE("template " + std::to_string(i + 1));
        EXPECT_EQ(t.description(), expected[i].description);
        EXPECT_EQ(t.filter(), expected[i].filter);
        EXPECT_EQ(t.defaultExtension(), expected[i].extension);
        EXPECT_EQ(t.directory(), expected[i].directory);
        // Every template carries one shared flag set, so a template registered with other flags
        // fails here.
        EXPECT_EQ(t.flags(), unsigned(mdi::kAutoDelete | mdi::kOpenOnCreate |
                                      mdi::kUpdateDirectory | mdi::kReadOnlyBox));
        // The view a template makes carries the name the frame looks at.
        std::unique_ptr<mdi::Document> doc = t.makeDocument(nullptr);
        ASSERT_NE(doc, nullptr);
        // The view is made over a document with no parent and dropped in the same expression,
        // because only its name is checked.
        EXPECT_STREQ(t.makeView(*doc)->viewName(), expected[i].view);
    }
}

// The expected filters are fetched straight from the archiver and picture libraries before the
// table is built. The first and sixth rows must then carry exactly what those calls returned, and
// the last check makes sure the picture list holds GIF.
TEST(ViewerTemplates, LibraryFiltersAreAskedOnce) {
    const std::string archives = KAGetExtensionString(0);
    const std::string pictures = ipGetImportExtensions(24);
    tambor::TemplateTable table = tambor::TemplateTable::fromLibraries();
    EXPECT_EQ(table.templates()[0]->filter(), archives);
    EXPECT_EQ(table.templates()[5]->filter(), pictures);
    EXPECT_NE(pictures.find("*.GIF"), std::string::npos);
}

// Collects the top-level texts of a menu bar by position. Each text is read into a zeroed 64-byte
// buffer, so a longer text is cut and an unreadable item yields an empty string.
std::vector<std::string> barTexts(HMENU bar) {
    std::vector<std::string> texts;
    for (int i = 0; i < GetMenuItemCount(bar); ++i) {
        char text[64] = {};
        GetMenuStringA(bar, i, text, sizeof text, MF_BYPOSITION);
        texts.push_back(text);
    }
    return texts;
}

TEST(ViewerFramework, AViewMenuReplacesTheGroupsItFills) {
    auto load = [](UINT id) { return LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id)); };
    // One descriptor is made for the frame's menu and one for each view's menu, all loaded from
    // the program's resources linked into the test.
    mdi::MenuDescriptor main(load(100)), listing(load(32582)), text(load(32581));
    const struct {
        const mdi::MenuDescriptor* view;
        std::vector<std::string> bar;
    } cases[] = {
        {nullptr, {"&File", "&Edit", "&Search", "&Window", "&Help"}},
        {&listing, {"&File", "&Edit", "&Window", "&Help"}}, // its Edit group has no Search
        {&text, {"&File", "&Edit", "&Search", "&Window", "&Help"}},
    };
    // For each case a fresh bar is built, compared and released, so no bar outlives its iteration.
    for (const auto& c : cases) {
        HMENU bar = main.buildBar(c.view);
        EXPECT_EQ(barTexts(bar), c.bar);
        // The Edit popup is the view's own, with the view's items.
        HMENU edit = GetSubMenu(bar, 1);
        // Position 1 is the Edit popup in all three expected bars, so the same index works with
        // and without a view.
        EXPECT_EQ(edit, c.view ? c.view->group(mdi::MenuDescriptor::kEdit)[0].menu
                               : main.group(mdi::MenuDescriptor::kEdit)[0].menu);
        // Children are listed in the frame's Window popup whatever the view.
        EXPECT_EQ(main.windowMenu(c.view), main.group(mdi::MenuDescriptor::kWindow)[0].menu);
        mdi::MenuDescriptor::releaseBar(bar);
    }
    // Releasing a bar leaves the shared popups alive.
    EXPECT_TRUE(IsMenu(main.group(mdi::MenuDescriptor::kFile)[0].menu));
    // The File group's entry keeps its id after every bar has been released.
    EXPECT_EQ(main.group(mdi::MenuDescriptor::kFile)[0].id, 65535u);
}

// A view without a window.
class BareView : public mdi::View {
  public:
    using mdi::View::View;
    const char* viewName() const override { return "Plain"; }
};

// An application that is never run: the document manager's reports need one.
class QuietApp : public mdi::Application {
  public:
    // The manager is installed at construction because the test reaches it through docManager()
    // without ever calling run().
    QuietApp() : mdi::Application("Quiet", GetModuleHandleA(nullptr), SW_HIDE, "") {
        setDocManager(std::make_unique<mdi::DocManager>());
    }

  protected:
    // Left empty so that no frame is created.
    void initMainWindow() override {}
};

// GetTempFileNameA with 0 as its unique number creates an empty file, so the first open finds a
// real path. The second open of the same path and the open of a missing path each fail with one
// box, in that order. Both failures leave only the document from the first open.
TEST(ViewerFramework, OpeningReportsFailuresAndFilesAlreadyLoaded) {
    QuietApp app;
    mdi::DocTemplate text(
        "Text", "*.TXT", "TXT", "", mdi::kAutoDelete | mdi::kOpenOnCreate,
        [](mdi::DocTemplate& t, mdi::Document* parent) {
            return std::make_unique<tambor::TLZHFileDocument>(t, parent);
        },
        [](mdi::Document& d) { return std::make_unique<BareView>(d); });
    char folder[MAX_PATH] = {}, path[MAX_PATH] = {};
    GetTempPathA(sizeof folder, folder);
    GetTempFileNameA(folder, "VWT", 0, path);
    mdi::DocManager& manager = app.docManager();

    MessageBoxCatcher catcher;
    // Checked first because every box below is counted through the catcher.
    ASSERT_TRUE(catcher.active());
    ASSERT_NE(manager.openChosen(text, path), nullptr);
    EXPECT_EQ(manager.openChosen(text, path), nullptr);
    EXPECT_EQ(manager.openChosen(text, std::string(path) + ".missing"), nullptr);
    EXPECT_EQ(manager.documents().size(), 1u);
    ASSERT_EQ(catcher.boxes().size(), 2u);
    EXPECT_EQ(catcher.boxes()[0].text, "Document already loaded.");
    EXPECT_EQ(catcher.boxes()[1].text, "Unable to open document.");
    // The caption is the application name given to QuietApp's constructor.
    EXPECT_EQ(catcher.boxes()[1].caption, "Quiet");
    DeleteFileA(path);
}

// A main window that fails on purpose once the loop runs.
class BrokenFrame : public mdi::FrameWindow {
  public:
    using mdi::FrameWindow::FrameWindow;

  protected:
    // WM_APP raises the exception from inside the loop's dispatch. Every other message takes the
    // frame's own path, so creation and teardown still work.
    LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_APP) throw mdi::Exception("Broken on purpose.");
        return mdi::FrameWindow::windowProc(message, wParam, lParam);
    }
};

class BrokenApp : public mdi::Application {
  public:
    BrokenApp() : mdi::Application("Test", GetModuleHandleA(nullptr), SW_HIDE, "") {
        setDocManager(std::make_unique<mdi::DocManager>());
    }

  protected:
    void initMainWindow() override {
        // The frame uses menu resource 100, the same one the menu test loads as the main bar.
        setMainWindow(std::make_unique<BrokenFrame>(*this, "Broken", 100,
                                                    std::make_unique<mdi::ClientWindow>()));
    }
    // The base setup runs first because the post needs the main window's handle. The message then
    // waits in the queue until run() starts pumping.
    void initInstance() override {
        mdi::Application::initInstance();
        PostMessageA(mainWindow()->handle(), WM_APP, 0, 0);
    }
};

// The app lives in its own block, so it is destroyed before the checks. The count of one box
// therefore also shows that teardown shows none.
TEST(ViewerFramework, AnExceptionEndsTheLoopWithABoxAndMinusOne) {
    MessageBoxCatcher catcher;
    ASSERT_TRUE(catcher.active());
    int result = 0;
    {
        BrokenApp app;
        result = app.run();
    }
    EXPECT_EQ(result, -1);
    ASSERT_EQ(catcher.boxes().size(), 1u);
    EXPECT_EQ(catcher.boxes()[0].caption, "Exception");
    EXPECT_EQ(catcher.boxes()[0].text, "Broken on purpose.");
    // Masking with 0xF keeps only the button group of the box type, so MB_OK is checked apart from
    // icon or modality bits.
    EXPECT_EQ(catcher.boxes()[0].type & 0xF, UINT(MB_OK));
    EXPECT_EQ(catcher.boxes()[0].owner, nullptr);
}

} // namespace
