// rls_graph.h - the graphs of recursive least squares.
//
// An RLSGraph is a line graph over the recursive part of an equation's
// estimation sample, filled once from the output group of the recursion
// (estimation/recursive_ls.h):
//   R  the recursive residuals and their band of plus and minus two
//      standard errors;
//   Q  the CUSUM of the scaled residuals with its 5% significance lines,
//      from +-0.948 sqrt(n) to +-3 (0.948 sqrt(n));
//   V  the CUSUM of squares with its 5% lines r/n -+ c0;
//   O, N  the one-step and N-step forecast test probabilities (those not
//      above 0.15, on an inverted left axis) with the residuals and their
//      band on the right axis;
//   C  one coefficient's recursive estimate and its band.
// Like every series graph it depends on the sample; it keeps copies of
// what it shows.
#pragma once

#include "core/na.h"
#include "graph/graph_kinds.h"

class Matrix;
struct RecursiveGraphRequest;

class RLSGraph : public SeriesGraph {
  public:
    // The graph of the request's switch (coefficient: the 0-based index in
    // coefficient mode) under owner's root (null for a page of its own).
    RLSGraph(const RecursiveGraphRequest& request, int coefficient, Graph* owner);
    ~RLSGraph() override;

    bool dependsOnSample() const override { return true; }
    // The sum of the squared recursive residuals over the graph's sample
    // (NA values skipped), taken while the graph is built.
    double sumSquaredResiduals() const { return residualSquares_; }

  private:
    void buildRecursiveResiduals();
    void buildCusum();
    void buildCusumOfSquares();
    void buildCoefficient(int index);
    void buildForecastTest(bool nStep);
    // Member i of the output group at graph observation j.
    double output(int member, int j) const;
    // A member of the output group read by graph observation: values[offset
    // + j] for j in [from, to), NA elsewhere (everywhere for a member that is
    // none). The caller tests the graph sample's flag.
    struct MemberColumn {
        const double* values = nullptr;
        int offset = 0, from = 0, to = 0;
        double at(int j) const { return j >= from && j < to ? values[offset + j] : NA; }
    };
    MemberColumn column(int member) const;
    // Series count and columns over the graph's observations, NA unless
    // fill is false (the builder then writes every cell).
    void startSeries(int count, bool fill = true);

    // Column c of the work matrix at graph observation j.
    double& workCell(int c, int j) const { return workColumns_[static_cast<std::size_t>(c)][j]; }

    const RecursiveGraphRequest* request_ = nullptr;
    // The workfile observation of the graph's first.
    int offset_ = 0;
    // The values and lengths of the output group's series (null and 0 for
    // a member that is none), taken once.
    std::vector<const double*> memberValues_;
    std::vector<int> memberLengths_;
    std::unique_ptr<Matrix> work_;
    std::vector<double*> workColumns_;
    double residualSquares_ = 0.0;
};

// The graph view of a recursion: one RLSGraph, or for two coefficients or
// more a page of them; null without an error when no coefficient is named.
nobject* buildRecursiveGraphs(const RecursiveGraphRequest& request);

// Installs buildRecursiveGraphs in the estimation layer.
void installRecursiveGraphs();
