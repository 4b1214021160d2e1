// A file handed to the program the shell associates with it: the document (a member's copy or
// a file from disk) and its view without a window, which starts the program when it is made.
// The document stays, without a window, until its archive's document goes (or, for a file
// from disk, until the viewer ends); its copy is deleted then.
#pragma once

#include "Document.h"
#include "TLZHFileDocument.h"

namespace tambor {

class TLZHRegDocument : public TLZHFileDocument {
  public:
    using TLZHFileDocument::TLZHFileDocument;
};

class TLZHRegView : public mdi::View {
  public:
    // Starts the associated program on the document's file, if the shell knows one and the
    // file is no program or script of its own.
    explicit TLZHRegView(mdi::Document& document);
    const char* viewName() const override { return "TLZHRegView"; }
};

// The command line that starts `program` on `path`, both quoted.
std::string associatedCommandLine(const std::string& program, const std::string& path);

} // namespace tambor
