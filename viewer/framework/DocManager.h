// The document manager: the templates in registration order, the open documents, the File
// menu's document commands, and the matching of file names to templates.
//
// Documents are made by createDocument(): the template makes the document, which is opened at
// once (a failure is reported with "Unable to open document." and the document goes), then
// the template makes its view and the application hears of it (viewCreated), which gives the
// view its child frame. A view whose window closes is removed with viewWindowGone(); an
// auto-delete document goes with its last view.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace mdi {

class DocTemplate;
class Document;
class View;

class DocManager {
  public:
    DocManager() = default;
    virtual ~DocManager();
    DocManager(const DocManager&) = delete;
    DocManager& operator=(const DocManager&) = delete;

    void addTemplate(DocTemplate& docTemplate) { templates_.push_back(&docTemplate); }
    const std::vector<DocTemplate*>& templates() const { return templates_; }

    // The framework's matching: none when a document is open under exactly `path`
    // (case-sensitive); otherwise the first visible template whose filter fits the upper-cased
    // file title. Programs override it with their own rules.
    virtual DocTemplate* matchTemplate(const std::string& path);

    // The document open under exactly this path (case-sensitive), members included, or null.
    Document* findDocument(const std::string& path) const;
    // Every document, members after their parents.
    std::vector<Document*> documents() const;

    Document* createDocument(DocTemplate& docTemplate, const std::string& path, Document* parent,
                             unsigned flags);
    // The view's window has gone: the view goes, and its document with its last view.
    void viewWindowGone(View& view);
    // Destroys a document (with its members and views).
    void destroyDocument(Document& document);
    bool canCloseAll();

    // The active MDI child's document, or null.
    Document* activeDocument() const;

    // File commands: New, Open, Close, Save, Save As.
    bool command(UINT id);
    bool commandEnabled(UINT id, bool& enabled) const;

    // Opens `path` with `docTemplate` as File Open does (no matching): a document already open
    // under that path is reported ("Document already loaded.") and stays as it is.
    Document* openChosen(DocTemplate& docTemplate, const std::string& path);

    // The File Open dialog's filter: every visible template's "description|filter|", in
    // registration order, with NULs for the bars.
    std::string openFilter() const;

  protected:
    // The template that File New uses: the first visible one.
    virtual DocTemplate* newTemplate();
    void fileOpen();

  private:
    std::vector<DocTemplate*> visibleTemplates() const;
    std::vector<DocTemplate*> templates_;
    std::vector<std::unique_ptr<Document>> documents_;
};

} // namespace mdi
