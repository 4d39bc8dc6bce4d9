// xtab.cpp - contingency statistics of a mesh in its margin layout.
//
// Percentages divide each margin cell's count by the count of the cell
// that totals the dropped dimensions (NA when that total is below 1).
// The tests of independence take, for every layer, the table cells' counts
// and expected counts conditioned on the layer dimensions; the degrees of
// freedom count only the non-empty categories of each table dimension.
#include "stats/xtab.h"

#include "core/na.h"
#include "core/pending_error.h"

#include <algorithm>
#include <cmath>

ContingencyTable::ContingencyTable(const Mesh& mesh) : mesh_(mesh) {
    if (errorPending()) return;
    counts_.assign(static_cast<std::size_t>(mesh.marginCellCount()), 0);
    mesh.marginCounts(counts_.data());
}

void ContingencyTable::computeOverallExpected() {
    if (errorPending()) return;
    const int dims = mesh_.dimensionCount();
    overallExpected_.assign(static_cast<std::size_t>(mesh_.marginCellCount()), NA);
    const std::vector<std::int16_t> none(static_cast<std::size_t>(std::max(dims, 1)), 0);
    mesh_.expectedCounts(overallExpected_.data(), none.data());
    overallReady_ = 1;
}

void ContingencyTable::computeTableExpected() {
    if (errorPending()) return;
    const int dims = mesh_.dimensionCount();
    tableExpected_.assign(static_cast<std::size_t>(mesh_.marginCellCount()), NA);
    std::vector<std::int16_t> layers(static_cast<std::size_t>(std::max(dims, 1)), 0);
    for (int d = 2; d < dims; ++d) layers[d] = 1;
    mesh_.expectedCounts(tableExpected_.data(), layers.data());
    tableReady_ = 1;
}

const double* ContingencyTable::overallExpected() {
    if (overallReady_ == 0) computeOverallExpected();
    return overallExpected_.data();
}

const double* ContingencyTable::tableExpected() {
    if (tableReady_ == 0) computeTableExpected();
    return tableExpected_.data();
}

void ContingencyTable::totalPercents(double* out) const {
    if (errorPending()) return;
    const int n = mesh_.includedCount();
    for (std::size_t i = 0; i < counts_.size(); ++i)
        out[i] = n > 0 ? 100.0 * counts_[i] / n : NA;
}

void ContingencyTable::percentsOver(double* out, const std::vector<std::int16_t>& kept) const {
    if (errorPending()) return;
    for (int i = 0; i < mesh_.marginCellCount(); ++i) {
        const int total = counts_[mesh_.projectMarginCell(kept.data(), i)];
        out[i] = total < 1 ? NA : 100.0 * counts_[i] / total;
    }
}

static std::vector<std::int16_t> allBut(int dims, int a, int b) {
    std::vector<std::int16_t> kept(static_cast<std::size_t>(std::max(dims, 1)), 1);
    if (a < dims) kept[a] = 0;
    if (b >= 0 && b < dims) kept[b] = 0;
    return kept;
}

void ContingencyTable::tablePercents(double* out) const {
    percentsOver(out, allBut(mesh_.dimensionCount(), 0, 1));
}

void ContingencyTable::rowPercents(double* out) const {
    percentsOver(out, allBut(mesh_.dimensionCount(), 1, -1));
}

void ContingencyTable::columnPercents(double* out) const {
    percentsOver(out, allBut(mesh_.dimensionCount(), 0, -1));
}

void ContingencyTable::cumulativeCounts(double* out) const {
    if (errorPending() || mesh_.dimensionCount() != 1) return;
    const int c = mesh_.categoryCount(0);
    double running = 0;
    for (int i = 0; i < c; ++i) {
        running += counts_[i];
        out[i] = running;
    }
    out[c] = counts_[c];
}

void ContingencyTable::cumulativePercents(double* out) const {
    if (errorPending() || mesh_.dimensionCount() != 1) return;
    cumulativeCounts(out);
    const int c = mesh_.categoryCount(0);
    const double total = out[c];
    for (int i = 0; i <= c; ++i) out[i] = total > 0 ? out[i] * 100 / total : NA;
}

void ContingencyTable::independenceTests(double* pearson, double* likelihoodRatio, int* n,
                                         int* df, int* positiveCells, int* cellsBelowFive,
                                         int* fewestCategories,
                                         const std::int16_t* layers) const {
    if (errorPending()) return;
    const int dims = mesh_.dimensionCount();
    std::vector<double> expected(static_cast<std::size_t>(mesh_.marginCellCount()), NA);
    mesh_.expectedCounts(expected.data(), layers);
    const int layerCount = mesh_.subMarginCellCount(layers);
    const int cells = mesh_.freeCellCount(layers, layers);
    std::vector<int> o(static_cast<std::size_t>(cells));
    std::vector<double> e(static_cast<std::size_t>(cells));
    std::vector<std::int16_t> others(static_cast<std::size_t>(std::max(dims, 1)));
    for (int layer = 0; layer < layerCount; ++layer) {
        mesh_.layerSliceCounts(o.data(), cells, counts_.data(), layers, layer);
        mesh_.layerSlice(e.data(), cells, expected.data(), layers, layer);
        double x2 = 0, g2 = 0;
        int total = 0, positive = 0, small = 0;
        for (int i = 0; i < cells; ++i) {
            total += o[i];
            if (!isNA(e[i]) && e[i] > 0) {
                const double diff = o[i] - e[i];
                x2 += diff * diff / e[i];
                ++positive;
                if (e[i] < 5) ++small;
            }
            if (o[i] > 0) g2 += o[i] * std::log(o[i] / e[i]);
        }
        int product = 1, sum = 0, fewest = mesh_.cellCount();
        for (int d = 0; d < dims; ++d) {
            if (layers[d] != 0) continue;
            for (int k = 0; k < dims; ++k) others[k] = k == d ? 0 : 1;
            std::vector<int> marginal(static_cast<std::size_t>(mesh_.categoryCount(d)));
            mesh_.mixedSliceCounts(marginal.data(), counts_.data(), others.data(), layers, layer);
            int k = 0;
            for (int v : marginal) k += v != 0 ? 1 : 0;
            product *= k;
            sum += k - 1;
            fewest = std::min(fewest, k);
        }
        pearson[layer] = x2;
        likelihoodRatio[layer] = 2 * g2;
        n[layer] = total;
        df[layer] = std::max(product - sum - 1, 0);
        positiveCells[layer] = positive;
        cellsBelowFive[layer] = small;
        fewestCategories[layer] = fewest;
    }
}
