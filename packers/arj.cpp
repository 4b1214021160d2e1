// ARJ.EXE: lists, extracts, adds to and deletes from ARJ archives (new members method 1).
//   ARJ [-y] l|v archive                      listing in the six-column layout
//   ARJ [-y] e|x archive [member...]          extract without (e) or with (x) directories
//   ARJ [-y] [-e] a|u archive file...         add or replace (-e: without directories)
//   ARJ [-y] [-e] d archive member...         delete
// Switches may stand before or after the command, never after the archive: from there on every
// word is a name. -y (answer yes) is accepted; this program never asks.
#include "Console.h"

namespace {

constexpr const char* kProgram = "ARJ";

int usage() {
    packers::printError(kProgram, "usage: ARJ l|e|x|a|d [-y] [-e] archive[.ARJ] [file...]");
    return packers::kExitUsage;
}

} // namespace

int main(int argc, char** argv) {
    using namespace packers;
    std::vector<std::string> args = arguments(argc, argv);
    char command = 0;
    bool noPaths = false;
    size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& s = args[i];
        if (isSwitch(s)) {
            std::string option;
            for (char c : s.substr(1))
                option += lowerAscii(c);
            if (option == "e")
                noPaths = true;
            else if (option != "y")
                return usage();
            continue;
        }
        if (command) break;
        char c = s.size() == 1 ? lowerAscii(s[0]) : 0;
        if (c != 'l' && c != 'v' && c != 'e' && c != 'x' && c != 'a' && c != 'u' && c != 'd')
            return usage();
        command = c;
    }
    if (!command || i >= args.size()) return usage();
    Request request = requestFrom(args, i, "ARJ");
    Report report;
    int status = runCommand(command, Format::Arj, Layout::Arj, request, noPaths,
                            {"Extracting", "Adding"}, report);
    return conclude(kProgram, report, status);
}
