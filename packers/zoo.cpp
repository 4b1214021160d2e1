// ZOO.EXE: lists, extracts, adds to and deletes from ZOO archives (new members packed with the
// -lh5- coding, method 2). Commands are one word of letters, as the archiver library writes them:
//   ZOO v archive                 listing in the layout of the ZOO parser (also "l")
//   ZOO e[O][S][/] archive [member...]   extract; "/" keeps the directories (also "x")
//   ZOO a[-|+] archive file...    add or replace; "+" stores directory names, "-" does not
//   ZOO d archive member...       delete (the archive is written again without them)
// O and S (overwrite, no questions) are accepted; this program never asks.
#include "Console.h"

namespace {

constexpr const char* kProgram = "ZOO";

int usage() {
    packers::printError(kProgram, "usage: ZOO v | eOS[/] | a[-|+] | d  archive[.ZOO] [file...]");
    return packers::kExitUsage;
}

} // namespace

int main(int argc, char** argv) {
    using namespace packers;
    std::vector<std::string> args = arguments(argc, argv);
    if (args.size() < 2 || args[0].empty()) return usage();
    const std::string& word = args[0];
    char command = lowerAscii(word[0]);
    bool paths = false;
    for (size_t k = 1; k < word.size(); ++k) {
        char c = lowerAscii(word[k]);
        if (c == '/' || c == '+')
            paths = true;
        else if (c != 'o' && c != 's' && c != '-')
            return usage();
    }
    if (command == 'x') {
        command = 'e';
        paths = true;
    }
    Request request = requestFrom(args, 1, "ZOO");
    request.noPaths = !paths;
    Report report;
    int status;
    switch (command) {
    case 'v':
    case 'l':
        status = printListing(Format::Zoo, Layout::Zoo, request.archive, report);
        break;
    case 'e': {
        ConsoleProgress progress("Extracting");
        status = extractArchive(Format::Zoo, request, progress, report);
        break;
    }
    case 'a': {
        if (request.members.all()) return usage();
        ConsoleProgress progress("Adding");
        status = appendToArchive(Format::Zoo, request, progress, report);
        break;
    }
    case 'd': {
        if (request.members.all()) return usage();
        ConsoleProgress progress("Deleting");
        status = deleteFromArchive(Format::Zoo, request, progress, report);
        break;
    }
    default:
        return usage();
    }
    return conclude(kProgram, report, status);
}
