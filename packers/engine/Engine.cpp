/*
 * Sends each of the four operations to the module for the requested format, wrapping every call so
 * that a thrown exception becomes a status plus a note in the report. List and extract reach zip,
 * tar, lzh, rar and arj; append reaches all of those but rar; delete reaches only zip, lzh and
 * arj. Arc and Zoo have no case in any switch. For them, list and extract answer kBrokenArchive,
 * while append and delete note the refusal and answer kReadWriteError. statusText turns any status
 * into words for the console.
 */
#include "Engine.h"

#include "Formats.h"

#include <new>

namespace packers {

namespace {

// No exception leaves the engine: running out of memory is a status like any other.
template <typename Fn> int guarded(Report& report, Fn fn) {
    // Whatever status the lambda answers passes through unchanged; only a thrown exception is
    // replaced.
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
        }
        // Reached for Arc and Zoo, which have no case above.
        return kBrokenArchive;
    });
}

int extractArchive(Format format, const Request& request, Progress& progress, Report& report) {
    return guarded(report, [&]() -> int {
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
        case Format::Rar:
            // Rar leaves the switch so that it shares the refusal below with Arc and Zoo.
            break;
        }
        report.note("this archiver cannot create or change archives of this type");
        return kReadWriteError;
    });
}

int deleteFromArchive(Format format, const Request& request, Progress& progress, Report& report) {
    return guarded(report, [&]() -> int {
        switch (format) {
        case Format::Zip:
            return zip::remove(request, progress, report);
        case Format::Lzh:
            return lzh::remove(request, progress, report);
        case Format::Arj:
            return arj::remove(request, progress, report);
        case Format::Tar:
        case Format::Rar:
            break;
        }
        // Reached for Tar, Rar, Arc and Zoo.
        report.note("this archiver cannot delete members from archives of this type");
        return kReadWriteError;
    });
}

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
    // Any code outside the enum, negative ones included, reads "failed".
    default:
        return "failed";
    }
}

} // namespace packers
