// The application: its module handles, main window, document manager and message loop.
//
// Life of an application object: construct it, then run(). run() calls initInstance() (which
// calls initMainWindow() to build the main window, then creates and shows it), runs the
// message loop until WM_QUIT and calls termInstance(). An Exception thrown by any window
// procedure ends the loop; run() shows it in a box captioned "Exception" and returns -1.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace mdi {

class DocManager;
class FrameWindow;
class View;

// The framework's message-carrying exception.
class Exception : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Application {
  public:
    Application(std::string name, HINSTANCE instance, int showCommand, std::string commandLine);
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one application of the process, or null.
    static Application* current();

    const std::string& name() const { return name_; }
    HINSTANCE instance() const { return instance_; }
    // Every menu, accelerator table, string, dialog, bitmap and icon that the framework loads
    // comes from this module: the program itself unless a language library replaced it.
    HINSTANCE resourceModule() const { return resourceModule_; }
    void setResourceModule(HINSTANCE module) { resourceModule_ = module; }
    std::string loadString(UINT id) const;

    const std::string& commandLine() const { return commandLine_; }
    int showCommand() const { return showCommand_; }
    void setShowCommand(int show) { showCommand_ = show; }

    FrameWindow* mainWindow() const { return mainWindow_.get(); }
    DocManager& docManager() const { return *docManager_; }

    int run();

    // Events the windows pass on to the application.
    virtual void viewCreated(View&) {}
    virtual void viewClosed(View&) {}
    // A command nobody else handled: true when handled.
    virtual bool command(UINT) { return false; }
    // Whether a command is enabled; false when the application does not know it.
    virtual bool commandEnabled(UINT, bool& /*enabled*/) { return false; }
    virtual void filesDropped(HDROP drop) { DragFinish(drop); }
    virtual void winIniChanged(const char* /*section*/) {}

    // Called by the window procedures: the exception ends the message loop.
    void keepException(const Exception& e);

  protected:
    virtual void initInstance();
    // Builds the main window object (not yet created) and hands it over with setMainWindow.
    virtual void initMainWindow() = 0;
    virtual void termInstance() {}
    void setMainWindow(std::unique_ptr<FrameWindow> frame);
    void setDocManager(std::unique_ptr<DocManager> manager);

  private:
    int messageLoop();

    std::string name_;
    HINSTANCE instance_;
    HINSTANCE resourceModule_;
    int showCommand_;
    std::string commandLine_;
    // Destroyed in this order when the application goes: documents with the manager (their
    // windows are gone by then), then what is left of the main window.
    std::unique_ptr<FrameWindow> mainWindow_;
    std::unique_ptr<DocManager> docManager_;
    std::optional<Exception> pending_;
};

} // namespace mdi
