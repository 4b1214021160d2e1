/*
 * Opens a viewer file document either straight from disk or, with a parent archive document, from
 * a freshly extracted copy of the named member, and deletes that copy on close.
 */
#include "TLZHFileDocument.h"

#include <windows.h>

namespace tambor {

std::string memberTitle(const std::string& member, const mdi::Document& parent) {
    return member + " in " + parent.title();
}

TLZHFileDocument::~TLZHFileDocument() {
    // Member documents go before this document's own file and temporary copy.
    destroyChildren();
    close();
}

bool TLZHFileDocument::open(int mode, const char* path) {
    const std::string name = path ? path : this->path();
    if (!parent()) {
        // Only a check that the file exists and can be read; the handle is closed at once and the
        // base class opens the file.
        HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        CloseHandle(file);
        return mdi::Document::open(mode, name.c_str());
    }
    HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    TemporaryMember copy = extractMember(parent()->path(), name);
    bool opened = false;
    if (!copy.empty()) {
        member_ = std::move(copy); // the previous copy goes
        temporaryFile_ = member_.file();
        opened = mdi::Document::open(mode, temporaryFile_.c_str());
    }
    SetCursor(previous);
    setTitle(memberTitle(name, *parent()));
    return opened;
}

bool TLZHFileDocument::close() {
    bool closed = mdi::Document::close();
    deleteTemporaryFile();
    return closed;
}

void TLZHFileDocument::deleteTemporaryFile() {
    member_.remove();
    temporaryFile_.clear();
}

} // namespace tambor
