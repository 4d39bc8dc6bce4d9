// xtab_views.cpp - the frequency table of a series and the cross tabulation of a group.
//
// Both views categorise the active workfile's current sample by their
// classifiers (`categorizeClassifiers`: distinct values, or nice bins past
// the value and average limits), count the cells once in the margin layout
// (`ContingencyTable`) and write one column or stacked row per statistic
// with the mesh layouts. The cross tabulation first sums up its
// classifiers, then tests independence over the whole table (and, with
// three or more classifiers, within every layer drawn), with phi, Cramer's
// V and the contingency coefficient for two classifiers.
#include "stats/xtab.h"
#include "stats/series_sample.h"
#include "stats/view_object.h"

#include "core/na.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/shell_services.h"
#include "numeric/distributions.h"
#include "table/dense_table.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/view_builders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Right = cellflag::cellRight;
constexpr int Underlined = cellflag::cellUnderline;
constexpr int HiddenRow = 0x10;

void fillRequest(CategorizationRequest& request, const CrossTabOptions& options) {
    request.maxValues = crossTabMaxValues(options);
    request.maxValuesApplies = options.limitValues != 0;
    request.minAverage = crossTabMinAverage(options);
    request.minAverageApplies = options.limitAverage != 0;
    request.bins = crossTabMaxBins(options);
    request.keepNA = options.keepNA != 0;
}

vstring nameOf(const nobject& x) {
    vstring name(x.name());
    name.toOutputCase();
    return name.empty() ? vstring("Untitled") : name;
}

} // namespace

// ---------------------------------------------------------------------------
// One-way

nobject* oneWayTabulationView(const series& x, const vstring* options) {
    if (errorPending()) return nullptr;
    CrossTabOptions record;
    requestOneWayTabOptions(record, options);
    if (errorPending()) return nullptr;
    const int perKind = (record.showCount != 0 ? 1 : 0) + (record.tablePercent != 0 ? 1 : 0);
    const int k = record.cumulative != 0 ? 2 * perKind : perKind;

    const sample* current = viewSample(nullptr);
    if (current == nullptr) return nullptr;
    LabeledMesh mesh(current);
    if (mesh.includedCount() == 0) {
        raiseError(err::InsufficientObservations);
        return nullptr;
    }
    std::vector<double> store;
    CategorizationRequest request;
    request.classifiers.push_back(valuesOver(x, mesh.obsCount(), store));
    request.names.push_back(vstring("Value"));
    fillRequest(request, record);
    categorizeClassifiers(mesh, request);
    if (errorPending()) return nullptr;

    MeshLayoutFormat format;
    setMeshLayoutFormat(record, format);
    format.statCount = k;
    format.totalLabel = vstring("Total");
    if (record.chiSquareTests != 0 || k != 0)
        mesh.confirmCellCount(10000, 100000, "Frequency table");
    if (errorPending()) return nullptr;

    auto table = std::make_unique<DenseTable>(std::max(3, mesh.layoutColumns(format)),
                                              mesh.layoutRows(format) + 12, 100, 0);
    if (errorPending()) return nullptr;
    table->setColumnWidth(0, 130);
    int row = 0;
    vstring title("Tabulation of ");
    title.append(nameOf(x));
    table->writeWrappedText(row, title);
    ++row;
    // Kept, the NA observations count as the sample does; otherwise the
    // header describes the sample without them.
    if (record.keepNA != 0) {
        table->writeSampleHeader(*current, row, false);
    } else {
        sample header(*current);
        header.excludeNAOfSeries(sampleMemberOf(x, 0));
        writeDateSampleHeader(*table, header, row, false);
    }
    const int categories = mesh.categoryCount(0);
    vstring count("Number of categories: ");
    count.append(intToString(categories));
    table->writeWrappedText(row, count);
    ++row;
    table->setRowLine(row++);
    if (k == 0) {
        table->hideRowsFrom(row);
        return errorPending() ? nullptr : table.release();
    }
    if (record.cumulative != 0) ++row;
    const int a = row;
    mesh.writeLayoutFrame(format, *table, a);

    ContingencyTable counts(mesh);
    std::vector<double> v(static_cast<std::size_t>(mesh.marginCellCount()));
    int b = 0;
    if (record.showCount != 0)
        mesh.writeMarginCounts(format, *table, a, counts.counts(), b++, 9, "Count");
    if (record.tablePercent != 0) {
        counts.totalPercents(v.data());
        mesh.writeMarginValues(format, *table, a, v.data(), b++, 9.2, "Percent");
    }
    if (record.cumulative != 0) {
        if (record.showCount != 0) {
            counts.cumulativeCounts(v.data());
            table->setCellTextAlignedC(b + 1, a - 1, "Cumulative", Right);
            mesh.writeMarginValues(format, *table, a, v.data(), b++, 9, "Count");
        }
        if (record.tablePercent != 0) {
            counts.cumulativePercents(v.data());
            table->setCellTextAlignedC(b + 1, a - 1, "Cumulative", Right);
            mesh.writeMarginValues(format, *table, a, v.data(), b++, 9.2, "Percent");
        }
    }
    row = a + mesh.layoutRows(format);
    if (record.subMargins != 0) table->addCellFlags(a + categories, 0, k, cellflag::cellBottomLine);
    table->setRowLine(row++);
    table->hideRowsFrom(row);
    if (errorPending()) return nullptr;
    return table.release();
}

// ---------------------------------------------------------------------------
// N-way

namespace {

// The tests of one table or layer, with the measures of association.
struct LayerTests {
    double x2 = NA, g2 = NA;
    int n = 0, df = 0, positive = 0, small = 0, fewest = 0;

    double phi() const {
        if (n < 1 || df < 1 || isNA(x2)) return NA;
        return std::sqrt(x2 / n);
    }
    double cramersV() const {
        if (fewest < 2 || n < 1 || df < 1 || isNA(x2)) return NA;
        return std::sqrt(x2 / (static_cast<double>(n) * (fewest - 1)));
    }
    double contingency() const {
        if (isNA(x2) || df < 1 || !(n + x2 > 0)) return NA;
        return std::sqrt(x2 / (n + x2));
    }
};

std::vector<LayerTests> independenceByLayer(const ContingencyTable& t, const Mesh& mesh,
                                            const std::int16_t* layers) {
    const int count = mesh.subMarginCellCount(layers);
    std::vector<double> x2(static_cast<std::size_t>(count)), g2(x2.size());
    std::vector<int> n(x2.size()), df(x2.size()), positive(x2.size()), small(x2.size()),
        fewest(x2.size());
    t.independenceTests(x2.data(), g2.data(), n.data(), df.data(), positive.data(), small.data(),
                        fewest.data(), layers);
    std::vector<LayerTests> out(x2.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = {x2[i], g2[i], n[i], df[i], positive[i], small[i], fewest[i]};
    return out;
}

void writeMeasures(Table& t, int row, const LayerTests& r) {
    t.setCellTextAlignedC(0, row, "Measures of Association", Underlined);
    t.setCellTextAlignedC(2, row, "Value", Underlined | Right);
    const char* labels[] = {"Phi Coefficient", "Cramer's V", "Contingency Coefficient"};
    const double values[] = {r.phi(), r.cramersV(), r.contingency()};
    for (int i = 0; i < 3; ++i) {
        t.setCellTextAlignedC(0, row + 1 + i, labels[i], 0);
        t.setCellNumberAligned(2, row + 1 + i, values[i], -9, Right);
    }
}

// "Test Statistics" and its two rows from the row on; the rows after them
// hold the note, or are hidden without degrees of freedom. Returns the
// number of rows the note took (0 without a note).
int writeTests(Table& t, int row, const LayerTests& r, const char* heading, double dfFormat,
               bool hideWithoutCells) {
    t.setCellTextAlignedC(0, row, heading, Underlined);
    t.setCellTextAlignedC(2, row, "df", Underlined | Right);
    t.setCellTextAlignedC(3, row, "Value", Underlined | Right);
    t.setCellTextAlignedC(4, row, "Prob", Underlined | Right);
    const int r0 = row + 1;
    t.setCellTextAlignedC(0, r0, "Pearson X2", 0);
    t.setCellTextAlignedC(0, r0 + 1, "Likelihood Ratio G2", 0);
    for (int i = 0; i < 2; ++i) {
        t.setCellNumberAligned(2, r0 + i, r.df, dfFormat, Right);
        t.setCellNumberAligned(3, r0 + i, NA, -9, Right);
        t.setCellNumberAligned(4, r0 + i, NA, -9, Right);
    }
    if (r.df < 1 || (hideWithoutCells && r.positive < 1)) {
        t.setRowFlags(r0 + 2, HiddenRow);
        t.setRowFlags(r0 + 3, HiddenRow);
        return 0;
    }
    const double stats[] = {r.x2, r.g2};
    for (int i = 0; i < 2; ++i) {
        t.setCellNumberAligned(3, r0 + i, stats[i], -9, Right);
        const double f = isNA(stats[i]) ? NA : chisqCdf(stats[i], r.df);
        t.setCellNumberAligned(4, r0 + i, isNA(f) ? NA : 1 - f, 9.4, Right);
    }
    if (r.small < 1) return 0;
    const double p = static_cast<double>(r.small) / r.positive;
    std::string note = p > 0.3 ? "WARNING: " : "Note: ";
    // Two decimals always, so that all cells read "100.00%".
    char percent[32];
    std::snprintf(percent, sizeof percent, "%.2f", 100 * p);
    note += "Expected value is less than 5 in ";
    note += percent;
    note += "% of cells (" + std::to_string(r.small) + " of " + std::to_string(r.positive) + ").";
    int noteRow = r0 + 3;
    t.writeWrappedText(noteRow, vstring(note.c_str()));
    return noteRow - (r0 + 3) + 1;
}

void writeCellStatistics(const CrossTabOptions& o, const LabeledMesh& mesh,
                         const MeshLayoutFormat& format, ContingencyTable& counts, Table& t,
                         int a) {
    std::vector<double> v(static_cast<std::size_t>(mesh.marginCellCount()));
    const bool tableForm = format.listLayout == 0 && mesh.dimensionCount() >= 2;
    int b = 0;
    auto next = [&](int flag) { return flag != 0 && !errorPending() && pumpMessages() == 0; };
    if (next(o.showCount)) mesh.writeMarginCounts(format, t, a, counts.counts(), b++, 9, "Count");
    if (next(o.overallExpected)) {
        const double* e = counts.overallExpected();
        mesh.writeMarginValues(format, t, a, e, b++, 9.2,
                               tableForm ? "Overall Expect." : "Expect.");
    }
    if (next(o.tableExpected))
        mesh.writeMarginValues(format, t, a, counts.tableExpected(), b++, 9.2, "Table Expect.");
    // The percentages, in the order they are shown.
    struct PercentRow {
        std::int32_t CrossTabOptions::*shown;
        void (ContingencyTable::*fill)(double*) const;
        const char* label;
    };
    static constexpr PercentRow Percents[] = {
        {&CrossTabOptions::overallPercent, &ContingencyTable::totalPercents, "% Total"},
        {&CrossTabOptions::tablePercent, &ContingencyTable::tablePercents, "% Table"},
        {&CrossTabOptions::rowPercent, &ContingencyTable::rowPercents, "% Row"},
        {&CrossTabOptions::columnPercent, &ContingencyTable::columnPercents, "% Col"}};
    for (const PercentRow& row : Percents) {
        if (!next(o.*row.shown)) continue;
        (counts.*row.fill)(v.data());
        mesh.writeMarginValues(format, t, a, v.data(), b++, 9.2, row.label);
    }
}

} // namespace

nobject* crossTabulationView(const series_list& source, const vstring* options) {
    if (errorPending()) return nullptr;
    series_list group(source, true);
    if (errorPending()) return nullptr;
    const int members = group.count();
    if (members == 1) {
        const auto* only = dynamic_cast<const series*>(group.memberAt(0));
        if (only == nullptr) {
            raiseError(err::InternalError);
            return nullptr;
        }
        return oneWayTabulationView(*only, options);
    }
    CrossTabOptions record;
    requestCrossTabOptions(record, options);
    if (errorPending()) return nullptr;
    const sample* current = viewSample(nullptr);
    if (current == nullptr) return nullptr;
    if (members < 1) {
        raiseError(err::InsufficientObservations);
        return nullptr;
    }
    LabeledMesh mesh(current);
    if (mesh.includedCount() == 0) {
        raiseError(err::InsufficientObservations);
        return nullptr;
    }
    CategorizationRequest request;
    std::vector<std::vector<double>> stores;
    const std::string description = addGroupClassifiers(group, mesh.obsCount(), request, stores);
    if (errorPending()) return nullptr;
    fillRequest(request, record);
    categorizeClassifiers(mesh, request);
    if (errorPending()) return nullptr;

    const int dims = mesh.dimensionCount();
    const int statistics = countCellStatistics(record);
    MeshLayoutFormat format;
    setMeshLayoutFormat(record, format);
    format.totalLabel = vstring("Total");
    format.gapRows = 2;
    if (record.chiSquareTests != 0) {
        format.gapRows = 4;
        format.trailingRows = (dims >= 3 ? 9 : 0) + (statistics > 0 ? 1 : 0);
    }
    if (record.chiSquareTests != 0 || statistics > 0)
        mesh.confirmCellCount(10000, 100000, "Frequency table");
    if (errorPending()) return nullptr;

    const bool listForm = format.listLayout != 0;
    const int columns = std::max(statistics > 0 ? 4 : 3, mesh.layoutColumns(format));
    const int rows = mesh.layoutRows(format) + dims + (members == 2 ? 5 : 0) + 20;
    auto table = std::make_unique<DenseTable>(columns, rows, 110, 0);
    if (errorPending()) return nullptr;
    for (int c = 0; c < (listForm ? dims : 1); ++c) table->setColumnWidth(c, 130);

    int row = 0;
    table->writeWrappedText(row, vstring(("Tabulation of " + description).c_str()));
    ++row;
    table->writeSampleHeader(*current, row, true);
    table->setCellTextAlignedC(0, row++, "Tabulation Summary", 0);
    table->setRowLine(row++);
    table->setCellTextAlignedC(0, row, "Variable", Underlined);
    table->setCellTextAlignedC(2, row++, "Categories", Underlined | Right);
    for (int d = 0; d < dims; ++d) {
        table->setCellTextAligned(0, row, mesh.dimensionName(d), 0);
        table->setCellNumberAligned(2, row++, mesh.categoryCount(d), 12, Right);
    }
    table->setCellTextAlignedC(0, row, "Product of Categories", 0);
    table->setCellNumberAligned(2, row++, mesh.cellCount(), 12, Right);
    if (statistics == 0) {
        table->setRowLine(row++);
        table->hideRowsFrom(row);
        return errorPending() ? nullptr : table.release();
    }
    ContingencyTable counts(mesh);
    if (errorPending()) return nullptr;

    if (record.chiSquareTests != 0) {
        ++row;
        const std::vector<std::int16_t> whole(static_cast<std::size_t>(dims), 0);
        const LayerTests overall = independenceByLayer(counts, mesh, whole.data())[0];
        if (members == 2) {
            writeMeasures(*table, row, overall);
            row += 5;
        }
        const int noteRows = writeTests(*table, row, overall, "Test Statistics", 11, false);
        row += 5 + (noteRows > 1 ? 1 : 0);
    }

    table->setRowLine(row++);
    if (dims >= 3) ++row;
    if (record.overallExpected != 0 || record.tableExpected != 0) ++row;
    const int a = row;
    mesh.writeLayoutFrame(format, *table, a);
    writeCellStatistics(record, mesh, format, counts, *table, a);
    if (errorPending()) return nullptr;

    // The last row a layer's note reached: a note wrapped over two rows
    // below the last table must not run into the closing rule.
    int lastWritten = 0;
    if (record.chiSquareTests != 0 && dims >= 3) {
        std::vector<std::int16_t> layers(static_cast<std::size_t>(dims), 1);
        layers[0] = layers[1] = 0;
        const std::vector<LayerTests> perLayer = independenceByLayer(counts, mesh, layers.data());
        for (std::size_t j = 0; j < perLayer.size(); ++j) {
            const int o = mesh.layoutLayerEndRow(format, static_cast<int>(j));
            if (o < 0) continue;
            const int d = a + o + 1;
            writeMeasures(*table, d, perLayer[j]);
            const int noteRows =
                writeTests(*table, d + 5, perLayer[j], "Table Statistics", 9, true);
            lastWritten = std::max(lastWritten, d + 8 + noteRows);
        }
    }
    if (record.chiSquareTests == 0) ++row;
    if (!listForm && dims >= 3) row += 2;
    row += mesh.layoutRows(format) - (listForm ? 0 : 1);
    row = std::max(row, lastWritten + 1);
    table->setRowLine(row++);
    table->hideRowsFrom(row);
    if (errorPending()) return nullptr;
    return table.release();
}

// ---------------------------------------------------------------------------
// The view builders

void installTabulationViewBuilders() {
    installViewBuilder(ViewKind::OneWayTabulation, objectViewBuilder<const series, oneWayTabulationView>);
    installViewBuilder(ViewKind::CrossTabulation, objectViewBuilder<const series_list, crossTabulationView>);
}
