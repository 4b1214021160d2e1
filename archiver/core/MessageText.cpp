/*
 * Builds the text of message boxes within fixed areas. missingStringText gives the fallback text
 * for a string number that has no string. formatMessage walks the pattern once, copying plain
 * characters and filling each placeholder from the next argument. Every write passes through one
 * clipping helper that shares the length count, so the final NUL always fits.
 */
#include "MessageText.h"

#include <cstdio>
#include <cstring>

namespace kopra {

std::string missingStringText(int id) {
    return "Resource-String " + std::to_string(id) + " missing";
}

size_t formatMessage(std::string_view pattern, std::span<const MessageArg> args, char* out,
                     size_t capacity) {
    if (capacity == 0) return 0;
    size_t used = 0, next = 0;
    auto put = [&](std::string_view piece) {
        // Clips each piece to the room left before the NUL: with capacity 1 nothing is ever copied
        // and the result is the empty text.
        size_t n = std::min(piece.size(), capacity - 1 - used);
        std::memcpy(out + used, piece.data(), n);
        used += n;
    };
    for (size_t i = 0; i < pattern.size() && used < capacity - 1; ++i) {
        char c = pattern[i];
        // A '%' that is the pattern's last character has nothing to convert and is copied as it
        // stands.
        if (c != '%' || i + 1 == pattern.size()) {
            put({&pattern[i], 1});
            continue;
        }
        char conversion = pattern[i + 1];
        if (conversion == '%') {
            put("%");
            ++i;
        } else if (conversion == 's' || conversion == 'd' || conversion == 'i' ||
                   conversion == 'u') {
            ++i;
            // A placeholder after the last argument shows nothing. A placeholder whose argument is
            // of the other kind, such as "%d" with a text, still uses up that argument and also
            // shows nothing.
            if (next >= args.size()) continue;
            const MessageArg& arg = args[next++];
            bool wantText = conversion == 's';
            if (wantText && arg.kind == MessageArg::Kind::Text) {
                if (arg.text) put(arg.text);
            } else if (!wantText && arg.kind == MessageArg::Kind::Number) {
                char digits[24];
                if (conversion == 'u')
                    std::snprintf(digits, sizeof digits, "%lu",
                                  static_cast<unsigned long>(arg.number));
                else
                    std::snprintf(digits, sizeof digits, "%ld", arg.number);
                put(digits);
            }
        } else {
            put("%");
        }
    }
    out[used] = '\0';
    return used;
}

} // namespace kopra
