// RAR.EXE: lists and extracts RAR archives (versions 4 and 5).
//   RAR [-y] l|v archive          listing in the six-column layout
//   RAR [-y] [-ep] e|x archive [member...]   extract without (e) or with (x) directories
// Creating and changing RAR archives is refused: no free code writes RAR.
#include "Console.h"

namespace {

constexpr const char* kProgram = "RAR";

int usage() {
    packers::printError(kProgram, "usage: RAR [-y] l|e|x archive[.RAR] [member...]");
    return packers::kExitUsage;
}

} // namespace

int main(int argc, char** argv) {
    using namespace packers;
    std::vector<std::string> args = arguments(argc, argv);
    std::string command;
    size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& s = args[i];
        if (isSwitch(s)) {
            std::string option;
            for (char c : s.substr(1))
                option += lowerAscii(c);
            if (option != "y" && option != "ep") return usage();
            continue;
        }
        if (command.empty()) {
            for (char c : s)
                command += lowerAscii(c);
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
    Request request = requestFrom(args, i, "RAR");
    Report report;
    int status;
    if (command == "l" || command == "v") {
        status = printListing(Format::Rar, Layout::Rar, request.archive, report);
    } else if (command == "e" || command == "x") {
        request.noPaths = command == "e";
        ConsoleProgress progress("Extracting");
        status = extractArchive(Format::Rar, request, progress, report);
    } else {
        return usage();
    }
    return conclude(kProgram, report, status);
}
