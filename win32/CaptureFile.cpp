/*
 * Makes a uniquely named temporary file with an inheritable handle that child processes write
 * into, then reads their text back. A failed constructor leaves the handle invalid and ok() false.
 */
#include "CaptureFile.h"

namespace win32 {

CaptureFile::CaptureFile(const char* prefix) {
    char dir[MAX_PATH + 1];
    DWORD n = GetTempPathA(sizeof dir, dir);
    // GetTempPath returns the size it needs when the buffer is too small, hence the n >= sizeof
    // dir test.
    if (n == 0 || n >= sizeof dir || !GetTempFileNameA(dir, prefix, 0, name_)) {
        name_[0] = '\0';
        return;
    }
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    handle_ = CreateFileA(name_, GENERIC_READ | GENERIC_WRITE, 0, &inherit, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

CaptureFile::~CaptureFile() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    // The name is deleted even when opening failed, since GetTempFileName had already created the
    // file.
    if (name_[0]) DeleteFileA(name_);
}

std::vector<char> CaptureFile::readAll(DWORD limit) const {
    std::vector<char> text(1, '\0');
    LARGE_INTEGER size;
    // Rewinds first, because the children's writes moved the shared file pointer.
    if (SetFilePointer(handle_, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
        !GetFileSizeEx(handle_, &size))
        return text;
    DWORD want = size.QuadPart > limit ? limit : DWORD(size.QuadPart);
    text.assign(size_t(want) + 1, '\0');
    DWORD got = 0;
    while (got < want) {
        DWORD chunk = 0;
        if (!ReadFile(handle_, text.data() + got, want - got, &chunk, nullptr) || !chunk) break;
        got += chunk;
    }
    // At exactly limit bytes the text is cut back to its last newline: with a limit of 10,
    // "abc\ndefghij" keeps "abc\n".
    if (got == limit) {
        while (got > 0 && text[got - 1] != '\n')
            --got;
    }
    text[got] = '\0';
    text.resize(size_t(got) + 1);
    return text;
}

} // namespace win32
