// Stand-ins for the documents and views whose own classes are not written yet: a file shown
// as plain read-only text, an archive shown as the text of its uniform listing, and a view
// without a window for the templates that hand a file to another program. Each takes the
// view name and menu of the view it stands in for, so the frame treats it as that view.
#pragma once

#include <string>

#include "Document.h"

namespace tambor {

// The first 30000 bytes of a file, up to its first NUL, as text.
class FileTextDocument : public mdi::Document {
  public:
    using mdi::Document::Document;
    bool open(int mode, const char* path) override;
    const std::string& text() const { return text_; }

  protected:
    std::string text_;
};

// The archive's uniform listing from the archiver library, one member a line.
class ListingTextDocument : public FileTextDocument {
  public:
    using FileTextDocument::FileTextDocument;
    bool open(int mode, const char* path) override;
};

class PlainTextView : public mdi::View {
  public:
    PlainTextView(mdi::Document& document, const char* name, UINT menu)
        : mdi::View(document), name_(name), menu_(menu) {}
    ~PlainTextView() override;

    const char* viewName() const override { return name_; }
    HWND window() const override { return window_; }
    bool createWindow(HWND parent) override;
    UINT menuId() const override { return menu_; }

  private:
    const char* name_;
    UINT menu_;
    HWND window_ = nullptr;
    HFONT font_ = nullptr;
};

class WindowlessView : public mdi::View {
  public:
    WindowlessView(mdi::Document& document, const char* name) : mdi::View(document), name_(name) {}
    const char* viewName() const override { return name_; }

  private:
    const char* name_;
};

} // namespace tambor
