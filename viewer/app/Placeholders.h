// Stand-ins for the documents and views whose own classes are not written yet: a file shown
// as plain read-only text. The view takes the name and menu of the view it stands in for, so
// the frame treats it as that view.
#pragma once

#include <string>

#include "Document.h"
#include "TLZHFileDocument.h"

namespace tambor {

// The first 30000 bytes of a file (or an archive member's copy), up to its first NUL, as text.
class FileTextDocument : public TLZHFileDocument {
  public:
    using TLZHFileDocument::TLZHFileDocument;
    bool open(int mode, const char* path) override;
    const std::string& text() const { return text_; }

  protected:
    std::string text_;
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

} // namespace tambor
