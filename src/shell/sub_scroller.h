// sub_scroller.h - scroll bars of panes whose ranges outgrow a 16-bit bar.
//
// A pane scrolls in units (rows, list entries) and keeps its position exact;
// only its scroll bars are scaled. Per axis the scale is (range + 128) /
// 32767 + 1 and the bar runs from 0 to the range divided by the scale,
// rounded up, so every bar stays within 32,767 steps: a range of 100,000
// gives scale 4 and a bar of 0 to 25,000. A thumb value maps back to a unit
// position by multiplying with the scale.
#pragma once

constexpr int ScrollBarLimit = 32767;

// The scale of a scroll bar over a range of units (a negative range counts as 0).
int scrollBarScale(int range);

class TSubScroller {
  public:
    enum Event { LineUp, LineDown, PageUp, PageDown, ThumbPosition, ThumbTrack, Top, Bottom };

    // SetSBarRange for one axis: stores the range and its scale.
    void SetSBarRange(int range);
    int range() const { return range_; }
    int scale() const { return scale_; }
    // The scroll bar's maximum (its minimum is 0).
    int barMaximum() const { return barMaximum_; }
    // The thumb that stands for the unit position.
    int thumbOf(int position) const { return position / scale_; }
    // The unit position after a scroll event (thumb: the bar value of the
    // thumb events), kept within 0 and the range.
    int scrolled(int position, Event event, int thumb = 0) const;

    int lineSize = 1;
    int pageSize = 1;
    bool trackMode = true;

  private:
    int range_ = 0;
    int scale_ = 1;
    int barMaximum_ = 0;
};
