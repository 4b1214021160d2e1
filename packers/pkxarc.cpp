// PKXARC.COM: lists (-v) and extracts (-e, -x) ARC archives.
//   PKXARC -v archive             listing in the layout of the PKXARC parser
//   PKXARC -e|-x archive [member...]   extract (ARC keeps no directories: both the same)
#include "Console.h"

namespace {

constexpr const char* kProgram = "PKXARC";

int usage() {
    packers::printError(kProgram, "usage: PKXARC -v | -e | -x  archive[.ARC] [member...]");
    return packers::kExitUsage;
}

} // namespace

int main(int argc, char** argv) {
    using namespace packers;
    std::vector<std::string> args = arguments(argc, argv);
    char command = 0;
    size_t i = 0;
    for (; i < args.size() && isSwitch(args[i]); ++i) {
        const std::string& s = args[i];
        char c = s.size() == 2 ? lowerAscii(s[1]) : 0;
        if (c != 'v' && c != 'e' && c != 'x') return usage();
        command = c;
    }
    if (!command || i >= args.size()) return usage();
    Request request = requestFrom(args, i, "ARC");
    request.noPaths = true;
    Report report;
    int status;
    if (command == 'v') {
        status = printListing(Format::Arc, Layout::Pkxarc, request.archive, report);
    } else {
        ConsoleProgress progress("Extracting");
        status = extractArchive(Format::Arc, request, progress, report);
    }
    return conclude(kProgram, report, status);
}
