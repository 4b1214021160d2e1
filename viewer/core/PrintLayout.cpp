/*
 * Integer arithmetic for printed listings and the print preview: a rounding multiply-divide, the
 * rows and caption boxes of a listing page, the placement of the preview's page windows, and the
 * PreviewPages state that the paging calls change. previous and next move from and to together and
 * stop at minPage and maxPage, and in two-page mode second follows to.
 */
#include "PrintLayout.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace tambor {

int mulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    // A 64-bit product cannot overflow for any two ints.
    const int64_t product = int64_t(a) * b;
    int64_t half = std::llabs(c) / 2;
    // The magnitudes are rounded first and the sign is applied afterwards, so halves round away
    // from zero: mulDiv(5, 1, 2) is 3 and mulDiv(-5, 1, 2) is -3.
    int64_t q = (product < 0) == (c < 0) ? (std::llabs(product) + half) / std::llabs(c)
                                         : -((std::llabs(product) + half) / std::llabs(c));
    // A quotient that does not fit an int gives -1, the same result as a division by zero.
    if (q > INT32_MAX || q < INT32_MIN) return -1;
    return int(q);
}

int listingRowsPerPage(int pageHeight, int lineHeight) {
    if (lineHeight <= 0) return 0;
    return mulDiv(pageHeight, 1, lineHeight) - 5;
}

std::array<std::string, 6> listingCaptions(std::string_view list) {
    std::array<std::string, 6> captions;
    for (size_t i = 0; i < captions.size() && !list.empty(); ++i) {
        size_t bar = list.find('|');
        captions[i] = std::string(list.substr(0, bar));
        // Once no "|" is left the list becomes empty, so the remaining captions stay empty.
        list = bar == std::string_view::npos ? std::string_view() : list.substr(bar + 1);
    }
    return captions;
}

std::array<Box, 6> listingCaptionBoxes(const std::array<int, 7>& c, int h) {
    std::array<Box, 6> boxes;
    boxes[0] = {c[0], h + 5, c[1] - 5, 4 * h + 10};
    for (int j = 2; j <= 6; ++j)
        boxes[j - 1] = {c[j - 1] + 5, h + 5, c[j], 4 * h + 10};
    return boxes;
}

Box previewFirstPage(const Box& client, int pageWidth, int pageHeight) {
    Box page{client.left + 15, client.top + 15, 0, 0};
    if (pageWidth <= 0 || pageHeight <= 0) return {page.left, page.top, page.left, page.top};
    const int clientWidth = client.right - client.left;
    const int clientHeight = client.bottom - client.top;
    // The short side as a percentage of the long one. For example, a page of 2550 by 3300 gives
    // 77.
    const int ratio = std::min(pageWidth, pageHeight) * 100 / std::max(pageWidth, pageHeight);
    // A client that is flatter than the paper is limited by its height. For example, 2550 * 95 /
    // 3300 gives 73, so the page is 73 per cent as wide as it is high.
    if (clientHeight < ratio * clientWidth / 100) {
        page.bottom = client.bottom - 15;
        const int percent = int(int64_t(pageWidth) * 95 / pageHeight);
        page.right = page.left + (page.bottom - page.top) * percent / 100;
    } else {
        page.right = client.right - 15;
        const int percent = int(int64_t(pageHeight) * 95 / pageWidth);
        page.bottom = page.top + (page.right - page.left) * percent / 100;
    }
    return page;
}

Box previewSecondPage(const Box& first) {
    const int left = first.right + 30;
    return {left, first.top, left + (first.right - first.left), first.bottom};
}

void PreviewPages::previous() {
    if (from <= minPage) return;
    --from;
    --to;
    if (twoPages) second = to;
}

void PreviewPages::next() {
    if (to >= maxPage) return;
    ++from;
    ++to;
    if (twoPages) second = to;
}

void PreviewPages::onePage() {
    if (!twoPages) return;
    twoPages = false;
    second = 0;
    to = from;
}

void PreviewPages::showTwoPages() {
    twoPages = true;
    // When the first page shown is the last one, the view steps back one page so that two pages
    // fit. A single-page document keeps page 1 alone.
    if (from != maxPage) {
        to = from + 1;
        second = to;
    } else if (from > 1) {
        --from;
        to = from + 1;
        second = to;
    } else {
        to = 1;
        second = 0; // a one-page document: the second window stays empty
    }
}

std::string PreviewPages::text(std::string_view onePageFormat,
                               std::string_view twoPageFormat) const {
    char buffer[64] = {};
    const std::string one(onePageFormat), two(twoPageFormat);
    // A two-page view showing one page (from equal to to) uses the one-page text. The output is
    // cut to fit the 64-character buffer.
    if (twoPages && from != to)
        std::snprintf(buffer, sizeof buffer, two.c_str(), from, to);
    else
        std::snprintf(buffer, sizeof buffer, one.c_str(), from);
    return buffer;
}

} // namespace tambor
