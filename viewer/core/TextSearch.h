// Finding a text in the text view, as the find and replace dialogs ask for it.
#pragma once

#include <string_view>

namespace tambor {

struct SearchOptions {
    bool down = true;       // towards the end of the text
    bool matchCase = false; // else letters of code page 1252 match in either case
    bool wholeWord = false; // the match is neither preceded nor followed by a word character
};

// Where `what` occurs in `text`: searching down, the first match that starts at or after
// `from`; searching up, the last match that ends at or before `from`. -1 when there is none
// (and always for an empty `what`).
long findText(std::string_view text, std::string_view what, long from, SearchOptions options);

} // namespace tambor
