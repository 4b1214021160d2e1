// The document of a file shown by the viewer: a file opened from disk, or a member of an
// archive (a child document of the archive's document), which is extracted into a private
// temporary folder first and whose copy the document owns.
#pragma once

#include <string>

#include "Document.h"
#include "MemberExtraction.h"

namespace tambor {

class TLZHFileDocument : public mdi::Document {
  public:
    using mdi::Document::Document;
    ~TLZHFileDocument() override;

    // Without a parent: opens the file `path` (or the document's own path). With a parent
    // archive document: extracts the member named `path` first and opens the copy; the title
    // becomes "member in archive title" whatever the outcome.
    bool open(int mode, const char* path) override;
    // Closes the file and deletes the temporary member file.
    bool close() override;

    // The extracted copy this document owns; empty for a file opened from disk.
    const std::string& temporaryFile() const { return temporaryFile_; }

  protected:
    void deleteTemporaryFile();

  private:
    TemporaryMember member_;
    std::string temporaryFile_;
};

// "member in title": the title of a document made from a member of another document.
std::string memberTitle(const std::string& member, const mdi::Document& parent);

} // namespace tambor
