// PKUNZIP.EXE: lists (-v) and extracts ZIP archives.
//   PKUNZIP -v archive            listing in the layout of the PKUNZIP parser
//   PKUNZIP [-d] [-o] archive [member...]   extract (-d: with directories; -o: overwrite,
//                                           which is what this program always does)
#include "Console.h"

namespace {

constexpr const char* kProgram = "PKUNZIP";

int usage() {
    packers::printError(kProgram, "usage: PKUNZIP [-v | [-d] [-o]] archive[.ZIP] [member...]");
    return packers::kExitUsage;
}

} // namespace

int main(int argc, char** argv) {
    using namespace packers;
    std::vector<std::string> args = arguments(argc, argv);
    bool list = false, paths = false;
    size_t i = 0;
    for (; i < args.size() && isSwitch(args[i]); ++i) {
        const std::string& s = args[i];
        if (s == "-v" || s == "-V")
            list = true;
        else if (s == "-d" || s == "-D")
            paths = true;
        else if (s != "-o" && s != "-O")
            return usage();
    }
    if (i >= args.size()) return usage();
    Request request = requestFrom(args, i, "ZIP");
    request.noPaths = !paths;
    Report report;
    int status;
    if (list) {
        status = printListing(Format::Zip, Layout::Pkunzip, request.archive, report);
    } else {
        ConsoleProgress progress("Extracting");
        status = extractArchive(Format::Zip, request, progress, report);
    }
    return conclude(kProgram, report, status);
}
