// sub_scroller.cpp - the scaled scroll bars of panes.
#include "shell/sub_scroller.h"

#include <algorithm>

int scrollBarScale(int range) {
    const long long r = std::max(range, 0);
    return static_cast<int>((r + 128) / ScrollBarLimit + 1);
}

void TSubScroller::SetSBarRange(int range) {
    range_ = std::max(range, 0);
    scale_ = scrollBarScale(range_);
    barMaximum_ = static_cast<int>((static_cast<long long>(range_) + scale_ - 1) / scale_);
}

int TSubScroller::scrolled(int position, Event event, int thumb) const {
    long long next = position;
    switch (event) {
    case LineUp:
        next -= lineSize;
        break;
    case LineDown:
        next += lineSize;
        break;
    case PageUp:
        next -= pageSize;
        break;
    case PageDown:
        next += pageSize;
        break;
    case ThumbPosition:
        next = static_cast<long long>(thumb) * scale_;
        break;
    case ThumbTrack:
        if (trackMode) next = static_cast<long long>(thumb) * scale_;
        break;
    case Top:
        next = 0;
        break;
    case Bottom:
        next = range_;
        break;
    }
    return static_cast<int>(std::clamp<long long>(next, 0, range_));
}
