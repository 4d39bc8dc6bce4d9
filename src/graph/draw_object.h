// draw_object.h - a line or a shaded band of a graph, at observations or at values.
//
// A DrawObj (element kind 6) marks one position of an axis with a straight
// line across the plot, or a range of it with a shaded band: at dates on
// the observation axis (recessions, forecast periods), or at values of the
// left, right or bottom value axis (a zero line, bands of plus and minus
// one standard error). On the observation axis from and to are
// observation numbers of the graph's sample; a clone for another graph
// turns them into dates and finds those in the other graph's sample: a
// band entirely outside it is dropped, one that overlaps is clipped to its
// first and last observation.
//
// Measuring turns observations into startPos and endPos, layout units
// along the plot; painting (with the axes' transforms) belongs with the
// graph's painting. An object whose axis the graph no longer has (its type
// changed) stays in the graph with valid 0 and is neither measured nor
// drawn. The record (class 28) is in graph_records.cpp.
#pragma once

#include "core/na.h"
#include "graph/graph_object.h"

#include <cstdint>

constexpr std::uint32_t DefaultShadeColour = 0x00E0E0E0; // RGB(224, 224, 224)

class DrawObj : public GraphObject {
  public:
    // The element the shading dialog edits: the defaults, and with an
    // observation sample in the owning graph a line on the bottom axis,
    // at the sample's first and last observation when the graph counts
    // observations along it.
    explicit DrawObj(GraphObject* owner);
    // A line or band on an axis (0 left, 1 right, 2 bottom). A missing from
    // is 0, a missing to is from; equal ends make a line. A colour other
    // than -1 is the line's colour (a line) or the band's (a band); a
    // width of 0 points or more picks the nearest line width, else 0.5.
    DrawObj(GraphObject* owner, int axis, double from, double to, int isLine, std::int32_t colour,
            int dashed, double widthPoints);
    // Reads a record of class 28; the error is pending when it is damaged.
    DrawObj(GraphObject* owner, diskBuffer& record, workIOFile& file);

    int kindCode() const override { return KindDrawing; }
    std::unique_ptr<GraphObject> clone(GraphObject* newOwner) const override;
    void save(workIOFile& file, DiskLink& out) override;
    // Clears the box, checks the axis and, on the observation axis, finds
    // the layout positions of the ends; bands with two ends are painted
    // behind the data.
    void measure() override;
    // Draws the line or band across the plot rectangle (device units) of
    // the owning graph, clipped to it, and sets the element's box to what
    // it covers (with a margin, for selecting it); nothing for an invalid
    // object or while the context draws nothing.
    void paint() override;
    // The "ShadeDlg" dialog on the element, again after a position that
    // does not parse (the error shown); 1 after OK, 0 after Cancel.
    int edit() override;

    // Sets from and to from texts: dates of the graph's sample on the
    // observation axis, numbers on a value axis. 1 on success; error 841
    // for a text that is no number (or a graph without a sample), the date
    // errors for a date that does not parse; with validate, 841 also when
    // the graph lacks the axis.
    int setPosition(const vstring& fromText, const vstring& toText, int validate);
    // Sets and returns valid: whether the owning graph has the axis.
    int checkAxis();
    // The walk of measure: firstX is the layout position of the sample's
    // first observation, spacing the distance between observations.
    void placeOnObservations(double firstX, double spacing);

    std::int32_t startPos = 0, endPos = 0;
    std::int32_t axis = AxisLeft;
    std::int32_t onObservationAxis = 0;
    double from = NA, to = NA;
    std::int32_t isLine = 0;
    std::uint32_t shadeColour = DefaultShadeColour;
    std::uint32_t lineColour = 0;
    std::int32_t dashed = 0;
    std::int32_t widthIndex = 1;
    // Set to 1 by both constructors; not stored.
    std::int32_t active = 1;
    std::int32_t valid = 1;

  private:
    const Graph* graph() const { return owningGraph(); }
};

// Whether the bottom axis counts observations: line, bar, bar with lines,
// spike, spike with lines, high-low, error-bar and multiple graphs (never
// histograms).
bool hasObservationAxis(const Graph& graph);
// Bar, high-low, error-bar and spike graphs: observations take slots, so a
// band of one observation covers its slot.
bool isBarLikeGraph(const Graph& graph);
// Appends a line at a value of an axis to the graph's elements.
DrawObj* addValueLine(Graph& graph, int axis, double value, std::int32_t colour, int dashed,
                      double widthPoints);
