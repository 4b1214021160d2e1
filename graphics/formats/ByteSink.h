#pragma once
// Where the writers put a file. The TIFF codec also seeks back (to patch the header) and may
// read what it wrote, so a sink is a small random-access file: the library adapts an HMMIO,
// tests and the fax writer keep the bytes in memory.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mrd {

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Writes all n bytes at the current position; false on a short write.
    virtual bool write(const void* data, size_t n) = 0;
    // Reads up to n bytes at the current position; returns how many.
    virtual size_t read(void* dst, size_t n) = 0;
    // Moves to an absolute position (beyond the end is allowed; a write there fills the gap
    // with zeros). False if the position cannot be reached.
    virtual bool seek(uint64_t pos) = 0;
    virtual uint64_t position() const = 0;
    virtual uint64_t size() const = 0;
};

class MemorySink final : public ByteSink {
public:
    bool write(const void* data, size_t n) override;
    size_t read(void* dst, size_t n) override;
    bool seek(uint64_t pos) override;
    uint64_t position() const override { return pos_; }
    uint64_t size() const override { return bytes.size(); }

    std::vector<uint8_t> bytes;

private:
    uint64_t pos_ = 0;
};

} // namespace mrd
