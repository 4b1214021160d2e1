// kopra32 driving archivers: row choice, command lines, working directories, statuses, the
// callback protocol and the capture file, with test doubles in place of the real archivers.
#include <windows.h>

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Kopra32Fixture.h"

namespace kopra_test {
namespace {

// An ARJ listing: heading, rule, two members, closing rule, summary.
const char kArjListing[] =
    "ARJ 2.41a Copyright (c) 1990-93\r\n"
    "Processing archive: X.ARJ\r\n"
    "Filename       Original Compressed Ratio DateTime modified CRC-32   AttrBTPMGVX\r\n"
    "------------ ---------- ---------- ----- ----------------- -------- -----------\r\n"
    "README.TXT         1234        567 0.459 95-01-02 10:30:00 1A2B3C4D A--W B 1\r\n"
    "DATA.BIN            100        100 1.000 95-02-03 11:00:00 00000000 A--W B 1\r\n"
    "------------ ---------- ---------- -----\r\n"
    "     2 files       1334        667 0.500\r\n";
const char kArjUniform[] = "README.TXT\t1234\t567\t0.459\t95-01-02\t10:30:00\t\n"
                           "DATA.BIN\t100\t100\t1.000\t95-02-03\t11:00:00\t\n";

// Our own archiver children that are still running (Wine may start a helper or two).
size_t runningArchivers() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    size_t count = 0;
    for (BOOL more = Process32First(snapshot, &entry); more;
         more = Process32Next(snapshot, &entry)) {
        if (entry.th32ParentProcessID != GetCurrentProcessId()) continue;
        for (const char* program : Kopra32Test::kPrograms)
            if (lstrcmpiA(entry.szExeFile, program) == 0) ++count;
    }
    CloseHandle(snapshot);
    return count;
}

// What the callback saw; one test at a time uses it.
struct CallbackLog {
    struct Call {
        LONG code;
        KAREQUEST* request;
        DWORD tick;
        std::string currentFile;
        LONG percent;
    };
    std::vector<Call> calls;
    LONG answer = 0;
    size_t stopAtCall = 0; // answer KACB_STOP at this call (1 = the first); 0 never
    size_t archiversAtFirstCall = 0;
    std::string tempDir; // whose files to note at the first call
    std::vector<std::string> tempFilesAtFirstCall;
};
CallbackLog* g_callbacks = nullptr;

LONG CALLBACK recordingCallback(LONG code, KAREQUEST* request) {
    CallbackLog& log = *g_callbacks;
    log.calls.push_back({code, request, GetTickCount(),
                         request->lpstrCurrentFile ? request->lpstrCurrentFile : "",
                         request->nPercent});
    if (log.calls.size() == 1) {
        log.archiversAtFirstCall = runningArchivers();
        if (!log.tempDir.empty()) log.tempFilesAtFirstCall = fileNames(log.tempDir);
    }
    return log.calls.size() == log.stopAtCall ? KACB_STOP : log.answer;
}

class Kopra32Invocation : public Kopra32Test {
  protected:
    void SetUp() override {
        Kopra32Test::SetUp();
        g_callbacks = &callbacks_;
    }
    void TearDown() override {
        g_callbacks = nullptr;
        Kopra32Test::TearDown();
    }
    CallbackLog callbacks_;
};

TEST_F(Kopra32Invocation, InstalledSupportLibraryIsPreferredAndUnloadedAfterwards) {
    installProgram("ARJ.EXE");
    installLibrary("BOSKEN32.DLL");
    KAREQUEST r = request("X.ARJ");
    EXPECT_EQ(list_(&r), 0);
    ASSERT_EQ(libraryCalls().size(), 1u);
    EXPECT_EQ(libraryCalls()[0].entry, "ARJList");
    EXPECT_TRUE(programRuns().empty()) << "no process when the library is there";
    EXPECT_EQ(listing(), "ARJList.TXT\t10\t5\t50%\t01-02-95\t10:30\t\n");
    EXPECT_EQ(GetModuleHandleA("BOSKEN32.DLL"), nullptr) << "freed after the call";

    // Loaded anew for every call.
    r = request("X.ARJ", "A.TXT", out_.c_str(), KAF_NOPATHS);
    EXPECT_EQ(extract_(&r), 0);
    ASSERT_EQ(libraryCalls().size(), 2u);
    EXPECT_EQ(libraryCalls()[1].entry, "ARJExtract");
    EXPECT_EQ(GetModuleHandleA("BOSKEN32.DLL"), nullptr);
}

TEST_F(Kopra32Invocation, WithoutSupportLibraryTheProgramListsInTheCurrentDirectory) {
    installProgram("ARJ.EXE");
    programPrints(kArjListing);
    KAREQUEST r = request("sub\\X.ARJ", "ignored.txt", out_.c_str(), KAF_NOPATHS);
    EXPECT_EQ(list_(&r), 0);
    EXPECT_EQ(listing(), kArjUniform);
    ASSERT_EQ(programRuns().size(), 1u) << "one run per listing, whatever lpstrFiles says";
    const ProgramRun run = programRuns()[0];
    EXPECT_EQ(run.commandLine, tools_ + "\\ARJ.EXE -y l sub\\X.ARJ"); // archive as given
    EXPECT_EQ(run.directory, work_);
    EXPECT_EQ(run.stdoutKind, "stdout=file");
    EXPECT_EQ(run.stdinKind, "stdin=none");
    EXPECT_TRUE(libraryCalls().empty());
}

// What only a real process start shows: which program runs, in which directory, on the
// archive's full path, once per member name. The switches themselves are the table's business
// and are checked with it.
TEST_F(Kopra32Invocation, OneRunPerNameOnTheFullArchivePathInTheRightDirectory) {
    installEverything();
    // Only the DOS program rows matter here: remove the libraries that would take these.
    for (const char* library : kLibraries)
        DeleteFileA((tools_ + "\\" + library).c_str());
    struct Case {
        Operation Kopra32Test::*operation;
        const char* archive;
        const char* files;
        bool toOut; // lpstrDirectory out\ (else null: the current directory)
        DWORD flags;
        const char* program;
        std::vector<std::string> names; // the member argument of each run, in order
    } const cases[] = {
        {&Kopra32Test::extract_,
         "NAME.RAR",
         "A.TXT;B.TXT",
         true,
         KAF_NOPATHS,
         "RAR.EXE",
         {"A.TXT", "B.TXT"}},
        // Null files mean every file.
        {&Kopra32Test::append_, "A.ZIP", nullptr, true, KAF_NOPATHS, "PKZIP.EXE", {"*.*"}},
        {&Kopra32Test::delete_, "A.ZIP", "X.TXT", false, KAF_NOPATHS, "PKZIP.EXE", {"X.TXT"}},
        {&Kopra32Test::extract_, "A.ZIP", "*.*", false, 0, "PKUNZIP.EXE", {"*.*"}},
        {&Kopra32Test::append_, "A.TAR", "NEW.TXT", true, KAF_NOPATHS, "TAR.EXE", {"NEW.TXT"}},
        {&Kopra32Test::append_, "A.LZH", "M.TXT", true, 0, "LHA.EXE", {"M.TXT"}},
        {&Kopra32Test::delete_, "A.ARJ", "M.TXT", false, KAF_NOPATHS, "ARJ.EXE", {"M.TXT"}},
        {&Kopra32Test::append_, "A.ARC", "M.TXT", true, 0, "PKARC.COM", {"M.TXT"}},
        {&Kopra32Test::extract_, "A.ARC", "M.TXT", true, 0, "PKXARC.COM", {"M.TXT"}},
        {&Kopra32Test::extract_, "A.ZOO", "M.TXT", true, 0, "ZOO.EXE", {"M.TXT"}},
        // Blanks and semicolons separate, runs of them count once, quotes keep a name whole.
        {&Kopra32Test::extract_,
         "NAME.RAR",
         " ;A.TXT;; B.TXT ;\"my file.txt\" ",
         true,
         KAF_NOPATHS,
         "RAR.EXE",
         {"A.TXT", "B.TXT", "\"my file.txt\""}},
        // A name that starts like a switch is passed as a path in the current directory; the
        // member x\" -d -o " stays one argument (quotes and backslashes before them escaped).
        {&Kopra32Test::delete_,
         "A.ZIP",
         R"(-f..\other.zip;/x;"x\\\" -d -o \"")",
         false,
         KAF_NOPATHS,
         "PKZIP.EXE",
         {".\\-f..\\other.zip", ".\\/x", R"("x\\\" -d -o \"")"}},
    };
    for (const Case& c : cases) {
        DeleteFileA(programLog_.c_str());
        KAREQUEST r = request(c.archive, c.files, c.toOut ? out_.c_str() : nullptr, c.flags);
        EXPECT_EQ((this->*c.operation)(&r), 0) << c.archive;
        std::vector<ProgramRun> runs = programRuns();
        ASSERT_EQ(runs.size(), c.names.size()) << c.archive;
        const std::string program = tools_ + "\\" + c.program + " ";
        for (size_t i = 0; i < runs.size(); ++i) {
            const std::string& line = runs[i].commandLine;
            const std::string tail = " " + work_ + "\\" + c.archive + " " + c.names[i];
            EXPECT_EQ(line.substr(0, program.size()), program) << line;
            ASSERT_GE(line.size(), tail.size()) << line;
            EXPECT_EQ(line.substr(line.size() - tail.size()), tail) << line;
            EXPECT_EQ(runs[i].directory, c.toOut ? out_ : work_) << line;
        }
    }
    // Nothing named is no request for everything: nothing runs.
    DeleteFileA(programLog_.c_str());
    for (const char* files : {" ; ", "", "  "}) {
        KAREQUEST r = request("A.ZIP", files, nullptr, KAF_NOPATHS);
        EXPECT_EQ(delete_(&r), KAERR_FILE_NOT_FOUND) << '"' << files << '"';
    }
    EXPECT_TRUE(programRuns().empty());
}

TEST_F(Kopra32Invocation, ArchivePathsForChildrenInOtherDirectories) {
    installProgram("PKZIP.EXE");
    // A new archive is named against the current directory, where the caller would list it.
    KAREQUEST r = request("NEW.ZIP", "A.TXT", out_.c_str(), KAF_NOPATHS);
    EXPECT_EQ(append_(&r), 0);
    // An archive of the same name elsewhere on the search path is not the caller's.
    writeFile(tools_ + "\\ONPATH.ZIP", "");
    r = request("ONPATH.ZIP", "A.TXT", out_.c_str(), KAF_NOPATHS);
    EXPECT_EQ(append_(&r), 0);
    // Blanks in paths: quoted, so the archiver sees one argument.
    std::string spaced = work_ + "\\my archives";
    ASSERT_TRUE(CreateDirectoryA(spaced.c_str(), nullptr));
    r = request("my archives\\B.ZIP", "\"c d.txt\"", out_.c_str(), 0);
    EXPECT_EQ(append_(&r), 0);
    // An empty directory is the current one.
    r = request("NEW.ZIP", "B.TXT", "", KAF_NOPATHS);
    EXPECT_EQ(delete_(&r), 0);
    std::vector<ProgramRun> runs = programRuns();
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].directory, out_);
    EXPECT_EQ(runs[3].directory, work_);
    std::vector<std::string> expected = {
        tools_ + "\\PKZIP.EXE  " + work_ + "\\NEW.ZIP A.TXT",
        tools_ + "\\PKZIP.EXE  " + work_ + "\\ONPATH.ZIP A.TXT",
        tools_ + "\\PKZIP.EXE -p \"" + spaced + "\\B.ZIP\" \"c d.txt\"",
        tools_ + "\\PKZIP.EXE -d " + work_ + "\\NEW.ZIP B.TXT",
    };
    EXPECT_EQ(commandLines(), expected);
}

TEST_F(Kopra32Invocation, TypeOverrideAndDirectVariants) {
    installLibrary("MAFFEL32.DLL");
    installLibrary("GORST32.DLL");
    // The plain operations honour nArchiveType.
    writeFile(work_ + "\\DATA.BIN", std::string(100, 'x'));
    KAREQUEST r = request("DATA.BIN");
    r.nArchiveType = KAT_ZIP;
    r.lStructSize = 4; // not read
    EXPECT_EQ(list_(&r), 0);
    // The Direct variants always detect, and put each argument in its field.
    HWND owner = reinterpret_cast<HWND>(0x1234);
    char buffer[100] = "#";
    EXPECT_EQ(listDirect_(owner, "L.ZIP", "F1", buffer, 0x200, nullptr), 0);
    EXPECT_STREQ(buffer, "ZIPList.TXT\t10\t5\t50%\t01-02-95\t10:30\t\n");
    EXPECT_EQ(extractDirect_(owner, "E.ZIP", "DIR2", "F2", 0x201, nullptr), 0);
    EXPECT_EQ(appendDirect_(owner, "A.ZIP", "DIR3", "F3", 0x202, nullptr), 0);
    EXPECT_EQ(deleteDirect_(owner, "D.ZIP", "F4", 0x203, nullptr), 0);
    EXPECT_EQ(listDirect_(owner, "DATA.BIN", nullptr, buffer, 0, nullptr),
              KAERR_TYPE_NOT_SUPPORTED);

    std::vector<LibraryCall> calls = libraryCalls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].entry, "ZIPList");
    EXPECT_EQ(calls[0].archive, "DATA.BIN");
    EXPECT_EQ(calls[0].structSize, 4u);
    EXPECT_EQ(calls[0].record, reinterpret_cast<UINT_PTR>(&r)) << "the caller's own record";
    struct Expected {
        const char *entry, *archive, *files, *directory;
        unsigned long flags;
    } const expected[] = {
        {"ZIPList", "L.ZIP", "F1", "(null)", 0x200},
        {"ZIPExtract", "E.ZIP", "F2", "DIR2", 0x201},
        {"ZIPAppend", "A.ZIP", "F3", "DIR3", 0x202},
        {"ZIPDelete", "D.ZIP", "F4", "(null)", 0x203},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        const LibraryCall& call = calls[i + 1];
        EXPECT_EQ(call.entry, expected[i].entry);
        EXPECT_EQ(call.archive, expected[i].archive);
        EXPECT_EQ(call.files, expected[i].files);
        EXPECT_EQ(call.directory, expected[i].directory);
        EXPECT_EQ(call.flags, expected[i].flags);
        EXPECT_EQ(call.type, 0);
        EXPECT_EQ(call.structSize, 96u);
    }
}

TEST_F(Kopra32Invocation, SupportLibraryCallbacksReachTheCaller) {
    installLibrary("NEPPIK32.DLL");
    KAREQUEST r = request("X.LZH", "A.TXT", out_.c_str(), KAF_NOPATHS);
    r.lpfnCallback = recordingCallback;
    EXPECT_EQ(extract_(&r), 0);
    ASSERT_EQ(callbacks_.calls.size(), 2u);
    EXPECT_EQ(callbacks_.calls[0].code, KACB_FILE);
    EXPECT_EQ(callbacks_.calls[0].currentFile, "MEMBER.TXT");
    EXPECT_EQ(callbacks_.calls[1].code, KACB_PERCENT);
    EXPECT_EQ(callbacks_.calls[1].percent, 100);
    EXPECT_EQ(callbacks_.calls[0].request, &r);
}

TEST_F(Kopra32Invocation, StatusesWithoutMessages) {
    installProgram("TAR.EXE");
    installProgram("PKUNZIP.EXE");
    writeFile(work_ + "\\PLAIN.DAT", std::string(200, 'x'));
    writeFile(tools_ + "\\FESKA32.DLL", "not a library"); // found, but cannot be loaded
    installLibrary("TIRVO32.DLL");                        // loads, but has no ARJAppend
    libraryReturns(0);

    auto typed = [&](const char* archive, int type) {
        KAREQUEST r = request(archive);
        r.nArchiveType = static_cast<SHORT>(type);
        return r;
    };
    struct Case {
        const char* what;
        Operation Kopra32Test::*operation;
        KAREQUEST r;
        int status;
    } cases[] = {
        {"not an archive", &Kopra32Test::list_, request("PLAIN.DAT"), KAERR_TYPE_NOT_SUPPORTED},
        {"missing file without extension", &Kopra32Test::extract_, request("NOSUCH"),
         KAERR_TYPE_NOT_SUPPORTED},
        {"type beyond the table", &Kopra32Test::list_, typed("A.ZIP", 8), KAERR_TYPE_NOT_SUPPORTED},
        {"negative type", &Kopra32Test::list_, typed("A.ZIP", -1), KAERR_TYPE_NOT_SUPPORTED},
        {"no TAR delete", &Kopra32Test::delete_, request("A.TAR", "X"), KAERR_TYPE_NOT_SUPPORTED},
        {"library not loadable", &Kopra32Test::list_, request("A.ARC"), KAERR_SUPPORT_DLL},
        {"entry point missing", &Kopra32Test::append_, request("A.ARJ", "X"), KAERR_SUPPORT_DLL},
        {"no archive name", &Kopra32Test::list_, typed(nullptr, KAT_TAR), KAERR_ILLEGAL_PARAMETER},
        {"null record", &Kopra32Test::extract_, {}, KAERR_ILLEGAL_PARAMETER},
    };
    for (Case& c : cases) {
        listing_[0] = '#';
        KAREQUEST* r = std::string(c.what) == "null record" ? nullptr : &c.r;
        EXPECT_EQ((this->*c.operation)(r), c.status) << c.what;
        if (c.operation == &Kopra32Test::list_) {
            EXPECT_EQ(listing(), "") << c.what;
        }
    }
    EXPECT_TRUE(programRuns().empty());

    // KAList without a listing buffer does nothing at all.
    KAREQUEST r = request("A.TAR");
    r.lpstrListing = nullptr;
    KAREQUEST before = r;
    EXPECT_EQ(list_(&r), KAERR_ILLEGAL_PARAMETER);
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
    EXPECT_EQ(list_(nullptr), KAERR_ILLEGAL_PARAMETER);
    EXPECT_TRUE(programRuns().empty());
}

TEST_F(Kopra32Invocation, SupportLibraryStatusPassesThroughAndEmptiesTheListing) {
    installLibrary("MAFFEL32.DLL");
    libraryReturns(KAERR_CRC);
    KAREQUEST r = request("A.ZIP");
    EXPECT_EQ(list_(&r), KAERR_CRC);
    EXPECT_EQ(listing(), "") << "the library wrote a line, but failed";
    r = request("A.ZIP", "X", out_.c_str());
    EXPECT_EQ(extract_(&r), KAERR_CRC);
    EXPECT_EQ(libraryCalls().size(), 2u);
}

TEST_F(Kopra32Invocation, MissingProgramShowsMessage1003) {
    HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
    struct Case {
        const char* archive;
        Operation Kopra32Test::*operation;
        const char *program, *type;
    } const cases[] = {
        {"A.RAR", &Kopra32Test::list_, "RAR.EXE", "RAR"},
        {"A.ARC", &Kopra32Test::extract_, "PKXARC.COM", "ARC"},
        {"A.ZIP", &Kopra32Test::append_, "PKZIP.EXE", "ZIP"},
    };
    for (const Case& c : cases) {
        KAREQUEST r = request(c.archive, "X", out_.c_str());
        r.hwndOwner = owner;
        EXPECT_EQ((this->*c.operation)(&r), KAERR_DOS_BOX);
        std::vector<CaughtBox> boxes = takeBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "KOPRA Problem");
        EXPECT_EQ(boxes[0].text, std::string("You will need the DOS-Packer ") + c.program +
                                     " to work with " + c.type +
                                     "-type Archives. It has to be installed into a Directory "
                                     "that is listed in your PATH-Variable.");
        EXPECT_EQ(boxes[0].type, UINT(MB_ICONSTOP));
        EXPECT_EQ(boxes[0].owner, owner);
    }
    DestroyWindow(owner);
}

TEST_F(Kopra32Invocation, LibrariesAndProgramsBesideTheArchiveAreNeverUsed) {
    // Planted in the current directory, where a downloaded archive lies.
    installLibrary("MAFFEL32.DLL");
    ASSERT_TRUE(MoveFileA((tools_ + "\\MAFFEL32.DLL").c_str(), (work_ + "\\MAFFEL32.DLL").c_str()));
    installProgram("PKUNZIP.EXE", work_);
    installProgram("LHA.EXE");
    // A relative PATH entry is the current directory by another name.
    SetEnvironmentVariableA("PATH", (".;" + tools_ + ";work").c_str());
    KAREQUEST r = request("A.ZIP");
    EXPECT_EQ(list_(&r), KAERR_DOS_BOX);
    EXPECT_EQ(takeBoxes().size(), 1u) << "PKUNZIP is missing";
    EXPECT_TRUE(libraryCalls().empty());
    EXPECT_EQ(GetModuleHandleA("MAFFEL32.DLL"), nullptr) << "never loaded";
    EXPECT_TRUE(programRuns().empty());
    EXPECT_STREQ(extensionString_(0), "*.LZH");
    // Found on PATH, the same program is used.
    r = request("A.LZH");
    EXPECT_EQ(list_(&r), 0);
    ASSERT_EQ(programRuns().size(), 1u);
    EXPECT_EQ(programRuns()[0].commandLine, tools_ + "\\LHA.EXE -v A.LZH");
}

TEST_F(Kopra32Invocation, TarWithoutPathsRunsInAFolderOfItsOwn) {
    installProgram("TAR.EXE");
    KAREQUEST r = request("A.TAR", "M.TXT", out_.c_str(), KAF_NOPATHS);
    EXPECT_EQ(extract_(&r), 0);
    ASSERT_EQ(programRuns().size(), 1u);
    EXPECT_EQ(programRuns()[0].commandLine, tools_ + "\\TAR.EXE -x -f " + work_ + "\\A.TAR M.TXT");
    EXPECT_EQ(programRuns()[0].directory.rfind(out_ + "\\~kx", 0), 0u)
        << programRuns()[0].directory;
    EXPECT_EQ(GetFileAttributesA(programRuns()[0].directory.c_str()), INVALID_FILE_ATTRIBUTES)
        << "removed afterwards";
    // An archive name that starts like a switch is listed by its full path.
    r = request("-t.TAR");
    EXPECT_EQ(list_(&r), 0);
    EXPECT_EQ(programRuns().back().commandLine,
              tools_ + "\\TAR.EXE -t -v -f " + work_ + "\\-t.TAR");
}

TEST_F(Kopra32Invocation, ProgramThatCannotStartShowsMessage1002) {
    installProgram("RAR.EXE");
    // A working directory that does not exist: the start fails with the system's error 267.
    KAREQUEST r = request("A.RAR", "X", (out_ + "\\missing").c_str());
    EXPECT_EQ(extract_(&r), KAERR_DOS_BOX);
    std::vector<CaughtBox> boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "KOPRA Problem");
    EXPECT_EQ(boxes[0].text, "CreateProcess reported Error 267. Error codes mean;\n2/3 file "
                             "notfound\n5 Access denied\n6 invalid Handle\n14 Out of Memory");
    EXPECT_EQ(boxes[0].type, UINT(MB_ICONSTOP));
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_TRUE(programRuns().empty());
}

TEST_F(Kopra32Invocation, NonZeroExitCode) {
    installProgram("ARJ.EXE");
    programPrints(kArjListing);
    programExits(3);
    KAREQUEST r = request("X.ARJ");
    EXPECT_EQ(list_(&r), KAERR_DOS_BOX);
    EXPECT_EQ(listing(), "") << "the output of a failed listing is not parsed";

    // The first failed token ends the call: no archiver runs on after it.
    DeleteFileA(programLog_.c_str());
    programExits(5, "B.TXT");
    r = request("X.ARJ", "A.TXT B.TXT C.TXT", out_.c_str(), KAF_NOPATHS);
    EXPECT_EQ(delete_(&r), KAERR_DOS_BOX);
    std::vector<std::string> lines = commandLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], tools_ + "\\ARJ.EXE -y -e d " + work_ + "\\X.ARJ B.TXT");
}

TEST_F(Kopra32Invocation, CapturesStandardErrorAndLongOutputWhole) {
    installProgram("ARJ.EXE");
    // Heading and rule on standard output, the members on standard error: one capture.
    programPrints("Filename Original\r\n---------- ----------\r\n");
    programPrintsToStderr("ERR.TXT 1 1 1.000 95-01-01 00:00:00 1A2B3C4D\r\n------------ ---\r\n");
    KAREQUEST r = request("X.ARJ");
    EXPECT_EQ(list_(&r), 0);
    EXPECT_EQ(listing(), "ERR.TXT\t1\t1\t1.000\t95-01-01\t00:00:00\t\n");

    // Over 64 KiB of output, whose listing fits the buffer: every member arrives.
    programPrintsToStderr("");
    SetEnvironmentVariableA("KOPRA_DOUBLE_STDERR", nullptr);
    std::string raw = "heading\r\n------------ ----------\r\n";
    std::string expected;
    const std::string padding(200, 'p');
    for (int i = 0; i < 600; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "M%d.TXT", 1000 + i);
        raw += std::string(name) + " 10 5 0.500 95-01-02 10:30:00 " + padding + "\r\n";
        expected += std::string(name) + "\t10\t5\t0.500\t95-01-02\t10:30:00\t\n";
    }
    raw += "------------ ----------\r\n";
    ASSERT_GT(raw.size(), 65536u * 2);
    programPrints(raw);
    r = request("X.ARJ");
    EXPECT_EQ(list_(&r), 0);
    EXPECT_EQ(listing(), expected);
}

TEST_F(Kopra32Invocation, CallbackRightAfterTheStartThenEvery200ms) {
    installProgram("TAR.EXE");
    // Asked once before any waiting, so also about a child that is done at once.
    KAREQUEST r = request("A.TAR");
    r.lpfnCallback = recordingCallback;
    EXPECT_EQ(list_(&r), 0);
    ASSERT_GE(callbacks_.calls.size(), 1u);
    EXPECT_EQ(callbacks_.calls[0].code, KACB_BUSY);

    callbacks_ = {};
    programSleeps(1000);
    r = request("A.TAR");
    r.lpfnCallback = recordingCallback;
    callbacks_.tempDir = temp_;
    DWORD start = GetTickCount();
    EXPECT_EQ(list_(&r), 0);
    DWORD elapsed = GetTickCount() - start;
    // While the child ran, its output went to one capture file in the temporary directory.
    ASSERT_EQ(callbacks_.tempFilesAtFirstCall.size(), 1u);
    EXPECT_EQ(callbacks_.tempFilesAtFirstCall[0].substr(0, 3), "LZH");
    // A loaded machine may make the calls late, never early: only lower limits are checked.
    const auto& calls = callbacks_.calls;
    ASSERT_GE(calls.size(), 3u);
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].code, KACB_BUSY);
        EXPECT_EQ(calls[i].request, &r);
        if (i > 0) {
            EXPECT_GE(calls[i].tick - calls[i - 1].tick, 150u) << "call " << i;
        }
    }
    EXPECT_GE(elapsed, 1000u);
}

TEST_F(Kopra32Invocation, StopAtTheFirstCallEndsTheChildWithinThatCall) {
    installProgram("TAR.EXE");
    installProgram("RAR.EXE");
    programPrints("rw-r--r-- 0/0 1234 Jan 5 12:00 1995 A.TXT\r\n");
    const DWORD childSleeps = 60000;
    programSleeps(childSleeps);
    callbacks_.stopAtCall = 1;

    KAREQUEST r = request("A.TAR");
    r.lpfnCallback = recordingCallback;
    DWORD start = GetTickCount();
    EXPECT_EQ(list_(&r), KAERR_STOPPED);
    EXPECT_LT(GetTickCount() - start, childSleeps) << "the child was ended, not waited for";
    EXPECT_EQ(callbacks_.calls.size(), 1u);
    EXPECT_EQ(callbacks_.archiversAtFirstCall, 1u) << "the child runs when the callback is asked";
    EXPECT_EQ(runningArchivers(), 0u);
    EXPECT_EQ(listing(), "");
    EXPECT_TRUE(takeBoxes().empty());

    // With several tokens the stop ends the call: no archiver for the other tokens.
    DeleteFileA(programLog_.c_str());
    callbacks_.calls.clear();
    r = request("A.RAR", "A.TXT B.TXT C.TXT", out_.c_str(), KAF_NOPATHS);
    r.lpfnCallback = recordingCallback;
    EXPECT_EQ(extract_(&r), KAERR_STOPPED);
    EXPECT_EQ(callbacks_.calls.size(), 1u);
    EXPECT_EQ(runningArchivers(), 0u);
    // The child may have been ended before it got to write its log line.
    EXPECT_LE(programRuns().size(), 1u);

    // An answer other than KACB_STOP goes on.
    callbacks_ = {};
    callbacks_.answer = 1;
    programSleeps(300);
    r = request("A.TAR");
    r.lpfnCallback = recordingCallback;
    EXPECT_EQ(list_(&r), 0);
    EXPECT_EQ(listing(), "A.TXT\t1234\t1234\t100.0\t5.01.95\t12:00\t\n");
}

} // namespace
} // namespace kopra_test
