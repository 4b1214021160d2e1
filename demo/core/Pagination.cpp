/*
 * Assigns each listing line a page, a vertical position and whether it prints.
 */
#include "Pagination.h"

namespace quillet {

std::vector<LinePlacement> paginate(int lineCount, int lineHeight, int pageHeight,
                                    PageRange range) {
    std::vector<LinePlacement> placements;
    placements.reserve(lineCount > 0 ? lineCount : 0);
    int page = 0, y = 0;
    for (int j = 0; j < lineCount; ++j) {
        // With lineHeight 10 and pageHeight 100, lines land at 50 and 60, and the third opens page
        // 2.
        bool newPage = j == 0 || y > pageHeight - 4 * lineHeight;
        if (newPage) {
            y = 5 * lineHeight;
            ++page;
        }
        placements.push_back({page, y, newPage, range.includes(page)});
        y += lineHeight;
    }
    return placements;
}

} // namespace quillet
