// var_matrices.cpp - lag matrices, companion forms, long-run and moving-average matrices, AR roots.
//
// Coefficient row j * n_L + l of an unrestricted VAR is series j at its
// l-th listed lag, so the lag matrix A_L has A_L[e][j] = B[j n_L + l][e];
// lags up to the largest that the list skips have zero matrices. A VEC
// (rows 0 .. r-1 the error-correction terms, then the differences by
// series and lag) is rewritten in levels: A_1 = I + Pi + Gamma_1,
// A_L = Gamma_L - Gamma_{L-1}, A_{p+1} = -Gamma_p with Pi = alpha beta'.
// Matrices are written M[row][column], held column-major (cellAddress takes
// the column first).
#include "var/var.h"
#include "var/var_johansen_spec.h"

#include "core/engine_clock.h"
#include "core/kept_unless_error.h"
#include "core/labels.h"
#include "core/na.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "core/text_utils.h"
#include "core/views.h"
#include "graph/draw_object.h"
#include "graph/graph_attributes.h"
#include "graph/graph_kinds.h"
#include "numeric/matrix.h"
#include "table/dense_table.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

double& at(const Matrix& m, int row, int column) {
    return *m.cellAddress(column, row);
}

} // namespace

void VAR::companionMatrix(Matrix& c) const {
    if (errorPending()) return;
    if (varType == 1) {
        vecCompanionMatrix(c);
        return;
    }
    const int n = equationCount;
    const int p = maxLag;
    const int np = n * p;
    const std::vector<int> lags = expandLagList();
    const int nL = static_cast<int>(lags.size());
    c.resize(np, np, 0.0, 0);
    if (errorPending() || coefficients == nullptr) return;
    for (int l = 0; l < nL; ++l) {
        const int L = lags[std::size_t(l)];
        for (int e = 0; e < n; ++e)
            for (int j = 0; j < n; ++j)
                at(c, e, n * (L - 1) + j) = at(*coefficients, j * nL + l, e);
    }
    for (int i = n; i < np; ++i)
        at(c, i, i - n) = 1.0;
}

void VAR::vecLongRunMatrix(Matrix& pi) const {
    if (errorPending() || !estimated || coefficients == nullptr || normalizedRelations == nullptr)
        return;
    const int n = equationCount;
    const int r = cointRank;
    pi.resize(n, n, 0.0, 0);
    if (errorPending()) return;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            double s = 0.0;
            for (int q = 0; q < r; ++q)
                s += at(*coefficients, q, i) * at(*normalizedRelations, j, q);
            at(pi, i, j) = s;
        }
}

void VAR::vecCompanionMatrix(Matrix& c) const {
    if (errorPending() || !estimated || coefficients == nullptr) return;
    const int n = equationCount;
    const int p = maxLag;
    const int r = cointRank;
    Matrix pi(n, n);
    vecLongRunMatrix(pi);
    const std::vector<int> lags = expandLagList();
    const int nL = static_cast<int>(lags.size());
    const int size = n * (p + 1);
    c.resize(size, size, 0.0, 0);
    if (errorPending()) return;
    for (int i = 0; i < n; ++i) {
        at(c, i, i) = 1.0;
        for (int j = 0; j < n; ++j)
            at(c, i, j) += at(pi, i, j);
    }
    for (int l = 0; l < nL; ++l) {
        const int L = lags[std::size_t(l)];
        for (int e = 0; e < n; ++e)
            for (int j = 0; j < n; ++j) {
                const double g = at(*coefficients, r + j * nL + l, e);
                at(c, e, n * (L - 1) + j) += g;
                at(c, e, n * L + j) -= g;
            }
    }
    for (int i = 0; i < p; ++i)
        for (int d = 0; d < n; ++d)
            at(c, n * (i + 1) + d, n * i + d) = 1.0;
}

void VAR::longRunMatrix(Matrix& m, bool invert) const {
    if (errorPending() || coefficients == nullptr) return;
    const int n = equationCount;
    m.setIdentity(n);
    const std::vector<int> lags = expandLagList();
    const int nL = static_cast<int>(lags.size());
    for (int l = 0; l < nL; ++l)
        for (int e = 0; e < n; ++e)
            for (int j = 0; j < n; ++j)
                at(m, e, j) -= at(*coefficients, j * nL + l, e);
    if (invert) m.invertInPlace();
}

void VAR::vecLevelsCoefficients(Matrix& out, std::vector<int>& lagsOut, bool deterministic) const {
    if (errorPending() || varType != 1 || !estimated || coefficients == nullptr ||
        normalizedRelations == nullptr)
        return;
    const int n = equationCount;
    const int k = regressorCount;
    const int r = cointRank;
    const std::vector<int> lags = expandLagList();
    const int nL = static_cast<int>(lags.size());
    const int q = maxLag + 1;
    const int ne = k - r - nL * n + ((trendCase == 1 || trendCase == 4) ? 1 : 0);
    out.resize(n, q * n + (deterministic ? ne : 0), 0.0, 0);
    if (errorPending()) return;
    const Matrix& beta = *normalizedRelations;
    auto alphaBeta = [&](int e, int row) {
        double s = 0.0;
        for (int c = 0; c < r; ++c)
            s += at(*coefficients, c, e) * at(beta, row, c);
        return s;
    };
    for (int e = 0; e < n; ++e) {
        at(out, e * q, e) = 1.0;
        for (int j = 0; j < n; ++j) {
            at(out, j * q, e) += alphaBeta(e, j);
            for (int l = 0; l < nL; ++l) {
                const int L = lags[std::size_t(l)];
                const double g = at(*coefficients, r + j * nL + l, e);
                at(out, j * q + L - 1, e) += g;
                at(out, j * q + L, e) -= g;
            }
        }
        if (!deterministic) continue;
        const int h = beta.rowCount();
        const int nd = h - n;
        const int base = n * q;
        const int f = nL * n + r;
        for (int d = 0; d < nd; ++d)
            at(out, base + d, e) += alphaBeta(e, h - 1 - d);
        int u = 0;
        if (trendCase < 3) {
            at(out, base, e) += at(*coefficients, f, e);
            u = 1;
        }
        if (trendCase == 2) {
            at(out, base + 1, e) += at(*coefficients, f + 1, e);
            ++u;
        }
        for (int d = 0; d < k - r - nL * n - u; ++d)
            at(out, base + nd + d, e) += at(*coefficients, f + u + d, e);
    }
    lagsOut.clear();
    for (int L = 1; L <= q; ++L)
        lagsOut.push_back(L);
}

void VAR::maCoefficients(const std::vector<int>& order, Matrix& phi, int h) const {
    if (errorPending() || coefficients == nullptr) return;
    const int n = equationCount;
    const int p = maxLag;
    for (int c = 0; c < phi.columnCount(); ++c)
        for (int rr = 0; rr < phi.rowCount(); ++rr)
            at(phi, rr, c) = 0.0;
    for (int i = 0; i < n; ++i)
        at(phi, i, i) = 1.0;
    if (p == 0) return;
    const int np = n * p;
    const std::vector<int> lags = expandLagList();
    const int nL = static_cast<int>(lags.size());
    Matrix co(np, np);
    for (int l = 0; l < nL; ++l) {
        const int L = lags[std::size_t(l)];
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                at(co, i, n * (L - 1) + j) =
                    at(*coefficients, order[std::size_t(j)] * nL + l, order[std::size_t(i)]);
    }
    for (int i = n; i < np; ++i)
        at(co, i, i - n) = 1.0;
    std::vector<double> power(std::size_t(np) * np), next(std::size_t(np) * np);
    for (int i = 0; i < np; ++i)
        for (int j = 0; j < np; ++j)
            power[std::size_t(i) * np + j] = at(co, i, j);
    for (int s = 1; s < h; ++s) {
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                at(phi, s * n + i, j) = power[std::size_t(i) * np + j];
        if (s + 1 == h) break;
        for (int i = 0; i < np; ++i)
            for (int j = 0; j < np; ++j) {
                double sum = 0.0;
                for (int m = 0; m < np; ++m)
                    sum += power[std::size_t(i) * np + m] * at(co, m, j);
                next[std::size_t(i) * np + j] = sum;
            }
        power.swap(next);
    }
}

// ---------------------------------------------------------------------------
// AR roots

bool VAR::keepSaved(Matrix* saved, const vstring& name, const std::string& command,
                    bool shown) const {
    if (errorPending() || !saved->rename(name, 1, 1)) {
        delete saved;
        return false;
    }
    const std::string remark = "Created by " + lowerCased(nameText()) + command;
    addLabelRemark(*saved, vstring(remark.c_str()));
    if (shown && !programRunning()) saved->show(0, 1);
    return !errorPending();
}

nobject* VAR::arRootsView(const vstring* options, bool graph) {
    if (errorPending()) return nullptr;
    if (!estimated) {
        raiseErrorArgs(err::EstimatesNotValid, vstring("VAR"), vstring());
        return nullptr;
    }
    if (varType != 1 && maxLag == 0) {
        raiseError(err::NeedsVarLag);
        return nullptr;
    }
    vstring saveName;
    for (int i = 0; options != nullptr && i < 20; ++i) {
        const std::string o(options[i].text());
        const std::size_t eq = o.find('=');
        if (eq != std::string::npos) {
            const std::string key = o.substr(0, eq);
            if (key == "SAVE" || key == "NAME") saveName = o.substr(eq + 1).c_str();
        } else if (o == "G" || o == "GRAPH") {
            graph = true;
        }
    }
    const int n = equationCount;
    Matrix c(n * maxLag, n * maxLag);
    companionMatrix(c);
    Matrix roots(2, c.rowCount());
    if (!errorPending()) Matrix::generalEigenvalues(c, roots, 1);
    if (errorPending()) return nullptr;
    if (!saveName.empty()) {
        if (!keepSaved(new Matrix(*static_cast<const nobject*>(&roots)), saveName, ".arroots"))
            return nullptr;
    }
    if (graph) return arRootsGraph(roots);
    const int count = roots.rowCount();
    auto* table = new DenseTable(2, count + 30, 180, 0);
    table->setTitle(vstring(varType == 1 ? "VEC Stability Condition Check"
                                         : "VAR Stability Condition Check"));
    table->setCellTextC(0, 0, "Roots of Characteristic Polynomial");
    table->setCellText(0, 1, joinTextString("Endogenous variables: ", endogenousText));
    table->setCellText(0, 2, joinTextString("Exogenous variables: ", exogenousText));
    table->setCellText(0, 3, joinTextString("Lag specification: ", lagText));
    const std::tm when = engineLocalTime(engineTimeSeconds());
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "Date: %02d/%02d/%02d   Time: %02d:%02d", when.tm_mon + 1,
                  when.tm_mday, when.tm_year % 100, when.tm_hour, when.tm_min);
    table->setCellTextC(0, 4, stamp);
    table->setRowLine(5);
    table->setCellTextC(0, 6, "     Root");
    table->setCellTextAlignedC(1, 6, "Modulus", 4);
    table->setRowFlags(7, 4);
    double largest = 1.0;
    int row = 8;
    for (int i = 0; i < count; ++i, ++row) {
        const double re = at(roots, i, 0);
        const double im = at(roots, i, 1);
        std::string text = formatNumber(re, -9);
        if (im != 0) {
            text += im > 0 ? " +" : " -";
            text += formatNumber(std::fabs(im), -9);
            text += "i";
        }
        table->setCellTextC(0, row, text.c_str());
        const double modulus = std::sqrt(re * re + im * im);
        table->setCellNumber(1, row, modulus, -9);
        if (modulus > largest) largest = modulus;
    }
    table->setRowFlags(row++, 4);
    table->setColumnWidth(0, 250);
    if (varType == 1 && johansenSpec != nullptr) {
        // The levels form of a VEC has n - r unit roots by construction: no
        // verdict on stability.
        const int unitRoots = n - johansenSpec->cointRank;
        if (unitRoots > 0)
            table->setCellTextC(0, row++,
                                (" VEC specification imposes " + std::to_string(unitRoots) +
                                 " unit root(s).")
                                    .c_str());
    } else if (largest <= 1.0) {
        table->setCellTextC(0, row++, " No root lies outside the unit circle.");
        table->setCellTextC(0, row++, " VAR satisfies the stability condition.");
    } else {
        table->setCellTextC(0, row++, " Warning: At least one root outside the unit circle.");
        table->setCellTextC(0, row++, " VAR does not satisfy the stability condition.");
    }
    ++row;
    table->hideRowsFrom(row);
    return finishedTable(table);
}

nobject* VAR::arRootsGraph(const Matrix& roots) {
    if (errorPending()) return nullptr;
    constexpr int CirclePoints = 128;
    const int count = roots.rowCount();
    // Columns: the unit circle (cosine, sine) and the roots (imaginary,
    // real); an XY graph of pairs plots each pair's first column across.
    Matrix data(4, std::max(CirclePoints, count));
    if (errorPending()) return nullptr;
    for (int r = 0; r < data.rowCount(); ++r)
        for (int c = 0; c < 4; ++c)
            at(data, r, c) = NA;
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < CirclePoints; ++i) {
        const double angle = -pi + 2 * pi * i / (CirclePoints - 1);
        at(data, i, 0) = std::cos(angle);
        at(data, i, 1) = std::sin(angle);
    }
    double largest = 0;
    for (int i = 0; i < count; ++i) {
        const double re = at(roots, i, 0);
        const double im = at(roots, i, 1);
        at(data, i, 2) = im;
        at(data, i, 3) = re;
        largest = std::max(largest, std::max(std::fabs(re), std::fabs(im)));
    }
    auto* graph = new MatrixGraph(&data, GraphTypeXYPairs, nullptr);
    if (errorPending()) {
        delete graph;
        return nullptr;
    }
    graph->setScaleType(0, ScaleLinear, 0);
    // Colours are 0x00BBGGRR: the circle a red line, the roots blue points.
    graph->setSeriesLine(0, 0x0000FF, 0, 0, 0x80);
    graph->setSeriesLine(1, 0xFF0000, 0x80, 0, 4);
    const double limit = largest >= 1.4 ? largest + 0.1 : 1.5;
    graph->setScaleRange(0, RangeNumbers, -limit, limit);
    graph->setScaleRange(2, RangeNumbers, -limit, limit);
    addValueLine(*graph, 0, 0, 0, 1, 0.25);
    addValueLine(*graph, 2, 0, 0, 1, 0.25);
    graph->setAttributeOption(13, 0);
    graph->attributes().setFrameSize(3, 3, -1);
    graph->addText("Inverse Roots of AR Characteristic Polynomial", 12, false, false);
    return keptUnlessError(graph);
}
