/*
 * Runs the viewer's application object from start to end. The constructor installs a document
 * manager that holds the given templates and loads eight wait cursors from the program's own
 * resources. initInstance() clears leftover member folders, picks a language library for
 * resources, builds the main frame and accepts dropped files. Command-line and dropped files both
 * go through openFile(), and each new view gets its own MDI child sized from the view's wish. The
 * printer object is made lazily and rebuilt when the WIN.INI default device changes.
 * termInstance() returns resource loading to the program before freeing the language library.
 */
#include "tamborApp.h"

#include <shellapi.h>

#include "ChildWindow.h"
#include "DocManager.h"
#include "MemberExtraction.h"
#include "Document.h"
#include "StartupRules.h"
#include "StockIds.h"
#include "TTamborDecoratedMDIFrame.h"
#include "TTamborDocManager.h"
#include "resource.h"
#include "tamborAboutDlg.h"
#include "tamborMDIChild.h"
#include "tamborMDIClient.h"

tamborApp::tamborApp(HINSTANCE instance, int showCommand, std::string commandLine,
                     const std::vector<mdi::DocTemplate*>& templates)
    : mdi::Application(kName, instance, showCommand, std::move(commandLine)) {
    // The manager is filled before setDocManager, so it holds every template from the moment it is
    // installed.
    auto manager = std::make_unique<TTamborDocManager>();
    for (mdi::DocTemplate* t : templates)
        manager->addTemplate(*t);
    setDocManager(std::move(manager));
    // From the program itself: a language library never replaces them.
    for (int i = 0; i < 8; ++i)
        cursors_[i] = LoadCursorA(instance, MAKEINTRESOURCEA(IDC_WAIT_FIRST + i));
}

// The printer goes first; the cursors were loaded by this object and are released here.
tamborApp::~tamborApp() {
    printer_.reset();
    for (HCURSOR c : cursors_)
        if (c) DestroyCursor(c);
}

// Made on first use only, so a session that never prints never builds a printer object.
mdi::Printer& tamborApp::printer() {
    if (!printer_) printer_ = std::make_unique<mdi::Printer>();
    return *printer_;
}

// Static so paint routines can ask without holding the application: null unless a tamborApp is
// current, its printing counter is non-zero, a printer object already exists and the rectangle has
// width and height.
mdi::Printer* tamborApp::pagePrinter(const RECT& rect) {
    auto* app = dynamic_cast<tamborApp*>(mdi::Application::current());
    if (!app || app->printing == 0 || !app->printer_) return nullptr;
    if (rect.left >= rect.right || rect.top >= rect.bottom) return nullptr;
    return app->printer_.get();
}

void tamborApp::chooseLanguage() {
    // Resources come from the program unless a language library below loads.
    setResourceModule(instance());
    char code[9] = {};
    GetProfileStringA("Intl", "sLanguage", "ENG", code, sizeof code);
    // Upper-cased so the lookup gets the same code whatever case WIN.INI holds.
    CharUpperA(code);
    const std::string library = tambor::languageLibraryName(code);
    if (library.empty()) return;
    // A missing library is no error: no system box, no message, English.
    UINT previous = SetErrorMode(SEM_NOOPENFILEERRORBOX);
    HMODULE loaded = LoadLibraryA(library.c_str());
    SetErrorMode(previous);
    // Only a handle value above 32 counts as loaded; otherwise language_ stays null and English
    // resources remain.
    if (UINT_PTR(loaded) > 32) {
        language_ = loaded;
        setResourceModule(loaded);
    }
}

void tamborApp::initInstance() {
    // Member copies that programs still held when an earlier viewer ended.
    tambor::removeAbandonedMemberFolders();
    chooseLanguage();
    // The language is chosen before the base set-up, so menus, strings and the frame are loaded
    // from the chosen module.
    mdi::Application::initInstance();
    // Drop messages reach filesDropped().
    DragAcceptFiles(mainWindow()->handle(), TRUE);
}

void tamborApp::initMainWindow() {
    // Minimised without activation stays so; anything else (maximised, hidden) opens normal.
    setShowCommand(showCommand() == SW_SHOWMINNOACTIVE ? SW_SHOWMINNOACTIVE : SW_SHOWNORMAL);

    auto client = std::make_unique<tamborMDIClient>();
    // The raw pointer stays valid because the frame owns the client; viewCreated() needs it to
    // parent new MDI children.
    client_ = client.get();
    auto frame = std::make_unique<TTamborDecoratedMDIFrame>(*this, kName, IDM_MAIN,
                                                            std::move(client), "TamborFrame");
    frame->setIcon(IDI_MAIN);
    frame->setAccelerators(IDA_MAIN);
    frame->insertToolBar(IDW_TOOLBAR,
                         {CM_FILENEW, CM_FILEOPEN, CM_FILESAVE, 0, CM_EDITCUT, CM_EDITCOPY,
                          CM_EDITPASTE, 0, CM_EDITUNDO, 0, CM_EDITFIND, CM_EDITFINDNEXT, 0,
                          CM_FILEPRINT, CM_FILEPRINTPREVIEW},
                         10);
    // Each gap marked 0 in the toolbar list is a separator between button groups.
    frame->insertStatusBar(IDW_STATUSBAR, mdi::kIdsLockIndicators, 10);
    frame->setMenuDescriptor(IDM_MAIN);
    setMainWindow(std::move(frame));

    // Three-dimensional dialog controls: built into Windows from version 4 on.
    if (LOBYTE(LOWORD(GetVersion())) < 4) {
        if (HMODULE ctl3d = LoadLibraryA("CTL3D32.DLL")) {
            using Register = BOOL(WINAPI*)(HINSTANCE);
            if (auto reg = reinterpret_cast<Register>(
                    reinterpret_cast<void*>(GetProcAddress(ctl3d, "Ctl3dRegister"))))
                reg(instance());
        }
    }
}

// The resource module is reset before FreeLibrary, so no resource lookup in the base clean-up
// touches the freed library.
void tamborApp::termInstance() {
    if (language_) {
        setResourceModule(instance());
        FreeLibrary(language_);
        language_ = nullptr;
    }
    mdi::Application::termInstance();
}

void tamborApp::openFile(const std::string& name) {
    // A name with no matching template is silently ignored.
    if (mdi::DocTemplate* t = docManager().matchTemplate(name))
        docManager().createDocument(*t, name, nullptr, 0);
}

void tamborApp::viewCreated(mdi::View& view) {
    // The view named TLZHRegView gets no MDI child here; a view is also skipped while no client
    // exists yet.
    if (std::string(view.viewName()) == "TLZHRegView" || !client_) return;
    SIZE wish = view.requestedSize();
    // A requested size is the client area, so two sizing frames are added; zero leaves the choice
    // to Windows. Example: cx 400 and a 4-pixel frame give width 408.
    int width = wish.cx ? wish.cx + 2 * GetSystemMetrics(SM_CXSIZEFRAME) : CW_USEDEFAULT;
    int height = wish.cy ? wish.cy + 2 * GetSystemMetrics(SM_CYSIZEFRAME) : CW_USEDEFAULT;
    // Not deleted here: the child window owns it.
    auto* child = new tamborMDIChild(*client_, view); // owned by its window
    if (child->create(width, height))
        child->setIcon(LoadIconA(resourceModule(), MAKEINTRESOURCEA(IDI_CHILD)));
}

bool tamborApp::command(UINT id) {
    if (id != CM_HELPABOUT) return false;
    tamborAboutDlg(mainWindow()->handle()).execute();
    return true;
}

bool tamborApp::commandEnabled(UINT id, bool& enabled) {
    if (id != CM_HELPABOUT) return false;
    enabled = true;
    return true;
}

void tamborApp::filesDropped(HDROP drop) {
    struct Dropped {
        std::string name;
        POINT at;
    };
    std::vector<Dropped> files;
    // The 0xFFFFFFFF index asks for the number of dropped files rather than a name.
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        UINT length = DragQueryFileA(drop, i, nullptr, 0);
        // The length excludes the terminating NUL, so one extra byte is reserved for it and
        // trimmed off again after the copy.
        std::string name(length + 1, '\0');
        DragQueryFileA(drop, i, name.data(), length + 1);
        name.resize(length);
        POINT at{};
        DragQueryPoint(drop, &at);
        files.push_back({name, at});
    }
    for (const Dropped& f : files)
        openFile(f.name);
    // Releases the drop handle once every name has been handled.
    DragFinish(drop);
}

void tamborApp::winIniChanged(const char* section) {
    // Only a change to the windows section matters, and only once a printer object exists.
    if (!section || lstrcmpA(section, "windows") != 0 || !printer_) return;
    char entry[256] = {};
    GetProfileStringA("windows", "device", "", entry, sizeof entry);
    auto device = tambor::splitDeviceEntry(entry);
    // A new printer object is made when the device entry cannot be split, when the current printer
    // reports an error, or when device, driver or port differ.
    if (!device || printer_->error() != 0 || device->device != printer_->device() ||
        device->driver != printer_->driver() || device->port != printer_->port())
        printer_ = std::make_unique<mdi::Printer>();
}
