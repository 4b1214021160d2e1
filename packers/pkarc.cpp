// PKARC.COM: adds files to ARC archives (new members crunched, or stored when that is smaller)
// and deletes members.
//   PKARC [-p] a archive file...   add or replace (ARC keeps names without directories)
//   PKARC d archive member...      delete
#include "Console.h"

namespace {

constexpr const char* kProgram = "PKARC";

int usage() {
    packers::printError(kProgram, "usage: PKARC [-p] a | d  archive[.ARC] file...");
    return packers::kExitUsage;
}

} // namespace

int main(int argc, char** argv) {
    using namespace packers;
    std::vector<std::string> args = arguments(argc, argv);
    char command = 0;
    size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& s = args[i];
        if (s == "-p" || s == "-P") continue;
        if (command || s.size() != 1) break;
        command = lowerAscii(s[0]);
        if (command != 'a' && command != 'd') return usage();
    }
    if (!command || i + 1 >= args.size()) return usage();
    Request request = requestFrom(args, i, "ARC");
    request.noPaths = true;
    Report report;
    int status;
    if (command == 'a') {
        ConsoleProgress progress("Adding");
        status = appendToArchive(Format::Arc, request, progress, report);
    } else {
        ConsoleProgress progress("Deleting");
        status = deleteFromArchive(Format::Arc, request, progress, report);
    }
    return conclude(kProgram, report, status);
}
