// var_wald.cpp - the TESTLAGS and TESTEXOG views: Wald tests that groups of lag coefficients are zero.
//
// Coefficient v at the l-th listed lag of equation j sits at regressor
// off + v n_L + l (off = r for a VEC, whose tests cover the lagged
// differences alone, never the error-correction terms). Within equation
// j the coefficients have the covariance sigma_jj S^-1, S = X'X over the
// estimation sample; across equations Sigma (x) S^-1. Every statistic is
// w = b_S' V_S^-1 b_S over a set S of positions.
//
// TESTLAGS: for each listed lag, all series at that lag in each equation
// (n degrees of freedom) and in all equations together (n^2). TESTEXOG:
// for each equation j, all lags of each series v (n_L; the diagonal, the
// own lags, is computed and saved but not shown) and all lags of every
// other series together (n_L (n - 1)). A set with no coefficients (one
// series' "All", or no lags at all) gives NA.
#include "var/var.h"
#include "var/var_data.h"

#include "core/labels.h"
#include "core/na.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "numeric/distributions.h"
#include "numeric/matrix.h"
#include "table/dense_table.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double CholeskyTolerance = 1e-11;

double& cellOf(Matrix& m, int row, int column) {
    return *m.cellAddress(column, row);
}

std::string trimmed(const std::string& text) {
    const std::size_t a = text.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    const std::size_t b = text.find_last_not_of(' ');
    return text.substr(a, b - a + 1);
}

// b' V^-1 b for the symmetric positive definite V (q x q, row-major), by
// Cholesky; NA for an empty set; error 15 when V is not positive definite.
double waldForm(std::vector<double> v, std::vector<double> b) {
    const int q = int(b.size());
    if (q == 0) return NA;
    for (int j = 0; j < q; ++j) {
        const double stored = v[std::size_t(j) * q + j];
        double d = stored;
        for (int k = 0; k < j; ++k)
            d -= v[std::size_t(j) * q + k] * v[std::size_t(j) * q + k];
        if (!(stored > 0) || !(d / stored >= CholeskyTolerance)) {
            raiseError(err::NearSingularMatrix);
            return NA;
        }
        const double l = std::sqrt(d);
        v[std::size_t(j) * q + j] = l;
        for (int i = j + 1; i < q; ++i) {
            double s = v[std::size_t(i) * q + j];
            for (int k = 0; k < j; ++k)
                s -= v[std::size_t(i) * q + k] * v[std::size_t(j) * q + k];
            v[std::size_t(i) * q + j] = s / l;
        }
    }
    // w = |L^-1 b|^2.
    double w = 0.0;
    for (int i = 0; i < q; ++i) {
        double s = b[std::size_t(i)];
        for (int k = 0; k < i; ++k)
            s -= v[std::size_t(i) * q + k] * b[std::size_t(k)];
        b[std::size_t(i)] = s / v[std::size_t(i) * q + i];
        w += b[std::size_t(i)] * b[std::size_t(i)];
    }
    return w;
}

std::string outputCase(const std::string& name) {
    vstring text(name.c_str());
    text.toOutputCase();
    return text.text();
}

} // namespace

std::unique_ptr<TriangularMatrix> regressorInverseMoments(const VAR& owner) {
    if (errorPending()) return nullptr;
    if (owner.inverseMoments != nullptr &&
        owner.inverseMoments->rowCount() == owner.regressorCount) {
        auto copy = std::make_unique<TriangularMatrix>(owner.regressorCount);
        if (errorPending()) return nullptr;
        const int k = owner.regressorCount;
        for (int a = 0; a < k; ++a)
            for (int b = 0; b <= a; ++b)
                *copy->cellAddress(b, a) = *owner.inverseMoments->cellAddress(b, a);
        return copy;
    }
    VAR scratch;
    copySpecification(owner, scratch);
    VarData data;
    if (!buildVarData(scratch, data, false)) return nullptr;
    estimateVarByOLS(scratch, data);
    if (errorPending()) return nullptr;
    if (scratch.regressorCount != owner.regressorCount || scratch.inverseMoments == nullptr) {
        raiseErrorArgs(err::EstimatesNotValid, vstring("VAR"), vstring());
        return nullptr;
    }
    return std::move(scratch.inverseMoments);
}

DenseTable* VAR::waldLagTestView(bool granger, const vstring* options) {
    if (errorPending()) return nullptr;
    if (!estimated || residualCovariance == nullptr || coefficients == nullptr) {
        raiseErrorArgs(err::EstimatesNotValid, vstring("VAR"), vstring());
        return nullptr;
    }
    std::string saveName;
    if (options != nullptr) {
        const std::string o(options[0].text());
        const std::size_t eq = o.find('=');
        if (eq != std::string::npos) {
            const std::string key = trimmed(o.substr(0, eq));
            if (key == "NAME" || key == "SAVE") saveName = trimmed(o.substr(eq + 1));
        }
    }
    workfile* wf = currentWorkfile();
    if (!saveName.empty() && wf != nullptr && wf->findObject(saveName.c_str(), 0, false) != nullptr) {
        raiseErrorTexts(err::AlreadyExists, saveName.c_str(), nullptr);
        return nullptr;
    }

    // The moments of the regressors over the estimation sample, from a
    // fit of the stored specification (a VEC keeps its stored relations).
    VAR scratch;
    copySpecification(*this, scratch);
    VarData data;
    if (!buildVarData(scratch, data, false)) return nullptr;
    estimateVarByOLS(scratch, data);
    if (errorPending()) return nullptr;
    const int n = int(data.dependents.size());
    const int k = int(data.regressors.size());
    const int nL = int(data.lags.size());
    const int off = varType == 1 ? cointRank : 0;
    if (n != equationCount || k != regressorCount || scratch.inverseMoments == nullptr ||
        off + n * nL > k) {
        raiseErrorArgs(err::EstimatesNotValid, vstring("VAR"), vstring());
        return nullptr;
    }
    const TriangularMatrix& sInverse = *scratch.inverseMoments;
    auto sinv = [&](int a, int b) { return *sInverse.cellAddress(a, b); };
    auto coef = [&](int e, int a) { return *coefficients->cellAddress(e, a); };
    auto sigma = [&](int e, int f) { return *residualCovariance->cellAddress(e, f); };

    // The statistic of the positions of equation j.
    auto equationWald = [&](int j, const std::vector<int>& at) {
        const std::size_t q = at.size();
        std::vector<double> v(q * q), b(q);
        for (std::size_t x = 0; x < q; ++x) {
            b[x] = coef(j, at[x]);
            for (std::size_t y = 0; y < q; ++y)
                v[x * q + y] = sigma(j, j) * sinv(at[x], at[y]);
        }
        return waldForm(std::move(v), std::move(b));
    };

    Matrix w(granger ? n : n + 1, granger ? n + 1 : nL);
    if (errorPending()) return nullptr;
    w.fillNA();
    for (int j = 0; j < n && !errorPending(); ++j) {
        if (granger) {
            std::vector<int> others;
            for (int v = 0; v < n; ++v) {
                std::vector<int> at;
                for (int l = 0; l < nL; ++l)
                    at.push_back(off + v * nL + l);
                cellOf(w, v, j) = equationWald(j, at);
                if (v != j) others.insert(others.end(), at.begin(), at.end());
            }
            cellOf(w, n, j) = equationWald(j, others);
        } else {
            for (int l = 0; l < nL; ++l) {
                std::vector<int> at;
                for (int v = 0; v < n; ++v)
                    at.push_back(off + v * nL + l);
                cellOf(w, l, j) = equationWald(j, at);
            }
        }
    }
    if (!granger) {
        // Jointly over the equations: the covariance Sigma (x) S^-1.
        for (int l = 0; l < nL && !errorPending(); ++l) {
            std::vector<std::pair<int, int>> at; // (equation, regressor)
            for (int e = 0; e < n; ++e)
                for (int v = 0; v < n; ++v)
                    at.emplace_back(e, off + v * nL + l);
            const std::size_t q = at.size();
            std::vector<double> cov(q * q), b(q);
            for (std::size_t x = 0; x < q; ++x) {
                b[x] = coef(at[x].first, at[x].second);
                for (std::size_t y = 0; y < q; ++y)
                    cov[x * q + y] =
                        sigma(at[x].first, at[y].first) * sinv(at[x].second, at[y].second);
            }
            cellOf(w, l, n) = waldForm(std::move(cov), std::move(b));
        }
    }
    if (errorPending()) return nullptr;

    if (!saveName.empty()) {
        const std::string command =
            std::string(".test") + (granger ? "exog" : "lags") + "(name = " + saveName + ")";
        if (!keepSaved(new Matrix(*static_cast<const nobject*>(&w)), vstring(saveName.c_str()),
                       command, false))
            return nullptr;
    }

    const std::string kind = varType == 1 ? "VEC " : "VAR ";
    std::vector<std::string> names;
    for (const std::string& name : data.dependentNames)
        names.push_back(outputCase(name));
    DenseTable* table = nullptr;
    if (!granger) {
        table = new DenseTable(n + 2, 3 * nL + 30, 120, 0);
        int row = 0;
        table->setCellTextC(0, row++, (kind + "Lag Exclusion Wald Tests").c_str());
        table->writeSampleHeader(*data.estSample, row, true);
        table->setCellTextC(0, row++, "Chi-squared test statistics for lag exclusion:");
        table->setCellTextC(0, row++, "Numbers in [ ] are p-values");
        table->setRowFlags(row++, 4);
        for (int j = 0; j < n; ++j)
            table->setCellTextAlignedC(j + 1, row, names[std::size_t(j)].c_str(), 4);
        table->setCellTextAlignedC(n + 1, row++, "Joint", 4);
        table->setRowFlags(row++, 4);
        for (int l = 0; l < nL; ++l) {
            const std::string label =
                (varType == 1 ? "DLag " : "Lag ") + std::to_string(data.lags[std::size_t(l)]);
            table->setCellTextAlignedC(0, row, label.c_str(), 4);
            for (int j = 0; j <= n; ++j) {
                const double x = cellOf(w, l, j);
                const double df = j < n ? double(n) : double(n) * n;
                table->setCellNumber(j + 1, row, x, -9);
                const std::string p = std::string("[") + formatNumber(chisqUpperTail(x, df), -9) + "]";
                table->setCellTextAlignedC(j + 1, row + 1, p.c_str(), 4);
            }
            row += 3;
        }
        if (nL > 0) --row;
        table->setRowFlags(row++, 4);
        table->setCellTextAlignedC(0, row, "df", 4);
        for (int j = 0; j <= n; ++j)
            table->setCellTextAlignedC(j + 1, row, std::to_string(j < n ? n : n * n).c_str(), 4);
        ++row;
        table->setRowFlags(row++, 4);
        table->hideRowsFrom(row);
    } else {
        table = new DenseTable(4, n * (n + 8) + 30, 120, 0);
        int row = 0;
        table->setCellTextC(0, row++,
                            (kind + "Pairwise Granger Causality/Block Exogeneity Wald Tests").c_str());
        table->writeSampleHeader(*data.estSample, row, true);
        ++row;
        auto testRow = [&](const std::string& label, double x, int df) {
            table->setCellTextAlignedC(0, row, label.c_str(), 4);
            table->setCellNumber(1, row, x, -9);
            table->setCellTextAlignedC(2, row, std::to_string(df).c_str(), 4);
            table->setCellNumber(3, row, df > 0 ? chisqUpperTail(x, df) : NA, 6.4);
            ++row;
        };
        for (int j = 0; j < n; ++j) {
            table->setCellTextC(0, row++, ("Dependent variable: " + names[std::size_t(j)]).c_str());
            table->setRowFlags(row++, 4);
            const char* heads[] = {"Exclude", "Chi-sq", "df", "Prob."};
            for (int c = 0; c < 4; ++c)
                table->setCellTextAlignedC(c, row, heads[c], 4);
            ++row;
            table->setRowFlags(row++, 4);
            for (int v = 0; v < n; ++v)
                if (v != j) testRow(names[std::size_t(v)], cellOf(w, v, j), nL);
            table->setRowFlags(row++, 4);
            testRow("All", cellOf(w, n, j), nL * (n - 1));
            table->setRowFlags(row++, 4);
            ++row;
        }
        table->hideRowsFrom(row);
    }
    return finishedTable(table);
}
