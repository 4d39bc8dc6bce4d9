// equality.h - the cell analysis of variance and the tests of equality of means, medians and
// variances (TESTBY of a series, TESTBTW of a group).
//
// `BaseCellAnova` holds the one-way decomposition of one variable over the
// cells of a classification: per cell the count, the mean and the
// within-cell sum of squared deviations, over all cells the grand mean and
// the between, within and total sums of squares (T = W + B). The cells
// come from a categorisation mesh (stats/mesh.h) or from the members of a
// group. `RankCellAnova` adds the tie term of a ranking and is filled from
// ranks or normal scores. Means are taken in two passes (the mean, then
// the mean deviation from it), so values far from zero keep their digits.
//
// The views (equality_views.cpp) resolve a `ByStatTestOptions` request,
// categorise the classifiers or stack the group, and hand over to one of
// the three families (equality_tests.cpp), which read every statistic from
// the analyses below.
#pragma once

#include "core/dialogs.h"
#include "core/vstring.h"

#include <vector>

class Mesh;
class LabeledMesh;
class Table;
class nobject;
class sample;
class series;
class var_list;
struct MeshLayoutFormat;

class BaseCellAnova {
  public:
    explicit BaseCellAnova(int n);

    // Zero totals, zero counts and sums of squares, NA means.
    void reset();
    // The values have the mesh's obsCount entries; labels at least as many
    // as the mesh has cells (missing ones are empty). Error 29 when no
    // observation of any cell has a value.
    void compute(const double* x, const Mesh& mesh, const std::vector<vstring>& labels);
    // One cell per member over the sample: mode 0 the member's values, 1
    // their absolute deviations from the member's mean, 2 from its median.
    void computeOverList(const var_list& group, const sample& s, int mode);
    // The van der Waerden scores of the ranks (one per observation of the
    // mesh), then compute over them.
    void computeNormalScores(const double* ranks, const Mesh& mesh,
                             const std::vector<vstring>& labels);

    // The F statistic of cells 0 and 1 (larger variance over smaller), its
    // degrees of freedom as "(a, b)" and its two-sided probability.
    void varianceRatio(double& f, double& p, vstring& dfText) const;
    void bartlett(double& statistic, double& p, int& df) const;
    double pooledVariance() const;
    void vanDerWaerden(double& statistic, double& p, int& df) const;
    // The standard deviation of cell i (NA below two observations) and of
    // all observations.
    double cellStdDev(int i) const;
    double totalStdDev() const;

    std::vector<int> counts;
    std::vector<double> means;
    std::vector<double> withinSquares;
    std::vector<vstring> labels;
    int cellCount = 0;
    int nonEmptyCells = 0;
    int totalCount = 0;
    double withinSS = 0;
    double betweenSS = 0;
    double totalSS = 0;
    double grandMean = 0;

  protected:
    void resize(int n);
    // Steps shared by both fillings once the cells are known.
    void finish(double grandSum);
};

class CellAnova : public BaseCellAnova {
  public:
    explicit CellAnova(int n) : BaseCellAnova(n) {}
};

class RankCellAnova : public BaseCellAnova {
  public:
    explicit RankCellAnova(int n) : BaseCellAnova(n) {}

    // Ranks the values of the mesh's observations (mode 1 Siegel-Tukey
    // ranks averaged over ties, otherwise ordinary ranks with ties sharing
    // their mean rank), keeps the tie term and computes over the ranks.
    // ranksOut, when given, receives the ranks (obsCount entries).
    void computeRanks(const double* x, const Mesh& mesh, const std::vector<vstring>& labels,
                      int mode, std::vector<double>* ranksOut = nullptr);
    void mannWhitney(bool continuity, bool tieAdjust, double& z, double& p) const;
    void kruskalWallis(bool tieAdjust, double& statistic, double& p, int& df) const;

    double tieSum = 0;
};

// ---- the request ----

constexpr int ByStatTestListSize = 2048;
constexpr int ByStatTestNumberSize = 16;

// The request of TESTBY and TESTBTW and the transfer record of the
// "ByGroupTest" and "BetweenSeriesTest" dialogs, in the order of their
// controls.
struct ByStatTestOptions {
    int mean = 0;
    int median = 0;
    int variance = 0;
    char classifiers[ByStatTestListSize + 1] = {};
    int keepNA = 0;
    int limitValues = 0;
    char maxValues[ByStatTestNumberSize + 1] = {};
    int limitAverage = 0;
    char minAverage[ByStatTestNumberSize + 1] = {};
    char maxBins[ByStatTestNumberSize + 1] = {};
    int commonSample = 0;
};

// The dialog on "ByGroupTest" or "BetweenSeriesTest" over a record that
// outlives it.
class ByStatTestDialog : public RecordResourceDialog<ByStatTestOptions> {
  public:
    ByStatTestDialog(ByStatTestOptions& record, const char* resource);
    int execute() override;
    // Which of the edits 1525, 1527 and 1528 the check boxes enable.
    static bool editEnabled(const ByStatTestOptions& record, int id);

};

// Fills the record (TESTBY: the classifiers from the argument text),
// showing the dialog where needed; 999 when cancelled, 80 when the request
// stays unusable. A text too long for its field raises 998.
void parseByStatTestOptions(ByStatTestOptions& record, const vstring& arguments,
                            const vstring* options);
void parseBetweenSeriesTestOptions(ByStatTestOptions& record, const vstring* options);
bool validateByStatTestOptions(ByStatTestOptions& record);

// ---- the views ----

nobject* equalityTestByView(series& x, const vstring& arguments, const vstring* options);
nobject* equalityTestBetweenView(var_list& group, const vstring* options);

// The families, over the prepared mesh or group and sample. The header of
// a TESTBY table shows the current sample without the series' NA values;
// a caller that has made that sample passes it.
nobject* meansByTest(const series& x, const LabeledMesh& mesh, const vstring& description,
                     const sample* header = nullptr);
nobject* mediansByTest(const series& x, const LabeledMesh& mesh, const vstring& description,
                       const sample* header = nullptr);
nobject* variancesByTest(const series& x, const LabeledMesh& mesh, const vstring& description,
                         const sample* header = nullptr);
nobject* meansBetweenTest(const var_list& group, const sample& s);
nobject* mediansBetweenTest(const var_list& group, const sample& s);
nobject* variancesBetweenTest(const var_list& group, const sample& s);

// The stacked form of a group: the members' non-NA values one after the
// other and a mesh of one dimension whose cell i holds member i's values.
// Errors 29 and 627.
struct StackedGroup {
    std::vector<double> values;
    std::vector<int> counts;
    std::vector<vstring> names;
};
bool stackGroup(const var_list& group, const sample& s, StackedGroup& out);

// The row writers shared by the families; each returns the next row.
int writeTestHeader(Table& table, int row);
int writeAnovaFRow(const BaseCellAnova& a, Table& table, int row, const char* label, bool tTest);
int writeAnovaTable(const BaseCellAnova& a, Table& table, int row);
int writeFTestRow(const BaseCellAnova& a, Table& table, int row);
int writeBartlettRow(const BaseCellAnova& a, Table& table, int row);
// target := |x - centre of its cell| (kind 1 the cell mean, 2 the cell
// median) at every observation in a cell; other positions keep theirs.
void absDeviationsByCell(const double* x, double* target, const Mesh& mesh, int kind);

// The rows of the median tests and their category statistics; the row
// after them.
int medianTests(const double* x, Table& table, int row, const LabeledMesh& mesh,
                const std::vector<vstring>& labels, bool group);

void installEqualityTestViewBuilders();
