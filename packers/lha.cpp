// LHA.EXE: lists, extracts, adds to and deletes from LZH archives (new members -lh5-).
//   LHA -v archive             listing in the six-column layout (also "l" and "v")
//   LHA [-c] [-m] e|x archive [member...]   extract without (e) or with (x) directories
//   LHA [-x] a archive file...  add or replace (-x: store directories; also "u")
//   LHA d archive member...    delete
// -c and -m (no confirmation, no messages) are accepted; this program never asks.
#include "Console.h"

namespace {

constexpr const char* kProgram = "LHA";

int usage() {
    packers::printError(kProgram,
                        "usage: LHA [-v] | [-cm] e|x | [-x] a | d  archive[.LZH] [file...]");
    return packers::kExitUsage;
}

} // namespace

int main(int argc, char** argv) {
    using namespace packers;
    std::vector<std::string> args = arguments(argc, argv);
    char command = 0;
    bool paths = false;
    size_t i = 0;
    // Switches and the one-letter command, in any order, before the archive.
    for (; i < args.size(); ++i) {
        const std::string& s = args[i];
        if (isSwitch(s)) {
            for (size_t k = 1; k < s.size(); ++k) {
                char c = lowerAscii(s[k]);
                if (c == 'v' || c == 'l') {
                    command = 'l';
                } else if (c == 'x') {
                    paths = true;
                } else if (c != 'c' && c != 'm') {
                    return usage();
                }
            }
            continue;
        }
        if (!command && s.size() == 1 && i + 1 < args.size()) {
            char c = lowerAscii(s[0]);
            if (c == 'l' || c == 'v' || c == 'e' || c == 'x' || c == 'a' || c == 'u' || c == 'd') {
                command = c;
                continue;
            }
            return usage();
        }
        break;
    }
    if (!command || i >= args.size()) return usage();
    Request request = requestFrom(args, i, "LZH");
    Report report;
    int status = runCommand(command, Format::Lzh, Layout::Lha, request, !paths,
                            {"Melting", "Freezing"}, report);
    return conclude(kProgram, report, status);
}
