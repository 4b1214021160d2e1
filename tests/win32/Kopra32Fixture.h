#pragma once
// A test of kopra32.dll with its own archivers: each test gets a fresh directory tree with
//   tools\  the only directory on PATH; test doubles are copied here under the table's names
//   temp\   the temporary directory (TMP and TEMP) of the process and its children
//   work\   the current directory, where the archives named by the tests lie
//   out\    a destination directory for Extract and Append
// The test program itself lives in a directory of its own (not bin\), and the library is
// loaded from a copy in lib\, so that the file search, which looks in the library's and the
// program's directories first, finds only what a test puts in tools\.
// Every message box is caught; a test takes the ones it expects, and any other fails it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DllUnderTest.h"
#include "MessageBoxCatcher.h"
#include "kopra32.h"

namespace kopra_test {

using Operation = int(WINAPI*)(LPKAREQUEST);
using ListDirect = int(WINAPI*)(HWND, LPCSTR, LPCSTR, LPSTR, DWORD, KACALLBACK);
using ExtractDirect = int(WINAPI*)(HWND, LPCSTR, LPCSTR, LPCSTR, DWORD, KACALLBACK);
using DeleteDirect = int(WINAPI*)(HWND, LPCSTR, LPCSTR, DWORD, KACALLBACK);
using GetExtensionString = LPCSTR(WINAPI*)(DWORD);
using IsArchiv = int(WINAPI*)(LPCSTR);
using ErrMsg = void(WINAPI*)(int, const KAREQUEST*);

// A build-tree path (a Unix path at compile time) as Windows sees it.
inline std::string windowsPath(std::string path) {
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

inline std::string binFile(const char* name) {
    return windowsPath(std::string(KOPRA_BIN_DIR) + "/" + name);
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const std::string& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
}

inline std::vector<std::string> splitLines(const std::string& text, char end = '\n') {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line, end))
        lines.push_back(line);
    return lines;
}

inline std::vector<std::string> splitFields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

// The names of the plain files directly in a directory.
inline std::vector<std::string> fileNames(const std::string& dir) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((dir + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

// Every file below a directory: path with '/' -> contents.
using Tree = std::map<std::string, std::string>;

inline void collectTree(const std::string& dir, const std::string& prefix, Tree& tree) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((dir + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            collectTree(dir + "\\" + name, prefix + name + "/", tree);
        else
            tree[prefix + name] = readFile(dir + "\\" + name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

inline Tree treeOf(const std::string& dir) {
    Tree tree;
    collectTree(dir, "", tree);
    return tree;
}

inline size_t fileCount(const std::string& dir) {
    return fileNames(dir).size();
}

inline void removeTree(const std::string& dir) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((dir + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            std::string path = dir + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removeTree(path);
            else
                DeleteFileA(path.c_str());
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(dir.c_str());
}

// One run of the console double: its working directory and command line.
struct ProgramRun {
    std::string directory;
    std::string commandLine;
    std::string stdoutKind; // "stdout=file" when it goes to a disk file
    std::string stdinKind;  // "stdin=none" when there is no standard input
};

// One call into the support library double.
struct LibraryCall {
    std::string entry, archive, files, directory;
    unsigned long flags = 0;
    int type = 0;
    unsigned long structSize = 0, record = 0;
};

class Kopra32Test : public ::testing::Test {
  public:
    // The file names of the archiver table.
    static constexpr const char* kPrograms[] = {"RAR.EXE",     "LHA.EXE",   "ARJ.EXE",
                                                "PKUNZIP.EXE", "PKZIP.EXE", "PKXARC.COM",
                                                "PKARC.COM",   "TAR.EXE",   "ZOO.EXE"};
    static constexpr const char* kLibraries[] = {"BOSKEN32.DLL", "TIRVO32.DLL",  "MAFFEL32.DLL",
                                                 "GORST32.DLL",  "NEPPIK32.DLL", "ULTRAM32.DLL",
                                                 "FESKA32.DLL"};

  protected:
    void SetUp() override {
        ASSERT_TRUE(boxes_.active());
        char base[MAX_PATH];
        GetTempPathA(sizeof base, base);
        static int serial = 0;
        root_ = std::string(base) + "kopra32-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(GetTickCount()) + "-" + std::to_string(++serial);
        tools_ = root_ + "\\tools";
        temp_ = root_ + "\\temp";
        work_ = root_ + "\\work";
        out_ = root_ + "\\out";
        for (const std::string& dir : {root_, tools_, temp_, work_, out_})
            ASSERT_TRUE(CreateDirectoryA(dir.c_str(), nullptr)) << dir;

        saveVariable("PATH");
        saveVariable("TMP");
        saveVariable("TEMP");
        GetCurrentDirectoryA(sizeof oldDirectory_, oldDirectory_);
        SetEnvironmentVariableA("PATH", tools_.c_str());
        SetEnvironmentVariableA("TMP", (temp_ + "\\").c_str());
        SetEnvironmentVariableA("TEMP", (temp_ + "\\").c_str());
        ASSERT_TRUE(SetCurrentDirectoryA(work_.c_str()));
        programLog_ = root_ + "\\programs.log";
        libraryLog_ = root_ + "\\libraries.log";
        SetEnvironmentVariableA("KOPRA_DOUBLE_LOG", programLog_.c_str());
        SetEnvironmentVariableA("KOPRA_SUPPORT_LOG", libraryLog_.c_str());

        // The library searches its own directory first: a copy of it in a directory of its
        // own, so that only tools\ holds archivers (bin\ holds every packer).
        std::string library = root_ + "\\lib\\kopra32.dll";
        ASSERT_TRUE(CreateDirectoryA((root_ + "\\lib").c_str(), nullptr));
        ASSERT_TRUE(CopyFileA(binFile("kopra32.dll").c_str(), library.c_str(), FALSE));
        dll_ = std::make_unique<DllUnderTest>(library.c_str());
        ASSERT_NE(dll_->module(), nullptr) << "LoadLibrary error " << GetLastError();
        list_ = dll_->byOrdinal<Operation>(1);
        extract_ = dll_->byOrdinal<Operation>(2);
        append_ = dll_->byOrdinal<Operation>(3);
        delete_ = dll_->byOrdinal<Operation>(4);
        listDirect_ = dll_->byOrdinal<ListDirect>(5);
        extractDirect_ = dll_->byOrdinal<ExtractDirect>(6);
        appendDirect_ = dll_->byOrdinal<ExtractDirect>(7);
        deleteDirect_ = dll_->byOrdinal<DeleteDirect>(8);
        extensionString_ = dll_->byOrdinal<GetExtensionString>(9);
        isArchiv_ = dll_->byOrdinal<IsArchiv>(10);
        errMsg_ = dll_->byOrdinal<ErrMsg>(12);
        for (void* entry :
             {(void*)list_, (void*)extract_, (void*)append_, (void*)delete_, (void*)listDirect_,
              (void*)extractDirect_, (void*)appendDirect_, (void*)deleteDirect_,
              (void*)extensionString_, (void*)isArchiv_, (void*)errMsg_})
            ASSERT_NE(entry, nullptr);
    }

    void TearDown() override {
        // No capture file may outlive a call, whatever happened in it.
        EXPECT_EQ(fileCount(temp_), 0u) << "files left in the temporary directory";
        EXPECT_TRUE(boxes_.boxes().empty())
            << "unexpected message box: "
            << (boxes_.boxes().empty() ? std::string() : boxes_.boxes()[0].text);
        dll_.reset();
        SetCurrentDirectoryA(oldDirectory_);
        for (const auto& [name, value] : savedVariables_)
            SetEnvironmentVariableA(name.c_str(), value.empty() ? nullptr : value.c_str());
        for (const char* name : {"KOPRA_DOUBLE_LOG", "KOPRA_DOUBLE_OUTPUT", "KOPRA_DOUBLE_STDERR",
                                 "KOPRA_DOUBLE_SLEEP", "KOPRA_DOUBLE_EXIT", "KOPRA_DOUBLE_FAIL_ARG",
                                 "KOPRA_SUPPORT_LOG", "KOPRA_SUPPORT_STATUS"})
            SetEnvironmentVariableA(name, nullptr);
        removeTree(root_);
    }

    // The console double under a name of the table, in tools\ (or another directory).
    void installProgram(const std::string& name, const std::string& dir = {}) {
        std::string to = (dir.empty() ? tools_ : dir) + "\\" + name;
        ASSERT_TRUE(CopyFileA(binFile("kopra_archiver_double.exe").c_str(), to.c_str(), FALSE))
            << to;
    }
    // The support library double under a name of the table.
    void installLibrary(const std::string& name) {
        std::string to = tools_ + "\\" + name;
        ASSERT_TRUE(CopyFileA(binFile("kopra_support_double.dll").c_str(), to.c_str(), FALSE))
            << to;
    }
    void installEverything() {
        for (const char* name : kPrograms)
            installProgram(name);
        for (const char* name : kLibraries)
            installLibrary(name);
    }

    // What the console double prints, exits with and how long it takes.
    void programPrints(const std::string& output) {
        std::string path = root_ + "\\output.txt";
        writeFile(path, output);
        SetEnvironmentVariableA("KOPRA_DOUBLE_OUTPUT", path.c_str());
    }
    void programPrintsToStderr(const std::string& text) {
        SetEnvironmentVariableA("KOPRA_DOUBLE_STDERR", text.c_str());
    }
    void programExits(int code, const std::string& onlyForLastArgument = {}) {
        SetEnvironmentVariableA("KOPRA_DOUBLE_EXIT", std::to_string(code).c_str());
        SetEnvironmentVariableA("KOPRA_DOUBLE_FAIL_ARG", onlyForLastArgument.empty()
                                                             ? nullptr
                                                             : onlyForLastArgument.c_str());
    }
    void programSleeps(int millis) {
        SetEnvironmentVariableA("KOPRA_DOUBLE_SLEEP", std::to_string(millis).c_str());
    }
    void libraryReturns(int status) {
        SetEnvironmentVariableA("KOPRA_SUPPORT_STATUS", std::to_string(status).c_str());
    }

    std::vector<ProgramRun> programRuns() const {
        std::vector<ProgramRun> runs;
        for (const std::string& line : splitLines(readFile(programLog_))) {
            std::vector<std::string> f = splitFields(line);
            f.resize(4);
            runs.push_back({f[0], f[1], f[2], f[3]});
        }
        return runs;
    }
    std::vector<std::string> commandLines() const {
        std::vector<std::string> lines;
        for (const ProgramRun& run : programRuns())
            lines.push_back(run.commandLine);
        return lines;
    }
    std::vector<LibraryCall> libraryCalls() const {
        std::vector<LibraryCall> calls;
        for (const std::string& line : splitLines(readFile(libraryLog_))) {
            std::vector<std::string> f = splitFields(line);
            if (f.size() < 8) continue;
            calls.push_back({f[0], f[1], f[2], f[3], std::stoul(f[4], nullptr, 16), std::stoi(f[5]),
                             std::stoul(f[6]), std::stoul(f[7], nullptr, 16)});
        }
        return calls;
    }

    // A zeroed request as the callers in the system fill it.
    KAREQUEST request(const char* archive, const char* files = nullptr,
                      const char* directory = nullptr, DWORD flags = 0) {
        KAREQUEST r = {};
        r.lStructSize = sizeof r;
        r.lpstrArchive = archive;
        r.lpstrFiles = files;
        r.lpstrDirectory = directory;
        r.dwFlags = flags;
        r.lpstrListing = listing_.data();
        return r;
    }
    std::string listing() const { return listing_.data(); }

    std::vector<CaughtBox> takeBoxes() {
        std::vector<CaughtBox> caught = boxes_.boxes();
        boxes_.clear();
        return caught;
    }

    std::string root_, tools_, temp_, work_, out_;
    std::string programLog_, libraryLog_;
    std::vector<char> listing_ = std::vector<char>(KA_LISTING_SIZE, '#');
    MessageBoxCatcher boxes_;
    std::unique_ptr<DllUnderTest> dll_;

  public: // so that tests can make tables of member pointers to the entry points
    Operation list_ = nullptr, extract_ = nullptr, append_ = nullptr, delete_ = nullptr;
    ListDirect listDirect_ = nullptr;
    ExtractDirect extractDirect_ = nullptr, appendDirect_ = nullptr;
    DeleteDirect deleteDirect_ = nullptr;
    GetExtensionString extensionString_ = nullptr;
    IsArchiv isArchiv_ = nullptr;
    ErrMsg errMsg_ = nullptr;

  private:
    void saveVariable(const char* name) {
        char value[32768];
        DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
        savedVariables_.emplace_back(name, n > 0 && n < sizeof value ? value : "");
    }
    std::vector<std::pair<std::string, std::string>> savedVariables_;
    char oldDirectory_[MAX_PATH] = {};
};

} // namespace kopra_test
