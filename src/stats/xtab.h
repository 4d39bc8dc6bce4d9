// xtab.h - contingency statistics of a mesh: percentages, cumulative results, expected counts
// and tests of independence per layer.
//
// `ContingencyTable` keeps the counts of a mesh in its margin layout (every
// cell and every total) and computes each statistic as a vector in that
// layout, so a total cell gets its statistic like any other. Dimension 0
// is the row classifier, dimension 1 the column classifier, the others
// define layers. The expected counts are computed once each and kept.
#pragma once

#include "stats/mesh.h"

#include <cstdint>
#include <vector>

class ContingencyTable {
  public:
    // The mesh must outlive the table.
    explicit ContingencyTable(const Mesh& mesh);

    const int* counts() const { return counts_.data(); }
    // Every margin cell's count expected under independence of all the
    // classifiers, and of the row and column classifiers within each layer.
    const double* overallExpected();
    const double* tableExpected();
    void computeOverallExpected();
    void computeTableExpected();

    // Outputs have one entry per margin cell.
    void totalPercents(double* out) const;
    void tablePercents(double* out) const;
    void rowPercents(double* out) const;
    void columnPercents(double* out) const;
    // One dimension only: running counts and percents, the total last.
    void cumulativeCounts(double* out) const;
    void cumulativePercents(double* out) const;

    // Per layer of the layer selection (subMarginCellCount entries each).
    void independenceTests(double* pearson, double* likelihoodRatio, int* n, int* df,
                           int* positiveCells, int* cellsBelowFive, int* fewestCategories,
                           const std::int16_t* layers) const;

  private:
    void percentsOver(double* out, const std::vector<std::int16_t>& kept) const;

    const Mesh& mesh_;
    std::vector<int> counts_;
    std::vector<double> overallExpected_;
    int overallReady_ = 0;
    std::vector<double> tableExpected_;
    int tableReady_ = 0;
};
