/*
 * Loads a string resource as the pattern, or missingStringText when it is absent. Formats it with
 * the arguments into a second area of the same block and shows the result in a message box.
 */
#include "ProblemBox.h"

#include <algorithm>
#include <cstring>

#include "Module.h"

namespace kopra {

namespace {
constexpr char kCaption[] = "KOPRA Problem";
} // namespace

int showProblem(HWND owner, UINT stringId, UINT style, std::initializer_list<MessageArg> args) {
    // One block holds the loaded string and, behind it, the formatted text.
    auto* area = static_cast<char*>(LocalAlloc(LPTR, kMessageStringArea + kMessageTextArea));
    if (!area) {
        MessageBeep(MB_OK);
        return 0;
    }
    char* pattern = area;
    char* text = area + kMessageStringArea;
    // Zero means the string was not found; the fallback is cut to fit with its NUL.
    if (LoadStringA(kopraModule(), stringId, pattern, kMessageStringArea) <= 0) {
        std::string missing = missingStringText(static_cast<int>(stringId));
        size_t n = std::min(missing.size(), kMessageStringArea - 1);
        std::memcpy(pattern, missing.data(), n);
        pattern[n] = '\0';
    }
    formatMessage(pattern, {args.begin(), args.size()}, text, kMessageTextArea);
    int result = MessageBoxA(owner, text, kCaption, style);
    LocalFree(area);
    return result;
}

} // namespace kopra
