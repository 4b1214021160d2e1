// How printed text and listings fall into pages.
#pragma once

namespace tambor {

// The pages that `lines` lines fill at `perPage` lines a page (perPage above 0): no empty
// last page when the lines fill their last page exactly, and one page for no lines at all.
inline int pageCount(long lines, int perPage) {
    return lines <= 0 ? 1 : static_cast<int>((lines + perPage - 1) / perPage);
}

} // namespace tambor

namespace tambor {

// The lines of printed text on a page `height` units high: the page height in lines of
// `lineHeight` (rounded to the nearest whole line), less one for the margin. 0 or less: the
// page holds no line.
inline int linesPerPage(int height, int lineHeight) {
    if (lineHeight <= 0) return 0;
    const long long twice = 2LL * height;
    const long long rounded =
        (twice + (twice >= 0 ? lineHeight : -lineHeight)) / (2LL * lineHeight);
    return static_cast<int>(rounded) - 1;
}

} // namespace tambor
