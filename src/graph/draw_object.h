// draw_object.h - a line or a shading of a graph, at observations or at values.
//
// A DrawObj marks one observation (a line) or a run of them (a shading) on
// the observation axis, or a value (a line) or a band of values (a
// shading) on a value axis. Positions tied to observations are observation
// numbers of the graph's sample's date base, so a clone for another graph
// turns them into dates and finds those dates in the other graph's sample:
// a shading entirely outside it is dropped, one that overlaps is clipped to
// its first and last observation. Painting lines and shadings belongs with
// the graph's painting; this class holds what is kept and copied.
#pragma once

#include "graph/graph_object.h"

#include <cstdint>

class DrawObj : public GraphObject {
  public:
    explicit DrawObj(GraphObject* owner) : GraphObject(owner) {}

    int kindCode() const override { return KindDrawing; }
    std::unique_ptr<GraphObject> clone(GraphObject* newOwner) const override;

    bool onObservationAxis = true;
    std::int32_t axis = 0;
    bool isLine = false;
    std::uint32_t shadeColour = 0xC0C0C0u;
    std::uint32_t lineColour = 0;
    bool dashed = false;
    std::uint8_t widthIndex = 2;
    // Observation numbers (on the observation axis) or values; the first
    // is the earlier one.
    double first = 0, second = 0;
};
