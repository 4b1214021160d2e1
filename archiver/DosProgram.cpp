#include "DosProgram.h"

#include <cstring>
#include <string>
#include <vector>

#include "CaptureFile.h"
#include "FileSearch.h"
#include "PrivateFolder.h"
#include "ProblemBox.h"
#include "resource.h"

namespace kopra {

namespace {

constexpr DWORD kPollMillis = 200;
constexpr UINT kStoppedExitCode = 1280;
// Longer captured output is cut (after its last whole line): the listing it can give is
// bounded by the caller's buffer long before that.
constexpr DWORD kMaxCapture = 16u << 20;

// Starts one child; on failure shows message 1002 with the system's error number.
bool startChild(const KAREQUEST& request, std::string commandLine, const char* directory,
                HANDLE capture, PROCESS_INFORMATION& process) {
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    start.wShowWindow = SW_HIDE;
    start.hStdInput = nullptr;
    start.hStdOutput = capture;
    start.hStdError = capture;
    if (CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS,
                       nullptr, directory, &start, &process))
        return true;
    DWORD error = GetLastError();
    showProblem(request.hwndOwner, IDS_CREATEPROCESS_FAILED, MB_ICONSTOP, {error});
    return false;
}

// Waits for the child, asking the callback right away and then after every 200 ms whether
// to go on; closes the child's handles.
int waitForChild(KAREQUEST& request, PROCESS_INFORMATION& process) {
    int status = 0;
    for (;;) {
        if (request.lpfnCallback && request.lpfnCallback(KACB_BUSY, &request) == KACB_STOP) {
            TerminateProcess(process.hProcess, kStoppedExitCode);
            // Termination is not immediate: the capture file is only free once it is done.
            WaitForSingleObject(process.hProcess, 10000);
            status = KAERR_STOPPED;
            break;
        }
        if (WaitForSingleObject(process.hProcess, kPollMillis) != WAIT_TIMEOUT) break;
    }
    if (status == 0) {
        DWORD exitCode = 0;
        if (!GetExitCodeProcess(process.hProcess, &exitCode) || exitCode != 0)
            status = KAERR_DOS_BOX;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return status;
}

// The archive as a full path for children that run in another directory. An archive that
// does not exist yet (Append creates it) is named the same way, against the caller's
// current directory, where a listing or detection would look for it too.
std::string fullArchivePath(const char* archive) {
    char full[MAX_PATH];
    DWORD n = GetFullPathNameA(archive, sizeof full, full, nullptr);
    if (n == 0 || n >= sizeof full) return archive;
    return full;
}

} // namespace

int runDosProgram(KAREQUEST& request, const ArchiverRow& row) {
    std::string program = programFile(row);
    std::optional<std::string> programPath = searchFile(program);
    if (!programPath) {
        showProblem(request.hwndOwner, IDS_DOS_PACKER_MISSING, MB_ICONSTOP,
                    {program.c_str(), row.type});
        return KAERR_DOS_BOX;
    }
    win32::CaptureFile capture("LZH"); // the children's output, in the temporary directory
    if (!capture.ok()) return KAERR_DOS_BOX;

    int status = 0;
    PROCESS_INFORMATION process = {};
    if (std::strcmp(row.operation, "List") == 0) {
        // An archive name that an archiver would read as a switch goes as a full path.
        std::string archive = looksLikeSwitch(request.lpstrArchive)
                                  ? fullArchivePath(request.lpstrArchive)
                                  : std::string(request.lpstrArchive);
        std::string commandLine = listCommandLine(*programPath, row, archive);
        if (!startChild(request, commandLine, nullptr, capture.handle(), process))
            return KAERR_DOS_BOX;
        status = waitForChild(request, process);
        if (status == 0 && row.parser) {
            std::vector<char> raw = capture.readAll(kMaxCapture);
            parseListing(*row.parser, raw.data(), request.lpstrListing, kListingCapacity);
        }
        return status;
    }

    std::vector<std::string> tokens = memberTokens(request.lpstrFiles);
    if (tokens.empty()) return KAERR_FILE_NOT_FOUND; // a list that names nothing is no "all"

    // One run per token; the first failed or stopped run ends the call, so that no archiver
    // is started on an archive that the last one may have left half done.
    // An empty directory is taken like none: the caller's current directory.
    const char* directory =
        request.lpstrDirectory && request.lpstrDirectory[0] ? request.lpstrDirectory : nullptr;
    std::optional<PrivateFolder> folder;
    if (flattensInPrivateFolder(row, request.dwFlags)) {
        folder.emplace(directory);
        if (!folder->ok()) return KAERR_FILE_IO;
        directory = folder->path();
    }
    std::string archive = fullArchivePath(request.lpstrArchive);
    const char* switches = switchesFor(row, request.dwFlags);
    for (const std::string& token : tokens) {
        std::string commandLine = memberCommandLine(*programPath, switches, archive, token);
        if (!startChild(request, commandLine, directory, capture.handle(), process))
            return KAERR_DOS_BOX;
        status = waitForChild(request, process);
        if (status != 0) break;
    }
    // What a stopped archiver left is dropped with the folder; whole files of a run that
    // failed later still arrive, as they would from an archiver that drops paths itself.
    if (folder && status != KAERR_STOPPED && !folder->moveFilesUp() && status == 0)
        status = KAERR_FILE_IO;
    return status;
}

} // namespace kopra
