// Page layout of the printed listing: where each listing line lands and which pages print.
#pragma once

#include <vector>

namespace quillet {

struct PageRange {
    int first = 0; // pages below this one are not printed
    int last = 0;  // 0: up to the end
    bool includes(int page) const { return page >= first && (last == 0 || page <= last); }
};

struct LinePlacement {
    int page;     // 1-based page number
    int y;        // top of the line's row, in device units
    bool newPage; // the line opens its page
    bool printed; // its page lies in the range
};

// Lines start 5 line heights down a page (title at 2, heading from 4 to 5); a new page
// begins once the running position is below page height minus 4 line heights.
std::vector<LinePlacement> paginate(int lineCount, int lineHeight, int pageHeight, PageRange range);

} // namespace quillet
