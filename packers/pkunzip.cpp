// PKUNZIP.EXE: lists (-v) and extracts ZIP archives.
//   PKUNZIP -v archive            listing in the layout of the PKUNZIP parser
//   PKUNZIP [-d] [-o] archive [member...]   extract (-d: with directories; -o: overwrite,
//                                           which is what this program always does)
#include "Console.h"
#include "Listings.h"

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
    for (; i < args.size() && args[i].size() > 1 && args[i][0] == '-'; ++i) {
        const std::string& s = args[i];
        if (s == "-v" || s == "-V")
            list = true;
        else if (s == "-d" || s == "-D")
            paths = true;
        else if (s != "-o" && s != "-O")
            return usage();
    }
    if (i >= args.size()) return usage();
    Request request;
    request.archive = archiveName(args[i++], "ZIP");
    request.members = MemberSpec::fromArguments({args.begin() + long(i), args.end()});
    request.noPaths = !paths;
    Report report;
    int status;
    if (list) {
        std::vector<Member> members;
        Progress quiet;
        status = listArchive(Format::Zip, request.archive, members, quiet, report);
        if (status == kOk) printOut(consoleListing(Layout::Pkunzip, request.archive, members));
    } else {
        ConsoleProgress progress("Extracting");
        status = extractArchive(Format::Zip, request, progress, report);
    }
    printReport(kProgram, report);
    if (status != kOk) printError(kProgram, statusText(status));
    return exitCodeFor(status);
}
