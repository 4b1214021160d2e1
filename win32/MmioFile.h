#pragma once
// Files through the multimedia file functions. MmioFile owns the handle; MmioSource shows it
// to portable readers as a ByteSource.
#include <windows.h>

#include <mmsystem.h>

#include "ByteSource.h"

namespace win32 {

// mmioOpen takes names of at most this many characters.
inline constexpr int kMmioNameChars = 127;

class MmioFile {
  public:
    // mode: MMIO_READ | MMIO_DENYWRITE and the like. A longer name than kMmioNameChars opens
    // nothing.
    MmioFile(const char* name, DWORD mode);
    ~MmioFile();
    MmioFile(const MmioFile&) = delete;
    MmioFile& operator=(const MmioFile&) = delete;

    HMMIO handle() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }
    // Closes now; false when closing fails.
    bool close();

  private:
    HMMIO h_ = nullptr;
};

class MmioSource final : public common::ByteSource {
  public:
    explicit MmioSource(HMMIO h);
    size_t read(void* dst, size_t n) override;
    bool seek(uint64_t pos) override;
    uint64_t size() const override { return size_; }

  private:
    HMMIO h_;
    uint64_t size_ = 0;
};

// Writes all n bytes; false on a short write.
bool writeAll(HMMIO h, const void* data, size_t n);

} // namespace win32
