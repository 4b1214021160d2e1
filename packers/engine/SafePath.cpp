#include "SafePath.h"

#include <array>

#include "AsciiCase.h"

namespace packers {

namespace {

bool isDeviceName(std::string_view component) {
    // The device is named by the part before the first dot, blanks at its end ignored.
    std::string_view base = component.substr(0, component.find('.'));
    while (!base.empty() && base.back() == ' ')
        base.remove_suffix(1);
    std::string b;
    for (char c : base)
        b += common::upperAscii(c);
    static constexpr std::array<std::string_view, 7> kNames = {"CON",    "PRN",     "AUX",   "NUL",
                                                               "CONIN$", "CONOUT$", "CLOCK$"};
    for (std::string_view n : kNames)
        if (b == n) return true;
    if (b.size() != 4 || (b.compare(0, 3, "COM") != 0 && b.compare(0, 3, "LPT") != 0)) return false;
    // Windows also takes the code page's superscript digits 1, 2 and 3 for port numbers.
    auto digit = static_cast<unsigned char>(b[3]);
    return (digit >= '0' && digit <= '9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
}

bool componentIsSafe(std::string_view c) {
    if (c == "..") return false;
    for (char ch : c) {
        auto u = static_cast<unsigned char>(ch);
        if (u < 0x20 || u == 0x7F) return false;
        switch (ch) {
        case ':':
        case '<':
        case '>':
        case '"':
        case '|':
        case '?':
        case '*':
            return false;
        default:
            break;
        }
    }
    if (c.back() == '.' || c.back() == ' ') return false;
    return !isDeviceName(c);
}

} // namespace

PathVerdict outputComponents(std::string_view member, bool noPaths,
                             std::vector<std::string>& components) {
    components.clear();
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= member.size(); ++i) {
        if (i == member.size() || member[i] == '/' || member[i] == '\\') {
            parts.push_back(member.substr(start, i - start));
            start = i + 1;
        }
    }
    if (noPaths) {
        std::string_view last = parts.back();
        if (last.empty() || last == ".") return PathVerdict::Directory;
        if (!componentIsSafe(last)) return PathVerdict::Unsafe;
        components.emplace_back(last);
        return PathVerdict::Ok;
    }
    // Absolute names: "/x", "\x", "\\server\share", "C:..." (the drive test is part of the ':'
    // refusal below, but say it plainly here).
    if (!member.empty() && (member[0] == '/' || member[0] == '\\')) return PathVerdict::Unsafe;
    if (member.size() >= 2 && member[1] == ':') return PathVerdict::Unsafe;
    for (std::string_view p : parts) {
        if (p.empty() || p == ".") continue;
        if (!componentIsSafe(p)) return PathVerdict::Unsafe;
        components.emplace_back(p);
    }
    // A trailing separator makes the whole name a directory (its components are the path).
    if (parts.back().empty() || parts.back() == "." || components.empty())
        return PathVerdict::Directory;
    return PathVerdict::Ok;
}

} // namespace packers
