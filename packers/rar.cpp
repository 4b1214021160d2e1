// RAR.EXE: lists and extracts RAR archives (versions 4 and 5).
//   RAR [-y] l|v archive          listing in the six-column layout
//   RAR [-y] [-ep] e|x archive [member...]   extract without (e) or with (x) directories
// Creating and changing RAR archives is refused: no free code writes RAR.
#include "Console.h"
#include "Listings.h"

namespace {

constexpr const char* kProgram = "RAR";

int usage() {
    packers::printError(kProgram, "usage: RAR [-y] l|e|x archive[.RAR] [member...]");
    return packers::kExitUsage;
}

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

} // namespace

int main(int argc, char** argv) {
    using namespace packers;
    std::vector<std::string> args = arguments(argc, argv);
    std::string command;
    size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& s = args[i];
        if (s.size() > 1 && s[0] == '-') {
            std::string option;
            for (char c : s.substr(1))
                option += lower(c);
            if (option != "y" && option != "ep") return usage();
            continue;
        }
        if (command.empty()) {
            for (char c : s)
                command += lower(c);
            continue;
        }
        break;
    }
    if (command.empty()) return usage();
    if (command == "a" || command == "d" || command == "m" || command == "u" || command == "f" ||
        command == "c") {
        printError(kProgram, "creating or changing RAR archives is not supported: "
                             "no free code writes RAR");
        return kExitUnsupported;
    }
    if (i >= args.size()) return usage();
    Request request;
    request.archive = archiveName(args[i++], "RAR");
    request.members = MemberSpec::fromArguments({args.begin() + long(i), args.end()});
    Report report;
    int status;
    if (command == "l" || command == "v") {
        std::vector<Member> members;
        Progress quiet;
        status = listArchive(Format::Rar, request.archive, members, quiet, report);
        if (status == kOk) printOut(consoleListing(Layout::Rar, request.archive, members));
    } else if (command == "e" || command == "x") {
        request.noPaths = command == "e";
        ConsoleProgress progress("Extracting");
        status = extractArchive(Format::Rar, request, progress, report);
    } else {
        return usage();
    }
    printReport(kProgram, report);
    if (status != kOk) printError(kProgram, statusText(status));
    return exitCodeFor(status);
}
