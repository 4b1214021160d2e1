// How a text file's bytes become the text of the text view.
#pragma once

#include <string>
#include <string_view>

namespace tambor {

// The bytes up to the first zero byte (a zero ends the text, as it ends the control's text),
// with lone line feeds turned into CR LF so that text from other systems keeps its lines.
std::string shownText(std::string_view bytes);

// The lines a printout counts: the text's lines, not counting the empty line after a final
// line end. `lineCount` and `lastLineLength` are what the control reports.
inline long printedLineCount(long lineCount, long lastLineLength) {
    return lineCount > 1 && lastLineLength == 0 ? lineCount - 1 : lineCount;
}

} // namespace tambor
