#include "DosProgram.h"

#include <cstring>
#include <string>
#include <vector>

#include "FileSearch.h"
#include "ListingRequest.h"
#include "PrivateFolder.h"
#include "ProblemBox.h"
#include "resource.h"

namespace kopra {

namespace {

constexpr DWORD kPollMillis = 200;
constexpr UINT kStoppedExitCode = 1280;
// Captured output is read up to the longest listing the library delivers; what lies beyond
// is not read, and the listing says that it is incomplete.
constexpr DWORD kMaxCapture = KA_LISTING_MAX;

// The captured text, NUL-terminated, and whether it is all that the children wrote.
struct CapturedText {
    std::vector<char> text;
    bool complete = true;
};

// The temporary file that takes the children's standard output and error. It is created in
// the system's temporary directory with prefix "LZH", handed on to every child of one call,
// and deleted when the call ends: also when a child or one of its own children still holds
// it then, in which case the system removes it once the last of them has closed it.
class CaptureFile {
  public:
    CaptureFile() {
        char dir[MAX_PATH + 1];
        DWORD n = GetTempPathA(sizeof dir, dir);
        if (n == 0 || n >= sizeof dir || !GetTempFileNameA(dir, "LZH", 0, name_)) {
            name_[0] = '\0';
            return;
        }
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        handle_ = CreateFileA(name_, GENERIC_READ | GENERIC_WRITE, 0, &inherit, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    }
    ~CaptureFile() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
        if (name_[0]) DeleteFileA(name_);
    }
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;

    bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE handle() const { return handle_; }

    // What the children wrote, up to kMaxCapture bytes and then up to its last whole line.
    CapturedText readAll() const {
        CapturedText captured;
        std::vector<char>& text = captured.text;
        text.assign(1, '\0');
        LARGE_INTEGER size;
        if (SetFilePointer(handle_, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
            !GetFileSizeEx(handle_, &size))
            return captured;
        captured.complete = size.QuadPart <= kMaxCapture;
        DWORD want = captured.complete ? DWORD(size.QuadPart) : kMaxCapture;
        text.assign(size_t(want) + 1, '\0');
        DWORD got = 0;
        while (got < want) {
            DWORD chunk = 0;
            if (!ReadFile(handle_, text.data() + got, want - got, &chunk, nullptr) || !chunk) break;
            got += chunk;
        }
        if (!captured.complete) {
            while (got > 0 && text[got - 1] != '\n')
                --got;
        }
        text[got] = '\0';
        text.resize(size_t(got) + 1);
        return captured;
    }

  private:
    char name_[MAX_PATH] = {};
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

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
    CaptureFile capture;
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
            CapturedText raw = capture.readAll();
            std::string listing = parseListing(*row.parser, raw.text.data());
            raw.text = {};
            status = deliverListing(request, listing, raw.complete);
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
