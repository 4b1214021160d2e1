#pragma once
// The text of the library's message boxes: a string resource with printf-style placeholders,
// filled in with the arguments that the occasion provides, within the message routine's fixed
// areas. Formatting here is safe whatever the arguments: a placeholder without a fitting
// argument shows nothing (KAErrMsg passes one text argument to every message, also to ones
// that expect a number or two texts).
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace kopra {

// The message routine's areas: the loaded string (at most 199 characters) and the formatted
// text (at most 299 characters), each with its NUL.
constexpr size_t kMessageStringArea = 200;
constexpr size_t kMessageTextArea = 300;

struct MessageArg {
    enum class Kind { Text, Number } kind;
    const char* text = nullptr; // null shows as nothing
    long number = 0;

    MessageArg(const char* t) : kind(Kind::Text), text(t) {}
    MessageArg(long n) : kind(Kind::Number), number(n) {}
    MessageArg(int n) : kind(Kind::Number), number(n) {}
    MessageArg(unsigned long n) : kind(Kind::Number), number(static_cast<long>(n)) {}
};

// The text shown for a string number that has no string: "Resource-String 9999 missing".
std::string missingStringText(int id);

// Formats the template with the arguments, taken in order: "%s" shows a text argument, "%d",
// "%i" and "%u" a number argument, "%%" a percent sign; any other "%" is copied as it is. The
// result is cut to capacity - 1 characters and always ended with a NUL (nothing is written when
// capacity is 0). Returns the length written.
size_t formatMessage(std::string_view pattern, std::span<const MessageArg> args, char* out,
                     size_t capacity);

} // namespace kopra
