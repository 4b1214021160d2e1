#pragma once
// Byte sources: the one way portable readers see a file. The Win32 shells adapt their
// handles (HANDLE, HMMIO) to this interface; tests use MemorySource.
#include <cstddef>
#include <cstdint>
#include <span>

namespace common {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to n bytes at the current position; returns how many were read (0 at the end).
    virtual size_t read(void* dst, size_t n) = 0;
    // Moves to an absolute position; false if the position cannot be reached.
    virtual bool seek(uint64_t pos) = 0;
    virtual uint64_t size() const = 0;
};

// Reads from bytes owned by the caller, which must outlive the source.
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    size_t read(void* dst, size_t n) override;
    bool seek(uint64_t pos) override;
    uint64_t size() const override { return bytes_.size(); }

private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

} // namespace common
