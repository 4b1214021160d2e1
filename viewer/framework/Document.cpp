/*
 * Holds a document's path, title, views and member documents. DocManager attaches and takes out
 * views and members through the private friend methods. On destruction members go first and views
 * last, each newest first.
 */
#include "Document.h"

#include "Application.h"
#include "ChildWindow.h"
#include "FrameWindow.h"
#include "Ownership.h"

namespace mdi {

Document::Document(DocTemplate& docTemplate, Document* parent)
    : template_(docTemplate), parent_(parent) {}

Document::~Document() {
    destroyChildren();
    // Derived documents close themselves in their own destructors; views go last.
    while (!views_.empty())
        views_.pop_back();
}

void Document::destroyChildren() {
    while (!children_.empty())
        children_.pop_back();
}

bool Document::open(int, const char* path) {
    // A null path keeps the stored one. The title takes the path only while it is empty, so a
    // title that has been set survives reopening.
    if (path) path_ = path;
    if (title_.empty()) title_ = path_;
    return true;
}

bool Document::close() {
    // The base has nothing of its own to close, so the result is that of its members.
    for (auto& child : children_)
        if (!child->close()) return false;
    return true;
}

bool Document::canClose() {
    for (auto& child : children_)
        if (!child->canClose()) return false;
    return true;
}

void Document::setTitle(std::string title) {
    title_ = std::move(title);
    for (auto& view : views_)
        view->titleChanged(title_);
}

void Document::postError(UINT stringId) const {
    Application* app = Application::current();
    // Without an application nothing is shown; without a main window the box has no owner.
    if (!app) return;
    HWND owner = app->mainWindow() ? app->mainWindow()->handle() : nullptr;
    MessageBoxA(owner, app->loadString(stringId).c_str(), app->name().c_str(),
                MB_OK | MB_ICONEXCLAMATION);
}

View& Document::attachView(std::unique_ptr<View> view) {
    views_.push_back(std::move(view));
    return *views_.back();
}

std::unique_ptr<View> Document::detachView(View& view) {
    return takeOut(views_, view);
}

void Document::adoptChild(std::unique_ptr<Document> child) {
    children_.push_back(std::move(child));
}

std::unique_ptr<Document> Document::releaseChild(Document& child) {
    return takeOut(children_, child);
}

View::~View() {
    // A view that goes with its document takes its child frame along.
    if (frame_) {
        // frame_ is cleared before viewGone, so the view no longer points at the frame while the
        // frame reacts.
        ChildWindow* frame = frame_;
        frame_ = nullptr;
        frame->viewGone();
    }
}

void View::titleChanged(const std::string& title) {
    // With no frame, or a frame without a window, the new title is not shown anywhere.
    if (frame_ && frame_->handle()) SetWindowTextA(frame_->handle(), title.c_str());
}

} // namespace mdi
