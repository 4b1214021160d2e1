// Stands in for a DOS archiver program in tests, copied under the names the archiver library
// looks for (RAR.EXE, PKXARC.COM ...). What it does is set through the environment, which it
// inherits from the test:
//   KOPRA_DOUBLE_LOG       appends a line: working directory, command line, what standard
//                          output is, whether there is standard input (TAB-separated)
//   KOPRA_DOUBLE_OUTPUT    file whose bytes are copied to standard output (a canned listing)
//   KOPRA_DOUBLE_STDERR    text written to standard error
//   KOPRA_DOUBLE_SLEEP     milliseconds to wait before exiting
//   KOPRA_DOUBLE_EXIT      exit code (default 0)
//   KOPRA_DOUBLE_FAIL_ARG  if set, the exit code applies only when the last argument is this
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

std::string env(const char* name) {
    char value[32768];
    DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n > 0 && n < sizeof value ? std::string(value, n) : std::string();
}

void writeAll(HANDLE to, const char* data, DWORD size) {
    DWORD done = 0;
    while (size > 0 && WriteFile(to, data, size, &done, nullptr) && done > 0) {
        data += done;
        size -= done;
    }
}

std::string lastArgument(const std::string& commandLine) {
    size_t end = commandLine.find_last_not_of(' ');
    if (end == std::string::npos) return {};
    size_t blank = commandLine.find_last_of(' ', end);
    size_t begin = blank == std::string::npos ? 0 : blank + 1;
    return commandLine.substr(begin, end + 1 - begin);
}

} // namespace

int main() {
    std::string commandLine = GetCommandLineA();
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);

    std::string log = env("KOPRA_DOUBLE_LOG");
    if (!log.empty()) {
        char cwd[MAX_PATH] = {};
        GetCurrentDirectoryA(sizeof cwd, cwd);
        bool disk = out && out != INVALID_HANDLE_VALUE && GetFileType(out) == FILE_TYPE_DISK;
        HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
        bool noInput = !in || in == INVALID_HANDLE_VALUE;
        std::string line = std::string(cwd) + '\t' + commandLine + '\t' +
                           (disk ? "stdout=file" : "stdout=other") + '\t' +
                           (noInput ? "stdin=none" : "stdin=some") + '\n';
        HANDLE file = CreateFileA(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            writeAll(file, line.data(), DWORD(line.size()));
            CloseHandle(file);
        }
    }

    std::string output = env("KOPRA_DOUBLE_OUTPUT");
    if (!output.empty()) {
        HANDLE file = CreateFileA(output.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            char buffer[65536];
            DWORD got = 0;
            while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
                writeAll(out, buffer, got);
            CloseHandle(file);
        }
    }
    std::string errorText = env("KOPRA_DOUBLE_STDERR");
    if (!errorText.empty())
        writeAll(GetStdHandle(STD_ERROR_HANDLE), errorText.data(), DWORD(errorText.size()));

    if (int millis = std::atoi(env("KOPRA_DOUBLE_SLEEP").c_str()); millis > 0) Sleep(millis);

    int exitCode = std::atoi(env("KOPRA_DOUBLE_EXIT").c_str());
    std::string failArg = env("KOPRA_DOUBLE_FAIL_ARG");
    if (!failArg.empty() && lastArgument(commandLine) != failArg) exitCode = 0;
    return exitCode;
}
