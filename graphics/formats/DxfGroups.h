#pragma once
// The group stream of a text DXF file: pairs of lines, a group code and its value. Lines come
// from the file through a buffer, or from a block definition kept as text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "BufferedInput.h"

namespace mrd::dxf {

// Longest code and value texts kept; the rest of a longer line is dropped, so a long line
// never turns into a group of its own.
inline constexpr size_t kCodeLineLimit = 28;
inline constexpr size_t kValueLineLimit = 255;

enum class GroupKind { Text, Integer, Real };
// Text for codes 0-9 and 999-1009, integer for 60-79, 170-175 and 1060-1079, real otherwise.
GroupKind groupKind(int32_t code);

struct Group {
    int32_t code = 0;
    std::string_view text; // valid until the next group is read
    int32_t integer = 0;   // integer and real kinds: the leading decimal number of the text
    double real = 0;       // real kind: the value as a single-precision number
    bool finite = true;    // real kind: false for "nan", "inf" or beyond single precision
};

class LineInput {
  public:
    virtual ~LineInput() = default;
    // The next line without its LF (and a CR before it), cut to `limit` bytes; false at the
    // end of the input or on a read error.
    virtual bool line(std::string_view& out, size_t limit) = 0;
    // How far into the input the reading has come, in bytes.
    virtual uint64_t position() const = 0;
};

class BufferedLines final : public LineInput {
  public:
    explicit BufferedLines(BufferedInput& input) : input_(input) {}
    bool line(std::string_view& out, size_t limit) override;
    uint64_t position() const override { return input_.position(); }

  private:
    BufferedInput& input_;
    std::string scratch_; // a line that spans two buffer loads
};

class TextLines final : public LineInput {
  public:
    explicit TextLines(std::string_view text) : text_(text) {}
    bool line(std::string_view& out, size_t limit) override;
    uint64_t position() const override { return pos_; }

  private:
    std::string_view text_;
    size_t pos_ = 0;
};

// Reads a code line and a value line; false when either is missing.
bool readGroup(LineInput& input, Group& group);

// atoi without its undefined overflow: leading blanks, a sign, digits; saturates.
int32_t leadingInteger(std::string_view text);

} // namespace mrd::dxf
