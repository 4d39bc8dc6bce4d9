// equality_tests.cpp - the tables of the tests of equality of means, medians and variances.
//
// Each family reads its statistics from cell analyses of variance
// (cell_anova.cpp): the means from the plain analysis (ANOVA F, the t-test
// with two non-empty cells, the analysis-of-variance table); the medians
// from the median split of the mesh (chi-square of independence), a rank
// analysis (Wilcoxon/Mann-Whitney, Kruskal-Wallis) and a normal-score
// analysis (van der Waerden); the variances from the plain analysis
// (F-test, Bartlett), the analyses of the absolute deviations from the
// cell means (Levene) and medians (Brown-Forsythe) and, with two cells, a
// Siegel-Tukey rank analysis. Degenerate statistics are NA, never errors.
// Between series the group is one cell per member; the median tests and
// the Siegel-Tukey ranks stack the members into one variable first.
#include "stats/equality.h"

#include "core/na.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/shell_services.h"
#include "numeric/distributions.h"
#include "numeric/matrix.h"
#include "numeric/ordering.h"
#include "numeric/sort_index.h"
#include "stats/mesh.h"
#include "table/dense_table.h"
#include "table/table_cells.h"
#include "workfile/member_list.h"
#include "workfile/series.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Right = cellflag::cellRight;
constexpr int Centred = cellflag::cellCentre;
constexpr int Bottom = cellflag::cellBottomLine;
constexpr int Border = cellflag::cellVerticalLine;
// Rows beyond the counted ones, so that every row writer finds its row.
constexpr int SpareRows = 8;

std::string pairText(int a, int b) {
    return "(" + std::to_string(a) + ", " + std::to_string(b) + ")";
}

void text(Table& t, int column, int row, const std::string& s, int flags) {
    t.setCellTextAligned(column, row, vstring(s.c_str()), flags);
}

void number(Table& t, int column, int row, double v, double format) {
    t.setCellNumberAligned(column, row, v, format, Right);
}

std::vector<vstring> emptyLabels(int n) {
    return std::vector<vstring>(static_cast<std::size_t>(std::max(n, 0)));
}

// The two title lines, the header of the series' sample without its NA
// values and the rule row.
int writeByTitles(Table& t, const series& x, const char* title, const vstring& description,
                  const sample* header) {
    int row = 0;
    vstring name(x.name());
    name.toOutputCase();
    std::string first = title;
    first += name.empty() ? "Untitled" : name.text();
    t.writeWrappedText(row, vstring(first.c_str()));
    ++row;
    std::string second = "Categorized by values of ";
    second += description.text();
    t.writeWrappedText(row, vstring(second.c_str()));
    ++row;
    const sample* current = activeSample();
    if (header != nullptr) {
        t.writeSampleHeader(*header, row, false);
    } else if (current != nullptr) {
        sample own(*current);
        own.excludeNAOfSeries(sampleMemberOf(x, 0));
        t.writeSampleHeader(own, row, false);
    }
    t.setLineCells(row, 0, 4);
    return row + 1;
}

int writeBetweenTitles(Table& t, const sample& s, const char* title) {
    int row = 0;
    t.setCellTextAlignedC(0, row++, title, 0);
    t.writeSampleHeader(s, row, false);
    t.setLineCells(row, 0, 4);
    return row + 1;
}

// The statistics of a cell for the means family: count, mean, standard
// deviation, standard error of the mean.
void meanStats(Table& t, int column, int row, int n, double mean, double sd) {
    number(t, column, row, n, 11);
    number(t, column + 1, row, n >= 1 ? mean : NA, -9);
    number(t, column + 2, row, sd, -9);
    number(t, column + 3, row, n >= 1 && !isNA(sd) ? sd / std::sqrt(double(n)) : NA, -9);
}

bool stopped() {
    return pumpMessages() != 0 || errorPending();
}

} // namespace

// ---------------------------------------------------------------------------
// Shared row writers

int writeTestHeader(Table& t, int row) {
    t.setCellTextAlignedC(0, row, "Method", 0);
    t.setCellTextAlignedC(2, row, "df", Right);
    t.setCellTextAlignedC(3, row, "Value", Right);
    t.setCellTextAlignedC(4, row, "Probability", Right);
    t.setLineCells(row + 1, 0, 4);
    return row + 2;
}

int writeAnovaFRow(const BaseCellAnova& a, Table& t, int row, const char* label, bool tTest) {
    const int k = a.nonEmptyCells, n = a.totalCount;
    const double msb = k >= 2 ? a.betweenSS / (k - 1) : NA;
    const double msw = n - k >= 1 ? a.withinSS / (n - k) : NA;
    const double f = !isNA(msw) && msw > 0 && !isNA(msb) ? msb / msw : NA;
    const double p = k >= 2 && n - k >= 1 && !isNA(f) ? fDistUpperTail(f, k - 1, n - k) : NA;
    if (tTest && k == 2) {
        t.setCellTextAlignedC(0, row, "t-test", 0);
        number(t, 2, row, n - k, 11);
        number(t, 3, row, isNA(f) ? NA : std::sqrt(f), -9);
        number(t, 4, row, p, 9.4);
        ++row;
    }
    t.setCellTextAlignedC(0, row, label, 0);
    text(t, 2, row, pairText(k - 1, n - k), Right);
    number(t, 3, row, f, -9);
    number(t, 4, row, p, 9.4);
    return row + 1;
}

int writeAnovaTable(const BaseCellAnova& a, Table& t, int r) {
    const int k = a.nonEmptyCells, n = a.totalCount;
    t.setLineCells(r, 0, 4);
    t.setCellTextAlignedC(0, r + 2, "Analysis of Variance", 0);
    t.setLineCells(r + 3, 0, 4);
    t.setCellTextAlignedC(0, r + 4, "Source of Variation", 0);
    t.setCellTextAlignedC(2, r + 4, "df", Right);
    t.setCellTextAlignedC(3, r + 4, "Sum of Sq.", Right);
    t.setCellTextAlignedC(4, r + 4, "Mean Sq.", Right);
    t.setLineCells(r + 5, 0, 4);
    t.setCellTextAlignedC(0, r + 6, "Between", 0);
    number(t, 2, r + 6, k - 1, 11);
    number(t, 3, r + 6, a.betweenSS, -9);
    number(t, 4, r + 6, k >= 2 ? a.betweenSS / (k - 1) : NA, -9);
    t.setCellTextAlignedC(0, r + 7, "Within", 0);
    number(t, 2, r + 7, n - k, 11);
    number(t, 3, r + 7, a.withinSS, -9);
    number(t, 4, r + 7, n - k > 0 ? a.withinSS / (n - k) : NA, -9);
    t.setLineCells(r + 8, 0, 4);
    t.setCellTextAlignedC(0, r + 9, "Total", 0);
    number(t, 2, r + 9, n - 1, 11);
    number(t, 3, r + 9, a.totalSS, -9);
    number(t, 4, r + 9, n >= 2 ? a.totalSS / (n - 1) : NA, -9);
    t.setLineCells(r + 10, 0, 4);
    return r + 11;
}

int writeFTestRow(const BaseCellAnova& a, Table& t, int row) {
    double f = NA, p = NA;
    vstring df;
    a.varianceRatio(f, p, df);
    t.setCellTextAlignedC(0, row, "F-test", 0);
    t.setCellTextAligned(2, row, df, Right);
    number(t, 3, row, f, -9);
    number(t, 4, row, p, 9.4);
    return row + 1;
}

int writeBartlettRow(const BaseCellAnova& a, Table& t, int row) {
    double b = NA, p = NA;
    int df = 0;
    a.bartlett(b, p, df);
    t.setCellTextAlignedC(0, row, "Bartlett", 0);
    text(t, 2, row, std::to_string(df), Right);
    number(t, 3, row, b, -9);
    number(t, 4, row, p, 9.4);
    return row + 1;
}

void absDeviationsByCell(const double* x, double* target, const Mesh& mesh, int kind) {
    if (errorPending()) return;
    std::vector<double> centre(static_cast<std::size_t>(std::max(mesh.cellCount(), 1)));
    if (kind == 1)
        meanByCell(x, mesh, centre.data());
    else
        medianByCell(x, mesh, centre.data());
    const int* cells = mesh.cells();
    for (int t = 0; t < mesh.obsCount(); ++t)
        if (cells[t] >= 0) target[t] = std::fabs(x[t] - centre[cells[t]]);
}

// ---------------------------------------------------------------------------
// Means

namespace {

int writeCategoryStatsList(const BaseCellAnova& a, Table& t, int r, const char* heading) {
    t.setCellTextAlignedC(0, r + 1, "Category Statistics", 0);
    t.setRowLine(r + 2);
    t.setCellTextAlignedC(0, r + 3, "", Border | Right);
    t.setCellTextAlignedC(4, r + 3, "Std. Err.", Right);
    t.setCellTextAlignedC(0, r + 4, heading, Border | Bottom | Centred);
    const char* heads[4] = {"Count", "Mean", "Std. Dev.", "of Mean"};
    for (int j = 0; j < 4; ++j) t.setCellTextAlignedC(1 + j, r + 4, heads[j], Bottom | Right);
    int row = r + 5;
    for (int i = 0; i < a.cellCount; ++i, ++row) {
        t.setCellTextAligned(0, row, a.labels[i], Border | Centred);
        meanStats(t, 1, row, a.counts[i], a.means[i], a.cellStdDev(i));
    }
    t.addCellFlags(row - 1, 0, 4, Bottom);
    t.setCellTextAlignedC(0, row, "All", Border | Centred);
    const double sd = a.totalStdDev();
    meanStats(t, 1, row, a.totalCount, a.grandMean, sd);
    t.setRowLine(row + 1);
    return row + 2;
}

MeshLayoutFormat listFormat(int statCount) {
    MeshLayoutFormat f;
    f.listLayout = 1;
    f.statCount = statCount;
    f.sparseLabels = 0;
    return f;
}

int writeCategoryStatsMesh(const BaseCellAnova& a, Table& t, int r, const LabeledMesh& mesh,
                           const MeshLayoutFormat& f) {
    const int c = mesh.dimensionCount();
    t.setCellTextAlignedC(0, r + 1, "Category Statistics", 0);
    t.setRowLine(r + 2);
    t.setCellTextAlignedC(c - 1, r + 3, "", Border | Right);
    t.setCellTextAlignedC(c + 3, r + 3, "Std. Err.", Right);
    mesh.writeLayoutFrame(f, t, r + 4);
    const char* heads[4] = {"Count", "Mean", "Std. Dev.", "of Mean"};
    for (int j = 0; j < 4; ++j) t.setCellTextAlignedC(c + j, r + 4, heads[j], Bottom | Right);
    int row = r + 5;
    for (int i = 0; i < a.cellCount; ++i, ++row)
        meanStats(t, c, row, a.counts[i], a.means[i], a.cellStdDev(i));
    t.addCellFlags(row - 1, 0, c + 3, Bottom);
    t.setCellTextAlignedC(c - 1, row, "All", Border | Centred);
    meanStats(t, c, row, a.totalCount, a.grandMean, a.totalStdDev());
    return row + 1;
}

} // namespace

nobject* meansBetweenTest(const var_list& group, const sample& s) {
    if (errorPending()) return nullptr;
    if (group.count() < 2) {
        raiseError(err::NeedsSeveralSeries);
        return nullptr;
    }
    CellAnova a(group.count());
    a.computeOverList(group, s, 0);
    if (errorPending()) return nullptr;
    auto t = std::make_unique<DenseTable>(5, group.count() + 29 + SpareRows, 110, 0);
    if (errorPending()) return nullptr;
    int row = writeBetweenTitles(*t, s, "Test for Equality of Means Between Series");
    row = writeTestHeader(*t, row);
    row = writeAnovaFRow(a, *t, row, "Anova F-statistic", true);
    row = writeAnovaTable(a, *t, row);
    row = writeCategoryStatsList(a, *t, row, "Variable");
    t->hideRowsFrom(row);
    if (errorPending()) return nullptr;
    return t.release();
}

nobject* meansByTest(const series& x, const LabeledMesh& mesh, const vstring& description,
                     const sample* header) {
    if (errorPending()) return nullptr;
    CellAnova a(mesh.cellCount());
    std::vector<double> store;
    a.compute(valuesOver(x, mesh.obsCount(), store), mesh, emptyLabels(mesh.cellCount()));
    if (errorPending()) return nullptr;
    const MeshLayoutFormat f = listFormat(4);
    auto t = std::make_unique<DenseTable>(std::max(mesh.layoutColumns(f), 5),
                                          mesh.layoutRows(f) + 30 + SpareRows, 110, 0);
    if (errorPending()) return nullptr;
    int row = writeByTitles(*t, x, "Test for Equality of Means of ", description, header);
    row = writeTestHeader(*t, row);
    row = writeAnovaFRow(a, *t, row, "Anova F-statistic", true);
    row = writeAnovaTable(a, *t, row);
    row = writeCategoryStatsMesh(a, *t, row, mesh, f);
    t->setRowLine(row);
    t->hideRowsFrom(row + 1);
    if (errorPending()) return nullptr;
    return t.release();
}

// ---------------------------------------------------------------------------
// Medians

namespace {

struct MedianSplit {
    std::vector<double> medians;  // margin layout
    std::vector<int> above;       // margin layout
    double chiSquare = NA, adjusted = NA;
    int df = 0;
};

void medianChiSquare(const double* x, const Mesh& mesh, MedianSplit& out) {
    if (errorPending()) return;
    const int margins = mesh.marginCellCount();
    out.medians.assign(static_cast<std::size_t>(margins), NA);
    medianByMargin(x, mesh, out.medians.data());
    const double overall = out.medians[static_cast<std::size_t>(margins - 1)];
    Mesh split(mesh);
    const int n = mesh.obsCount();
    std::vector<int> category(static_cast<std::size_t>(n), 0);
    std::vector<int> perCell(static_cast<std::size_t>(mesh.cellCount()), 0);
    const int* cells = mesh.cells();
    for (int t = 0; t < n; ++t) {
        if (cells[t] < 0 || isNA(x[t])) continue;
        if (x[t] > overall) {
            category[t] = 1;
            ++perCell[cells[t]];
        }
    }
    split.addCategoryDimension(category.data(), 2);
    if (errorPending()) return;
    split.chiSquareIndependence(out.chiSquare, out.adjusted, out.df);
    out.above.assign(static_cast<std::size_t>(margins), 0);
    mesh.expandCountsToMargins(out.above.data(), perCell.data());
    mesh.marginCountSums(out.above.data());
}

void statRow(Table& t, int row, const char* label, const std::string& df, double v, double p) {
    t.setCellTextAlignedC(0, row, label, 0);
    if (!df.empty()) text(t, 2, row, df, Right);
    number(t, 3, row, v, -9);
    number(t, 4, row, p, 9.4);
}

} // namespace

int medianTests(const double* x, Table& t, int r, const LabeledMesh& mesh,
                const std::vector<vstring>& labels, bool group) {
    if (errorPending()) return r;
    const int cells = mesh.cellCount();
    std::vector<int> counts(static_cast<std::size_t>(cells));
    countByCell(x, mesh, counts.data());
    MedianSplit split;
    medianChiSquare(x, mesh, split);
    if (errorPending()) return r;
    std::vector<double> cellMedians(static_cast<std::size_t>(cells));
    std::vector<int> cellAbove(static_cast<std::size_t>(cells));
    mesh.collapseFromMargins(cellMedians.data(), split.medians.data());
    mesh.collapseCountsFromMargins(cellAbove.data(), split.above.data());
    if (stopped()) return r;

    RankCellAnova ranks(cells);
    std::vector<double> rankValues;
    ranks.computeRanks(x, mesh, labels, 0, &rankValues);
    if (stopped()) return r;
    RankCellAnova scores(cells);
    scores.computeNormalScores(rankValues.data(), mesh, labels);
    if (stopped()) return r;

    int row = writeTestHeader(t, r);
    if (cells == 2) {
        double z = NA, p = NA;
        ranks.mannWhitney(true, false, z, p);
        statRow(t, row++, "Wilcoxon/Mann-Whitney", "", z, p);
        ranks.mannWhitney(true, true, z, p);
        statRow(t, row++, "Wilcoxon/Mann-Whitney (tie-adj.)", "", z, p);
    }
    const int m = row;
    const std::string df = std::to_string(split.df);
    const bool usable = split.df > 0;
    statRow(t, row++, "Med. Chi-square", df, usable ? split.chiSquare : NA,
            usable ? 1 - chisqCdf(split.chiSquare, split.df) : NA);
    statRow(t, row++, "Adj. Med. Chi-square", df, usable ? split.adjusted : NA,
            usable ? 1 - chisqCdf(split.adjusted, split.df) : NA);
    double h = NA, p = NA;
    int k = 0;
    ranks.kruskalWallis(false, h, p, k);
    statRow(t, row++, "Kruskal-Wallis", std::to_string(k), h, p);
    ranks.kruskalWallis(true, h, p, k);
    statRow(t, row++, "Kruskal-Wallis (tie-adj.)", std::to_string(k), h, p);
    scores.vanDerWaerden(h, p, k);
    statRow(t, row++, "van der Waerden", std::to_string(k), h, p);

    const int c = mesh.dimensionCount();
    t.setLineCells(m + 5, 0, 4);
    t.setCellTextAlignedC(0, m + 7, "Category Statistics", 0);
    t.setRowLine(m + 8);
    t.setCellTextAlignedC(c - 1, m + 9, "", Border);
    t.setCellTextAlignedC(c + 2, m + 9, "> Overall", Right);
    const MeshLayoutFormat f = listFormat(5);
    mesh.writeLayoutFrame(f, t, m + 10);
    const char* heads[5] = {"Count", "Median", "Median", "Mean Rank", "Mean Score"};
    for (int j = 0; j < 5; ++j) t.setCellTextAlignedC(c + j, m + 10, heads[j], Right);
    t.addCellFlags(m + 10, 0, c + 4, Bottom);
    row = m + 11;
    for (int i = 0; i < cells; ++i, ++row) {
        if (group && i < static_cast<int>(labels.size()))
            t.setCellTextAligned(0, row, labels[i], Border | Centred);
        number(t, c, row, counts[i], 11);
        number(t, c + 1, row, cellMedians[i], -9);
        if (counts[i] > 0)
            number(t, c + 2, row, cellAbove[i], 11);
        else
            t.setCellTextAlignedC(c + 2, row, "NA", Right);
        number(t, c + 3, row, ranks.means[i], -9);
        number(t, c + 4, row, scores.means[i], -9);
    }
    t.addCellFlags(row - 1, 0, c + 4, Bottom);
    const std::size_t last = split.medians.size() - 1;
    t.setCellTextAlignedC(c - 1, row, "All", Border | Centred);
    number(t, c, row, ranks.totalCount, 11);
    number(t, c + 1, row, split.medians[last], -9);
    number(t, c + 2, row, split.above[last], 11);
    number(t, c + 3, row, ranks.grandMean, -9);
    number(t, c + 4, row, scores.grandMean, -9);
    t.setRowLine(row + 1);
    return row + 2;
}

nobject* mediansBetweenTest(const var_list& group, const sample& s) {
    if (errorPending()) return nullptr;
    if (group.count() < 2) {
        raiseError(err::NeedsSeveralSeries);
        return nullptr;
    }
    StackedGroup stacked;
    if (!stackGroup(group, s, stacked)) return nullptr;
    LabeledMesh mesh(static_cast<int>(stacked.values.size()));
    mesh.addGroupDimension(stacked.counts, vstring("Variable"));
    mesh.dropNACategory();
    if (errorPending()) return nullptr;
    if (mesh.includedCount() == 0) {
        raiseError(err::InsufficientObservations);
        return nullptr;
    }
    auto t = std::make_unique<DenseTable>(6, mesh.cellCount() + 26 + SpareRows, 110, 0);
    if (errorPending()) return nullptr;
    int row = writeBetweenTitles(*t, s, "Test for Equality of Medians Between Series");
    row = medianTests(stacked.values.data(), *t, row, mesh, stacked.names, true);
    t->hideRowsFrom(row);
    // A view is never handed over with an error pending.
    if (errorPending()) return nullptr;
    return t.release();
}

nobject* mediansByTest(const series& x, const LabeledMesh& mesh, const vstring& description,
                     const sample* header) {
    if (errorPending()) return nullptr;
    auto t = std::make_unique<DenseTable>(mesh.dimensionCount() + 5, mesh.cellCount() + 27 + SpareRows,
                                          110, 0);
    if (errorPending()) return nullptr;
    std::vector<double> store;
    const double* v = valuesOver(x, mesh.obsCount(), store);
    int row = writeByTitles(*t, x, "Test for Equality of Medians of ", description, header);
    row = medianTests(v, *t, row, mesh, emptyLabels(mesh.cellCount()), false);
    t->hideRowsFrom(row);
    // A view is never handed over with an error pending.
    if (errorPending()) return nullptr;
    return t.release();
}

// ---------------------------------------------------------------------------
// Variances

namespace {

struct VarianceAnalyses {
    explicit VarianceAnalyses(int cells) : plain(cells), levene(cells), brown(cells), siegel(1) {}
    CellAnova plain, levene, brown;
    RankCellAnova siegel;
    bool twoCells = false;
};

// The test rows and the category statistics; the mesh's label block when
// a mesh is given, one label column headed "Variable" otherwise.
int writeVarianceTests(const VarianceAnalyses& v, Table& t, int row, const LabeledMesh* mesh) {
    row = writeTestHeader(t, row);
    if (v.twoCells) {
        row = writeFTestRow(v.plain, t, row);
        double z = NA, p = NA;
        v.siegel.mannWhitney(true, true, z, p);
        statRow(t, row++, "Siegel-Tukey", "", z, p);
    }
    row = writeBartlettRow(v.plain, t, row);
    row = writeAnovaFRow(v.levene, t, row, "Levene", false);
    row = writeAnovaFRow(v.brown, t, row, "Brown-Forsythe", false);

    const int e = row;
    const int c = mesh != nullptr ? mesh->dimensionCount() : 1;
    const int labelColumn = c - 1, first = c;
    const int lastColumn = first + (v.twoCells ? 4 : 3);
    const int headFlags = mesh != nullptr ? (Bottom | Right) : Right;
    t.setLineCells(e, 0, 4);
    t.setCellTextAlignedC(0, e + 2, "Category Statistics", 0);
    t.setRowLine(e + 3);
    t.setCellTextAlignedC(labelColumn, e + 4, "", Border);
    t.setCellTextAlignedC(first + 2, e + 4, "Mean Abs.", headFlags & Right);
    t.setCellTextAlignedC(first + 3, e + 4, "Mean Abs.", headFlags & Right);
    if (v.twoCells) t.setCellTextAlignedC(first + 4, e + 4, "Mean Tukey-", headFlags & Right);
    if (mesh != nullptr)
        mesh->writeLayoutFrame(listFormat(v.twoCells ? 5 : 4), t, e + 5);
    else
        t.setCellTextAlignedC(0, e + 5, "Variable", Border | Centred);
    const char* heads[5] = {"Count", "Std. Dev.", "Mean Diff.", "Median Diff.", "Siegel Rank"};
    for (int j = 0; j < (v.twoCells ? 5 : 4); ++j)
        t.setCellTextAlignedC(first + j, e + 5, heads[j], headFlags);
    t.addCellFlags(e + 5, 0, lastColumn, Bottom);
    row = e + 6;
    for (int i = 0; i < v.plain.cellCount; ++i, ++row) {
        if (mesh == nullptr) t.setCellTextAligned(0, row, v.plain.labels[i], Border | Centred);
        number(t, first, row, v.plain.counts[i], 11);
        number(t, first + 1, row, v.plain.cellStdDev(i), -9);
        number(t, first + 2, row, v.levene.means[i], -9);
        number(t, first + 3, row, v.brown.means[i], -9);
        if (v.twoCells)
            number(t, first + 4, row, i < v.siegel.cellCount ? v.siegel.means[i] : NA, -9);
    }
    t.addCellFlags(row - 1, 0, lastColumn, Bottom);
    t.setCellTextAlignedC(labelColumn, row, "All", Border | Centred);
    number(t, first, row, v.plain.totalCount, 11);
    number(t, first + 1, row, v.plain.totalStdDev(), -9);
    number(t, first + 2, row, v.levene.grandMean, -9);
    number(t, first + 3, row, v.brown.grandMean, -9);
    if (v.twoCells) number(t, first + 4, row, v.siegel.grandMean, -9);
    t.setRowLine(row + 1);
    const double pooled = v.plain.pooledVariance();
    std::string line = "Bartlett weighted standard deviation: ";
    line += formatNumber(isNA(pooled) ? NA : std::sqrt(pooled), -9);
    text(t, 0, row + 2, line, 0);
    t.setRowLine(row + 3);
    return row + 4;
}

} // namespace

nobject* variancesBetweenTest(const var_list& group, const sample& s) {
    if (errorPending()) return nullptr;
    const int members = group.count();
    if (members < 2) {
        raiseError(err::NeedsSeveralSeries);
        return nullptr;
    }
    VarianceAnalyses v(members);
    v.plain.computeOverList(group, s, 0);
    if (stopped()) return nullptr;
    v.levene.computeOverList(group, s, 1);
    if (stopped()) return nullptr;
    v.brown.computeOverList(group, s, 2);
    if (stopped()) return nullptr;
    v.twoCells = members == 2;
    if (v.twoCells) {
        StackedGroup stacked;
        if (!stackGroup(group, s, stacked)) return nullptr;
        Mesh mesh(static_cast<int>(stacked.values.size()));
        mesh.addGroupDimension(stacked.counts);
        mesh.dropNACategory();
        v.siegel.computeRanks(stacked.values.data(), mesh, stacked.names, 1);
        if (stopped()) return nullptr;
    }
    auto t = std::make_unique<DenseTable>(v.twoCells ? 6 : 5, members + 25 + SpareRows, 110, 0);
    if (errorPending()) return nullptr;
    int row = writeBetweenTitles(*t, s, "Test for Equality of Variances Between Series");
    row = writeVarianceTests(v, *t, row, nullptr);
    t->hideRowsFrom(row);
    if (errorPending()) return nullptr;
    return t.release();
}

nobject* variancesByTest(const series& x, const LabeledMesh& mesh, const vstring& description,
                     const sample* header) {
    if (errorPending()) return nullptr;
    const int cells = mesh.cellCount();
    std::vector<double> store;
    const double* values = valuesOver(x, mesh.obsCount(), store);
    const std::vector<vstring> labels = emptyLabels(cells);
    VarianceAnalyses v(cells);
    v.plain.compute(values, mesh, labels);
    if (errorPending()) return nullptr;
    std::vector<double> deviations(static_cast<std::size_t>(std::max(mesh.obsCount(), 0)), NA);
    absDeviationsByCell(values, deviations.data(), mesh, 1);
    v.levene.compute(deviations.data(), mesh, labels);
    if (stopped()) return nullptr;
    absDeviationsByCell(values, deviations.data(), mesh, 2);
    v.brown.compute(deviations.data(), mesh, labels);
    if (stopped()) return nullptr;
    v.twoCells = cells == 2;
    if (v.twoCells) {
        v.siegel.computeRanks(values, mesh, labels, 1);
        if (stopped()) return nullptr;
    }
    const MeshLayoutFormat f = listFormat(v.twoCells ? 5 : 4);
    auto t = std::make_unique<DenseTable>(std::max(mesh.layoutColumns(f), 5),
                                          mesh.layoutRows(f) + 30 + SpareRows, 110, 0);
    if (errorPending()) return nullptr;
    int row = writeByTitles(*t, x, "Test for Equality of Variances of ", description, header);
    row = writeVarianceTests(v, *t, row, &mesh);
    t->hideRowsFrom(row);
    if (errorPending()) return nullptr;
    return t.release();
}
