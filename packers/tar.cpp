// TAR.EXE: lists, extracts and adds to TAR archives.
//   TAR -t -v -f archive            listing in the layout of the TAR parser (and nothing else
//                                   on success: every line of it is read as a member)
//   TAR -x -f archive [member...]   extract, with directories
//   TAR -r -f archive file...       append (creates the archive if it does not exist)
//   TAR -c -f archive file...       create anew
// Options may be combined ("-tvf archive").
#include "Console.h"
#include "Listings.h"

namespace {

constexpr const char* kProgram = "TAR";

int usage() {
    packers::printError(kProgram, "usage: TAR -t [-v] -f archive | -x -f archive [member...] | "
                                  "-r|-c -f archive file...");
    return packers::kExitUsage;
}

} // namespace

int main(int argc, char** argv) {
    using namespace packers;
    std::vector<std::string> args = arguments(argc, argv);
    char command = 0;
    std::string archive;
    size_t i = 0;
    for (; i < args.size() && args[i].size() > 1 && args[i][0] == '-'; ++i) {
        const std::string& s = args[i];
        for (size_t k = 1; k < s.size(); ++k) {
            char c = s[k];
            if (c == 't' || c == 'x' || c == 'r' || c == 'c') {
                if (command && command != c) return usage();
                command = c;
            } else if (c == 'f') {
                // The archive follows: in the same word or as the next one.
                if (k + 1 < s.size())
                    archive = s.substr(k + 1);
                else if (i + 1 < args.size())
                    archive = args[++i];
                else
                    return usage();
                break;
            } else if (c != 'v') {
                return usage();
            }
        }
    }
    if (!command || archive.empty()) return usage();
    Request request;
    request.archive = archive;
    request.members = MemberSpec::fromArguments({args.begin() + long(i), args.end()});
    Report report;
    int status;
    if (command == 't') {
        std::vector<Member> members;
        Progress quiet;
        status = listArchive(Format::Tar, request.archive, members, quiet, report);
        if (status == kOk) printOut(consoleListing(Layout::Tar, request.archive, members));
    } else if (command == 'x') {
        ConsoleProgress progress("Extracting");
        status = extractArchive(Format::Tar, request, progress, report);
    } else {
        request.fresh = command == 'c';
        ConsoleProgress progress("Adding");
        status = appendToArchive(Format::Tar, request, progress, report);
    }
    printReport(kProgram, report);
    if (status != kOk) printError(kProgram, statusText(status));
    return exitCodeFor(status);
}
