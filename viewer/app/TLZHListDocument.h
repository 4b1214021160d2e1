// An archive's document: the archive's uniform listing, read whole from the archiver library
// when the document opens. A document made for a member of another archive (it has a parent)
// lists its own extracted copy, titled "member in parent title", and deletes the copy when it
// closes.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "Document.h"
#include "MemberExtraction.h"
#include "kopra32.h"

namespace tambor {

// The largest listing the viewer reads (bytes, the closing NUL included).
constexpr DWORD kListingCeiling = KA_LISTING_MAX;

// Lists `archive` whole into `listing`: asks with the size option and a buffer that grows to
// what the library says it needs, up to kListingCeiling (beyond it a message says so and the
// result is KAERR_LISTING_TOO_LONG). A library that cuts the listing at its fixed size instead
// is read as it answers. The archiver library's status. `list` stands in for KAList in tests.
int listArchive(HWND owner, const std::string& archive, std::string& listing,
                int(WINAPI* list)(LPKAREQUEST) = KAList);

class TLZHListDocument : public mdi::Document {
  public:
    using mdi::Document::Document;
    ~TLZHListDocument() override;

    // Lists the archive `path` (or the document's own path); with a parent, the member `path`
    // of the parent's archive is extracted first and its copy listed. True when the archiver
    // library answered 0.
    bool open(int mode, const char* path) override;
    // Forgets the listing, deletes the extracted copy, then closes the member documents.
    bool close() override;
    bool isOpen() const override { return listing_.has_value(); }

    // The listing text while the document is open, else null.
    const std::string* listing() const { return listing_ ? &*listing_ : nullptr; }
    // The extracted copy that is listed (a member of another archive); empty otherwise.
    const std::string& temporaryCopy() const { return copy_.file(); }

  private:
    std::optional<std::string> listing_;
    TemporaryMember copy_;
};

} // namespace tambor
