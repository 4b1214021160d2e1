#pragma once
// Random access to archive bytes: a file, a memory block, or a sequence of pieces of either,
// which lets one member be handed to a reader as an archive of its own.
#include "FileIo.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace packers {

class RandomAccess {
  public:
    virtual ~RandomAccess() = default;
    virtual uint64_t size() const = 0;
    // Reads up to n bytes at pos; fewer only at the end or after a read error.
    virtual size_t readAt(uint64_t pos, void* dst, size_t n) = 0;
    bool readExactlyAt(uint64_t pos, void* dst, size_t n) { return readAt(pos, dst, n) == n; }
    virtual bool failed() const { return false; }
};

class FileAccess final : public RandomAccess {
  public:
    explicit FileAccess(File& file) : file_(file), size_(file.size()) {}
    uint64_t size() const override { return size_; }
    size_t readAt(uint64_t pos, void* dst, size_t n) override;
    bool failed() const override { return file_.failed(); }

  private:
    File& file_;
    uint64_t size_;
};

class MemoryAccess final : public RandomAccess {
  public:
    explicit MemoryAccess(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    MemoryAccess(const uint8_t* data, size_t n) : bytes_(data, data + n) {}
    uint64_t size() const override { return bytes_.size(); }
    size_t readAt(uint64_t pos, void* dst, size_t n) override;

  private:
    std::vector<uint8_t> bytes_;
};

// Pieces of other sources laid end to end.
class SegmentAccess final : public RandomAccess {
  public:
    void add(RandomAccess& source, uint64_t offset, uint64_t length);
    void add(std::vector<uint8_t> bytes);
    uint64_t size() const override { return size_; }
    size_t readAt(uint64_t pos, void* dst, size_t n) override;
    bool failed() const override;

  private:
    struct Piece {
        RandomAccess* source;
        uint64_t offset, length, start;
    };
    std::vector<Piece> pieces_;
    std::vector<std::unique_ptr<MemoryAccess>> owned_;
    uint64_t size_ = 0;
};

// Sequential reading over random access, for the LZH header reader and decoders.
class Cursor {
  public:
    Cursor(RandomAccess& source, uint64_t pos, uint64_t end)
        : source_(source), pos_(pos), end_(end) {}
    size_t read(uint8_t* dst, size_t n);
    uint64_t position() const { return pos_; }

  private:
    RandomAccess& source_;
    uint64_t pos_, end_;
};

// Buffered writing to a file.
class Output {
  public:
    explicit Output(File& file) : file_(file) { buffer_.reserve(kSize); }
    bool write(const void* data, size_t n);
    bool flush();
    uint64_t position() const { return file_.tell() + buffer_.size(); }
    File& file() { return file_; }

  private:
    static constexpr size_t kSize = 1 << 18;
    File& file_;
    std::vector<uint8_t> buffer_;
};

} // namespace packers
