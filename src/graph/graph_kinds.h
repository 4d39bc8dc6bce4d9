// graph_kinds.h - the kinds of graph views: series, matrix, forecast and residual graphs and pages of them.
//
// Every kind is a Graph that fills its series from one data source when it
// is built and then measures, lays out and paints like any other graph; a
// kind saves itself as a plain graph (class 46 or 56) and reads back as one.
//
//   SeriesGraph     the series of a group over a workfile sample; the
//                   observation axis carries the sample's dates.
//   MatrixGraph     the columns of a matrix (or vector) against the row
//                   numbers 1, 2, ...
//   ForecastGraph   a forecast and, when given, its bands of plus and minus
//                   two standard errors.
//   ResidGraph      the residuals of an equation (with its actual and fitted
//                   values, or standardised), with lines at zero and at
//                   plus and minus the standard error of the regression.
//   MultipleGraph   a page of one member graph per column or series (at
//                   most 900 members); XY kinds plot every column against
//                   the first.
//   DynamicMultipleGraph  a MultipleGraph that stays a view of its group.
//   MultipleResidGraph    a page of residual series, each titled, with
//                   zero lines and bands.
//
// Graph::setSeries and its two steps, setObservationAxis and setMatrixData,
// are virtual: a graph of a matrix numbers its observations, a series graph
// dates them. The graph keeps copies of its data (GrSeries codes), never
// the group, matrix or equation it was made from.
#pragma once

#include "graph/graph_object.h"

#include <memory>

class Equation;
class Vector;
class series_list;
class var_list;

// The most series one graph shows and the most members a page built from
// a group or a matrix holds.
constexpr int MaxMultipleMembers = 900;

class SeriesGraph : public Graph {
  public:
    // A graph of the type over owner (null for a page of its own) with the
    // template attributes (null: the global defaults), showing data (null
    // for none yet) over the sample.
    SeriesGraph(const nvMatrix* data, int type, GraphObject* owner, GrAttributes* templ,
                const sample* s);

    bool dependsOnSample() const override { return true; }
    // The graph's sample: from the lowest to the highest observation the
    // sample's text names (widened to its first and last included ones),
    // with the sample's selection inside that span.
    void setObservationAxis(const nvMatrix& data, const sample* s) override;
    void setMatrixData(const nvMatrix& data, const sample* s) override;
    // The sample part of setObservationAxis; the observation of s that is
    // the graph sample's first.
    int setDatedAxis(const sample& s);
};

class MatrixGraph : public Graph {
  public:
    // The columns of data (null for none yet) against their row numbers.
    MatrixGraph(const nvMatrix* data, int type, GraphObject* owner);
};

class ForecastGraph : public SeriesGraph {
  public:
    // A line graph of the forecast (member 0 of the list) and, with three
    // members, its upper and lower bands, under the root of owner's tree.
    ForecastGraph(const var_list& list, const sample& forecastSample, Graph* owner);

    bool dependsOnSample() const override { return false; }
    using Graph::setSeries;
    void setSeries(const var_list& list, const sample& forecastSample);
};

// What a residual graph shows.
constexpr int ResidActualFitted = 0;
constexpr int ResidOnly = 1;
constexpr int ResidStandardized = 2;

class ResidGraph : public SeriesGraph {
  public:
    // The residuals of the equation (not owned; read while building only)
    // in one of the three modes above.
    ResidGraph(Equation& equation, int mode);

    bool dependsOnSample() const override { return false; }
    using Graph::setSeries;
    // Builds the series, lines and names from the equation's estimates.
    void setSeries();

    Equation* equation = nullptr;
    std::int32_t standardized = 0;
    std::int32_t actualFitted = 0;
};

class MultipleGraph : public Graph {
  public:
    // One MatrixGraph member per column of data (per column after the
    // first, against it, for XY kinds); titled members get the title
    // "Column n" and no legend.
    MultipleGraph(const nvMatrix& data, int type, int titled);
    // One SeriesGraph member per series of the group (per series after the
    // first, against it, for XY kinds); titled members are titled with the
    // series' name and have no legend.
    MultipleGraph(const series_list& group, int type, GrAttributes* templ, const sample* s,
                  int titled);

  protected:
    // The page alone, before any member.
    explicit MultipleGraph(GrAttributes* templ);
    void buildFromGroup(const series_list& group, int type, const sample* s, int titled);
    // The last steps of every page: template sync for 0x400000 and the grid.
    void finishPage(int type);
};

// The forecast of an ARCH equation: a page of the forecast graph (the
// forecast and its bands) over the line graph of the variance forecast,
// titled "Forecast of Variance", in one column.
class ArchForecastGraph : public MultipleGraph {
  public:
    // The forecast members of the list and, as its last member, the
    // variance; evaluation lines (empty for none) stand beside the
    // forecast graph.
    ArchForecastGraph(const series_list& list, const sample& forecastSample,
                      const char* evaluation);
};

class DynamicMultipleGraph : public MultipleGraph {
  public:
    // A page of the group's series; the group is kept (and deleted with the
    // page when own is 1) so that the view follows it.
    DynamicMultipleGraph(series_list* group, int type, GrAttributes* templ, const sample* s,
                         int own);
    ~DynamicMultipleGraph() override;

    bool dependsOnSample() const override { return true; }
    series_list* group() const { return group_; }

  private:
    series_list* group_ = nullptr;
    bool ownsGroup_ = false;
};

// A page of line graphs of the cointegrating relations of a VAR, one per
// series of the group: member i (from 1) has the legend "Cointegrating
// relation i" shown and a zero line; a title that is not empty stands on
// the page (16 points for one relation, 18 otherwise). Up to three
// relations stand in one row.
class MultipleCointGraph : public MultipleGraph {
  public:
    MultipleCointGraph(const series_list& group, const sample* s, const vstring& title);
    ~MultipleCointGraph() override;
};

class MultipleResidGraph : public MultipleGraph {
  public:
    // A page of line graphs of the residual series of the group, member i
    // titled with word i of names and " Residuals", with a zero line and,
    // for a band value b (element i of bands, or band without them) that is
    // not NA, dashed lines at plus and minus b. Error 822 for a band beyond
    // 1e37 in magnitude.
    MultipleResidGraph(const series_list& group, const vstring& names, const Vector* bands,
                       const sample* s, double band);
};
