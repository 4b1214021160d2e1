// The viewer's application object.
//
// Start: the templates exist before it; the constructor installs the document manager and
// loads the eight wait cursors from the program itself; initInstance() chooses the language
// library (WIN.INI [Intl] sLanguage), builds and shows the main window (whose set-up opens the
// command line's files) and lets files be dropped on it. End: termInstance() frees the
// language library after giving the resources back to the program; the destructor deletes the
// printer and the cursors; the documents go with the document manager afterwards.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "Printer.h"

namespace mdi {
class DocTemplate;
}
class tamborMDIClient;

class tamborApp : public mdi::Application {
  public:
    tamborApp(HINSTANCE instance, int showCommand, std::string commandLine,
              const std::vector<mdi::DocTemplate*>& templates);
    ~tamborApp() override;

    static constexpr const char* kName = "TAMBOR Archiv-Viewer";

    HCURSOR waitCursor(int i) const { return cursors_[i % 8]; }
    tamborMDIClient* client() const { return client_; }
    // The printer object, made for the default printer when first needed.
    mdi::Printer& printer();
    bool hasPrinter() const { return printer_ != nullptr; }
    // For a view's paint routine: the printer whose page it is drawing on, or null when it
    // draws for the screen. Non-null only while a print job or preview runs, a printer object
    // exists and `rect` is not empty.
    static mdi::Printer* pagePrinter(const RECT& rect);
    // Incremented around every print job and preview; the views paint for a page while it is
    // non-zero.
    int printing = 0;
    HMODULE languageLibrary() const { return language_; }

    // Template matching on `name`; with a template, a document for it (no parent). Nothing
    // happens for a name without a template. Serves the command line and dropped files.
    void openFile(const std::string& name);

    void viewCreated(mdi::View& view) override;
    bool command(UINT id) override;
    bool commandEnabled(UINT id, bool& enabled) override;
    void filesDropped(HDROP drop) override;
    void winIniChanged(const char* section) override;

  protected:
    void initInstance() override;
    void initMainWindow() override;
    void termInstance() override;

  private:
    void chooseLanguage();

    std::array<HCURSOR, 8> cursors_{};
    tamborMDIClient* client_ = nullptr;
    std::unique_ptr<mdi::Printer> printer_;
    HMODULE language_ = nullptr;
};
