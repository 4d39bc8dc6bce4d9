// date_axis.h - the date axis of a graph over observations: levels, steps, label style, ticks.
//
// Graphs of series over observations (lines, bars, spikes, high-low, error
// bars) have a bottom axis that counts the observations of the graph's
// sample. A TimeScaleObject (kind 4, in BottomAxisSlot) draws it: it chooses the
// calendar level it labels (0 years, 1 periods such as quarters or months,
// 2 single observations of weekly and daily data), how many units lie
// between labels, the date style of the labels, where minor and major tick
// marks go, and draws three tiers of ticks: tier 0 the minor ticks, tier 1
// the major ones and tier 2 the labelled ones.
//
// The settings come from the graph's attributes (the DATES command): the
// label format and separator, the label interval with its step and anchor
// date, and the MINOR and SPAN switches. The choice is made at the first
// paint after a measure (the labelled tier's level is -99 until then) and
// kept until the next measure.
//
// Positions are device units of the graph's drawing context; sizes of the
// element itself are layout units (1/7200 inch). Nothing here reports an
// error; a pending error stops the drawing of a tier.
#pragma once

#include "core/dates.h"
#include "graph/graph_object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Label interval codes of the DATES command.
constexpr int IntervalAuto = 0, IntervalEnds = 1, IntervalAll = 2, IntervalObs = 3,
              IntervalYear = 4, IntervalQuarter = 5, IntervalMonth = 6;
// The labelled tier's level until the levels are chosen.
constexpr int LevelsNotChosen = -99;

class TimeScaleObject;

// One tier of tick marks: boundaries every `step` units of `level`.
struct TickTier {
    CalendarDate boundary;    // the current boundary date (levels 0 and 1)
    std::int32_t nextObs = 0; // observation of the next boundary
    std::int32_t level = 0;   // 0 years, 1 periods, 2 observations
    std::int32_t levels = 0;  // the sample's levels below the year
    std::int32_t step = 1;
    std::int32_t tickLength = 0; // device units, 0 for none
    std::int32_t endOfMonth = 0;
    TimeScaleObject* axis = nullptr;
};

// One label the axis drew: its centre and its text.
struct AxisLabel {
    int x = 0;
    std::string text;
};

class TimeScaleObject : public GraphObject {
  public:
    // An axis with display flags 0 (painted between the back and the front elements).
    explicit TimeScaleObject(GraphObject* owner);

    int kindCode() const override { return KindObservationAxis; }
    // measure: x = -2w, width = graph width + 4w, y = graph height, height
    // 1.5h (w and h the font's average width and height in layout units);
    // the levels are chosen again at the next paint. font: the axis font of
    // the bottom value-axis record. removeFromGraph hides the axis: tick
    // mode none and labels hidden; the object stays. edit opens the options
    // sheet on the axes page at the bottom axis; 1. save writes the record
    // of class 26; readRecord reads its fields (the common fields first).
    GRAPH_AXIS_ELEMENT_OVERRIDES

    // The bottom value-axis record of the owner graph (ticks, grid, labels, font).
    AxisScale* axisScale() const;
    // The levels, steps, style, tick lengths, anchors and label span.
    void chooseLevels();
    void setAnchors();
    // Draws one tier; labels and grid lines only for the labelled one.
    void drawTier(TickTier& tier, bool labelled);
    // The estimated width of a label of a style in device units.
    int labelWidth(int style, bool padded);
    // The label text of an observation in the current style.
    std::string labelOf(int obs) const;

    // The labels drawn by the last paint, in drawing order.
    const std::vector<AxisLabel>& drawnLabels() const { return drawn_; }

    float obsSpacing = 0;
    float firstObsX = 0;
    std::int32_t tickTop = 0, labelY = 0;
    std::int32_t labelSpan = 0;
    TickTier tiers[3];
    std::int32_t labelStyle = -1;
    char separator = 0;

  protected:
    Graph* graph() const;
    const sample* graphSample() const;
    // The observation of the boundary after the tier's current one, moving
    // the tier's date on; beyond the sample's last observation when none.
    int advanceBoundary(TickTier& tier) const;
    // The observation of a date of a tier (levels 0 and 1).
    int obsOfBoundary(const TickTier& tier, const CalendarDate& date) const;
    std::vector<AxisLabel> drawn_;
    // The pen of the tick marks, selected again after each grid line.
    ui::Pen axisPen_;
};

// The calendar levels below the year of a frequency: 0 annual and
// undated, 1 quarterly, monthly and semi-annual, 2 weekly and daily.
int frequencyLevels(int frequency);
// Units of level 0 (a year) in units of level 1, and observations in a
// unit of level 1.
int unitsPerYear(int frequency);
int obsPerPeriodUnit(int frequency);
// Whether three periods may form a quarter (monthly, weekly, daily).
bool monthlyGroupingPossible(int frequency);
