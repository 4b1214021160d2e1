/*
 * Holds the state of the process's application and runs it: the constructor records the object as
 * current, and run() builds the main window, drives the message loop and shows any Exception kept
 * by keepException in a box. Each time the queue runs empty, the loop calls the frame's idleUpdate
 * once. It lets the frame pre-translate each message before the message is dispatched.
 */
#include "Application.h"

#include "DocManager.h"
#include "FrameWindow.h"

namespace mdi {

namespace {
Application* theApplication = nullptr;
}

Application::Application(std::string name, HINSTANCE instance, int showCommand,
                         std::string commandLine)
    : name_(std::move(name)), instance_(instance), resourceModule_(instance),
      showCommand_(showCommand), commandLine_(std::move(commandLine)) {
    // A later application replaces an earlier one; the destructor clears the pointer only if it
    // still names this object.
    theApplication = this;
}

Application::~Application() {
    docManager_.reset();
    mainWindow_.reset();
    if (theApplication == this) theApplication = nullptr;
}

Application* Application::current() {
    return theApplication;
}

std::string Application::loadString(UINT id) const {
    char text[1024];
    int n = LoadStringA(resourceModule_, id, text, sizeof text);
    // LoadStringA returns 0 for a missing string, giving an empty result; longer strings are cut
    // to fit the 1024-byte buffer with its terminating zero.
    return std::string(text, n > 0 ? n : 0);
}

void Application::setMainWindow(std::unique_ptr<FrameWindow> frame) {
    mainWindow_ = std::move(frame);
}

void Application::setDocManager(std::unique_ptr<DocManager> manager) {
    docManager_ = std::move(manager);
}

void Application::keepException(const Exception& e) {
    // Only the first exception is kept; each later one still posts another quit.
    if (!pending_) pending_ = e;
    PostQuitMessage(-1);
}

void Application::initInstance() {
    initMainWindow();
    if (!mainWindow_ || !mainWindow_->create())
        throw Exception("The main window cannot be created.");
    ShowWindow(mainWindow_->handle(), showCommand_);
    UpdateWindow(mainWindow_->handle());
}

int Application::run() {
    int result = -1;
    try {
        initInstance();
        // An exception kept while the window was made skips the loop, but termInstance still runs.
        if (!pending_) result = messageLoop();
        termInstance();
    } catch (const Exception& e) {
        keepException(e);
    }
    if (pending_) {
        // Take away the quit message the exception posted, or the box would not show.
        MSG quit;
        PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        MessageBoxA(nullptr, pending_->what(), "Exception", MB_OK);
        return -1;
    }
    return result;
}

int Application::messageLoop() {
    MSG msg;
    bool idle = true;
    while (true) {
        if (idle && !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            // Once each time the queue runs empty: gadgets follow the commands' state.
            if (mainWindow_ && mainWindow_->handle()) mainWindow_->idleUpdate();
            idle = false;
        }
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        // GetMessage gives 0 for WM_QUIT and -1 on error; both end the loop.
        if (got <= 0) break;
        idle = true;
        // A window procedure kept an exception while handling the last message, so no more
        // messages are dispatched.
        if (pending_) break;
        if (mainWindow_ && mainWindow_->preTranslate(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // After WM_QUIT, wParam holds the code passed to PostQuitMessage.
    return pending_ ? -1 : static_cast<int>(msg.wParam);
}

} // namespace mdi
