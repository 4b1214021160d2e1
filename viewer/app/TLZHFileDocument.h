// The document of a file shown by the viewer: a file opened from disk, or a member of an
// archive (a child document of the archive's document), which is extracted into the
// temporary directory first and whose copy the document owns.
#pragma once

#include <string>

#include "Document.h"

namespace tambor {

class TLZHFileDocument : public mdi::Document {
  public:
    using mdi::Document::Document;
    ~TLZHFileDocument() override;

    // Without a parent: opens the file `path` (or the document's own path). With a parent
    // archive document: extracts the member named `path` first and opens the copy.
    bool open(int mode, const char* path) override;
    // Closes the file and deletes the temporary member file.
    bool close() override;

    // The extracted copy this document owns; empty for a file opened from disk.
    const std::string& temporaryFile() const { return temporaryFile_; }

  protected:
    void deleteTemporaryFile();

  private:
    std::string temporaryFile_;
};

} // namespace tambor
