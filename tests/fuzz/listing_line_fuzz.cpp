// The browser's reading of a listing over arbitrary bytes: lines, columns, member names and
// pictures, the shortened name for a narrow column, and the program test for the name.
#include "ListingLine.h"
#include "ListingText.h"
#include "MemberFile.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    int width = data[0] * 4; // column width in pixels; each character 7 pixels wide
    auto widthOf = [](std::string_view t) { return int(t.size()) * 7; };
    std::vector<std::string> lines =
        quillet::listingLines(reinterpret_cast<const char*>(data + 1), size - 1);
    for (const std::string& line : lines) {
        if (line.empty() || line.size() >= quillet::kLineBuffer) __builtin_trap();
        if (quillet::splitColumns(line).size() > size_t(quillet::kColumnCount)) __builtin_trap();
        std::string_view name = quillet::memberName(line);
        (void)quillet::memberPicture(line);
        (void)quillet::runsAsProgram(quillet::memberFileName(name), ".COM;.EXE;.BAT");
        std::string shown = quillet::fittedName(name, width, widthOf);
        if (shown != name) {
            if (shown.find("...") == std::string::npos) __builtin_trap();
            if (widthOf(shown) > width && shown != "...") __builtin_trap();
            // The end of the name, where its type shows, is what is kept.
            std::string_view tail = std::string_view(shown).substr(shown.rfind("...") + 3);
            if (name.size() < tail.size() || name.substr(name.size() - tail.size()) != tail)
                __builtin_trap();
        }
    }
    return 0;
}
