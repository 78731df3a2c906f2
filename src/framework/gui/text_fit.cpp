#include "framework/gui/text_fit.h"

CStr fitTextToWidth(const CStr& text, int width, const std::function<int(const CStr&)>& measure) {
    if (measure(text) <= width) return text;
    const CStr dots("...");
    if (measure(dots) > width) return CStr();
    // Widths grow with the length: the longest start that fits, by halving.
    int lo = 0, hi = text.length() - 1;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (measure(text.mid(0, mid) + dots) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return text.mid(0, lo) + dots;
}
