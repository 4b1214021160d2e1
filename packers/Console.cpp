/*
 * Helpers shared by the console archivers, used in this order: arguments and requestFrom build a
 * Request, runCommand sends it to the engine's list, extract, delete or append call, and conclude
 * prints the Report's messages and a failed status, then turns the status into an exit code. All
 * output goes through printOut and printError, which switch stdout and stderr to binary mode
 * before the first write and flush after each one.
 */
#include "Console.h"

#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
// Arguments are taken as given: "*.*" is the archiver's business, not the runtime's.
int _dowildcard = 0;
#endif

namespace packers {

int exitCodeFor(int status) {
    switch (status) {
    case kOk:
        return kExitOk;
    case kArchiveNotFound:
        return kExitArchiveNotFound;
    case kBrokenArchive:
        return kExitBrokenArchive;
    case kCrcError:
        return kExitCrc;
    case kFileNotFound:
        return kExitFileNotFound;
    case kStopped:
        return kExitStopped;
    case kTempFileError:
        return kExitTempFile;
    case kOutOfMemory:
        return kExitNoMemory;
    case kUnsupported:
        return kExitUnsupported;
    // Any status not named above becomes kExitReadWrite (4).
    default:
        return kExitReadWrite;
    }
}

int conclude(const std::string& program, const Report& report, int status) {
    printReport(program, report);
    if (status != kOk) printError(program, statusText(status));
    return exitCodeFor(status);
}

namespace {

void binaryStreams() {
#ifdef _WIN32
    // Without binary mode the Windows runtime would turn each "\r\n" into "\r\r\n"; the flag makes
    // the switch happen once per process.
    static bool done = false;
    if (!done) {
        _setmode(_fileno(stdout), _O_BINARY);
        _setmode(_fileno(stderr), _O_BINARY);
        done = true;
    }
#endif
}

} // namespace

void printOut(const std::string& text) {
    binaryStreams();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void printError(const std::string& program, const std::string& text) {
    binaryStreams();
    std::string line = program + ": " + text + "\r\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void printReport(const std::string& program, const Report& report) {
    for (const std::string& m : report.messages)
        printError(program, m);
}

std::vector<std::string> arguments(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return args;
}

// With extension "arj", a missing "dir\\DATA" becomes "dir\\DATA.arj" only if that file exists.
// "dir.x\\DATA" gets the same treatment, since the dot search starts after the last '/', '\\' or
// ':'.
std::string archiveName(const std::string& named, const char* extension) {
    if (fileInfo(named).exists) return named;
    size_t base = named.find_last_of("/\\:");
    base = base == std::string::npos ? 0 : base + 1;
    // A dot in the last part means the caller chose an extension, so the name is kept even when no
    // such file exists.
    if (named.find('.', base) != std::string::npos) return named;
    std::string withExtension = named + "." + extension;
    return fileInfo(withExtension).exists ? withExtension : named;
}

bool isSwitch(const std::string& word) {
    return word.size() > 1 && word[0] == '-';
}

Request requestFrom(const std::vector<std::string>& args, size_t at, const char* extension) {
    Request request;
    // The caller must ensure at < args.size(); every word after the archive names members or
    // files.
    request.archive = archiveName(args[at], extension);
    request.members = MemberSpec::fromArguments({args.begin() + long(at + 1), args.end()});
    return request;
}

int printListing(Format format, Layout layout, const std::string& archive, Report& report) {
    std::vector<Member> members;
    Progress quiet;
    int status = listArchive(format, archive, members, quiet, report);
    // A damaged archive: what could be read, then (from the caller) the damage.
    if (status == kOk || !members.empty()) printOut(consoleListing(layout, archive, members));
    return status;
}

int runCommand(char command, Format format, Layout layout, Request& request, bool noPaths,
               Verbs verbs, Report& report) {
    switch (command) {
    case 'l':
    case 'v':
        return printListing(format, layout, request.archive, report);
    case 'e':
    case 'x': {
        // The noPaths argument applies only to adding; e and x decide it themselves.
        request.noPaths = command == 'e';
        ConsoleProgress progress(verbs.extracting);
        return extractArchive(format, request, progress, report);
    }
    case 'd': {
        ConsoleProgress progress("Deleting");
        return deleteFromArchive(format, request, progress, report);
    }
    // Covers a, u and any other letter the program lets through.
    default: {
        request.noPaths = noPaths;
        ConsoleProgress progress(verbs.adding);
        return appendToArchive(format, request, progress, report);
    }
    }
}

bool ConsoleProgress::onFile(const std::string& name) {
    printOut(std::string("  ") + verb_ + ": " + name + "\r\n");
    // The run is never stopped from the console.
    return true;
}

} // namespace packers
