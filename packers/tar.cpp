// TAR.EXE: lists, extracts and adds to TAR archives.
//   TAR -t -v -f archive            listing in the layout of the TAR parser (and nothing else
//                                   on success: every line of it is read as a member)
//   TAR -x -f archive [member...]   extract, with directories
//   TAR -r -f archive file...       append (creates the archive if it does not exist)
//   TAR -c -f archive file...       create anew
// Options may be combined ("-tvf archive"); nothing after the archive name is an option.
#include "Console.h"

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
    // Switches end with the archive name: every word after it names a member or file, also
    // one that starts with '-' (a member called "-f../other.tar" must not pick the archive).
    bool named = false;
    for (; !named && i < args.size() && isSwitch(args[i]); ++i) {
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
                named = true;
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
        status = printListing(Format::Tar, Layout::Tar, request.archive, report);
    } else if (command == 'x') {
        ConsoleProgress progress("Extracting");
        status = extractArchive(Format::Tar, request, progress, report);
    } else {
        request.fresh = command == 'c';
        ConsoleProgress progress("Adding");
        status = appendToArchive(Format::Tar, request, progress, report);
    }
    return conclude(kProgram, report, status);
}
