// The extraction progress bar drawn in the status bar.
#pragma once

namespace tambor {

// Where the done part of a bar `width` pixels wide ends at `percent`: rounded to the nearest
// pixel (halves away from zero), and kept inside the bar whatever a support library reports.
inline int progressSplit(long percent, int width) {
    if (width <= 0 || percent <= 0) return 0;
    if (percent >= 100) return width;
    return static_cast<int>((percent * width + 50) / 100);
}

} // namespace tambor
