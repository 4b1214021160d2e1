/*
 * Keeps the registered templates and the root documents, and turns File New, Open and Close into
 * documents being made or destroyed. createDocument puts each new document into its owner (the
 * parent or documents_) before opening it, so that a failed open can be undone by destroyDocument
 * like any other removal. Member documents live inside their parents, so searches go through
 * documents(), which walks the whole tree. fileOpen keeps the last chosen filter in a static
 * between calls.
 */
#include "DocManager.h"

#include <commdlg.h>

#include "Application.h"
#include "ChildWindow.h"
#include "ClientWindow.h"
#include "DocTemplate.h"
#include "Document.h"
#include "FrameWindow.h"
#include "Ownership.h"
#include "StockIds.h"
#include "TemplateRules.h"

namespace mdi {

// Root documents are destroyed one at a time from the back, newest first, and each takes its
// members and views with it.
DocManager::~DocManager() {
    while (!documents_.empty())
        documents_.pop_back();
}

// Only kHidden templates are left out; the rest keep registration order, which is what filter
// numbers count through.
std::vector<DocTemplate*> DocManager::visibleTemplates() const {
    std::vector<DocTemplate*> shown;
    for (DocTemplate* t : templates_)
        if (!t->has(kHidden)) shown.push_back(t);
    return shown;
}

DocTemplate* DocManager::matchTemplate(const std::string& path) {
    std::vector<DocTemplate*> shown = visibleTemplates();
    std::vector<std::string> filters;
    for (DocTemplate* t : shown)
        filters.push_back(t->filter());
    // matchFilters gets the visible filters and findDocument as a lookup. Its result counts from
    // 1, so 2 picks the second visible template, and 0 or less gives null.
    int found =
        tambor::matchFilters(path, filters, [&](const std::string& p) { return findDocument(p); });
    return found > 0 ? shown[found - 1] : nullptr;
}

Document* DocManager::findDocument(const std::string& path) const {
    for (Document* d : documents())
        if (d->path() == path) return d;
    return nullptr;
}

std::vector<Document*> DocManager::documents() const {
    std::vector<Document*> all;
    for (const auto& d : documents_)
        all.push_back(d.get());
    // An index loop is used because the vector grows while it is walked. Roots A and E, with A
    // holding B and B holding D, come out as A, E, B, D.
    for (size_t i = 0; i < all.size(); ++i)
        for (const auto& child : all[i]->children())
            all.push_back(child.get());
    return all;
}

Document* DocManager::createDocument(DocTemplate& docTemplate, const std::string& path,
                                     Document* parent, unsigned) {
    std::unique_ptr<Document> made = docTemplate.makeDocument(parent);
    if (!made) return nullptr;
    Document* document = made.get();
    // Ownership is settled before opening, so the failure path below can remove the document with
    // destroyDocument.
    if (parent)
        parent->adoptChild(std::move(made));
    else
        documents_.push_back(std::move(made));

    if (docTemplate.has(kOpenOnCreate)) {
        // An empty path is passed as null, so open keeps the path the document already has.
        if (!document->open(0, path.empty() ? nullptr : path.c_str())) {
            document->postError(kIdsUnableToOpen);
            destroyDocument(*document);
            return nullptr;
        }
    } else {
        document->setPath(path);
    }
    std::unique_ptr<View> view = docTemplate.makeView(*document);
    // A template without a view leaves the document open with no window, and the document is still
    // returned.
    if (!view) return document;
    View& attached = document->attachView(std::move(view));
    if (Application* app = Application::current()) app->viewCreated(attached);
    return document;
}

void DocManager::viewWindowGone(View& view) {
    Document& document = view.document();
    // The frame is cleared first so that the View destructor, run below, does not call back into a
    // frame whose window is already going.
    view.setFrame(nullptr);
    std::unique_ptr<View> gone = document.detachView(view);
    if (!gone) return;
    // The application hears of the view while it still exists; reset then destroys it.
    if (Application* app = Application::current()) app->viewClosed(*gone);
    gone.reset();
    if (document.views().empty() && document.docTemplate().has(kAutoDelete))
        destroyDocument(document);
}

void DocManager::destroyDocument(Document& document) {
    // A member is owned by its parent and a root by documents_. Resetting the pointer that is
    // taken out destroys the document at once.
    if (Document* parent = document.parent()) {
        parent->releaseChild(document).reset();
        return;
    }
    takeOut(documents_, document).reset();
}

bool DocManager::canCloseAll() {
    // Only roots are asked, and Document::canClose asks their members. The first refusal ends the
    // loop.
    for (const auto& d : documents_)
        if (!d->canClose()) return false;
    return true;
}

Document* DocManager::activeDocument() const {
    Application* app = Application::current();
    if (!app || !app->mainWindow()) return nullptr;
    ChildWindow* child = app->mainWindow()->client().activeChild();
    return child && child->view() ? &child->view()->document() : nullptr;
}

DocTemplate* DocManager::newTemplate() {
    std::vector<DocTemplate*> shown = visibleTemplates();
    return shown.empty() ? nullptr : shown.front();
}

bool DocManager::command(UINT id) {
    switch (id) {
    // Each File command reports true even when nothing happens, so routing stops here and the
    // application never sees it.
    case kCmFileNew:
        if (DocTemplate* t = newTemplate()) createDocument(*t, "", nullptr, 0);
        return true;
    case kCmFileOpen:
        fileOpen();
        return true;
    case kCmFileClose:
        if (Document* d = activeDocument(); d && d->canClose()) destroyDocument(*d);
        return true;
    default:
        return false;
    }
}

bool DocManager::commandEnabled(UINT id, bool& enabled) const {
    switch (id) {
    case kCmFileNew:
    case kCmFileOpen:
        // This counts every registered template, hidden ones included. With only hidden templates
        // both commands are enabled but do nothing.
        enabled = !templates_.empty();
        return true;
    case kCmFileClose:
        enabled = activeDocument() != nullptr;
        return true;
    case kCmFileSave:
    case kCmFileSaveAs:
        // No document of this framework writes itself; a dirty one could only be saved by a
        // program that adds saving.
        enabled = false;
        return true;
    default:
        return false;
    }
}

std::string DocManager::openFilter() const {
    std::string filter;
    for (DocTemplate* t : visibleTemplates()) {
        filter += t->description();
        // Templates ("Text", "*.txt") and ("All", "*.*") give Text\0*.txt\0All\0*.*\0\0, where the
        // final NUL ends the list.
        filter += '\0';
        filter += t->filter();
        filter += '\0';
    }
    filter += '\0';
    return filter;
}

void DocManager::fileOpen() {
    std::vector<DocTemplate*> shown = visibleTemplates();
    if (shown.empty()) return;
    // lastFilter counts from 1, like nFilterIndex. If the visible templates have become fewer, it
    // falls back to 1.
    static DWORD lastFilter = 1;
    if (lastFilter > shown.size()) lastFilter = 1;
    // The template of the previously chosen filter supplies this dialog's starting folder, default
    // extension and read-only tick.
    DocTemplate* first = shown[lastFilter - 1];

    Application* app = Application::current();
    std::string filter = openFilter();
    char name[MAX_PATH] = {};
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = app && app->mainWindow() ? app->mainWindow()->handle() : nullptr;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = lastFilter;
    ofn.lpstrFile = name;
    ofn.nMaxFile = sizeof name;
    ofn.lpstrInitialDir = first->directory().empty() ? nullptr : first->directory().c_str();
    ofn.lpstrDefExt =
        first->defaultExtension().empty() ? nullptr : first->defaultExtension().c_str();
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    if (first->has(kReadOnlyBox)) ofn.Flags |= OFN_READONLY;
    if (!GetOpenFileNameA(&ofn)) return;

    // An index outside 1..count, such as 0 for a custom filter, is taken as 1.
    lastFilter = ofn.nFilterIndex >= 1 && ofn.nFilterIndex <= shown.size() ? ofn.nFilterIndex : 1;
    DocTemplate* chosen = shown[lastFilter - 1];
    std::string path = name;
    if (chosen->has(kUpdateDirectory) && ofn.nFileOffset > 0)
        chosen->setDirectory(path.substr(0, ofn.nFileOffset));
    openChosen(*chosen, path);
}

Document* DocManager::openChosen(DocTemplate& docTemplate, const std::string& path) {
    // findDocument also checks member documents, so a path open as a member also counts as loaded.
    if (Document* open = findDocument(path)) {
        open->postError(kIdsAlreadyLoaded);
        return nullptr;
    }
    return createDocument(docTemplate, path, nullptr, 0);
}

} // namespace mdi
