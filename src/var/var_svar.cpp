// var_svar.cpp - the SVAR procedure: options, restrictions, scoring estimation, record 52.
//
// The log likelihood of A e = B u, E[u u'] = I, at the residual covariance
// S is T/2 (log det(W)^2 - n log 2 pi - tr(W S W')) with W = B^-1 A. The
// optimiser maximises f = log det(W)^2 - tr(W S W') with the gradient
// g_j = 2 <dW_j, W'^-1 - W S> and the expected information
// I_ij = 2 (<Z_i, Z_j> + tr(Z_i Z_j)), Z_j = dW_j W^-1, where
// dW_j = B^-1 (dA_j - dB_j W) is the derivative of W by parameter j: the
// Kronecker products of the information matrix written out on n x n
// matrices, so one evaluation costs O(m^2 n^2 + m n^3).
#include "var/var_svar.h"
#include "var/var_svar_sheet.h"

#include "core/disk_buffer.h"
#include "core/engine_clock.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/record_classes.h"
#include "core/session.h"
#include "core/shell_services.h"
#include "core/text_object.h"
#include "core/text_utils.h"
#include "core/work_io_file.h"
#include "estimation/estimation_options.h"
#include "expr/symbolic_services.h"
#include "numeric/dense_kernels.h"
#include "numeric/distributions.h"
#include "numeric/random.h"
#include "table/dense_table.h"
#include "var/lag_text.h"
#include "var/var.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace sym = platform::symbolic;

namespace {

constexpr double Lowest = -1.7976931348623157e308;
const double LogTwoPi = std::log(2.0 * 3.14159265358979323846);

double& at(const Matrix& m, int r, int c) {
    return *m.cellAddress(c, r);
}

std::string trimmed(const std::string& s) {
    const std::size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    const std::size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

std::string g10(double x) {
    char b[40];
    std::snprintf(b, sizeof b, "%.10g", x);
    return b;
}

std::string quoted(const std::string& line) {
    return "\"" + line + "\"";
}

void syntax(const std::string& second) {
    raiseErrorArgs(err::SyntaxError, vstring(), vstring(second.c_str()));
}

void illegal(const char* second) {
    raiseErrorArgs(err::IllegalSpecification, vstring(), vstring(second));
}

// A whole integer text.
bool integerWord(const std::string& s, long& value) {
    const std::string t = trimmed(s);
    if (t.empty()) return false;
    char* end = nullptr;
    value = std::strtol(t.c_str(), &end, 10);
    return end != nullptr && *end == '\0';
}

// n x n work matrices, column-major.
struct Square {
    int n = 0;
    std::vector<double> v;
    explicit Square(int order = 0, double fill = 0.0)
        : n(order), v(std::size_t(order) * order, fill) {}
    double& operator()(int r, int c) { return v[std::size_t(c) * n + r]; }
    double operator()(int r, int c) const { return v[std::size_t(c) * n + r]; }
    static Square identity(int n) {
        Square s(n);
        for (int i = 0; i < n; ++i)
            s(i, i) = 1.0;
        return s;
    }
};

Square product(const Square& a, const Square& b) {
    const int n = a.n;
    Square c(n);
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k) {
            const double x = b(k, j);
            if (x == 0.0) continue;
            for (int i = 0; i < n; ++i)
                c(i, j) += a(i, k) * x;
        }
    return c;
}

Square fromMatrix(const Matrix& m) {
    Square s(m.rowCount());
    for (int r = 0; r < s.n; ++r)
        for (int c = 0; c < s.n; ++c)
            s(r, c) = at(m, r, c);
    return s;
}

void toMatrix(const Square& s, Matrix& m) {
    m.resize(s.n, s.n, 0.0, 0);
    for (int r = 0; r < s.n; ++r)
        for (int c = 0; c < s.n; ++c)
            at(m, r, c) = s(r, c);
}

// The LU inverse; false with error 15 (or another) pending.
bool inverse(const Square& a, Square& out) {
    Square inverted = a;
    if (!dense::invertThroughMatrix(inverted.v.data(), a.n, dense::ColumnMajor)) return false;
    out = std::move(inverted);
    return true;
}

double determinant(const Square& a) {
    if (errorPending()) return NA;
    Matrix m(a.n, a.n);
    toMatrix(a, m);
    return m.determinant();
}

bool isIdentity(const Square& a) {
    for (int r = 0; r < a.n; ++r)
        for (int c = 0; c < a.n; ++c)
            if (a(r, c) != (r == c ? 1.0 : 0.0)) return false;
    return true;
}

// The members of a list expression as texts.
std::vector<std::string> listTexts(const sym::mathexpr* list) {
    std::vector<std::string> out;
    sym::mathexpr* child = sym::mathexpr_first_child(list);
    while (child != nullptr) {
        out.push_back(sym::mathexpr_text(child));
        if (!sym::mathexpr_next_child(&child)) break;
    }
    return out;
}

// A table classifying names by the active workfile, with C a coefficient
// vector whatever the workfile holds.
struct RestrictionTable {
    MathSymTable table{0};
    RestrictionTable() { sym::mathsymtable_add(table.get(), "C", sym::ClassCoefficient); }
};

void putCommandText(diskBuffer& record, const vstring& text) {
    if (text.empty()) record.putLink(DiskLink{});
    else record.putString(text, RecordClassCommandString);
}

void putStringText(diskBuffer& record, const vstring& text) {
    if (text.empty()) record.putLink(DiskLink{});
    else record.putString(text);
}

template <class T> std::unique_ptr<T> takeObject(diskBuffer& record) {
    object* item = record.getObject();
    auto* typed = dynamic_cast<T*>(item);
    if (typed == nullptr) {
        delete item;
        return nullptr;
    }
    return std::unique_ptr<T>(typed);
}

template <class T> std::unique_ptr<T> copyOf(const std::unique_ptr<T>& m) {
    if (!m) return nullptr;
    return std::make_unique<T>(*static_cast<const nobject*>(m.get()));
}

bool shaped(const BaseMatrix* m, int columns, int rows) {
    return m != nullptr && m->columnCount() == columns && m->rowCount() == rows;
}

} // namespace

// ---------------------------------------------------------------------------
// Restriction cells

void SvarCellMatrix::resize(int n) {
    n_ = n;
    cells_.assign(std::size_t(n) * n, SvarCell{});
}

bool SvarCellMatrix::setNumber(int r, int c, double value) {
    if (errorPending()) return false;
    if (r < 0 || c < 0 || r >= n_ || c >= n_ || at(r, c).state != SvarCell::Unset) {
        raiseError(err::InvalidOrDuplicateSpecification);
        return false;
    }
    // Storing NA leaves the cell unset.
    if (isNA(value)) return true;
    at(r, c).state = SvarCell::Number;
    at(r, c).value = value;
    return true;
}

bool SvarCellMatrix::setFormula(int r, int c, const std::string& text) {
    if (errorPending()) return false;
    if (r < 0 || c < 0 || r >= n_ || c >= n_ || at(r, c).state != SvarCell::Unset) {
        raiseError(err::InvalidOrDuplicateSpecification);
        return false;
    }
    at(r, c).state = SvarCell::Formula;
    at(r, c).text = text;
    return true;
}

int SvarCellMatrix::formulaCount() const {
    return int(std::count_if(cells_.begin(), cells_.end(),
                             [](const SvarCell& c) { return c.state == SvarCell::Formula; }));
}

std::string SvarCellMatrix::cellText(int r, int c) const {
    const SvarCell& x = at(r, c);
    if (x.state == SvarCell::Formula) return x.text;
    if (x.state == SvarCell::Number) return g10(x.value);
    return "NA";
}

vstring SvarCellMatrix::rowsText() const {
    std::string out;
    for (int r = 0; r < n_; ++r)
        for (int c = 0; c < n_; ++c) {
            if (!out.empty()) out += ", ";
            out += cellText(r, c);
        }
    return vstring(out.c_str());
}

// ---------------------------------------------------------------------------
// SVARresults and record 52

SVARresults::SVARresults(VAR* owner)
    : ownerVar(owner), maxIterations(defaultIterationLimit()),
      convergenceCriterion(defaultConvergence()) {}

SVARresults::SVARresults(const SVARresults& o)
    : object(), ownerVar(o.ownerVar), convergenceStatus(o.convergenceStatus),
      restrictionType(o.restrictionType), aIsIdentity(o.aIsIdentity), bIsIdentity(o.bIsIdentity),
      bIsFixed(o.bIsFixed), iterationCount(o.iterationCount), aPatternName(o.aPatternName),
      bPatternName(o.bPatternName), lrPatternName(o.lrPatternName), aPatternText(o.aPatternText),
      bPatternText(o.bPatternText), lrPatternText(o.lrPatternText),
      startValueMethod(o.startValueMethod), maxIterations(o.maxIterations),
      convergenceCriterion(o.convergenceCriterion), normalizeSigns(o.normalizeSigns),
      traceIterations(o.traceIterations), coefficientNames(o.coefficientNames),
      estimates(copyOf(o.estimates)), aMatrix(copyOf(o.aMatrix)), bMatrix(copyOf(o.bMatrix)),
      estimateCovariance(copyOf(o.estimateCovariance)), abCovariance(copyOf(o.abCovariance)),
      wJacobian(copyOf(o.wJacobian)), logLikelihood(o.logLikelihood),
      factorMatrix(copyOf(o.factorMatrix)), overidDegrees(o.overidDegrees),
      overidLR(o.overidLR) {}

int SVARresults::save(workIOFile& file) {
    if (errorPending()) return 0;
    DiskLink& target = file.saveTarget();
    diskBuffer record(file, RecordClassSvarResults, SvarRecordSize);
    putStringText(record, aPatternName);
    putStringText(record, bPatternName);
    putStringText(record, lrPatternName);
    for (const vstring* text : {&aPatternText, &bPatternText, &lrPatternText, &coefficientNames})
        putCommandText(record, *text);
    record.putObject(estimates.get());
    record.putObject(aMatrix.get());
    record.putObject(bMatrix.get());
    record.putObject(estimateCovariance.get());
    record.putObject(abCovariance.get());
    record.putObject(wJacobian.get());
    record.putObject(factorMatrix.get());
    record.putDouble(convergenceCriterion);
    record.putDouble(logLikelihood);
    record.putDouble(overidLR);
    for (int value : {convergenceStatus, restrictionType, aIsIdentity, bIsIdentity, bIsFixed,
                      iterationCount, startValueMethod, maxIterations, normalizeSigns,
                      traceIterations, overidDegrees})
        record.putShort(static_cast<std::int16_t>(value));
    if (errorPending()) return 0;
    record.writeRecord(target);
    return errorPending() ? 0 : 1;
}

SVARresults::SVARresults(diskBuffer& record) {
    auto damaged = [] { raiseErrorIfNone(err::NotWorkfileFormat); };
    if (errorPending()) return;
    if (record.size() < SvarRecordSize) {
        damaged();
        return;
    }
    record.setPosition(0);
    aPatternName = record.getString();
    bPatternName = record.getString();
    lrPatternName = record.getString();
    aPatternText = record.getString();
    bPatternText = record.getString();
    lrPatternText = record.getString();
    coefficientNames = record.getString();
    if (errorPending()) return;
    estimates = takeObject<Vector>(record);
    aMatrix = takeObject<Matrix>(record);
    bMatrix = takeObject<Matrix>(record);
    estimateCovariance = takeObject<TriangularMatrix>(record);
    abCovariance = takeObject<TriangularMatrix>(record);
    wJacobian = takeObject<Matrix>(record);
    factorMatrix = takeObject<Matrix>(record);
    if (errorPending()) return;
    convergenceCriterion = record.getDouble();
    logLikelihood = record.getDouble();
    overidLR = record.getDouble();
    int* shorts[] = {&convergenceStatus, &restrictionType, &aIsIdentity,     &bIsIdentity,
                     &bIsFixed,          &iterationCount,  &startValueMethod, &maxIterations,
                     &normalizeSigns,    &traceIterations, &overidDegrees};
    for (int* field : shorts)
        *field = record.getShort();
    if (errorPending()) return;
    auto flag = [](int x) { return x == 0 || x == 1; };
    if (convergenceStatus < 0 || convergenceStatus > 4 || restrictionType < 0 ||
        restrictionType > 4 || !flag(aIsIdentity) || !flag(bIsIdentity) || !flag(bIsFixed) ||
        !flag(normalizeSigns) || !flag(traceIterations) || startValueMethod < 0 ||
        startValueMethod > 3 || iterationCount < 0) {
        damaged();
        return;
    }
    // A stored result is whole: every matrix present and of one order.
    const bool any = estimates || aMatrix || bMatrix || estimateCovariance || abCovariance ||
                     wJacobian || factorMatrix;
    if (!any) {
        if (convergenceStatus != 4) damaged();
        return;
    }
    const int n = aMatrix ? aMatrix->rowCount() : -1;
    const int m = estimates ? estimates->rowCount() * estimates->columnCount() : -1;
    const bool whole =
        n >= 1 && n <= VarEndogenousLimit && m >= 1 && estimates->columnCount() == 1 &&
        shaped(aMatrix.get(), n, n) && shaped(bMatrix.get(), n, n) &&
        shaped(factorMatrix.get(), n, n) && shaped(estimateCovariance.get(), m, m) &&
        shaped(abCovariance.get(), 2 * n * n, 2 * n * n) &&
        shaped(wJacobian.get(), 2 * n * n, n * n) &&
        int(blankWords(coefficientNames.text()).size()) == m && overidDegrees == n * (n + 1) / 2 - m;
    if (!whole) damaged();
}

void SVARresults::computeFitStatistics(const Matrix& sigma, int T, int m) {
    if (errorPending() || aMatrix == nullptr || bMatrix == nullptr) return;
    const Square a = fromMatrix(*aMatrix);
    const Square b = fromMatrix(*bMatrix);
    const Square s = fromMatrix(sigma);
    const int n = a.n;
    Square f = b;
    if (!aIsIdentity) {
        Square ai;
        if (!inverse(a, ai)) return;
        f = product(ai, b);
    }
    factorMatrix = std::make_unique<Matrix>(n, n);
    toMatrix(f, *factorMatrix);
    Square w = a;
    if (!bIsIdentity) {
        Square bi;
        if (!inverse(b, bi)) return;
        w = product(bi, a);
    }
    const double d = determinant(w);
    if (errorPending()) return;
    // tr(W'W S) and W'W S itself for the test.
    Square wtw(n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            double x = 0.0;
            for (int k = 0; k < n; ++k)
                x += w(k, i) * w(k, j);
            wtw(i, j) = x;
        }
    const Square q = product(wtw, s);
    double trace = 0.0;
    for (int i = 0; i < n; ++i)
        trace += q(i, i);
    logLikelihood = isNA(d) ? NA : 0.5 * T * (std::log(d * d) - n * LogTwoPi - trace);
    overidDegrees = n * (n + 1) / 2 - m;
    overidLR = NA;
    if (overidDegrees > 0) {
        const double dq = determinant(q);
        if (errorPending()) return;
        if (!isNA(dq) && dq > 0) {
            overidLR = T * (trace - std::log(dq) - n);
            if (overidLR < 0) overidLR = NA;
        }
    }
}

// ---------------------------------------------------------------------------
// The handler

SVARhandler::SVARhandler(VAR& v, SVARresults& r) : var(v), results(r) {
    const int k = v.equationCount;
    sigmaCopy.resize(k, k, 0.0, 0);
    if (v.residualCovariance != nullptr && v.residualCovariance->rowCount() == k)
        for (int i = 0; i < k; ++i)
            for (int j = 0; j < k; ++j)
                at(sigmaCopy, i, j) = *v.residualCovariance->cellAddress(std::min(i, j),
                                                                          std::max(i, j));
    aExpr.resize(k);
    bExpr.resize(k);
}

int SVARhandler::n() const {
    return var.equationCount;
}

std::string SVARhandler::newParameter() {
    return "C(" + std::to_string(++parameterCounter) + ")";
}

int SVARhandler::setUp(const vstring* options) {
    if (errorPending()) return 0;
    int result = 0;
    if (options != nullptr) {
        result = parseOptions(options);
        setStatusLineText("Setting up Structural VAR estimation...");
        if (errorPending()) return 0;
        return result;
    }
    if (isInteractiveMenuCall()) {
        // The sheet asks; Cancel ends the run silently.
        auto record = std::make_unique<SVARTransfer>();
        if (!fillTransfer(*record)) return 0;
        const SVARresults* current = var.svarResults.get();
        svarSheetSetup(*record, current != nullptr ? current->restrictionType : 0);
        if (runSvarSheet(*record, var) != ui::IdOk) {
            if (!errorPending()) raiseError(err::SilentStop);
            return 0;
        }
        readTransfer(*record);
        if (errorPending()) return 0;
        result = buildRestrictions();
        setStatusLineText("Setting up Structural VAR estimation...");
        return errorPending() ? 0 : result;
    }
    // A command without options re-uses the stored restrictions.
    result = buildRestrictions();
    return errorPending() ? 0 : result;
}

int SVARhandler::parseOptions(const vstring* options) {
    if (errorPending()) return 0;
    for (int i = 0; i < 20; ++i) {
        const std::string o = upperCased(options[i].text());
        if (o.empty()) continue;
        if (o == "FSIGN") results.normalizeSigns = 0;
        if (o == "NOSTOP") noStop = 1;
        const std::size_t eq = o.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = trimmed(o.substr(0, eq));
        const std::string value = trimmed(o.substr(eq + 1));
        if (key == "RTYPE") {
            if (value == "PATLR" || value == "LRPAT") results.restrictionType = 2;
            else if (value == "PATAB" || value == "ABPAT" || value == "SRPAT" || value == "PATSR")
                results.restrictionType = 1;
            else if (value == "TEXT") results.restrictionType = 3;
        } else if (key == "ANAME" || key == "NAMEA") {
            results.aPatternName = value.c_str();
        } else if (key == "BNAME" || key == "NAMEB") {
            results.bPatternName = value.c_str();
        } else if (key == "LRNAME" || key == "NAMELR") {
            results.lrPatternName = value.c_str();
        } else if (key == "MAXITER" || key == "M") {
            long x = 0;
            if (integerWord(value, x))
                results.maxIterations = int(std::clamp<long>(x, -1000000000L, 1000000000L));
        } else if (key == "CONV" || key == "C") {
            if (value == "NA") results.convergenceCriterion = NA;
            else if (isNumberText(value.c_str()))
                results.convergenceCriterion = vstring(value.c_str()).toDouble();
        } else if (key == "F0") {
            if (value == "U") results.startValueMethod = 1;
            else if (value == "N") results.startValueMethod = 2;
            else if (value == "S") results.startValueMethod = 3;
            else if (isNumberText(value.c_str())) {
                results.startValueMethod = 0;
                fixedStartValue = vstring(value.c_str()).toDouble();
            }
        } else if (key == "TRACE") {
            long x = 0;
            if (integerWord(value, x)) {
                results.traceIterations = 1;
                traceEvery = int(std::clamp<long>(x, -1000000L, 1000000L));
            }
        }
    }
    return buildRestrictions();
}

int SVARhandler::buildRestrictions() {
    if (errorPending()) return 0;
    parameterCounter = 0;
    parameterNames.clear();
    haveLongRun = false;
    aExpr.resize(n());
    bExpr.resize(n());
    lrExpr.resize(0);
    switch (results.restrictionType) {
    case 0:
        illegal(". Restriction type for SVAR not specified.");
        return 0;
    case 1:
        if (results.aPatternName.empty()) {
            raiseErrorArgs(err::MissingMatrixName, vstring(),
                           vstring("containing pattern for A matrix."));
            return 0;
        }
        if (!readPatternMatrix(results.aPatternName, aExpr)) return 0;
        if (results.bPatternName.empty()) {
            raiseErrorArgs(err::MissingMatrixName, vstring(),
                           vstring("containing pattern for B matrix."));
            return 0;
        }
        if (!readPatternMatrix(results.bPatternName, bExpr)) return 0;
        break;
    case 2:
        if (results.lrPatternName.empty()) {
            raiseErrorArgs(err::MissingMatrixName, vstring(),
                           vstring("containing pattern for LR matrix."));
            return 0;
        }
        lrExpr.resize(n());
        haveLongRun = true;
        if (!readPatternMatrix(results.lrPatternName, lrExpr)) return 0;
        if (!deriveBFromLongRun()) return 0;
        break;
    default:
        if (var.svarRestrictionText == nullptr) {
            raiseError(err::NoRestriction);
            return 0;
        }
        if (!parseRestrictionText()) return 0;
        break;
    }
    // The optimiser's settings.
    if (results.maxIterations < 0) results.maxIterations = defaultIterationLimit();
    // Kept in 16 bits by record 52.
    if (results.maxIterations > 32767) results.maxIterations = 32767;
    if (isNA(results.convergenceCriterion)) {
        results.convergenceCriterion = defaultConvergence();
    } else if (results.convergenceCriterion <= 0) {
        results.convergenceCriterion = defaultConvergence();
        raiseError(err::NonNegativeArgumentExpected);
        return 0;
    }
    if (results.traceIterations && traceEvery <= 0) traceEvery = 10;
    iterationLimit = results.maxIterations;
    convergenceCriterion = results.convergenceCriterion;
    return errorPending() ? 0 : 1;
}

int SVARhandler::readPatternMatrix(const vstring& name, SvarCellMatrix& into) {
    if (errorPending()) return 0;
    vstring up;
    up.assignUpper(name.text());
    workfile* wf = currentWorkfile();
    const nobject* found = wf != nullptr ? wf->findObject(up.text(), 36, false) : nullptr;
    const auto* m = dynamic_cast<const nvMatrix*>(found);
    if (m == nullptr) {
        raiseErrorArgs(err::WasNotFound, up, vstring());
        return 0;
    }
    if (m->rowCount() != n() || m->columnCount() != n()) {
        raiseErrorArgs(err::MatrixSizeError, up, vstring());
        return 0;
    }
    for (int c = 0; c < n(); ++c)
        for (int r = 0; r < n(); ++r) {
            const double x = *m->cellAddress(c, r);
            const bool ok = isNA(x) ? into.setFormula(r, c, newParameter())
                                    : into.setNumber(r, c, x);
            if (ok) {
                if (isNA(x)) parameterNames.push_back(into.at(r, c).text);
            } else {
                return 0;
            }
        }
    return errorPending() ? 0 : 1;
}

int SVARhandler::parseRestrictionText() {
    if (errorPending()) return 0;
    lrExpr.resize(n());
    TextObject& text = *var.svarRestrictionText;
    int shortRows = 0;
    bool longRun = false;
    for (const vstring* line = text.firstLine(false); line != nullptr && !errorPending();
         line = text.nextLine(false)) {
        const std::string l = trimmed(upperCased(line->text()));
        if (l.empty() || l[0] == '\'') continue;
        if (l.compare(0, 3, "@LR") == 0) {
            if (shortRows > 0) {
                // Short-run lines came first.
                raiseError(err::InternalError);
                return 0;
            }
            longRun = true;
            parseLongRunLine(l);
            continue;
        }
        if (longRun) {
            syntax(". Cannot mix SR and LR restrictions.");
            return 0;
        }
        parseShortRunLine(l, shortRows++);
    }
    if (errorPending()) return 0;
    if (!longRun && shortRows != n()) {
        syntax(". Number of SR restrictions must be equal to number of endogenous variables in "
               "SVAR.");
        return 0;
    }
    if (longRun) {
        haveLongRun = true;
        freeUnsetLongRunCells();
        if (!deriveBFromLongRun()) return 0;
    }
    results.restrictionType = longRun ? 4 : 3;
    return errorPending() ? 0 : 1;
}

void SVARhandler::parseShortRunLine(const std::string& line, int row) {
    if (errorPending()) return;
    const int k = n();
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) {
        syntax("in " + quoted(line) + ": no equals sign found");
        return;
    }
    RestrictionTable tab;
    std::string list = "{";
    for (int i = 1; i <= k; ++i) {
        const std::string e = "@E" + std::to_string(i);
        sym::mathsymtable_add(tab.table.get(), e, sym::ClassScalar);
        list += e + ", ";
    }
    for (int i = 1; i <= k; ++i) {
        const std::string u = "@U" + std::to_string(i);
        sym::mathsymtable_add(tab.table.get(), u, sym::ClassScalar);
        list += u + (i < k ? ", " : "}");
    }
    MathExpr variables(tab.table, list);
    if (variables.isError()) {
        raiseErrorArgs(err::InternalError, vstring(),
                       vstring(("in SVAR: " + variables.text()).c_str()));
        return;
    }
    const std::string left = line.substr(0, eq);
    const std::string right = line.substr(eq + 1);
    MathExpr e(tab.table, left + " - (" + right + ")");
    if (e.isError()) {
        syntax("in " + quoted(line) + ". " + e.text() + ")");
        return;
    }
    {
        MathExpr refused(sym::mathexpr_symlist(e.get(), 21));
        const int count = sym::mathexpr_get_children(refused.get());
        if (count > 0) {
            std::string names = refused.text();
            if (!names.empty() && names.front() == '{') names.erase(0, 1);
            if (!names.empty() && names.back() == '}') names.pop_back();
            syntax("in " + quoted(line) + ". " + names + " must be" +
                   (count == 1 ? " a coefficient or matrix object" : " coefficient or matrix objects") +
                   ".");
            return;
        }
    }
    if (!sym::mathexpr_is_linear(e.get(), variables.get())) {
        syntax(" in " + quoted(line) + ". SVAR restriction must be linear in the variables @e and @u.");
        return;
    }
    MathExpr coefs(sym::mathexpr_lincoefs(e.get(), variables.get()));
    std::vector<std::string> parts = listTexts(coefs.get());
    if (coefs.isError() || int(parts.size()) != 2 * k + 1) {
        syntax(" in " + quoted(line) + ". SVAR restriction must be linear in the variables @e and @u.");
        return;
    }
    if (trimmed(parts[0]) != "0") {
        syntax(" in " + quoted(line) + ". Constant term not allowed in SVAR restrictions.");
        return;
    }
    if (row >= k) {
        // Every cell of the rows is set: one line too many.
        raiseError(err::InvalidOrDuplicateSpecification);
        return;
    }
    auto store = [&](SvarCellMatrix& into, int c, const std::string& text) {
        MathExpr x(tab.table, text);
        if (x.isError()) {
            raiseError(err::InternalError);
            return;
        }
        sym::mathexpr_evaluate(x.get(), 3);
        const bool ok = sym::mathexpr_is_number(x.get())
                            ? into.setNumber(row, c, sym::mathexpr_as_number(x.get()))
                            : into.setFormula(row, c, x.text());
        if (!ok && !errorPending()) raiseError(err::InternalError);
    };
    for (int j = 0; j < k && !errorPending(); ++j)
        store(aExpr, j, parts[std::size_t(1 + j)]);
    for (int j = 0; j < k && !errorPending(); ++j)
        store(bExpr, j, "-( " + parts[std::size_t(1 + k + j)] + " )");
}

void SVARhandler::parseLongRunLine(const std::string& line) {
    if (errorPending()) return;
    const int k = n();
    const std::size_t eq = line.find('=');
    const std::string right = eq == std::string::npos ? std::string() : trimmed(line.substr(eq + 1));
    const std::string left = eq == std::string::npos ? line : line.substr(0, eq);
    const std::string where = " in " + quoted(line);
    if (right != "NA" && !isNumberText(right.c_str())) {
        syntax("in " + line +
               ". Right-hand side of equals sign must be a fixed number in long-run restriction "
               "specification.");
        return;
    }
    const std::size_t open = left.find('(');
    if (open == std::string::npos) {
        syntax(where + ". ( ) argument not found in long-run restriction specification.");
        return;
    }
    long r = 0;
    if (!integerWord(left.substr(3, open - 3), r)) {
        syntax(where + ". Response index error.");
        return;
    }
    if (r < 1 || r > k) {
        syntax(where + ". Response index out of range.");
        return;
    }
    const std::size_t close = left.find(')', open + 1);
    if (close == std::string::npos) {
        syntax(where + ". Closing right parenthesis not found in long-run restriction "
                       "specification.");
        return;
    }
    const std::string argument = trimmed(left.substr(open + 1, close - open - 1));
    if (argument.empty()) return;
    if (argument.compare(0, 2, "@U") != 0) {
        syntax(where + ". Impulse must be specified by @u.");
        return;
    }
    long c = 0;
    if (!integerWord(argument.substr(2), c)) {
        syntax(where + ". Incorrect specification of impulse index.");
        return;
    }
    if (c < 1 || c > k) {
        syntax(where + ". Impulse index out of range.");
        return;
    }
    if (right == "NA") {
        // An NA would silently make the element a free parameter.
        syntax("in " + line +
               ". Right-hand side of equals sign must be a fixed number in long-run restriction "
               "specification.");
        return;
    }
    if (lrExpr.at(int(r) - 1, int(c) - 1).state != SvarCell::Unset) {
        syntax(". Long-run restriction for element (" + std::to_string(r) + "," +
               std::to_string(c) + ") is specified more than once.");
        return;
    }
    lrExpr.setNumber(int(r) - 1, int(c) - 1, vstring(right.c_str()).toDouble());
}

void SVARhandler::freeUnsetLongRunCells() {
    if (errorPending()) return;
    for (int c = 0; c < lrExpr.order(); ++c)
        for (int r = 0; r < lrExpr.order(); ++r)
            if (lrExpr.at(r, c).state == SvarCell::Unset) {
                lrExpr.setFormula(r, c, newParameter());
                parameterNames.push_back(lrExpr.at(r, c).text);
            }
}

int SVARhandler::deriveBFromLongRun() {
    if (errorPending()) return 0;
    const int k = n();
    Matrix m(k, k);
    var.longRunMatrix(m, false);
    if (errorPending()) return 0;
    RestrictionTable tab;
    for (int r = 0; r < k; ++r)
        for (int c = 0; c < k && !errorPending(); ++c) {
            std::string text;
            for (int j = 0; j < k; ++j) {
                if (j > 0) text += " + ";
                text += "(" + g10(at(m, r, j)) + ") * (" + lrExpr.cellText(j, c) + ")";
            }
            MathExpr x(tab.table, text);
            if (x.isError()) {
                raiseError(err::InternalError);
                return 0;
            }
            sym::mathexpr_evaluate(x.get(), 3);
            if (sym::mathexpr_is_number(x.get())) bExpr.setNumber(r, c, sym::mathexpr_as_number(x.get()));
            else bExpr.setFormula(r, c, x.text());
        }
    return errorPending() ? 0 : 1;
}

int SVARhandler::checkFixedMatrices() {
    if (errorPending()) return 0;
    const int k = n();
    auto values = [k](const SvarCellMatrix& x) {
        Square s(k);
        for (int r = 0; r < k; ++r)
            for (int c = 0; c < k; ++c)
                s(r, c) = x.at(r, c).state == SvarCell::Number ? x.at(r, c).value : 0.0;
        return s;
    };
    const bool bFixed = bExpr.formulaCount() == 0;
    results.bIsIdentity = bFixed && isIdentity(values(bExpr)) ? 1 : 0;
    if (!programRunning() && bFixed) {
        const int answer = askQuestion("YNQuestion",
                                       vstring("The B matrix is fixed and the structural innovation "
                                               "variances are not estimated. Are you sure you want "
                                               "to proceed?"));
        if (answer != 6) return 0;
    }
    if (results.restrictionType == 2 || results.restrictionType == 4) {
        aExpr.resize(k);
        for (int r = 0; r < k; ++r)
            for (int c = 0; c < k; ++c)
                aExpr.setNumber(r, c, r == c ? 1.0 : 0.0);
        results.aIsIdentity = 1;
    } else {
        results.aIsIdentity = aExpr.formulaCount() == 0 && isIdentity(values(aExpr)) ? 1 : 0;
    }
    return errorPending() ? 0 : 1;
}

void SVARhandler::collectParameters() {
    if (errorPending()) return;
    const int k = n();
    RestrictionTable tab;
    // The distinct coefficient references of a matrix's formulas, sorted.
    auto listOf = [&](const SvarCellMatrix& x, std::vector<std::string>& out, std::string& text) {
        out.clear();
        std::string all = "{";
        bool any = false;
        for (int c = 0; c < k; ++c)
            for (int r = 0; r < k; ++r)
                if (x.at(r, c).state == SvarCell::Formula) {
                    all += (any ? ", " : "") + x.at(r, c).text;
                    any = true;
                }
        all += "}";
        MathExpr parsed(tab.table, all);
        MathExpr symbols(sym::mathexpr_symlist(parsed.get(), sym::SymbolsCoefficient));
        MathExpr sorted(sym::mathexpr_sort(symbols.get()));
        text = sorted.text();
        out = listTexts(sorted.get());
    };
    std::string aText = "{}", bText = "{}";
    if (!results.aIsIdentity) listOf(aExpr, aParameters, aText);
    else aParameters.clear();
    listOf(bExpr, bParameters, bText);
    if (aParameters.empty() && bParameters.empty()) {
        illegal(". No parameter to estimate in SVAR.");
        return;
    }
    {
        MathExpr a(tab.table, aText), b(tab.table, bText);
        MathExpr common(sym::mathexpr_intersection(a.get(), b.get()));
        if (sym::mathexpr_get_children(common.get()) > 0) {
            illegal(". SVAR restrictions must be independent in A and B.");
            return;
        }
    }
    parameterNames = aParameters;
    parameterNames.insert(parameterNames.end(), bParameters.begin(), bParameters.end());
    const int mA = int(aParameters.size());
    const int m = int(parameterNames.size());
    const int nn = k * k;
    jacobian.resize(m, 2 * nn, 0.0, 0);
    constantPart.assign(std::size_t(2 * nn), 0.0);
    auto fill = [&](const SvarCellMatrix& x, const std::vector<std::string>& names, int rowBase,
                    int columnBase) {
        std::string listText = "{";
        for (std::size_t i = 0; i < names.size(); ++i)
            listText += (i ? ", " : "") + names[i];
        listText += "}";
        MathExpr list(tab.table, listText);
        for (int c = 0; c < k && !errorPending(); ++c)
            for (int r = 0; r < k && !errorPending(); ++r) {
                const SvarCell& cell = x.at(r, c);
                const int row = rowBase + c * k + r;
                if (cell.state == SvarCell::Number) {
                    constantPart[std::size_t(row)] = cell.value;
                    continue;
                }
                if (cell.state != SvarCell::Formula) continue;
                MathExpr e(tab.table, cell.text);
                MathExpr coefs(sym::mathexpr_lincoefs(e.get(), list.get()));
                std::vector<double> numbers;
                bool linear = !e.isError() && !coefs.isError();
                if (linear) {
                    sym::mathexpr* child = sym::mathexpr_first_child(coefs.get());
                    while (child != nullptr) {
                        MathExpr part(sym::mathexpr_clone(child));
                        sym::mathexpr_evaluate(part.get(), 3);
                        if (!sym::mathexpr_is_number(part.get())) linear = false;
                        else numbers.push_back(sym::mathexpr_as_number(part.get()));
                        if (!sym::mathexpr_next_child(&child)) break;
                    }
                }
                if (!linear || numbers.size() != names.size() + 1) {
                    raiseErrorArgs(err::IsNonlinear, vstring("Specification"), vstring());
                    return;
                }
                constantPart[std::size_t(row)] = numbers[0];
                for (std::size_t i = 0; i < names.size(); ++i)
                    at(jacobian, row, columnBase + int(i)) = numbers[i + 1];
            }
    };
    if (!results.aIsIdentity) fill(aExpr, aParameters, 0, 0);
    fill(bExpr, bParameters, nn, mA);
    if (errorPending()) return;
    if (results.aIsIdentity)
        for (int i = 0; i < k; ++i)
            constantPart[std::size_t(i * k + i)] = 1.0;
    // Pure patterns: zeros and bare parameters only.
    auto pure = [&](const SvarCellMatrix& x, std::size_t count) {
        int bare = 0;
        for (int c = 0; c < k; ++c)
            for (int r = 0; r < k; ++r) {
                const SvarCell& cell = x.at(r, c);
                if (cell.state == SvarCell::Formula) {
                    MathExpr e(tab.table, cell.text);
                    if (!e.isError() && sym::mathexpr_is_symbol(e.get())) ++bare;
                } else if (cell.state != SvarCell::Number || cell.value != 0.0) {
                    return false;
                }
            }
        return bare == int(count);
    };
    aIsPurePattern = !aParameters.empty() && pure(aExpr, aParameters.size()) ? 1 : 0;
    if (haveLongRun) {
        // The long-run matrix's parameters are B's.
        bIsPurePattern = !bParameters.empty() && pure(lrExpr, bParameters.size()) ? 1 : 0;
    } else {
        bIsPurePattern = !bParameters.empty() && pure(bExpr, bParameters.size()) ? 1 : 0;
    }
}

bool SVARhandler::resolveParameters() {
    if (errorPending()) return false;
    parameterCells.clear();
    workfile* wf = currentWorkfile();
    for (const std::string& name : parameterNames) {
        const std::size_t open = name.find('(');
        long index = 0;
        const std::string base = name.substr(0, open);
        if (open == std::string::npos || name.back() != ')' ||
            !integerWord(name.substr(open + 1, name.size() - open - 2), index)) {
            raiseErrorArgs(err::InvalidCoefficientOrMatrixIndex, vstring(), vstring(name.c_str()));
            return false;
        }
        nobject* found = wf != nullptr ? wf->findObject(base.c_str(), 0, false) : nullptr;
        auto* c = dynamic_cast<coefficient*>(found);
        if (c == nullptr) {
            raiseErrorArgs(err::WasNotFound, vstring(base.c_str()), vstring());
            return false;
        }
        if (index < 1 || index > c->length()) {
            raiseErrorArgs(err::InvalidCoefficientOrMatrixIndex, vstring(), vstring(name.c_str()));
            return false;
        }
        parameterCells.push_back(c->elements() + (index - 1));
    }
    parameterView_.cells = parameterCells;
    return true;
}

void SVARhandler::evaluateMatrices(Matrix& a, Matrix& b) const {
    const int k = n();
    const int nn = k * k;
    const int m = int(parameterCells.size());
    a.resize(k, k, 0.0, 0);
    b.resize(k, k, 0.0, 0);
    for (int row = 0; row < 2 * nn; ++row) {
        double x = constantPart[std::size_t(row)];
        for (int j = 0; j < m; ++j) {
            const double d = at(jacobian, row, j);
            if (d != 0.0) x += d * *parameterCells[std::size_t(j)];
        }
        const int cell = row % nn;
        at(row < nn ? a : b, cell % k, cell / k) = x;
    }
}

double SVARhandler::objective() {
    if (errorPending()) return Lowest;
    const int k = n();
    Matrix am, bm;
    evaluateMatrices(am, bm);
    const Square a = fromMatrix(am);
    Square w = a;
    if (!results.bIsIdentity) {
        Square bi;
        if (!inverse(fromMatrix(bm), bi)) return Lowest;
        w = product(bi, a);
    }
    const double d = determinant(w);
    if (errorPending() || isNA(d) || d == 0.0) return Lowest;
    const Square s = fromMatrix(sigmaCopy);
    const Square ws = product(w, s);
    double trace = 0.0;
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j)
            trace += ws(i, j) * w(i, j);
    const double f = std::log(d * d) - trace;
    return std::isfinite(f) ? f : Lowest;
}

bool SVARhandler::scoreAndInformation(std::vector<double>& g, TriangularMatrix& info) {
    if (errorPending()) return false;
    const int k = n();
    const int nn = k * k;
    const int m = int(parameterCells.size());
    Matrix am, bm;
    evaluateMatrices(am, bm);
    const Square a = fromMatrix(am);
    Square y = Square::identity(k);
    if (!results.bIsIdentity && !inverse(fromMatrix(bm), y)) return false;
    const Square w = product(y, a);
    Square wi;
    if (!inverse(w, wi)) return false;
    const Square ws = product(w, fromMatrix(sigmaCopy));
    // G = W'^-1 - W S.
    Square gm(k);
    for (int r = 0; r < k; ++r)
        for (int c = 0; c < k; ++c)
            gm(r, c) = wi(c, r) - ws(r, c);
    g.assign(std::size_t(m), 0.0);
    std::vector<Square> z(static_cast<std::size_t>(m));
    for (int j = 0; j < m; ++j) {
        Square da(k), db(k);
        for (int cell = 0; cell < nn; ++cell) {
            da.v[std::size_t(cell)] = at(jacobian, cell, j);
            db.v[std::size_t(cell)] = at(jacobian, nn + cell, j);
        }
        // dW = Y (dA - dB W).
        Square inner = product(db, w);
        for (int cell = 0; cell < nn; ++cell)
            inner.v[std::size_t(cell)] = da.v[std::size_t(cell)] - inner.v[std::size_t(cell)];
        const Square dw = product(y, inner);
        double s = 0.0;
        for (int cell = 0; cell < nn; ++cell)
            s += dw.v[std::size_t(cell)] * gm.v[std::size_t(cell)];
        g[std::size_t(j)] = 2.0 * s;
        z[std::size_t(j)] = product(dw, wi);
    }
    info.resizePacked(m, 0.0, 0);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j <= i; ++j) {
            const Square& zi = z[std::size_t(i)];
            const Square& zj = z[std::size_t(j)];
            double s = 0.0;
            for (int c = 0; c < k; ++c)
                for (int r = 0; r < k; ++r)
                    s += zi(r, c) * (zj(r, c) + zj(c, r));
            *info.cellAddress(j, i) = 2.0 * s;
        }
    return !errorPending();
}

void SVARhandler::fillDerivatives(TriangularMatrix& d) {
    if (errorPending()) return;
    const int m = int(parameterCells.size());
    std::vector<double> g;
    TriangularMatrix info;
    if (!scoreAndInformation(g, info)) {
        if (pendingErrorCode() == err::NearSingularMatrix) clearError();
        if (maximizer != nullptr) maximizer->derivativesFailed = 1;
        return;
    }
    if (d.columnCount() != m + 1) d.resizePacked(m + 1, 0.0, 0);
    *d.cellAddress(0, 0) = var.observationCount;
    for (int i = 0; i < m; ++i) {
        *d.cellAddress(0, i + 1) = g[std::size_t(i)];
        for (int j = 0; j <= i; ++j)
            *d.cellAddress(j + 1, i + 1) = *info.cellAddress(j, i);
    }
}

namespace {

double objectiveCallback(BaseHandler* base, double* out) {
    const double f = static_cast<SVARhandler*>(base)->objective();
    if (out != nullptr) *out = f;
    return f;
}

void derivativesCallback(BaseHandler* base, TriangularMatrix& m) {
    static_cast<SVARhandler*>(base)->fillDerivatives(m);
}

} // namespace

bool SVARhandler::checkStartingValues() {
    if (errorPending()) return false;
    Matrix am, bm;
    evaluateMatrices(am, bm);
    auto singular = [](const Matrix& x) {
        Square inv;
        if (inverse(fromMatrix(x), inv)) return false;
        clearError();
        return true;
    };
    if (!results.aIsIdentity && singular(am)) {
        raiseErrorArgs(err::MessageInArgument,
                       vstring("Structural VAR matrix A is singular at starting values. Reset "
                               "starting values or respecify restrictions to ensure that A is "
                               "nonsingular."),
                       vstring());
        return false;
    }
    if (!results.bIsIdentity && singular(bm)) {
        raiseErrorArgs(err::MessageInArgument,
                       vstring("Structural VAR matrix B is singular at starting values. Reset "
                               "starting values or respecify restrictions to ensure that B is "
                               "nonsingular."),
                       vstring());
        return false;
    }
    std::vector<double> g;
    TriangularMatrix info;
    if (!scoreAndInformation(g, info)) return false;
    info.invertSymmetric();
    // More parameters than n(n+1)/2 leave the information without full rank.
    const int m = int(parameterCells.size());
    const int k = n();
    if (pendingErrorCode() == err::NearSingularMatrix || (!errorPending() && m > k * (k + 1) / 2)) {
        clearError();
        raiseErrorArgs(err::MessageInArgument,
                       vstring("Hessian of Structural VAR likelihood is singular at starting "
                               "values. Reset starting values or respecify restrictions to ensure "
                               "that the model is (locally) identified."),
                       vstring());
        return false;
    }
    return !errorPending();
}

int SVARhandler::estimate() {
    if (errorPending()) return 0;
    if (!checkFixedMatrices()) return 0;
    collectParameters();
    if (errorPending()) return 0;
    if (parameterNames.empty()) {
        illegal(". No parameter to estimate in SVAR.");
        return 0;
    }
    if (!resolveParameters()) return 0;
    parameterCount = int(parameterCells.size());
    for (double* p : parameterCells) {
        switch (results.startValueMethod) {
        case 1: *p = uniformDraw(); break;
        case 2: *p = drawStandardNormal(); break;
        case 3: break;
        default: *p = fixedStartValue; break;
        }
    }
    if (!checkStartingValues()) return 0;
    coefficients = &parameterView_;
    covariance = nullptr;
    int iterations = 0;
    double change = 1.0;
    int failed = 0;
    {
        Maximizer optimiser(this, objectiveCallback, derivativesCallback);
        optimiser.runMarquardtTraced(1.0, 5e-5, traceEvery, results.traceIterations, noStop);
        iterations = optimiser.iteration - 1;
        change = optimiser.change;
        failed = optimiser.failedToImprove;
    }
    coefficients = nullptr;
    maximizer = nullptr;
    if (errorPending()) return 0;
    results.iterationCount = iterations;
    if (change < results.convergenceCriterion) results.convergenceStatus = 0;
    else if (failed) results.convergenceStatus = 2;
    else if (iterations >= results.maxIterations) results.convergenceStatus = 3;
    else results.convergenceStatus = 4;
    clearStatusLine();
    return storeResults();
}

int SVARhandler::storeResults() {
    if (errorPending()) return 0;
    const int k = n();
    const int m = int(parameterCells.size());
    results.bIsFixed = bExpr.formulaCount() == 0 ? 1 : 0;
    Matrix am, bm;
    evaluateMatrices(am, bm);
    results.estimates = std::make_unique<Vector>(m);
    std::string names;
    for (int i = 0; i < m; ++i) {
        results.estimates->elements()[i] = *parameterCells[std::size_t(i)];
        names += parameterNames[std::size_t(i)] + " ";
    }
    results.coefficientNames = vstring(names.c_str());
    results.aMatrix = std::make_unique<Matrix>(k, k);
    results.bMatrix = std::make_unique<Matrix>(k, k);
    toMatrix(fromMatrix(am), *results.aMatrix);
    toMatrix(fromMatrix(bm), *results.bMatrix);
    results.aPatternText = aExpr.rowsText();
    results.bPatternText = bExpr.rowsText();
    results.lrPatternText = haveLongRun ? lrExpr.rowsText() : vstring();
    if (results.normalizeSigns) normalizeResultSigns();
    if (errorPending()) return 0;
    results.computeFitStatistics(sigmaCopy, var.observationCount, m);
    if (errorPending()) return 0;
    computeCovariances();
    return errorPending() ? 0 : 1;
}

void SVARhandler::normalizeResultSigns() {
    if (errorPending()) return;
    const int k = n();
    Matrix& a = *results.aMatrix;
    Matrix& b = *results.bMatrix;
    if (aIsPurePattern) {
        bool orthonormal = true;
        for (int i = 0; i < k && orthonormal; ++i)
            for (int j = 0; j <= i; ++j) {
                double x = 0.0;
                for (int r = 0; r < k; ++r)
                    x += at(b, r, i) * at(b, r, j);
                if (x != (i == j ? 1.0 : 0.0)) {
                    orthonormal = false;
                    break;
                }
            }
        if (orthonormal) {
            Square ai;
            if (!inverse(fromMatrix(a), ai)) return;
            for (int j = 0; j < k; ++j)
                if (ai(j, j) < 0)
                    for (int c = 0; c < k; ++c)
                        at(a, j, c) = -at(a, j, c);
        }
    }
    if (bIsPurePattern)
        for (int j = 0; j < k; ++j)
            if (at(b, j, j) < 0)
                for (int r = 0; r < k; ++r)
                    at(b, r, j) = -at(b, r, j);
}

void SVARhandler::computeCovariances() {
    if (errorPending()) return;
    const int k = n();
    const int nn = k * k;
    const int m = int(parameterCells.size());
    const double T = var.observationCount;
    std::vector<double> g;
    auto cov = std::make_unique<TriangularMatrix>(m);
    if (!scoreAndInformation(g, *cov)) return;
    cov->invertSymmetric();
    if (pendingErrorCode() == err::NearSingularMatrix) {
        clearError();
        cov->fill(NA);
    } else if (!errorPending()) {
        for (int i = 0; i < m; ++i)
            for (int j = 0; j <= i; ++j)
                *cov->cellAddress(j, i) *= 2.0 / T;
    }
    if (errorPending()) return;
    // (vec A, vec B) covariance: J V J'.
    auto ab = std::make_unique<TriangularMatrix>(2 * nn);
    std::vector<double> jv(static_cast<std::size_t>(m));
    for (int r = 0; r < 2 * nn; ++r) {
        for (int j = 0; j < m; ++j) {
            double s = 0.0;
            for (int l = 0; l < m; ++l)
                s += at(jacobian, r, l) * *cov->cellAddress(std::min(l, j), std::max(l, j));
            jv[std::size_t(j)] = s;
        }
        for (int c = 0; c <= r; ++c) {
            double s = 0.0;
            for (int j = 0; j < m; ++j)
                s += jv[std::size_t(j)] * at(jacobian, c, j);
            *ab->cellAddress(c, r) = s;
        }
    }
    // d vec(B^-1 A) / d (vec A, vec B) = [I, -W'] kron B^-1.
    Matrix am, bm;
    evaluateMatrices(am, bm);
    Square y = Square::identity(k);
    if (!results.bIsIdentity && !inverse(fromMatrix(bm), y)) return;
    const Square w = product(y, fromMatrix(am));
    auto wj = std::make_unique<Matrix>(2 * nn, nn);
    for (int a = 0; a < k; ++a)
        for (int c = 0; c < 2 * k; ++c) {
            const double kac = c < k ? (a == c ? 1.0 : 0.0) : -w(c - k, a);
            if (kac == 0.0) continue;
            for (int b = 0; b < k; ++b)
                for (int d = 0; d < k; ++d)
                    at(*wj, a * k + b, c * k + d) = kac * y(b, d);
        }
    results.estimateCovariance = std::move(cov);
    results.abCovariance = std::move(ab);
    results.wJacobian = std::move(wj);
}

// ---------------------------------------------------------------------------
// The sheet's exchange record

namespace {

// Copies text into a field of size bytes (the terminating zero included),
// in the dialog's letter case; false when it does not fit.
bool putField(char* field, std::size_t size, const std::string& text) {
    std::memset(field, 0, size);
    if (text.size() >= size) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        field[i] = dialogLowerCase ? static_cast<char>(std::tolower(c)) : text[i];
    }
    return true;
}

std::string fieldText(const char* field, std::size_t size) {
    return std::string(field, strnlen(field, size));
}

} // namespace

std::string SVARhandler::helpText() const {
    const std::vector<std::string> names = blankWords(var.endogenousText.text());
    const int k = n();
    std::string h = "Endogenous variable list:\r\n";
    for (int i = 1; i <= k; ++i)
        h += "@e" + std::to_string(i) + " for " +
             (i <= int(names.size()) ? names[std::size_t(i - 1)] : std::string()) +
             " residuals\r\n";
    h += "\r\nShort-run example:\r\n@e1 = C(1)*@u1\r\n";
    int c = 2;
    for (int i = 2; i <= k; ++i) {
        h += "@e" + std::to_string(i) + " = ";
        for (int j = 1; j < i; ++j)
            h += "C(" + std::to_string(c++) + ")*@e" + std::to_string(j) + " + ";
        h += "C(" + std::to_string(c++) + ")*@u" + std::to_string(i) + "\r\n";
    }
    h += "\r\nLong-run example:\r\n@LR2(@u1) = 0\r\n";
    return h;
}

bool SVARhandler::fillTransfer(SVARTransfer& t) {
    if (errorPending()) return false;
    putField(t.aPatternName, sizeof t.aPatternName, results.aPatternName.text());
    putField(t.bPatternName, sizeof t.bPatternName, results.bPatternName.text());
    putField(t.lrPatternName, sizeof t.lrPatternName, results.lrPatternName.text());
    if (var.svarRestrictionText != nullptr) {
        const std::string text(var.svarRestrictionText->text(),
                               var.svarRestrictionText->textLength());
        // Copied as it stands: the sheet shows the text in its own case.
        std::memset(t.restrictionText, 0, sizeof t.restrictionText);
        if (text.size() >= sizeof t.restrictionText) {
            raiseErrorArgs(err::MessageInArgument,
                           vstring("The SVAR restriction text is too long for the dialog. Edit it "
                                   "with CLEARTEXT and APPEND from a program."),
                           vstring());
            return false;
        }
        std::memcpy(t.restrictionText, text.data(), text.size());
    }
    std::string help = helpText();
    if (help.size() >= sizeof t.helpText) {
        // Cut after the last whole line that fits.
        const std::size_t end = help.rfind("\r\n", sizeof t.helpText - 3);
        help.resize(end == std::string::npos ? 0 : end + 2);
    }
    std::memset(t.helpText, 0, sizeof t.helpText);
    std::memcpy(t.helpText, help.data(), help.size());
    t.textChosen = t.patternChosen = t.longRunPatternChosen = t.shortRunPatternChosen = 0;
    if (results.restrictionType == 1) t.shortRunPatternChosen = t.patternChosen = 1;
    else if (results.restrictionType == 2) t.longRunPatternChosen = t.patternChosen = 1;
    else t.textChosen = 1;
    putField(t.maxIterations, sizeof t.maxIterations, std::to_string(results.maxIterations));
    char number[32];
    std::snprintf(number, sizeof number, "%.10g", results.convergenceCriterion);
    putField(t.convergence, sizeof t.convergence, number);
    t.normalizeSigns = results.normalizeSigns;
    t.startFixed = t.startCurrent = t.startUniform = t.startNormal = 0;
    switch (results.startValueMethod) {
    case 1: t.startUniform = 1; break;
    case 2: t.startNormal = 1; break;
    case 3: t.startCurrent = 1; break;
    default:
        t.startFixed = 1;
        std::snprintf(number, sizeof number, "%.10g", fixedStartValue);
        putField(t.fixedStart, sizeof t.fixedStart, number);
        break;
    }
    return true;
}

void SVARhandler::readTransfer(const SVARTransfer& t) {
    if (errorPending()) return;
    if (t.patternChosen && t.longRunPatternChosen) {
        results.restrictionType = 2;
        results.aPatternName = vstring();
        results.bPatternName = vstring();
        results.lrPatternName = fieldText(t.lrPatternName, sizeof t.lrPatternName).c_str();
    } else if (t.patternChosen && t.shortRunPatternChosen) {
        results.restrictionType = 1;
        results.aPatternName = fieldText(t.aPatternName, sizeof t.aPatternName).c_str();
        results.bPatternName = fieldText(t.bPatternName, sizeof t.bPatternName).c_str();
        results.lrPatternName = vstring();
    } else if (t.textChosen) {
        results.restrictionType = 3;
        if (var.svarRestrictionText == nullptr)
            var.svarRestrictionText = std::make_unique<TextObject>();
        const std::string text = fieldText(t.restrictionText, sizeof t.restrictionText);
        var.svarRestrictionText->setText(text.data(), std::uint32_t(text.size()));
    }
    long x = 0;
    if (integerWord(fieldText(t.maxIterations, sizeof t.maxIterations), x))
        results.maxIterations = int(std::clamp<long>(x, -1000000000L, 1000000000L));
    const std::string conv = trimmed(fieldText(t.convergence, sizeof t.convergence));
    if (upperCased(conv) == "NA") results.convergenceCriterion = NA;
    else if (isNumberText(conv.c_str())) results.convergenceCriterion = vstring(conv.c_str()).toDouble();
    results.normalizeSigns = t.normalizeSigns ? 1 : 0;
    if (t.startFixed) {
        results.startValueMethod = 0;
        const std::string f = trimmed(fieldText(t.fixedStart, sizeof t.fixedStart));
        if (isNumberText(f.c_str())) fixedStartValue = vstring(f.c_str()).toDouble();
    } else if (t.startCurrent) {
        results.startValueMethod = 3;
    } else if (t.startUniform) {
        results.startValueMethod = 1;
    } else if (t.startNormal) {
        results.startValueMethod = 2;
    }
}

// ---------------------------------------------------------------------------
// The procedure

int VAR::svarEntry(const vstring* options) {
    if (errorPending()) return 0;
    if (!estimated || coefficients == nullptr || residualCovariance == nullptr) {
        raiseErrorArgs(err::EstimatesNotValid, vstring("Unrestricted VAR"),
                       vstring("First estimate the VAR."));
        return 0;
    }
    if (varType != 0) {
        raiseErrorArgs(err::NotYetImplemented, vstring(),
                       vstring("for VECs. Currently only for unrestricted VARs."));
        return 0;
    }
    auto made = svarResults != nullptr ? std::make_unique<SVARresults>(*svarResults)
                                       : std::make_unique<SVARresults>(this);
    made->ownerVar = this;
    int ok = 0;
    {
        SVARhandler handler(*this, *made);
        ok = handler.setUp(options);
        if (ok && !errorPending()) ok = handler.estimate();
    }
    clearStatusLine();
    if (!ok || errorPending()) return 0;
    svarResults = std::move(made);
    return 1;
}

// ---------------------------------------------------------------------------
// The output table

namespace {

constexpr int LineRow = 4;

// The cells of a pattern text: cut at each "," outside parentheses, leading
// blanks skipped.
std::vector<std::string> patternCells(const std::string& text) {
    std::vector<std::string> out;
    std::string current;
    int depth = 0;
    for (char ch : text) {
        if (ch == '(') ++depth;
        if (ch == ')') --depth;
        if (ch == ',' && depth <= 0) {
            out.push_back(trimmed(current));
            current.clear();
            continue;
        }
        current += ch;
    }
    out.push_back(trimmed(current));
    return out;
}

} // namespace

DenseTable* svarOutputTable(VAR& v) {
    if (errorPending()) return nullptr;
    const SVARresults* res = v.svarResults.get();
    if (res == nullptr || !res->valid()) return nullptr;
    const int n = v.equationCount;
    const int m = res->estimates ? res->estimates->rowCount() : 0;
    int textLines = 0;
    if (v.svarRestrictionText != nullptr) textLines = v.svarRestrictionText->countLines();
    const int columns = std::max(5, n + 1);
    auto* table = new DenseTable(columns, m + 5 * n + 30 + textLines, 120, 0);
    if (errorPending()) {
        delete table;
        return nullptr;
    }
    table->setColumnWidth(0, 160);
    const vstring title(" Structural VAR Estimates");
    table->setTitle(title);
    int row = 0;
    table->setCellText(0, row++, title);
    const std::tm when = engineLocalTime(v.estimationTimeStamp);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, " Date: %02d/%02d/%02d   Time: %02d:%02d", when.tm_mon + 1,
                  when.tm_mday, when.tm_year % 100, when.tm_hour, when.tm_min);
    table->setCellTextC(0, row++, stamp);
    for (int i = 0; i < VarHeaderLines; ++i) {
        if (v.headerLines[i].empty()) continue;
        vstring line(" ");
        line.append(v.headerLines[i]);
        table->writeWrappedText(row, line);
        ++row;
    }
    table->setCellTextC(0, row++, " Estimation method: method of scoring (analytic derivatives)");
    const char* status = res->convergenceStatus < 2    ? " Convergence achieved after "
                         : res->convergenceStatus == 2 ? " Failure to improve after "
                         : res->convergenceStatus == 3 ? " Maximum iterations reached at "
                                                       : " No convergence after ";
    table->setCellTextC(0, row++,
                        (status + std::to_string(res->iterationCount) + " iterations").c_str());
    const std::string ident = res->overidDegrees == 0
                                  ? "just-identified"
                                  : "over-identified (" + std::to_string(res->overidDegrees) +
                                        " degrees of freedom)";
    table->setCellTextC(0, row++, (" Structural VAR is " + ident).c_str());
    table->setRowFlags(row++, LineRow);
    table->setCellTextC(0, row++, "Model: Ae = Bu where E[uu']=I");
    const char* types[] = {"short-run pattern matrix", "long-run pattern matrix",
                           "short-run text form", "long-run text form"};
    const int type = res->restrictionType;
    std::string typeText = "Restriction Type: ";
    if (type >= 1 && type <= 4) typeText += types[type - 1];
    table->setCellTextC(0, row++, typeText.c_str());
    auto patternBlock = [&](const vstring& text) {
        const std::vector<std::string> cells = patternCells(text.text());
        for (int r = 0; r < n; ++r, ++row)
            for (int c = 0; c < n; ++c) {
                const std::size_t i = std::size_t(r) * n + c;
                if (i < cells.size())
                    table->setCellTextAligned(c, row, vstring(cells[i].c_str()), 4);
            }
    };
    switch (type) {
    case 1:
        if (!res->aPatternName.empty()) {
            table->setCellTextC(0, row++, "A = ");
            patternBlock(res->aPatternText);
        } else {
            table->setCellTextC(0, row++, "A: unrestricted");
        }
        if (!res->bPatternName.empty()) {
            table->setCellTextC(0, row++, "B = ");
            patternBlock(res->bPatternText);
        } else {
            table->setCellTextC(0, row++, "B: unrestricted");
        }
        break;
    case 2:
    case 4:
        table->setCellTextC(0, row++, "Long-run response pattern:");
        patternBlock(res->lrPatternText);
        break;
    case 3:
        if (v.svarRestrictionText != nullptr) {
            TextObject& text = *v.svarRestrictionText;
            for (const vstring* line = text.firstLine(true); line != nullptr;
                 line = text.nextLine(true)) {
                bool visible = false;
                for (const char* p = line->text(); *p != '\0'; ++p)
                    if (static_cast<unsigned char>(*p) > ' ') visible = true;
                if (visible) table->setCellText(0, row++, *line);
            }
            table->setCellTextC(0, row++, "where");
            const std::vector<std::string> names = blankWords(v.endogenousText.text());
            for (int i = 0; i < n; ++i) {
                const std::string name = i < int(names.size()) ? names[std::size_t(i)] : "";
                table->setCellTextC(
                    0, row++,
                    ("@e" + std::to_string(i + 1) + " represents " + name + " residuals").c_str());
            }
        }
        break;
    default:
        raiseError(err::InternalError);
        break;
    }
    if (errorPending()) {
        // An unknown type in a loaded record: reported, the table still built.
        reportError();
    }
    if (res->bIsFixed)
        table->setCellTextC(
            0, row++,
            "WARNING: B matrix is fixed (structural innovation variances not estimated)!!!");
    table->setRowFlags(row++, LineRow);
    table->setCellTextAligned(1, row, vstring("Coefficient"), 4);
    table->setCellTextAligned(2, row, vstring("Std. Error"), 4);
    table->setCellTextAligned(3, row, vstring("z-Statistic"), 4);
    table->setCellTextAligned(4, row, vstring("Prob.  "), 4);
    ++row;
    table->setRowFlags(row++, LineRow);
    const std::vector<std::string> names = blankWords(res->coefficientNames.text());
    for (int i = 0; i < m; ++i, ++row) {
        const double b = res->estimates->elements()[i];
        double variance = NA;
        if (res->estimateCovariance != nullptr && res->estimateCovariance->rowCount() == m)
            variance = *res->estimateCovariance->cellAddress(i, i);
        const double se = !isNA(variance) && variance >= 0 ? std::sqrt(variance) : NA;
        double z = NA;
        const double p = zTestPValue(b, se, z, 0);
        table->setCellTextAligned(
            0, row, vstring(i < int(names.size()) ? names[std::size_t(i)].c_str() : ""), 4);
        table->setCellNumber(1, row, b, -9);
        table->setCellNumber(2, row, se, -9);
        table->setCellNumber(3, row, z, -9);
        table->setCellNumber(4, row, p, 6.4);
    }
    table->setRowFlags(row++, LineRow);
    table->setCellTextC(0, row, "Log likelihood ");
    table->setCellNumber(1, row++, res->logLikelihood, -9);
    if (res->overidDegrees > 0) {
        table->setCellTextC(0, row++, "LR test for over-identification: ");
        table->setCellTextC(0, row,
                            ("Chi-square(" + std::to_string(res->overidDegrees) + ") ").c_str());
        table->setCellNumber(1, row, res->overidLR, -9);
        table->setCellTextC(3, row, "Probability");
        table->setCellNumber(4, row++,
                             isNA(res->overidLR) ? NA
                                                 : chisqUpperTail(res->overidLR, res->overidDegrees),
                             6.4);
    }
    table->setRowFlags(row++, LineRow);
    auto matrixBlock = [&](const char* head, const Matrix& x) {
        table->setCellTextC(0, row++, head);
        for (int r = 0; r < n; ++r, ++row)
            for (int c = 0; c < n; ++c)
                table->setCellNumber(c, row, at(x, r, c), -9);
    };
    matrixBlock("Estimated A matrix:", *res->aMatrix);
    matrixBlock("Estimated B matrix:", *res->bMatrix);
    table->setRowFlags(row++, LineRow);
    ++row;
    table->hideRowsFrom(row);
    return finishedTable(table);
}
