// Extracting one archive member for viewing. Each extraction gets a private folder inside the
// system's temporary folder, so a member can neither replace nor later delete a file that is
// already there, and two members of one name never meet. The member's copy (LZ-expanded when
// it was compressed) lives in that folder, and folder and copy go together.
#pragma once

#include <windows.h>

#include <string>

#include "kopra32.h"

namespace tambor {

// An extracted member's copy and its private folder; removing it (or destroying the object)
// deletes both. A copy still held by another program stays until the next start of the viewer
// (removeAbandonedMemberFolders).
class TemporaryMember {
  public:
    TemporaryMember() = default;
    TemporaryMember(std::string folder, std::string file)
        : folder_(std::move(folder)), file_(std::move(file)) {}
    ~TemporaryMember() { remove(); }
    TemporaryMember(TemporaryMember&& other) noexcept { *this = std::move(other); }
    TemporaryMember& operator=(TemporaryMember&& other) noexcept;

    bool empty() const { return file_.empty(); }
    const std::string& file() const { return file_; }
    const std::string& folder() const { return folder_; }
    void remove();

  private:
    std::string folder_, file_;
};

// Extracts `member` from `archive` (with KAF_NOPATHS and ExpandCallback, the main window
// disabled meanwhile) into a new private folder and expands an SZDD copy. Empty on failure;
// a member name that would lead out of the folder is refused with a message and nothing is
// extracted.
TemporaryMember extractMember(const std::string& archive, const std::string& member);

// Expands the file at `path` in place when it is LZ-compressed (SZDD): `path` then names the
// expanded file, which stays in `folder`. Other files are left alone.
void expandCompressed(std::string& path, const std::string& folder);

// Deletes the member folders of viewers that are no longer running (copies that a started
// program still held when their document went).
void removeAbandonedMemberFolders();

// The status bar where extraction progress is drawn, and the end of one extraction's progress
// (the member name is forgotten and the bar repainted).
void endExtractionProgress(HWND statusBar);

} // namespace tambor

// The progress callback of every extraction: the bar in the status bar (hwndProgress) with the
// member name the support library announced, the wait cursor cycle and, at most every 300 ms,
// the pending messages. Always 0 (go on). Exported by name.
extern "C" LONG CALLBACK ExpandCallback(LONG code, KAREQUEST* request);
