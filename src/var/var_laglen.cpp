// var_laglen.cpp - the LAGLEN view: lag-order selection criteria of an unrestricted VAR.
//
// Every order from the lowest (0 with exogenous regressors, else 1) to the
// maximum p is fitted on one common sample, the one that order p allows.
// The regressors are laid out as the exogenous terms, then the n series at
// lag 1, at lag 2, ..., at lag p, so the first k_L = n L + n_x columns are
// the regressors of order L. One Householder fold of [X Y] over the sample
// (platform/linalg) serves every order: with R the triangular factor, the
// residual cross products of Y on the first k_L columns of X are the cross
// products of the rows k_L onwards of R's Y columns. The data are read once.
//
// Criteria, per order, from D_L = det(E'E / T) and c = n (1 + ln 2 pi):
// log likelihood -T/2 (ln D_L + c); FPE ((T + k_L) / (T - k_L))^n D_L;
// AIC, SC and HQ ln D_L + c + penalty (2 n k_L / T, n k_L ln T / T and
// 2 n k_L ln ln T / T); the modified LR of order L against L - 1,
// (T - k_{L-1} - n)(ln D_{L-1} - ln D_L), chi-square with n^2 degrees of
// freedom. FPE, AIC, SC and HQ pick the smallest value (a tie goes to the
// larger order); LR tests downwards from p at 5% and picks the first order
// whose test rejects, 0 when none does.
#include "var/var.h"
#include "var/var_data.h"

#include "core/labels.h"
#include "core/na.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/shell_services.h"
#include "core/vstring.h"
#include "numeric/distributions.h"
#include "numeric/matrix.h"
#include "platform/linalg.h"
#include "table/dense_table.h"
#include "var/lag_text.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int FoldRows = 1024;
constexpr int FoldReflectorColumns = 8;
constexpr double SingularShare = 1e-16;

double& cellOf(Matrix& m, int row, int column) {
    return *m.cellAddress(column, row);
}

// ln det of the n x n symmetric matrix a (row-major), by Cholesky; NA when
// it is not positive definite.
double logDeterminant(std::vector<double> a, int n) {
    double logDet = 0.0;
    for (int j = 0; j < n; ++j) {
        double d = a[std::size_t(j) * n + j];
        for (int k = 0; k < j; ++k)
            d -= a[std::size_t(j) * n + k] * a[std::size_t(j) * n + k];
        if (!(d > 0)) return NA;
        const double l = std::sqrt(d);
        a[std::size_t(j) * n + j] = l;
        logDet += 2 * std::log(l);
        for (int i = j + 1; i < n; ++i) {
            double s = a[std::size_t(i) * n + j];
            for (int k = 0; k < j; ++k)
                s -= a[std::size_t(i) * n + k] * a[std::size_t(j) * n + k];
            a[std::size_t(i) * n + j] = s / l;
        }
    }
    return logDet;
}

} // namespace

bool computeLagOrderCriteria(VarData& data, int n, int exogenousCount, int maxLag, Matrix& m) {
    if (errorPending()) return false;
    setStatusLineText("Setting up lag order criteria ...");
    const int p = maxLag;
    const int nx = exogenousCount;
    const int lowest = nx > 0 ? 0 : 1;
    const int orders = p - lowest + 1;
    const int kp = n * p + nx;
    const int T = data.estSample->includedCount;
    if (T <= kp + n) {
        raiseErrorArgs(err::InsufficientObservations, vstring(),
                       vstring("for specified maximum lag length"));
        return false;
    }
    // The columns in criteria order: exogenous, then lag by lag the n series.
    std::vector<VarColumn> columns;
    columns.reserve(std::size_t(kp + n));
    for (int e = 0; e < nx; ++e)
        columns.push_back(data.regressors[std::size_t(n * p + e)]);
    for (int L = 1; L <= p; ++L)
        for (int i = 0; i < n; ++i)
            columns.push_back(data.regressors[std::size_t(i * p + (L - 1))]);
    for (int i = 0; i < n; ++i)
        columns.push_back(data.dependents[std::size_t(i)]);
    const int P = kp + n;
    std::vector<double> r(std::size_t(P) * P, 0.0);
    std::vector<double> block(std::size_t(FoldRows) * P);
    int rows = 0;
    auto flush = [&]() {
        if (rows == 0) return;
        linalg::qrFoldRows(P, rows, r.data(), P, block.data(), FoldRows, FoldReflectorColumns);
        rows = 0;
    };
    for (const auto& run : data.runs()) {
        for (int t = run.first; t <= run.second;) {
            const int count = std::min(FoldRows - rows, run.second - t + 1);
            for (int j = 0; j < P; ++j) {
                double* into = block.data() + std::size_t(j) * FoldRows + rows;
                const VarColumn& c = columns[std::size_t(j)];
                if (c.constant) {
                    std::fill(into, into + count, 1.0);
                } else {
                    const double* v = c.base + c.shift + t;
                    std::copy(v, v + count, into);
                }
            }
            rows += count;
            t += count;
            if (rows == FoldRows) flush();
        }
    }
    flush();
    // A regressor explained by those before it makes the moments singular.
    for (int j = 0; j < kp; ++j) {
        double norm = 0.0;
        for (int i = 0; i <= j; ++i)
            norm += r[std::size_t(j) * P + i] * r[std::size_t(j) * P + i];
        const double d = r[std::size_t(j) * P + j];
        if (!(norm > 0) || d * d < SingularShare * norm) {
            raiseError(err::NearSingularMatrix);
            return false;
        }
    }
    const double c = n * (1 + std::log(2 * 3.14159265358979323846));
    std::vector<double> logDet(std::size_t(orders), NA);
    std::vector<double> cross(std::size_t(n) * n);
    for (int row = 0; row < orders; ++row) {
        const int L = lowest + row;
        const int kL = n * L + nx;
        for (int a = 0; a < n; ++a)
            for (int b = 0; b <= a; ++b) {
                double s = 0.0;
                const double* ca = r.data() + std::size_t(kp + a) * P;
                const double* cb = r.data() + std::size_t(kp + b) * P;
                for (int i = kL; i <= kp + b; ++i)
                    s += ca[i] * cb[i];
                cross[std::size_t(a) * n + b] = cross[std::size_t(b) * n + a] = s / T;
            }
        const double ld = logDeterminant(cross, n);
        logDet[std::size_t(row)] = ld;
        const double k = kL;
        double logL = NA, fpe = NA, aic = NA, sc = NA, hq = NA;
        if (!isNA(ld)) {
            logL = -T / 2.0 * (ld + c);
            fpe = std::pow((T + k) / (T - k), n) * std::exp(ld);
            aic = ld + c + 2.0 * n * k / T;
            sc = ld + c + n * k * std::log(double(T)) / T;
            hq = ld + c + 2.0 * n * k * std::log(std::log(double(T))) / T;
        }
        cellOf(m, row, 0) = logL;
        cellOf(m, row, 2) = fpe;
        cellOf(m, row, 3) = aic;
        cellOf(m, row, 4) = sc;
        cellOf(m, row, 5) = hq;
        cellOf(m, row, 1) = NA;
        if (row > 0) {
            const double below = logDet[std::size_t(row - 1)];
            const double kBelow = n * (L - 1) + nx;
            if (!isNA(below) && !isNA(ld)) cellOf(m, row, 1) = (T - kBelow - n) * (below - ld);
        }
    }
    // Selections: LR from the top down, the others at their smallest value
    // scanning down from p so that a tie keeps the larger order.
    double lr = 0;
    for (int row = orders - 1; row >= 1; --row) {
        const double stat = cellOf(m, row, 1);
        if (isNA(stat)) continue;
        if (chisqUpperTail(stat, double(n) * n) < 0.05) {
            lr = lowest + row;
            break;
        }
    }
    cellOf(m, orders, 0) = NA;
    cellOf(m, orders, 1) = lr;
    for (int col = 2; col <= 5; ++col) {
        int best = orders - 1;
        for (int row = orders - 2; row >= 0; --row) {
            const double v = cellOf(m, row, col);
            const double b = cellOf(m, best, col);
            if (!isNA(v) && (isNA(b) || v < b)) best = row;
        }
        cellOf(m, orders, col) = lowest + best;
    }
    return true;
}

namespace {

} // namespace

DenseTable* VAR::lagOrderView(const vstring* options) {
    if (errorPending()) return nullptr;
    if (!estimated) {
        raiseErrorArgs(err::EstimatesNotValid, vstring("VAR"), vstring());
        return nullptr;
    }
    if (varType == 1 || varType == 2) {
        raiseError(err::LagTestsUnrestrictedOnly);
        return nullptr;
    }
    int p = 0;
    bool haveNumber = false;
    vstring vectorName, matrixName;
    for (int i = 0; options != nullptr && i < 20; ++i) {
        const std::string o(options[i].text());
        if (o.empty()) continue;
        if (isNumberText(o.c_str())) {
            haveNumber = true;
            p = options[i].toInt();
            continue;
        }
        const std::size_t eq = o.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = o.substr(0, eq);
        if (key == "VNAME" || key == "VSAVE")
            vectorName = o.substr(eq + 1).c_str();
        else if (key == "MNAME" || key == "MSAVE")
            matrixName = o.substr(eq + 1).c_str();
    }
    const int n = equationCount;
    if (!haveNumber) {
        if (!isInteractiveMenuCall()) {
            p = lagCriteriaMaxLag > 0 ? lagCriteriaMaxLag
                                      : std::min(8, (observationCount - n) / 10);
        } else {
            const int start = lagCriteriaMaxLag > 0 ? lagCriteriaMaxLag
                                                    : std::min(8, (observationCount - n) / 10);
            vstring answer(std::to_string(start).c_str());
            if (editOneLine("LagSpec", answer, true, ui::NoWindow, true) != 1) return nullptr;
            p = answer.toInt();
        }
    }
    lagCriteriaMaxLag = p;
    const int nx = int(blankWords(exogenousText.text()).size());
    if (double(observationCount) - double(n) * p - nx < 0)
        raiseErrorArgs(err::InsufficientObservations, vstring(),
                       vstring("for specified maximum lag length"));
    if (p < 1) {
        clearError();
        raiseError(err::LagLengthNotPositive);
    }
    if (errorPending()) return nullptr;
    workfile* wf = currentWorkfile();
    for (const vstring* name : {&vectorName, &matrixName})
        if (!name->empty() && wf != nullptr && wf->findObject(name->text(), 0, false) != nullptr) {
            raiseErrorTexts(err::AlreadyExists, name->text(), nullptr);
            return nullptr;
        }

    // The data of order p over the VAR's own lists and sample.
    VAR scratch;
    scratch.varType = 0;
    scratch.endogenousText = endogenousText;
    scratch.exogenousText = exogenousText;
    scratch.sampleText = sampleText;
    scratch.lagText = vstring(("1 " + std::to_string(p)).c_str());
    VarData data;
    if (!buildVarData(scratch, data, false)) return nullptr;
    const int nData = int(data.dependents.size());
    const int nxData = int(data.regressors.size()) - nData * p;
    const int lowest = nxData > 0 ? 0 : 1;
    const int orders = p - lowest + 1;
    Matrix m(6, orders + 1);
    if (errorPending()) return nullptr;
    const bool ok = computeLagOrderCriteria(data, nData, nxData, p, m);
    clearStatusLine();
    if (!ok) return nullptr;

    const std::string command = ".laglen(" + std::to_string(p) + ")";
    if (!vectorName.empty()) {
        auto* v = new Vector(5);
        for (int i = 0; i < 5; ++i)
            v->cells()[i] = cellOf(m, orders, i + 1);
        if (!keepSaved(v, vectorName, command)) return nullptr;
    }
    if (!matrixName.empty()) {
        auto* copy = new Matrix(*static_cast<const nobject*>(&m));
        if (!keepSaved(copy, matrixName, command)) return nullptr;
    }

    auto* table = new DenseTable(7, orders + 50, 120, 0);
    table->setColumnWidth(0, 80);
    int row = 0;
    table->setCellTextC(0, row++, "VAR Lag Order Selection Criteria");
    table->setCellText(0, row++, joinTextString("Endogenous variables: ", endogenousText));
    table->setCellText(0, row++, joinTextString("Exogenous variables: ", exogenousText));
    // The sample line shows the observations used: the common sample's
    // text trimmed to its included ends (the largest order's lags).
    sample used(*data.estSample);
    if (errorPending()) return finishedTable(table);
    used.makeOutputHeader(nullptr);
    table->writeSampleHeader(used, row, true);
    const char* heads[] = {" Lag", "LogL", "LR", "FPE", "AIC", "SC", "HQ"};
    for (int col = 0; col < 7; ++col)
        table->setCellTextAlignedC(col, row, heads[col], 4);
    table->setRowFlags(++row, 4);
    ++row;
    for (int r = 0; r < orders; ++r, ++row) {
        const int L = lowest + r;
        table->setCellTextAlignedC(0, row, std::to_string(L).c_str(), 4);
        table->setCellNumber(1, row, cellOf(m, r, 0), -9);
        for (int col = 1; col <= 5; ++col) {
            const double selected = cellOf(m, orders, col);
            const bool star = !isNA(selected) && int(selected) == L;
            std::string text;
            if (col == 1 && r == 0) {
                text = star ? "NA*" : "NA ";
            } else {
                text = formatNumber(cellOf(m, r, col), -9);
                if (star) text = " " + text + "*";
            }
            table->setCellTextAlignedC(col + 1, row, text.c_str(), 4);
        }
    }
    table->setRowFlags(row++, 4);
    for (const char* note :
         {" * indicates lag order selected by the criterion",
          " LR: sequential modified LR test statistic (each test at 5% level)",
          " FPE: Final prediction error", " AIC: Akaike information criterion",
          " SC: Schwarz information criterion", " HQ: Hannan-Quinn information criterion"})
        table->setCellTextC(0, row++, note);
    ++row;
    table->hideRowsFrom(row);
    return finishedTable(table);
}
