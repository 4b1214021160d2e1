#pragma once
// What the console programs share: splitting the command line, printing, exit codes.
#include "Engine.h"
#include "Listings.h"

#include <string>
#include <vector>

namespace packers {

// Exit codes of the programs: 0 for success, a distinct non-zero code for each failure.
enum ExitCode : int {
    kExitOk = 0,
    kExitUsage = 1,
    kExitArchiveNotFound = 2,
    kExitBrokenArchive = 3,
    kExitReadWrite = 4,
    kExitCrc = 5,
    kExitFileNotFound = 6,
    kExitStopped = 7,
    kExitTempFile = 8,
    kExitNoMemory = 9,
    kExitUnsupported = 10,
};

int exitCodeFor(int status);

// Prints the run's messages and, when it failed, its status; answers the exit code.
int conclude(const std::string& program, const Report& report, int status);

// Output goes out unchanged (the listings carry their own CR LF) and is flushed before the
// program ends, so a parent reading a capture file sees all of it.
void printOut(const std::string& text);
void printError(const std::string& program, const std::string& text);
void printReport(const std::string& program, const Report& report);

// The arguments after the program name. On Windows the runtime has split them at blanks
// outside double quotes and removed the quotes; wildcards are not expanded.
std::vector<std::string> arguments(int argc, char** argv);

// The archive as named, or with the default extension when only that exists.
std::string archiveName(const std::string& named, const char* extension);

// A word that starts with '-' and has more after it.
bool isSwitch(const std::string& word);

// The request for the archive named by args[at] (see archiveName) and the members or files
// named after it.
Request requestFrom(const std::vector<std::string>& args, size_t at, const char* extension);

// Lists the archive's members on the console in the program's layout; answers the status.
int printListing(Format format, Layout layout, const std::string& archive, Report& report);

// What a program prints while it extracts and while it adds.
struct Verbs {
    const char* extracting;
    const char* adding;
};

// Runs one of the one-letter commands the LHA and ARJ programs share on the request: l or v
// (listing in `layout`), e or x (extract without or with directories), d (delete), a or u (add,
// without directories when noPaths). Answers the status.
int runCommand(char command, Format format, Layout layout, Request& request, bool noPaths,
               Verbs verbs, Report& report);

// Progress lines for a person watching: "  Verb: name".
class ConsoleProgress : public Progress {
  public:
    explicit ConsoleProgress(const char* verb) : verb_(verb) {}
    bool onFile(const std::string& name) override;

  private:
    const char* verb_;
};

} // namespace packers
