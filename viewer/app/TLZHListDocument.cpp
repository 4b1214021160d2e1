/*
 * Reads an archive's whole listing through the archiver library and keeps it in a list document.
 * listArchive calls the library in a loop, growing the buffer to the size it reports until the
 * listing fits or passes kListingCeiling. open first extracts a member copy when the document has
 * a parent, then lists that copy, and keeps the listing only when the status is 0.
 */
#include "TLZHListDocument.h"

#include <cstdio>
#include <new>
#include <vector>

#include "Application.h"
#include "FrameWindow.h"
#include "TLZHFileDocument.h"
#include "kopra32.h"
#include "resource.h"

namespace tambor {

namespace {

void reportTooLong(HWND owner, const std::string& archive, DWORD needed) {
    mdi::Application* app = mdi::Application::current();
    const std::string format = app ? app->loadString(IDS_LISTING_TOO_LONG) : "%s %lu %lu";
    // The 64 extra bytes hold the two numbers the format prints.
    std::vector<char> text(format.size() + archive.size() + 64);
    std::snprintf(text.data(), text.size(), format.c_str(), archive.c_str(),
                  static_cast<unsigned long>(needed), static_cast<unsigned long>(kListingCeiling));
    MessageBoxA(owner, text.data(), app ? app->name().c_str() : "", MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

int listArchive(HWND owner, const std::string& archive, std::string& listing,
                int(WINAPI* list)(LPKAREQUEST)) {
    listing.clear();
    try {
        std::vector<char> buffer(KA_LISTING_SIZE);
        for (;;) {
            KAREQUEST request{};
            request.lStructSize = sizeof request;
            request.hwndOwner = owner;
            request.lpstrArchive = archive.c_str();
            request.dwFlags = KAF_NOPATHS | KAF_LISTINGSIZE;
            request.lpstrListing = buffer.data();
            request.cbListing = DWORD(buffer.size());
            // An empty listing if the library writes nothing.
            buffer[0] = '\0';
            int status = list(&request);
            // The archive may grow between two calls: ask again while the need grows.
            if (status == KAERR_LISTING_TOO_LONG && request.cbNeeded > buffer.size()) {
                if (request.cbNeeded > kListingCeiling) {
                    reportTooLong(owner, archive, request.cbNeeded);
                    return status;
                }
                // The buffer becomes the reported need, so the next call asks with that size.
                buffer.assign(request.cbNeeded, '\0');
                continue;
            }
            // Forces a closing NUL whatever the library wrote, so buffer.data() is a C string.
            buffer.back() = '\0';
            if (status == 0) listing = buffer.data();
            return status;
        }
    } catch (const std::bad_alloc&) {
        // A buffer that cannot be allocated is reported with the library's out-of-memory status.
        return KAERR_NO_MEMORY;
    }
}

TLZHListDocument::~TLZHListDocument() {
    destroyChildren();
    close();
}

bool TLZHListDocument::open(int mode, const char* path) {
    HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    std::string listed = path ? path : this->path();
    std::string title = listed;
    if (parent()) {
        TemporaryMember copy = extractMember(parent()->path(), listed);
        if (!copy.empty()) {
            copy_ = std::move(copy); // the previous copy goes
            title = memberTitle(listed, *parent());
            listed = copy_.file();
        } else {
            // The member's name names no file of ours: it is not listed in its place.
            SetCursor(previous);
            return false;
        }
    }
    mdi::Application* app = mdi::Application::current();
    HWND owner = app && app->mainWindow() ? app->mainWindow()->handle() : nullptr;
    std::string listing;
    int status = listArchive(owner, listed, listing);
    SetCursor(previous);
    // The base open and the title happen even when listing failed; only listing_ marks the
    // document as open.
    mdi::Document::open(mode, listed.c_str());
    setTitle(title);
    if (status != 0) return false;
    listing_ = std::move(listing);
    return true;
}

bool TLZHListDocument::close() {
    // listing_ is cleared first, so isOpen is already false when the copy is removed.
    listing_.reset();
    copy_.remove();
    return mdi::Document::close();
}

} // namespace tambor
