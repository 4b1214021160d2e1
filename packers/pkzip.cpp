// PKZIP.EXE: adds files to ZIP archives (deflate) and deletes members.
//   PKZIP [-p] archive[.ZIP] file...   add or replace (-p: store directories)
//   PKZIP -d archive[.ZIP] member...   delete
#include "Console.h"

namespace {

constexpr const char* kProgram = "PKZIP";

int usage() {
    packers::printError(kProgram, "usage: PKZIP [-p | -d] archive[.ZIP] file...");
    return packers::kExitUsage;
}

} // namespace

int main(int argc, char** argv) {
    using namespace packers;
    std::vector<std::string> args = arguments(argc, argv);
    bool remove = false, paths = false;
    size_t i = 0;
    for (; i < args.size() && isSwitch(args[i]); ++i) {
        const std::string& s = args[i];
        if (s == "-d" || s == "-D")
            remove = true;
        else if (s == "-p" || s == "-P")
            paths = true;
        else if (s != "-a" && s != "-A")
            return usage();
    }
    // Deleting needs the members named: no name never means every member.
    if (i >= args.size() || (remove && i + 1 >= args.size())) return usage();
    Request request = requestFrom(args, i, "ZIP");
    request.noPaths = !paths;
    Report report;
    int status;
    if (remove) {
        ConsoleProgress progress("Deleting");
        status = deleteFromArchive(Format::Zip, request, progress, report);
    } else {
        ConsoleProgress progress("Adding");
        status = appendToArchive(Format::Zip, request, progress, report);
    }
    return conclude(kProgram, report, status);
}
