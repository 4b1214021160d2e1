// A document template: the kind of file it opens (description and filter for the File Open
// dialog, default extension, directory) and how it makes the document and its view.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Document.h"

namespace mdi {

class Document;
class View;

enum TemplateFlag : unsigned {
    kAutoDelete = 0x1,      // the document goes when its last view goes
    kOpenOnCreate = 0x2,    // the document is opened right after it is made
    kUpdateDirectory = 0x4, // the template remembers the folder of the last file chosen
    kReadOnlyBox = 0x8,     // File Open ticks its read-only box while this filter is chosen
    kHidden = 0x10,         // left out of File Open and of matching
};

class DocTemplate {
  public:
    using MakeDocument = std::function<std::unique_ptr<Document>(DocTemplate&, Document* parent)>;
    using MakeView = std::function<std::unique_ptr<View>(Document&)>;

    DocTemplate(std::string description, std::string filter, std::string defaultExtension,
                std::string directory, unsigned flags, MakeDocument makeDocument, MakeView makeView)
        : description_(std::move(description)), filter_(std::move(filter)),
          defaultExtension_(std::move(defaultExtension)), directory_(std::move(directory)),
          flags_(flags), makeDocument_(std::move(makeDocument)), makeView_(std::move(makeView)) {}

    const std::string& description() const { return description_; }
    const std::string& filter() const { return filter_; }
    const std::string& defaultExtension() const { return defaultExtension_; }
    const std::string& directory() const { return directory_; }
    void setDirectory(std::string directory) { directory_ = std::move(directory); }
    unsigned flags() const { return flags_; }
    bool has(TemplateFlag flag) const { return (flags_ & flag) != 0; }

    std::unique_ptr<Document> makeDocument(Document* parent) {
        return makeDocument_(*this, parent);
    }
    std::unique_ptr<View> makeView(Document& document) { return makeView_(document); }

  private:
    std::string description_, filter_, defaultExtension_, directory_;
    unsigned flags_;
    MakeDocument makeDocument_;
    MakeView makeView_;
};

} // namespace mdi
