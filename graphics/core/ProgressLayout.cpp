/*
 * Computes the progress control's geometry in one call. The boxes are stacked from the top: an
 * optional title, the bar with its fill and centred percentage text, then the ticks and the scale
 * labels. Each box lies between the same left and right margins.
 */
#include "ProgressLayout.h"

#include <algorithm>

namespace mrd {

int progressPercent(uint16_t position, uint16_t range) {
    if (range == 0) return 0;
    // Adding range/2 rounds to nearest: position 1 of range 3 gives 101/3 = 33, and 2 of 3 gives
    // 201/3 = 67.
    return static_cast<int>((uint64_t{position} * 100 + range / 2) / range);
}

ProgressLayout layoutProgress(int clientWidth, int clientHeight, int lineHeight, int charWidth,
                              bool hasTitle, int percent) {
    ProgressLayout l;
    int m = (5 * charWidth) / 2;
    // With charWidth 8 the margin is 20, and it is kept only when clientWidth is at least 84.
    if (clientWidth / 4 <= m) m = 0;
    l.margin = m;
    const int gap = lineHeight / 4 + 2;
    l.gap = gap;
    const int titleH = hasTitle ? lineHeight : 0;
    const int tickH = lineHeight / 3;
    const int scaleH = lineHeight;
    l.hasTitle = hasTitle;

    // Each part is taken off the bar's height only if the bar stays positive, so a very short
    // control keeps its bar.
    int barH = clientHeight - gap;
    if (hasTitle && barH - titleH - 2 * gap > 0) barH -= 2 * gap + titleH;
    if (barH - tickH - gap / 2 > 0) barH -= gap / 2 + tickH;
    if (barH - scaleH - gap > 0) barH -= scaleH + gap;

    const int left = m, right = clientWidth - m;
    int top = 0;
    if (hasTitle) {
        top += gap;
        l.title = {left, top, right, top + titleH};
        top += titleH;
    }
    top += gap + 2;
    l.bar = {left, top, right, top + barH};
    if (percent > 0) {
        // The fill reaches one pixel further, capped at right: a width of 200 at 50 % ends at left
        // + 101.
        int fillRight = left + static_cast<int>(int64_t{right - left} * percent / 100) + 1;
        l.filled = {left, top, std::min(fillRight, right), top + barH};
    }
    const int textTop = top + (barH - lineHeight) / 2;
    l.percentText = {left, textTop, right, textTop + lineHeight};

    l.tickTop = top + barH;
    l.tickBottom = top + barH + tickH;
    for (int i = 0; i < 5; ++i) l.tickX[i] = left + i * (right - left) / 4;
    // The fifth tick would fall on right, outside the bar, so it moves one pixel in.
    if (l.tickX[4] >= right) l.tickX[4] = right - 1;

    l.scaleTop = l.tickBottom + gap / 2;
    l.scaleBottom = l.scaleTop + scaleH;
    for (int i = 0; i < 5; ++i) l.scaleCentre[i] = m + i * (clientWidth - 2 * m) / 4;
    return l;
}

} // namespace mrd
