/*
 * Splits DXF text into groups, each a code line followed by a value line, and parses the value by
 * the kind of its code. Lines come from a LineInput: BufferedLines over buffered file input or
 * TextLines over an in-memory string. Both drop a trailing CR and cut each line to a limit.
 * readGroup reads the code line and then the value line, and fills the integer, real and finite
 * fields according to groupKind.
 */
#include "DxfGroups.h"

#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace mrd::dxf {

namespace {

std::string_view cutLine(std::string_view line, size_t limit) {
    // The CR is removed before cutting, so the limit counts only the line's own characters.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line.substr(0, limit);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string_view skipBlanks(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return text.substr(i);
}

// Takes leading blanks and a sign off the text; true for a minus.
bool takeSign(std::string_view& text) {
    text = skipBlanks(text);
    if (text.empty() || (text[0] != '+' && text[0] != '-')) return false;
    const bool negative = text[0] == '-';
    text.remove_prefix(1);
    return negative;
}

// strtod's reading of the text (leading blanks, a sign, the number; 0 when there is none),
// narrowed to single precision.
void parseReal(std::string_view text, Group& group) {
    // from_chars accepts neither leading blanks nor a plus sign, so both are taken off first.
    const bool negative = takeSign(text);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range)
        value = HUGE_VAL; // tiny values are 0 enough
    else if (ec != std::errc())
        value = 0;
    if (negative) value = -value;
    // A value beyond single precision, such as 1e39, is marked not finite and kept as a double.
    group.finite = std::isfinite(value) && std::fabs(value) <= FLT_MAX;
    // Narrowing rounds to float precision: 0.1 becomes 0.100000001490116.
    group.real = group.finite ? static_cast<double>(static_cast<float>(value)) : value;
}

} // namespace

// Codes outside these ranges, negative ones included, are read as reals. For example, 62 is
// Integer, 40 is Real and 1000 is Text.
GroupKind groupKind(int32_t code) {
    if ((code >= 0 && code <= 9) || (code >= 999 && code <= 1009)) return GroupKind::Text;
    if ((code >= 60 && code <= 79) || (code >= 170 && code <= 175) ||
        (code >= 1060 && code <= 1079))
        return GroupKind::Integer;
    return GroupKind::Real;
}

// Digits are read up to the first non-digit, and text with no digits gives 0.
int32_t leadingInteger(std::string_view text) {
    const bool negative = takeSign(text);
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        // Stopping once past INT32_MAX keeps the 64-bit value from overflowing. The result is then
        // clamped, so "99999999999" gives INT32_MAX and "-3000000000" gives INT32_MIN.
        if (value > INT32_MAX) break;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

bool BufferedLines::line(std::string_view& out, size_t limit) {
    // A false refill means there is no more data, so no line is returned.
    if (!input_.refill()) return false;
    const char* data = reinterpret_cast<const char*>(input_.data());
    size_t available = input_.available();
    // Fast path for a line that lies whole in the buffer.
    if (const void* lf = std::memchr(data, '\n', available)) {
        size_t length = static_cast<size_t>(static_cast<const char*>(lf) - data);
        out = cutLine({data, length}, limit);
        input_.consume(length + 1); // the view stays valid: the buffer is not refilled yet
        return true;
    }
    // The line goes on past the buffer: keep up to the limit (and a CR), drop the rest.
    scratch_.clear();
    for (;;) {
        data = reinterpret_cast<const char*>(input_.data());
        available = input_.available();
        const void* lf = std::memchr(data, '\n', available);
        size_t length = lf ? static_cast<size_t>(static_cast<const char*>(lf) - data) : available;
        // At most limit + 1 bytes are kept, so cutLine can still strip a CR. With limit 4,
        // "ABCD\r" keeps 5 bytes and gives "ABCD", and "ABCDEFG" keeps "ABCDE" and also gives
        // "ABCD".
        if (scratch_.size() <= limit)
            scratch_.append(data, std::min(length, limit + 1 - scratch_.size()));
        input_.consume(lf ? length + 1 : length);
        // A last line without LF ends at the end of the data and is still returned. out points
        // into scratch_ until the next call.
        if (lf || !input_.refill()) break;
    }
    out = cutLine(scratch_, limit);
    return true;
}

bool TextLines::line(std::string_view& out, size_t limit) {
    // Text that ends with LF yields no extra empty line.
    if (pos_ >= text_.size()) return false;
    size_t lf = text_.find('\n', pos_);
    size_t end = lf == std::string_view::npos ? text_.size() : lf;
    out = cutLine(text_.substr(pos_, end - pos_), limit);
    pos_ = lf == std::string_view::npos ? text_.size() : lf + 1;
    return true;
}

bool readGroup(LineInput& input, Group& group) {
    std::string_view codeLine;
    if (!input.line(codeLine, kCodeLineLimit)) return false;
    group.code = leadingInteger(codeLine);
    // A code line without a value line ends reading, just like the end of input.
    if (!input.line(group.text, kValueLineLimit)) return false;
    switch (groupKind(group.code)) {
    case GroupKind::Text:
        group.integer = 0;
        group.real = 0;
        group.finite = true;
        break;
    case GroupKind::Integer:
        group.integer = leadingInteger(group.text);
        group.real = 0;
        group.finite = true;
        break;
    case GroupKind::Real:
        // Real groups get both readings of the text, the integer and the real.
        group.integer = leadingInteger(group.text);
        parseReal(group.text, group);
        break;
    }
    return true;
}

} // namespace mrd::dxf
