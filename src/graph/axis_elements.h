// axis_elements.h - the value axes of a graph and its numbered observation axis as elements.
//
// A DataScaleObject (kind 3) draws one value axis from the scale that
// Graph::updateScales computed into the graph's AxisScale records: tick
// marks inside, outside or on both sides of the frame, the tick labels,
// grid lines and the zero line. It never owns a font: it uses the axis font
// of its axis. updateScales puts one into the child slot of each value axis
// in use (LeftAxisSlot, RightAxisSlot; BottomAxisSlot for the bottom axis of
// XY graphs).
//
// A UserScaleObject (kind 5) is an observation axis that numbers its
// observations start, start + step, ... instead of dating them; the
// histogram view of a series puts one with one extra observation into
// BottomAxisSlot. It chooses its number format and label interval when measured.
//
// Records: class 25 (value axis: the common fields and the 16-bit axis),
// 26 (date axis: the common fields) and 27 (numbered axis: the class-26
// fields, 16-bit extra observations, doubles start, step and label
// interval, float label format). Their readers are installed by
// installAxisElementReaders.
#pragma once

#include "graph/date_axis.h"
#include "graph/graph_object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DataScaleObject : public GraphObject {
  public:
    // A value axis for axis index 0 left, 1 right, 2 bottom (or top); display flags 0.
    DataScaleObject(GraphObject* owner, int axis);

    int kindCode() const override { return KindValueAxis; }
    // measure: left: x = -k w, width k w; right: x = graph width, width k w;
    // both with y = -0.6 h and height graph height + h, where k is the label
    // width in characters when it is 4 or more, else 3. Bottom: x = -2w,
    // width graph width + 4w, y = graph height, height 1.5 h; top: y = -1.5 h.
    // (w, h: the font's average width and height in layout units.)
    // paint: drawAxis on the resolved record, then the font is released.
    // font: the axis font of its axis. removeFromGraph hides the axis (tick
    // mode none, labels hidden); the object stays. edit opens the options
    // sheet on the axes page at this axis; 1.
    GRAPH_AXIS_ELEMENT_OVERRIDES

    // Draws ticks, labels, grid lines and the zero line of a record on a side.
    void drawAxis(AxisScale& axis, Graph& graph, int side);
    // The side the element draws on: 0 left, 1 right, 2 bottom, 3 top.
    int side() const;
    // The record the element draws (the other axis's with label both axes on).
    AxisScale* resolvedScale() const;

    // The labels drawn by the last paint with their tick positions.
    const std::vector<AxisLabel>& drawnLabels() const { return drawn_; }

    std::int32_t axis = 0;

  private:
    Graph* graph() const;
    std::vector<AxisLabel> drawn_;
};

// The text of a tick label: zero for a value within 5e-6 of a step of
// it, the number format without leading blanks, and without the leading
// "0" of a fraction when trimZero is set ("-0.5" gives "-.5").
std::string valueAxisLabel(double v, double step, double labelFormat, bool trimZero);

class UserScaleObject : public TimeScaleObject {
  public:
    UserScaleObject(GraphObject* owner, double start, double step, int extra);

    int kindCode() const override { return KindUserAxis; }
    // Measures as a date axis, then fixes the label format and interval.
    void measure() override;
    void paint() override;
    std::unique_ptr<GraphObject> clone(GraphObject* newOwner) const override;
    void save(workIOFile& file, DiskLink& out) override;
    void readUserRecord(diskBuffer& record, workIOFile& file);

    double startValue = 0;
    double valueStep = 1;
    double labelInterval = 0;
    float labelFormat = 0;
    std::int32_t extraObs = 0;
};

// v = m x 10^e with m in [1, 10); m = 0, e = 0 for 0 and for values that are not finite.
void normalizeDecade(double v, double& mantissa, int& exponent);

// Installs the element readers of the axis records (classes 25, 26, 27).
void installAxisElementReaders();
