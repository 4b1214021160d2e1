#include "SupportLibrary.h"

#include <new>

#include "ListingRequest.h"

namespace packers {

namespace {

// The caller's callback: KACB_FILE with lpstrCurrentFile, KACB_PERCENT with nPercent; an
// answer of KACB_STOP to either stops the operation.
class RequestProgress final : public Progress {
  public:
    explicit RequestProgress(KAREQUEST* request) : request_(request) {}
    ~RequestProgress() override {
        // The name lives here: the record must not keep pointing at it afterwards.
        if (announced_) request_->lpstrCurrentFile = nullptr;
    }
    bool onFile(const std::string& name) override {
        if (!request_->lpfnCallback) return true;
        current_ = name;
        request_->lpstrCurrentFile = current_.c_str();
        announced_ = true;
        return request_->lpfnCallback(KACB_FILE, request_) != KACB_STOP;
    }
    bool onPercent(int percent) override {
        if (!request_->lpfnCallback) return true;
        request_->nPercent = percent;
        return request_->lpfnCallback(KACB_PERCENT, request_) != KACB_STOP;
    }

  private:
    KAREQUEST* request_;
    std::string current_;
    bool announced_ = false;
};

template <typename Fn> int guarded(Fn fn) {
    try {
        return fn();
    } catch (const std::bad_alloc&) {
        return KAERR_NO_MEMORY;
    } catch (...) {
        return KAERR_FILE_IO;
    }
}

} // namespace

int supportList(Format format, UniformStyle style, KAREQUEST* request) {
    if (!request || !request->lpstrListing || !request->lpstrArchive)
        return KAERR_ILLEGAL_PARAMETER;
    if (win32::listingWritable(*request)) request->lpstrListing[0] = '\0';
    return guarded([&] {
        std::vector<Member> all;
        Report report;
        int status;
        {
            RequestProgress progress(request);
            status = listArchive(format, request->lpstrArchive, all, progress, report);
        }
        // A damaged archive: the members in front of the damage, and its status.
        if (status != kOk && (status != kBrokenArchive || all.empty())) return status;
        // Names in lpstrFiles narrow the listing; none (or blanks) list every member.
        MemberSpec spec = MemberSpec::fromText(request->lpstrFiles);
        if (spec.patterns().empty()) spec = MemberSpec(); // a listing changes nothing
        std::vector<Member> members;
        for (Member& m : all)
            if (spec.match(m.name) >= 0) members.push_back(std::move(m));
        // Bounded as the request states: cut with a last row that counts the rest, or not
        // written at all and the size needed told.
        int delivered = win32::deliverListing(*request, uniformListing(style, members));
        return delivered ? delivered : status;
    });
}

int supportRun(Format format, Operation operation, KAREQUEST* request) {
    if (!request || !request->lpstrArchive) return KAERR_ILLEGAL_PARAMETER;
    return guarded([&] {
        Request r;
        r.archive = request->lpstrArchive;
        r.members = MemberSpec::fromText(request->lpstrFiles);
        r.directory = request->lpstrDirectory ? request->lpstrDirectory : "";
        r.noPaths = (request->dwFlags & KAF_NOPATHS) != 0;
        Report report;
        RequestProgress progress(request);
        switch (operation) {
        case Operation::Extract:
            return extractArchive(format, r, progress, report);
        case Operation::Append:
            return appendToArchive(format, r, progress, report);
        case Operation::Delete:
            return deleteFromArchive(format, r, progress, report);
        }
        return int(KAERR_ILLEGAL_PARAMETER);
    });
}

} // namespace packers
