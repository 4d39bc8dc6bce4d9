// xtab.h - tabulation: the request record, the contingency statistics of a mesh, and the
// one-way and N-way frequency views.
//
// `CrossTabOptions` is one tabulation request and the transfer record of the
// "OneWayXTab" and "CXTab" dialogs (flags 0 or 1, number texts of at most 15
// characters kept as typed and evaluated where they are used). The one-way
// view of a series and the N-way view of a group (xtab_views.cpp) resolve
// their options through the two request functions (xtab_options.cpp),
// categorise the sample by the classifiers and write the cells with the mesh
// layouts.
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

class nobject;
class series;
class series_list;
class sample;

// Room of a number text of the record, the terminating zero included.
constexpr int CrossTabNumberSize = 16;

// The fields in the order of the dialogs' controls 1515 to 1536.
struct CrossTabOptions {
    std::int32_t showCount = 0;
    std::int32_t overallPercent = 0;
    std::int32_t tablePercent = 0;
    std::int32_t rowPercent = 0;
    std::int32_t columnPercent = 0;
    std::int32_t overallExpected = 0;
    std::int32_t tableExpected = 0;
    std::int32_t chiSquareTests = 0;
    std::int32_t keepNA = 0;
    std::int32_t limitValues = 0;
    char maxValues[CrossTabNumberSize] = {};
    std::int32_t limitAverage = 0;
    char minAverage[CrossTabNumberSize] = {};
    char maxBins[CrossTabNumberSize] = {};
    std::int32_t tableForm = 0;
    std::int32_t listForm = 0;
    std::int32_t rowMargins = 0;
    std::int32_t columnMargins = 0;
    std::int32_t tableMargins = 0;
    std::int32_t subMargins = 0;
    std::int32_t sparseLabels = 0;
    std::int32_t cumulative = 0;
};

// Applies up to 20 options (upper case) to the record. A value text longer
// than 15 characters is refused with error 998 naming the option; the
// value of V or B that fails to evaluate leaves its error pending.
void parseCrossTabOptions(CrossTabOptions& record, const vstring* options);
// Checks the three number texts; a wrong one returns to its default and the
// status line says why. False when not usable (or an error is pending).
bool validateCrossTabOptions(CrossTabOptions& record);
// Fill the caller's record for the one-way and the N-way view: defaults,
// options, the dialog when one may be shown and is needed; error 999 when
// it is cancelled, 80 when the request stays unusable.
void requestOneWayTabOptions(CrossTabOptions& record, const vstring* options);
void requestCrossTabOptions(CrossTabOptions& record, const vstring* options);
int countCellStatistics(const CrossTabOptions& record);
void setMeshLayoutFormat(const CrossTabOptions& record, MeshLayoutFormat& format);
// The three number texts as the views use them: evaluated once, a text that
// does not evaluate counts as 0 (the integers) or NA (the average).
int crossTabMaxValues(const CrossTabOptions& record);
double crossTabMinAverage(const CrossTabOptions& record);
int crossTabMaxBins(const CrossTabOptions& record);

// The dialog over the shared record, on the resource "OneWayXTab" or
// "CXTab": 1 for OK, anything else cancels. Installed by the front end;
// without one no dialog is shown.
using XTabDialogFunction = int (*)(CrossTabOptions& record, const char* resource);
void installXTabDialog(XTabDialogFunction dialog);

// The frequency table of a series (options null: from the menu), and the
// cross tabulation of a group over the active workfile's current sample.
nobject* oneWayTabulationView(const series& x, const vstring* options);
nobject* crossTabulationView(const series_list& group, const vstring* options);
void installTabulationViewBuilders();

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
