// cell_anova.cpp - the one-way analysis of variance over the cells of a mesh or the members of a
// group, its rank and normal-score forms, and the statistics read from it.
//
// Every filling ends the same way: N from the counts, error 29 when it is
// 0, the grand mean, B over the non-empty cells and T = W + B. A cell
// without observations keeps n 0, W 0 and an NA mean and does not count
// in k. No pass allocates per observation.
#include "stats/equality.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "numeric/distributions.h"
#include "numeric/matrix.h"
#include "numeric/ordering.h"
#include "numeric/sort_index.h"
#include "stats/mesh.h"
#include "workfile/member_list.h"
#include "workfile/series.h"

#include <algorithm>
#include <cmath>
#include <string>

BaseCellAnova::BaseCellAnova(int n) {
    resize(std::max(n, 0));
    reset();
}

void BaseCellAnova::resize(int n) {
    cellCount = n;
    const auto size = static_cast<std::size_t>(std::max(n, 0));
    counts.resize(size);
    means.resize(size);
    withinSquares.resize(size);
    labels.resize(size);
}

void BaseCellAnova::reset() {
    if (errorPending()) return;
    totalCount = nonEmptyCells = 0;
    withinSS = betweenSS = totalSS = grandMean = 0;
    std::fill(counts.begin(), counts.end(), 0);
    std::fill(withinSquares.begin(), withinSquares.end(), 0.0);
    std::fill(means.begin(), means.end(), NA);
}

void BaseCellAnova::finish(double grandSum) {
    if (totalCount == 0) {
        grandMean = grandSum;
        raiseError(err::InsufficientObservations);
        return;
    }
    grandMean = grandSum / totalCount;
    betweenSS = 0;
    for (int i = 0; i < cellCount; ++i) {
        if (isNA(means[i])) continue;
        const double d = means[i] - grandMean;
        betweenSS += counts[i] * d * d;
    }
    totalSS = withinSS + betweenSS;
}

void BaseCellAnova::compute(const double* x, const Mesh& mesh, const std::vector<vstring>& names) {
    if (errorPending()) return;
    if (mesh.cellCount() != cellCount || static_cast<int>(counts.size()) != cellCount)
        resize(mesh.cellCount());
    reset();
    meanByCell(x, mesh, means.data());
    const int* cells = mesh.cells();
    const int n = mesh.obsCount();
    int* count = counts.data();
    double* within = withinSquares.data();
    const double* mean = means.data();
    for (int t = 0; t < n; ++t) {
        const int c = cells[t];
        if (c < 0) continue;
        const double d = x[t] - mean[c];
        if (isNA(d)) continue;
        within[c] += d * d;
        ++count[c];
    }
    double grandSum = 0;
    for (int i = 0; i < cellCount; ++i) {
        labels[i] = i < static_cast<int>(names.size()) ? names[i] : vstring();
        totalCount += counts[i];
        if (counts[i] > 0) {
            ++nonEmptyCells;
            grandSum += counts[i] * means[i];
            withinSS += withinSquares[i];
        } else {
            means[i] = NA;
        }
    }
    finish(grandSum);
}

namespace {

// The member's values over its own sample (NA left out), with its lag.
void memberValues(const var_list& group, int i, const sample& s, std::vector<double>& out) {
    out.clear();
    const auto* member = dynamic_cast<const series*>(group.memberAt(i));
    if (member == nullptr) return;
    const double* v = member->values();
    const int length = member->observationCount();
    const int lag = group.memberLag(i);
    const std::int16_t* flags = s.flags();
    if (flags == nullptr || s.includedCount <= 0) return;
    for (int t = std::max(s.first, 0); t <= s.last && t < s.obsCount; ++t) {
        if (flags[t] != 1) continue;
        const long at = long(t) + lag;
        if (at < 0 || at >= length) continue;
        if (!isNA(v[at])) out.push_back(v[at]);
    }
}

double twoPassMean(const std::vector<double>& v) {
    double sum = 0;
    for (double a : v) sum += a;
    const double m = sum / double(v.size());
    double correction = 0;
    for (double a : v) correction += a - m;
    return m + correction / double(v.size());
}

double medianOf(std::vector<double> v) {
    const std::size_t n = v.size(), h = n / 2;
    std::nth_element(v.begin(), v.begin() + long(h), v.end());
    const double upper = v[h];
    if (n % 2 == 1) return upper;
    const double lower = *std::max_element(v.begin(), v.begin() + long(h));
    return lower + (upper - lower) / 2;
}

} // namespace

void BaseCellAnova::computeOverList(const var_list& group, const sample& s, int mode) {
    if (errorPending()) return;
    if (mode < 0 || mode > 2) {
        raiseError(err::InternalError);
        return;
    }
    resize(group.count());
    reset();
    std::vector<double> v;
    double grandSum = 0;
    for (int i = 0; i < group.count() && !errorPending(); ++i) {
        labels[i] = group.memberName(i);
        memberValues(group, i, s, v);
        if (v.empty()) continue;
        ++nonEmptyCells;
        if (mode != 0) {
            const double centre = mode == 1 ? twoPassMean(v) : medianOf(v);
            for (double& a : v) a = std::fabs(a - centre);
        }
        const double m = twoPassMean(v);
        double w = 0;
        for (double a : v) w += (a - m) * (a - m);
        counts[i] = static_cast<int>(v.size());
        totalCount += counts[i];
        means[i] = m;
        withinSquares[i] = w;
        grandSum += counts[i] * m;
        withinSS += w;
    }
    if (errorPending()) return;
    finish(grandSum);
}

void BaseCellAnova::computeNormalScores(const double* ranks, const Mesh& mesh,
                                        const std::vector<vstring>& names) {
    if (errorPending()) return;
    const int n = mesh.obsCount();
    const double m = mesh.includedCount();
    std::vector<double> scores(ranks, ranks + n);
    const int* cells = mesh.cells();
    for (int t = 0; t < n; ++t)
        if (cells[t] >= 0) scores[t] = normalQuantile(ranks[t] / (m + 1));
    compute(scores.data(), mesh, names);
}

void RankCellAnova::computeRanks(const double* x, const Mesh& mesh,
                                 const std::vector<vstring>& names, int mode,
                                 std::vector<double>* ranksOut) {
    if (errorPending()) return;
    Index index = mesh.includedIndex();
    index.sortByKey(x, 0, TieMode::AsSorted);
    if (errorPending()) return;
    tieSum = index.tieCubeSum();
    Vector ranks(std::max(mesh.obsCount(), 1));
    if (errorPending()) return;
    if (mode == 1)
        Vector::siegelTukeyRanks(ranks, index);
    else
        Vector::setRanks(ranks, index, TieMethod::Average);
    if (errorPending()) return;
    compute(ranks.elements(), mesh, names);
    if (ranksOut != nullptr && !errorPending())
        ranksOut->assign(ranks.elements(), ranks.elements() + mesh.obsCount());
}

// ---------------------------------------------------------------------------
// Statistics

double BaseCellAnova::cellStdDev(int i) const {
    if (i < 0 || i >= cellCount || counts[i] < 2) return NA;
    return std::sqrt(withinSquares[i] / (counts[i] - 1));
}

double BaseCellAnova::totalStdDev() const {
    return totalCount < 2 ? NA : std::sqrt(totalSS / (totalCount - 1));
}

void BaseCellAnova::varianceRatio(double& f, double& p, vstring& dfText) const {
    f = p = NA;
    dfText = vstring();
    if (cellCount < 2) return;
    const double s1 = counts[0] >= 2 ? withinSquares[0] / (counts[0] - 1) : NA;
    const double s2 = counts[1] >= 2 ? withinSquares[1] / (counts[1] - 1) : NA;
    if (isNA(s1) || isNA(s2)) return;
    const bool firstLarger = s1 >= s2;
    const double larger = firstLarger ? s1 : s2, smaller = firstLarger ? s2 : s1;
    const int dNum = (firstLarger ? counts[0] : counts[1]) - 1;
    const int dDen = (firstLarger ? counts[1] : counts[0]) - 1;
    const std::string text = "(" + std::to_string(dNum) + ", " + std::to_string(dDen) + ")";
    dfText = vstring(text.c_str());
    if (!(smaller > 0)) return;
    f = larger / smaller;
    p = 2 * fDistUpperTail(f, dNum, dDen);
    if (p > 1) p = 2 - p;
}

void BaseCellAnova::bartlett(double& statistic, double& p, int& df) const {
    df = nonEmptyCells - 1;
    statistic = p = NA;
    double nu = 0, w = 0, l = 0, r = 0;
    for (int i = 0; i < cellCount; ++i) {
        if (counts[i] < 2) continue;
        const double s2 = withinSquares[i] / (counts[i] - 1);
        if (isNA(s2) || !(s2 > 0)) return;
        nu += counts[i] - 1;
        w += withinSquares[i];
        l += (counts[i] - 1) * std::log(s2);
        r += 1.0 / (counts[i] - 1);
    }
    if (nu == 0 || df <= 0) return;
    statistic = (nu * std::log(w / nu) - l) / (1 + (r - 1 / nu) / (3.0 * df));
    if (statistic < 0) statistic = 0;
    p = 1 - chisqCdf(statistic, df);
}

double BaseCellAnova::pooledVariance() const {
    double w = 0, nu = 0;
    for (int i = 0; i < cellCount; ++i) {
        if (counts[i] < 2) continue;
        const double s2 = withinSquares[i] / (counts[i] - 1);
        if (isNA(s2) || !(s2 > 0)) return NA;
        w += withinSquares[i];
        nu += counts[i] - 1;
    }
    return nu > 0 ? w / nu : NA;
}

void BaseCellAnova::vanDerWaerden(double& statistic, double& p, int& df) const {
    df = nonEmptyCells - 1;
    statistic = p = NA;
    if (df <= 0) return;
    double s = 0;
    for (int i = 0; i < cellCount; ++i)
        if (!isNA(means[i]) && counts[i] >= 1) s += means[i] * counts[i] * means[i];
    const double s2 = totalCount >= 2 ? totalSS / (totalCount - 1) : NA;
    if (isNA(s2) || !(s2 > 0)) return;
    statistic = s / s2;
    p = 1 - chisqCdf(statistic, df);
}

void RankCellAnova::mannWhitney(bool continuity, bool tieAdjust, double& z, double& p) const {
    z = p = NA;
    if (cellCount < 2) return;
    const double n1 = counts[0], n2 = counts[1], n = totalCount;
    const double r1 = n1 >= 1 ? n1 * means[0] : 0;
    const double r2 = n2 >= 1 ? n2 * means[1] : 0;
    if (n1 * n2 == 0 || n == 0) return;
    const double u1 = n1 * n2 + n1 * (n1 + 1) / 2 - r1;
    const double u2 = n1 * n2 + n2 * (n2 + 1) / 2 - r2;
    const double u = u1 < u2 ? u1 : u2;
    double d = u - n1 * n2 / 2;
    // The correction never carries d past 0: z stays non-negative.
    if (continuity) d = std::max(std::fabs(d) - 0.5, 0.0);
    const double ties = tieAdjust ? n1 * n2 * tieSum / (12 * n * (n - 1)) : 0;
    const double v = n1 * n2 * (n + 1) / 12 - ties;
    if (isNA(v) || !(v > 0)) return;
    p = zTestPValue(d, std::sqrt(v), z, 0);
}

void RankCellAnova::kruskalWallis(bool tieAdjust, double& statistic, double& p, int& df) const {
    df = nonEmptyCells - 1;
    statistic = p = NA;
    if (df <= 0 || totalCount == 0) return;
    const double n = totalCount;
    const double c = tieAdjust ? 1 - tieSum / (n * n * n - n) : 1;
    double s = 0;
    for (int i = 0; i < cellCount; ++i)
        if (!isNA(means[i])) s += counts[i] * means[i] * means[i];
    if (!(c > 0)) return;
    statistic = (12 * s / (n * (n + 1)) - 3 * (n + 1)) / c;
    p = 1 - chisqCdf(statistic, df);
}
