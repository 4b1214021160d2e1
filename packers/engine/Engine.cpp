#include "Engine.h"

#include "Formats.h"

#include <new>

namespace packers {

namespace {

// No exception leaves the engine: running out of memory is a status like any other.
template <typename Fn> int guarded(Report& report, Fn fn) {
    try {
        return fn();
    } catch (const std::bad_alloc&) {
        report.note("out of memory");
        return kOutOfMemory;
    } catch (...) {
        report.note("internal error");
        return kReadWriteError;
    }
}

// A wildcard that is also the name of a member names that member only: a member called "*"
// is deleted alone, not with every other one. Formats that stream need a listing first.
Request withExactNames(Format format, const Request& asked);

} // namespace

int listArchive(Format format, const std::string& archive, std::vector<Member>& members,
                Progress& progress, Report& report) {
    return guarded(report, [&]() -> int {
        switch (format) {
        case Format::Zip:
            return zip::list(archive, members, progress, report);
        case Format::Tar:
            return tar::list(archive, members, progress, report);
        case Format::Lzh:
            return lzh::list(archive, members, progress, report);
        case Format::Rar:
            return rar::list(archive, members, progress, report);
        case Format::Arj:
            return arj::list(archive, members, progress, report);
        case Format::Arc:
            return arc::list(archive, members, progress, report);
        case Format::Zoo:
            return zoo::list(archive, members, progress, report);
        }
        return kBrokenArchive;
    });
}

int extractArchive(Format format, const Request& asked, Progress& progress, Report& report) {
    return guarded(report, [&]() -> int {
        Request request = withExactNames(format, asked);
        switch (format) {
        case Format::Zip:
            return zip::extract(request, progress, report);
        case Format::Tar:
            return tar::extract(request, progress, report);
        case Format::Lzh:
            return lzh::extract(request, progress, report);
        case Format::Rar:
            return rar::extract(request, progress, report);
        case Format::Arj:
            return arj::extract(request, progress, report);
        case Format::Arc:
            return arc::extract(request, progress, report);
        case Format::Zoo:
            return zoo::extract(request, progress, report);
        }
        return kBrokenArchive;
    });
}

int appendToArchive(Format format, const Request& request, Progress& progress, Report& report) {
    return guarded(report, [&]() -> int {
        switch (format) {
        case Format::Zip:
            return zip::append(request, progress, report);
        case Format::Tar:
            return tar::append(request, progress, report);
        case Format::Lzh:
            return lzh::append(request, progress, report);
        case Format::Arj:
            return arj::append(request, progress, report);
        case Format::Arc:
            return arc::append(request, progress, report);
        case Format::Zoo:
            return zoo::append(request, progress, report);
        case Format::Rar:
            break;
        }
        report.note("this archiver cannot create or change archives of this type");
        return kReadWriteError;
    });
}

int deleteFromArchive(Format format, const Request& asked, Progress& progress, Report& report) {
    return guarded(report, [&]() -> int {
        Request request = withExactNames(format, asked);
        switch (format) {
        case Format::Zip:
            return zip::remove(request, progress, report);
        case Format::Lzh:
            return lzh::remove(request, progress, report);
        case Format::Arj:
            return arj::remove(request, progress, report);
        case Format::Arc:
            return arc::remove(request, progress, report);
        case Format::Zoo:
            return zoo::remove(request, progress, report);
        case Format::Tar:
        case Format::Rar:
            break;
        }
        report.note("this archiver cannot delete members from archives of this type");
        return kReadWriteError;
    });
}

namespace {

Request withExactNames(Format format, const Request& asked) {
    Request request = asked;
    if (!request.members.hasWildcardPatterns()) return request;
    std::vector<Member> members;
    Progress quiet;
    Report unused; // a listing that fails fails again, with its reasons, in the real run
    if (listArchive(format, request.archive, members, quiet, unused) != kOk) return request;
    std::vector<std::string> names;
    for (const Member& m : members)
        names.push_back(m.name);
    request.members.preferExactNames(names);
    return request;
}

} // namespace

const char* statusText(int status) {
    switch (status) {
    case kOk:
        return "ok";
    case kArchiveNotFound:
        return "archive not found";
    case kBrokenArchive:
        return "broken archive";
    case kReadWriteError:
        return "error while reading or writing files";
    case kCrcError:
        return "CRC error";
    case kFileNotFound:
        return "file not found";
    case kStopped:
        return "stopped";
    case kUnsupported:
        return "not supported";
    case kTempFileError:
        return "temporary file error";
    case kOutOfMemory:
        return "out of memory";
    default:
        return "failed";
    }
}

} // namespace packers
