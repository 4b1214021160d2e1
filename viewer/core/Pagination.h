// How printed text and listings fall into pages.
#pragma once

namespace tambor {

// The pages that `lines` lines fill at `perPage` lines a page (perPage above 0): no empty
// last page when the lines fill their last page exactly, and one page for no lines at all.
inline int pageCount(long lines, int perPage) {
    return lines <= 0 ? 1 : static_cast<int>((lines + perPage - 1) / perPage);
}

} // namespace tambor
