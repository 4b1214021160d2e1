#include "TLZHFileDocument.h"

#include <windows.h>

namespace tambor {

TLZHFileDocument::~TLZHFileDocument() {
    destroyChildren();
    close();
}

bool TLZHFileDocument::open(int mode, const char* path) {
    // Members of archives are not extracted yet: only files from disk open.
    if (parent()) return false;
    return mdi::Document::open(mode, path);
}

bool TLZHFileDocument::close() {
    bool closed = mdi::Document::close();
    deleteTemporaryFile();
    return closed;
}

void TLZHFileDocument::deleteTemporaryFile() {
    if (temporaryFile_.empty()) return;
    DeleteFileA(temporaryFile_.c_str());
    temporaryFile_.clear();
}

} // namespace tambor
