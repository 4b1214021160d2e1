// Documents and views.
//
// A document owns its views and its child documents (documents opened from it, such as the
// members of an archive). Destroying a document destroys its child documents first, then
// closes itself, then destroys its views (whose windows go with them). The document manager
// owns the documents that have no parent.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace mdi {

class ChildWindow;
class DocTemplate;
class View;

class Document {
  public:
    Document(DocTemplate& docTemplate, Document* parent);
    virtual ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Opens the document on `path` (or on its own path when null). The framework's version
    // takes the path and reports success.
    virtual bool open(int mode, const char* path);
    // Closes every child document (false at the first one that refuses), then this one.
    virtual bool close();
    virtual bool isOpen() const { return !path_.empty(); }
    virtual bool isDirty() const { return false; }
    // Whether the document may go now (children asked too).
    virtual bool canClose();

    const std::string& path() const { return path_; }
    void setPath(std::string path) { path_ = std::move(path); }
    const std::string& title() const { return title_; }
    // Sets the title and hands it to every view (the child frames show it).
    void setTitle(std::string title);

    Document* parent() const { return parent_; }
    DocTemplate& docTemplate() const { return template_; }
    const std::vector<std::unique_ptr<View>>& views() const { return views_; }
    const std::vector<std::unique_ptr<Document>>& children() const { return children_; }

    // Shows a stock or program string (by number) in a box over the main window.
    void postError(UINT stringId) const;

  protected:
    // For destructors of derived documents, which close themselves: the child documents go
    // first, while this one is still open.
    void destroyChildren();

  private:
    friend class DocManager;
    View& attachView(std::unique_ptr<View> view);
    std::unique_ptr<View> detachView(View& view);
    void adoptChild(std::unique_ptr<Document> child);
    std::unique_ptr<Document> releaseChild(Document& child);

    DocTemplate& template_;
    Document* parent_;
    std::string path_, title_;
    std::vector<std::unique_ptr<View>> views_;
    std::vector<std::unique_ptr<Document>> children_;
};

// A view shows a document. It may have a window, made inside an MDI child by
// createWindow(); a view without one gets no child frame.
class View {
  public:
    explicit View(Document& document) : document_(document) {}
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    Document& document() const { return document_; }
    // The name under which templates register the view.
    virtual const char* viewName() const = 0;

    // The view's window (null for a view without one), made as a child of `parent`.
    virtual HWND window() const { return nullptr; }
    virtual bool createWindow(HWND /*parent*/) { return false; }
    // The size the window would like for its client area (0: no wish).
    virtual SIZE requestedSize() const { return {0, 0}; }
    // Menu resource merged into the main menu while the view is active (0: none).
    virtual UINT menuId() const { return 0; }
    // Commands reach the active view first: true when handled.
    virtual bool command(UINT) { return false; }
    virtual bool commandEnabled(UINT, bool& /*enabled*/) { return false; }
    // Draws the view on any device context (screen, printer page).
    virtual void paint(HDC, bool /*erase*/, const RECT&) {}
    // The document's title changed: the child frame shows it.
    virtual void titleChanged(const std::string& title);

    ChildWindow* frame() const { return frame_; }
    void setFrame(ChildWindow* frame) { frame_ = frame; }

  private:
    Document& document_;
    ChildWindow* frame_ = nullptr;
};

} // namespace mdi
