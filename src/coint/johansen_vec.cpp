// johansen_vec.cpp - the cointegration stage of a VEC estimation.
//
// The VEC's relations come from the Johansen analysis of the estimation's
// handler (var/var_handler.h: the VEC's groups, sample and eigen problem),
// taken over by a run with the VEC's stored settings: with the
// restriction flag the switching estimate of the restriction text
// (relations the text does not name are left free), otherwise the
// normalized estimate (the identity on top of beta). The deterministic
// terms that the trend case keeps outside the eigen problem (C in cases C
// and D; the trend and C in case E) are then given to each relation as
// minus the least-squares coefficients of beta'y(-1) on them, so every
// relation is orthogonal to them over the sample. The relations, the
// adjustment coefficients and the summary of the estimate go into the
// VAR; nothing is written when a step fails. The stored relations also
// make series (`Johansen::makeCointSeries`) over the test sample.
#include "coint/johansen.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/text_object.h"
#include "numeric/matrix.h"
#include "var/johansen_linear.h"
#include "numeric/dense_kernels.h"
#include "var/var.h"
#include "var/var_data.h"
#include "var/var_handler.h"
#include "var/var_johansen_spec.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <cmath>
#include <memory>

namespace {

const double LogTwoPi = std::log(6.283185307179586);
constexpr double CholeskyTolerance = 1e-11;

bool blankText(const TextObject* text) {
    if (text == nullptr) return true;
    const char* bytes = text->text();
    for (std::uint32_t i = 0; i < text->textLength(); ++i)
        if (static_cast<unsigned char>(bytes[i]) > ' ') return false;
    return true;
}

std::unique_ptr<Matrix> matrixOf(const std::vector<double>& values, int rows, int columns) {
    auto m = std::make_unique<Matrix>(columns, rows);
    if (errorPending()) return nullptr;
    for (int j = 0; j < columns; ++j)
        for (int i = 0; i < rows; ++i) {
            const std::size_t at = std::size_t(j) * rows + i;
            *m->cellAddress(j, i) = at < values.size() ? values[at] : 0.0;
        }
    return m;
}

} // namespace

std::vector<double> Johansen::estimateRelationDeterministics() {
    std::vector<double> out;
    if (errorPending() || trendCase > TrendE) return out;
    const int p = levelCount, r = cointRank;
    const int m = trendCase == TrendE ? 2 : 1;
    // D = (trend, C) in case E, (C) otherwise: the level terms after the first p.
    if (int(levelColumns.size()) < p + m) {
        raiseError(err::InternalError);
        return out;
    }
    std::vector<double> g(std::size_t(m) * m, 0.0), w(std::size_t(m) * r, 0.0);
    const sample& over = *testSample;
    std::vector<double> d(static_cast<std::size_t>(m));
    for (int t = over.first; t <= over.last; ++t) {
        if (!over.isIncluded(t)) continue;
        for (int b = 0; b < m; ++b)
            d[std::size_t(b)] = levelColumns[std::size_t(p + b)].at(t);
        for (int a = 0; a < m; ++a)
            for (int b = 0; b < m; ++b)
                g[std::size_t(b) * m + a] += d[std::size_t(a)] * d[std::size_t(b)];
        for (int i = 0; i < r; ++i) {
            double z = 0;
            for (int l = 0; l < p; ++l)
                z += levelColumns[std::size_t(l)].at(t) * beta[std::size_t(i) * p + l];
            for (int b = 0; b < m; ++b)
                w[std::size_t(i) * m + b] += d[std::size_t(b)] * z;
        }
    }
    if (!dense::choleskyLower<dense::ColumnMajor>(g.data(), m, dense::RelativePivot{CholeskyTolerance}, true)) {
        raiseError(err::NearSingularMatrix);
        return out;
    }
    jl::lowerSolveColumns(g, m, w, r);
    jl::lowerTransposeSolveColumns(g, m, w, r);
    for (double& v : w)
        v = -v;
    out = w;
    return out;
}

namespace {

JohansenColumn johansenColumnOf(const VarColumn& c, const std::string& name) {
    JohansenColumn out;
    out.kind = c.constant     ? JohansenColumn::Constant
               : c.trend      ? JohansenColumn::Trend
               : c.difference ? JohansenColumn::Difference
                              : JohansenColumn::Level;
    out.base = c.base;
    out.shift = c.shift;
    out.length = c.length;
    out.name = name;
    return out;
}

std::vector<JohansenColumn> johansenColumnsOf(const std::vector<VarColumn>& columns,
                                              const std::vector<std::string>& names,
                                              std::size_t count) {
    std::vector<JohansenColumn> out;
    for (std::size_t i = 0; i < count && i < columns.size(); ++i)
        out.push_back(johansenColumnOf(columns[i], i < names.size() ? names[i] : std::string()));
    return out;
}

} // namespace

void Johansen::takeHandlerAnalysis(const VARhandler& h) {
    if (errorPending()) return;
    const VarData& d = h.data;
    const int n = h.equationCount, p = h.levelTermCount;
    const int T = d.estSample != nullptr ? d.estSample->includedCount : 0;
    workfile* wf = currentWorkfile();
    if (T < 1 || wf == nullptr || int(h.cointVectors.size()) != p * p) {
        raiseError(err::InternalError);
        return;
    }
    seriesCount = n;
    levelCount = p;
    observationCount = T;
    regressorsPerEquation = h.regressorCount + cointRank;
    diffColumns = johansenColumnsOf(d.dependents, d.dependentNames, d.dependents.size());
    levelColumns = johansenColumnsOf(d.levels, d.levelNames, d.levels.size());
    shortRunColumns =
        johansenColumnsOf(d.regressors, d.regressorNames, std::size_t(h.regressorCount));
    testSample = std::make_unique<sample>(wf->observationCount(), wf->dateBase());
    if (errorPending()) return;
    testSample->copyFrom(*d.estSample);
    const double scale = 1.0 / T, root = std::sqrt(double(T));
    auto scaled = [](const std::vector<double>& v, double f) {
        std::vector<double> out(v);
        for (double& x : out)
            x *= f;
        return out;
    };
    s00 = scaled(h.s00Moments, scale);
    s11 = scaled(h.s11Moments, scale);
    s01 = scaled(h.s01Moments, scale);
    eigenvalues = h.eigenvalues;
    eigenvectors = scaled(h.cointVectors, root);
    s01Eigenvectors = scaled(h.s01Beta, 1.0 / root);
    logDetS00 = h.logDetS00 - n * std::log(double(T));
}

void Johansen::estimateVec(VARhandler& handler) {
    if (errorPending()) return;
    if (var == nullptr) {
        raiseError(err::InternalError);
        return;
    }
    handler.runJohansen();
    takeHandlerAnalysis(handler);
    if (errorPending()) return;
    const int n = seriesCount, p = levelCount, r = cointRank;
    if (r < 1 || r >= n) {
        raiseError(err::InvalidCointegratingCount);
        return;
    }
    RestrictedResult result;
    double logDet = NA;
    if (restrict != 0) {
        if (blankText(var->cointRestrictionText.get())) {
            raiseError(err::NoRestriction);
            return;
        }
        FreeForm betaForm, alphaForm;
        if (!buildRestrictionMatrices(betaForm, alphaForm, *var->cointRestrictionText)) return;
        const int d = p > 0 ? betaForm.rows / p : 0;
        if (r < d) {
            raiseErrorArgs(err::MessageInArgument,
                           vstring("Restrictions not consistent with specified number of "
                                   "cointegrating relations."),
                           vstring());
            return;
        }
        if (d < r) extendRestrictions(betaForm, alphaForm, r - d);
        result = estimateRestricted(r, betaForm, alphaForm, maxIterations, convergence);
        if (errorPending()) return;
        logDet = result.logDet;
    } else {
        if (!estimateNormalized(r)) return;
        result.converged = 1;
        result.identified = 1;
        result.iterations = 1;
        result.degrees = r * (n - p);
        result.lrStatistic = NA;
        logDet = logDetOmega;
    }
    const double T = observationCount;
    const double logLikelihood = isNA(logDet) ? NA : -T / 2 * (n * (1 + LogTwoPi) + logDet);
    const std::vector<double> deterministics = estimateRelationDeterministics();
    if (errorPending()) return;
    storeVecResults(result, logLikelihood, deterministics);
}

void Johansen::storeVecResults(const RestrictedResult& result, double logLikelihood,
                               const std::vector<double>& deterministics) {
    if (errorPending()) return;
    const int n = seriesCount, p = levelCount, r = cointRank;
    const int m = r > 0 ? int(deterministics.size()) / r : 0;
    std::vector<double> relations(std::size_t(p + m) * r, 0.0), relationSE(relations.size(), 0.0);
    for (int i = 0; i < r; ++i) {
        for (int l = 0; l < p; ++l) {
            relations[std::size_t(i) * (p + m) + l] = beta[std::size_t(i) * p + l];
            relationSE[std::size_t(i) * (p + m) + l] = betaSE[std::size_t(i) * p + l];
        }
        for (int b = 0; b < m; ++b)
            relations[std::size_t(i) * (p + m) + p + b] = deterministics[std::size_t(i) * m + b];
    }
    auto relationMatrix = matrixOf(relations, p + m, r);
    auto relationSEMatrix = matrixOf(relationSE, p + m, r);
    auto alphaMatrix = matrixOf(alpha, n, r);
    auto alphaSEMatrix = matrixOf(alphaSE, n, r);
    if (errorPending()) return;
    var->clearResults();
    var->normalizedRelations = std::move(relationMatrix);
    var->normalizedRelationSE = std::move(relationSEMatrix);
    var->restrictedMatrices[0] = std::move(alphaMatrix);
    var->restrictedMatrices[1] = std::move(alphaSEMatrix);
    if (var->johansenSpec == nullptr) var->johansenSpec = std::make_unique<JohansenSpec>(var);
    JohansenSpec& spec = *var->johansenSpec;
    spec.vecConverged = result.converged;
    spec.vecIdentified = result.identified;
    spec.vecIterations = result.iterations;
    spec.vecDegrees = result.degrees;
    spec.vecLRStatistic = result.lrStatistic;
    spec.vecLogLikelihood = logLikelihood;
}

namespace {

// The views of the relations need a test or a VEC estimate that made them.
void relationsNotMade() {
    raiseErrorArgs(err::MessageInArgument,
                   vstring("This view is available only if you tested for cointegration or "
                           "estimated a VEC."),
                   vstring());
}

} // namespace

bool Johansen::makeCointSeries(series_list& group, sample& over, int count, bool named) {
    if (errorPending()) return false;
    const Matrix* relations = var != nullptr ? var->normalizedRelations.get() : nullptr;
    if (relations == nullptr) {
        relationsNotMade();
        return false;
    }
    if (count < 1 || count > relations->columnCount()) {
        raiseError(err::InvalidCointegratingCount);
        return false;
    }
    if (var->johansenSpec != nullptr) loadSpec(*var->johansenSpec);
    if (trendCase == TrendSummary) {
        // Settings of the summary stored beside older relations (a workfile
        // saved before the summary dropped them): their trend case is lost.
        relationsNotMade();
        return false;
    }
    prepareData();
    if (errorPending()) return false;
    const int c = relations->rowCount();
    if (c > int(levelColumns.size())) {
        raiseErrorArgs(err::EstimatesNotValid, vstring("VEC"), vstring());
        return false;
    }
    workfile* wf = currentWorkfile();
    int first = 0;
    if (named) {
        for (int i = group.count(); i < count && !errorPending(); ++i) {
            vstring base("COINTEQ");
            const vstring name(wf->newUniqueName(base, nullptr));
            group.addSeries(name, 0);
        }
    } else {
        first = group.count();
        group.addEmptySeries(count);
    }
    if (errorPending()) return false;
    std::vector<series*> members;
    for (int i = 0; i < count; ++i) {
        auto* s = dynamic_cast<series*>(group.memberAt(first + i));
        if (s == nullptr) {
            raiseError(err::InternalError);
            return false;
        }
        members.push_back(s);
    }
    const sample& test = *testSample;
    for (int i = 0; i < count; ++i) {
        double* values = members[std::size_t(i)]->values();
        const int length = members[std::size_t(i)]->observationCount();
        for (int t = std::max(0, test.first); t <= test.last && t < length; ++t) {
            if (!test.isIncluded(t)) continue;
            double z = 0;
            for (int d = 0; d < c; ++d)
                z += levelColumns[std::size_t(d)].at(t) * *relations->cellAddress(i, d);
            values[t] = z;
        }
    }
    group.setDisplayOption(0, 1);
    for (series* s : members)
        s->markModified();
    over.copyFrom(test);
    return !errorPending();
}

bool makeCointSeriesForVAR(VAR& v, series_list& group, sample& over, int count, bool named) {
    if (errorPending()) return false;
    Johansen run(&v, 1);
    return run.makeCointSeries(group, over, count, named);
}

namespace {

bool vecCointegrationStage(VAR& v, VARhandler& handler) {
    if (errorPending()) return false;
    Johansen run(&v, 0);
    if (v.johansenSpec != nullptr) run.loadSpec(*v.johansenSpec);
    run.estimateVec(handler);
    return !errorPending();
}

} // namespace

void installVecCointegration() {
    installVecCointegrationStage(vecCointegrationStage);
}
