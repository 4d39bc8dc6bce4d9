// graph_series.h - one plotted series of a graph: its values as 16-bit codes and its scaling.
//
// A graph keeps no reference to the series, groups or matrices it shows:
// each plotted series is copied into a GrSeries when the graph is built, so
// the graph stays drawable after its data change and is stored with its
// values. The values are quantised to codes 0..61439 between the series'
// minimum and maximum (code c stands for minimum + c * rawUnit); 0xF000 is
// NA. The statistics (minimum, maximum, mean, standard deviation) are kept
// exactly. A series without a valid value is empty: minimum, maximum and
// mean are the empty marker 61440, the standard deviation 1, every code NA.
//
// Binding ties the series to its value axis in the graph's attributes and
// sets the drawn base and unit (standardised on a NORM axis), the mode
// (1 stacked, 2 standardised, 4 log axis) and the device factors. Values
// are looked up through a cursor, so reading observations in increasing
// order costs one step each; a lookup before the cursor restarts it.
//
// Values that cannot be coded are treated as NA: NA itself, infinities and
// observations outside the data. Values near the ends of the double range
// are coded without overflow (the range is then computed from halves).
#pragma once

#include "graph/graph_attributes.h"

#include <cstdint>
#include <memory>

class Graph;
class diskBuffer;
class sample;
class vmatrix;
class workIOFile;
struct DiskLink;

constexpr std::uint16_t NACode = 0xF000;
constexpr int MaxCode = 61439;
constexpr double EmptySeriesMarker = 61440;
constexpr int NewCursor = 4000000;

// Mode bits.
constexpr int SeriesStacked = 1;
constexpr int SeriesStandardised = 2;
constexpr int SeriesOnLogAxis = 4;

// Whether the low 16 bits of a value are the NA code.
inline bool isNACode(std::uint32_t value) {
    return (value & 0xFFFF) == NACode;
}

class GrSeries {
  public:
    GrSeries();

    // Fills the series from one column of a matrix-like object (a series,
    // group, matrix or vector) over the graph's sample. dataSample is the
    // sample whose observations the column is indexed by, null for the
    // graph's own. Raises no error.
    void loadData(Graph& graph, const vmatrix& matrix, int column, const sample* dataSample);
    // Binds to graph and copies every field of source with its codes.
    void copyFrom(Graph& graph, const GrSeries& source);
    void bind();
    // The record of class 48 and its block of codes (graph_records.cpp).
    void writeRecord(workIOFile& file, DiskLink& out) const;
    void readRecord(diskBuffer& record, workIOFile& file);
    // Codes and statistics from the values of the old graph record (NA
    // where not valid) over the graph's sample, then bound to its axis.
    void fromOldData(Graph& graph, const double* values, int count);

    double rawValue(int observation);
    double value(int observation);
    std::int32_t position(int observation);
    double rangeMin() const;
    double rangeMax() const;
    bool isEmpty() const { return minimum == EmptySeriesMarker && maximum == EmptySeriesMarker; }
    // The code of an observation: NACode where the graph's sample has none.
    std::uint16_t codeAt(int observation);
    const std::uint16_t* codes() const { return codes_.get(); }

    AxisScale* axis = nullptr;
    std::int32_t index = 0;
    std::int32_t rangeLength = 0;
    std::int32_t valueCount = 0;
    double minimum = 0, maximum = 0, mean = 0, standardDeviation = 0;
    double base = 0, unit = 0, rawUnit = 0;
    double deviceFactor = 0, deviceOffset = 0;
    std::int32_t mode = 0;
    const sample* range = nullptr; // the graph's sample
    Graph* graph = nullptr;
    GrSeriesAttr* attributes = nullptr;
    std::int32_t cursorObservation = NewCursor;
    std::int32_t cursorIndex = 0;

  private:
    void makeEmpty();
    void bindTo(Graph& graph);
    // Whether another series counts for stacking under this one.
    bool stacksUnder(const GrSeries& other) const;
    // One end of the range (minimum or maximum): with the series stacked
    // under it added, or standardised, as the mode says.
    double rangeEnd(double GrSeries::*end) const;

    std::unique_ptr<std::uint16_t[]> codes_;
};

// (maximum - minimum) / 61439 without overflow.
double codeStep(double minimum, double maximum);
