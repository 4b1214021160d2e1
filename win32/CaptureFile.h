#pragma once
// The temporary file that takes child programs' standard output and error.
#include <windows.h>

#include <vector>

namespace win32 {

// Created in the system's temporary directory by GetTempFileName with the given prefix, as an
// inheritable handle to hand on to every child of one call, and deleted when it goes: also
// when a child or one of its own children still holds it then, in which case the system
// removes it once the last of them has closed it.
class CaptureFile {
  public:
    explicit CaptureFile(const char* prefix);
    ~CaptureFile();
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;

    bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE handle() const { return handle_; }

    // Everything the children wrote, NUL-terminated. Output longer than `limit` bytes is cut
    // after its last whole line within the limit.
    std::vector<char> readAll(DWORD limit) const;

  private:
    char name_[MAX_PATH] = {};
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

} // namespace win32
