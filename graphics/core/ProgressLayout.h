#pragma once
// Where the progress bar control draws its parts, from its client size and the size of an
// "x" in its font. The Win32 painter only draws what this computes.
#include <cstdint>

namespace mrd {

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    friend bool operator==(const Box&, const Box&) = default;
};

struct ProgressLayout {
    int margin = 0;
    int gap = 0;
    bool hasTitle = false;
    Box title;       // window text, centred (empty box without a title)
    Box bar;         // the trough
    Box filled;      // the filled part (empty when percent is 0)
    Box percentText; // "%d %%", centred
    int tickTop = 0, tickBottom = 0;
    int tickX[5] = {};
    int scaleTop = 0, scaleBottom = 0;
    int scaleCentre[5] = {}; // each label is drawn with its centre here (left = centre - w/2)
};

// position x 100 / range, rounded half away from zero as a 64-bit multiply-divide; a range
// of 0 shows 0 %.
int progressPercent(uint16_t position, uint16_t range);

ProgressLayout layoutProgress(int clientWidth, int clientHeight, int lineHeight, int charWidth,
                              bool hasTitle, int percent);

} // namespace mrd
