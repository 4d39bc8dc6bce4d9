// unit_root.cpp - the unit root test object: options, checks, dispatch, the six tests, their
// critical values and SAVE=.
#include "stats/unit_root_internal.h"
#include "stats/unit_root_table.h"
#include "stats/unitroot.h"

#include "core/na.h"
#include "core/names.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "core/text_utils.h"
#include "core/views.h"
#include "estimation/equation.h"
#include "estimation/estimation_results.h"
#include "numeric/matrix.h"
#include "table/table.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

UnitRootTest::UnitRootTest(series& s, const sample& smpl) : y(&s), testSample(smpl) {
    clearResults();
}

void UnitRootTest::clearResults() {
    observations = 0;
    sampleSizeWarning = 0;
    statistic = statistic2 = pValue = pValue2 = NA;
    longRunVariance = residualVariance = NA;
    for (int i = 0; i < 3; ++i)
        criticalValues[i] = criticalValues2[i] = msbCritical[i] = mztCritical[i] = NA;
    msb = mzt = NA;
}

void UnitRootTest::resetOptions() {
    testType = unitroot::ADF;
    exogenous = 1;
    spectralMethod = 8;
    infoCriterion = 2;
    integratedCount = 1;
    bandwidth = -1.0;
    lag = -1;
    minLag = 0;
    maxLag = -1;
    differenceOrder = 0;
    bandwidthMethod = 2;
    saveName.clear();
}

namespace {

bool same(const vstring& a, const char* b) {
    return std::strcmp(a.text(), b) == 0;
}

void unrecognized(const vstring& option) {
    raiseErrorArgs(err::UnrecognizedOption, option, vstring("UROOT"));
}

// A lag count: a whole number 0 or more, as AR(1.5) is refused; anything
// else is error 428 naming the option.
bool readLagCount(const vstring& option, const vstring& value, int& out) {
    const double x = isNumberText(value.text()) ? parseNumberWithCommas(value.text()) : -1.0;
    if (!(x >= 0.0 && x <= 2147483647.0 && x == std::floor(x))) {
        raiseErrorArgs(err::IllegalLagSpecificationNamed, vstring(), option);
        return false;
    }
    out = static_cast<int>(x);
    return true;
}

int exogenousWord(const vstring& w) {
    if (same(w, "N") || same(w, "NONE")) return 0;
    if (same(w, "C") || same(w, "CONST")) return 1;
    if (same(w, "T") || same(w, "TREND")) return 2;
    return -1;
}

} // namespace

int UnitRootTest::parseOptions(const vstring* options) {
    if (errorPending()) return -1;
    resetOptions();
    if (options == nullptr) return -2; // the dialog asks
    if (options[0].empty() && !programRunning()) return -2;
    double bare = -1.0;
    vstring bareOption;
    for (int i = 0; i < CommandOptionCount; ++i) {
        const vstring& o = options[i];
        if (o.empty()) break;
        if (isNumberText(o.text())) {
            bare = parseNumberWithCommas(o.text());
            bareOption = o;
            continue;
        }
        if (std::strchr(o.text(), '=') != nullptr) {
            const vstring key(textBeforeEquals(o));
            const vstring value(textAfterEquals(o));
            const bool number = isNumberText(value.text());
            if (same(key, "EXOG")) {
                const int e = exogenousWord(value);
                if (e < 0) return unrecognized(o), -1;
                exogenous = e;
            } else if (same(key, "I1")) {
                if (!number) return unrecognized(o), -1;
                integratedCount = static_cast<int>(value.toLong());
            } else if (same(key, "MINLAG")) {
                if (!number) return unrecognized(o), -1;
                if (!readLagCount(o, value, minLag)) return -1;
            } else if (same(key, "MAXLAG")) {
                if (!number) return unrecognized(o), -1;
                if (!readLagCount(o, value, maxLag)) return -1;
            } else if (same(key, "DIF") || same(key, "D")) {
                differenceOrder = number ? static_cast<int>(value.toLong()) : 0;
            } else if (same(key, "HAC")) {
                if (same(value, "BT")) spectralMethod = 2;
                else if (same(value, "PR")) spectralMethod = 3;
                else if (same(value, "QS")) spectralMethod = 4;
                else if (same(value, "AR")) spectralMethod = 6;
                else if (same(value, "ARDT")) spectralMethod = 5;
                else if (same(value, "ARGLS")) spectralMethod = 7;
                else return unrecognized(o), -1;
            } else if (same(key, "INFO")) {
                if (same(value, "AIC")) infoCriterion = 1;
                else if (same(value, "SIC") || same(value, "SC") || same(value, "BIC")) infoCriterion = 2;
                else if (same(value, "HQC") || same(value, "HQ")) infoCriterion = 3;
                else if (same(value, "MAIC")) infoCriterion = 4;
                else if (same(value, "MSIC") || same(value, "MSC")) infoCriterion = 5;
                else if (same(value, "MHQC") || same(value, "MHQ")) infoCriterion = 6;
                else return unrecognized(o), -1;
            } else if (same(key, "B") || same(key, "BAND")) {
                if (number) bandwidth = parseNumberWithCommas(value.text());
                else if (same(value, "A")) bandwidthMethod = 1;
                else if (same(value, "NW")) bandwidthMethod = 2;
                else return unrecognized(o), -1;
            } else if (same(key, "LAG")) {
                if (!number) return unrecognized(o), -1;
                if (!readLagCount(o, value, lag)) return -1;
            } else if (same(key, "SAVE")) {
                saveName = value;
            } else {
                return unrecognized(o), -1;
            }
            continue;
        }
        if (same(o, "ADF")) testType = unitroot::ADF;
        else if (same(o, "PP") || same(o, "H")) testType = unitroot::PP;
        else if (same(o, "KPSS")) testType = unitroot::KPSS;
        else if (same(o, "DFGLS")) testType = unitroot::DFGLS;
        else if (same(o, "ERS")) testType = unitroot::ERS;
        else if (same(o, "NP") || same(o, "NGP")) testType = unitroot::NgPerron;
        else if (exogenousWord(o) >= 0) exogenous = exogenousWord(o);
        else return unrecognized(o), -1;
    }
    if (spectralMethod == 8)
        spectralMethod = testType == unitroot::ERS ? 5 : testType == unitroot::NgPerron ? 7 : 2;
    if (!bareOption.empty()) {
        if (testType == unitroot::ADF || testType == unitroot::DFGLS) {
            // A bare number is the lag of these two tests (the bandwidth of the others).
            int bareLag = 0;
            if (!readLagCount(bareOption, bareOption, bareLag)) return -1;
            if (lag < 0) lag = bareLag;
        } else if (bandwidth < 0 && bare >= 0) {
            bandwidth = bare;
        }
    }
    if (bandwidth == -1.0 && spectralMethod >= 5 && spectralMethod <= 7) bandwidthMethod = 4;
    return validate();
}

int UnitRootTest::validate() {
    if (errorPending()) return -1;
    if (integratedCount < 1 || integratedCount > 12) {
        raiseError(err::InvalidI1SeriesCount);
        return -1;
    }
    if (integratedCount > 1 && testType != unitroot::ADF) integratedCount = 1;
    if (differenceOrder < 0 || differenceOrder > 2) {
        raiseError(err::InvalidDifferenceOrder);
        return -1;
    }
    if (lag >= 0) infoCriterion = 0;
    if (bandwidth >= 0) bandwidthMethod = 0;
    if (lag < 0 && (minLag != 0 || maxLag != -1) && maxLag < minLag) {
        raiseError(err::InvalidLagRange);
        return -1;
    }
    if (bandwidthMethod == 4 && (spectralMethod < 5 || spectralMethod > 7)) spectralMethod = 7;
    if ((bandwidthMethod == 1 || bandwidthMethod == 2) && spectralMethod >= 5 && spectralMethod <= 7) {
        raiseError(err::HacArWithLagOption);
        return -1;
    }
    if (!saveName.empty()) {
        saveName = upperTrimmed(saveName);
        if (checkObjectName(saveName, true) != 0) return -1;
        workfile* wf = currentWorkfile();
        nobject* found = wf != nullptr ? wf->findObject(saveName.text(), 0, false) : nullptr;
        if (found != nullptr && found->typeCode() != TypeMatrix) {
            raiseErrorArgs(err::ExistsWithDifferentType, saveName, vstring());
            return -1;
        }
    }
    if (testType >= unitroot::KPSS && exogenous != 1 && exogenous != 2) {
        static const char* const names[] = {"KPSS test.", "DF-GLS test.", "ERS test.",
                                            "Ng-Perron test."};
        raiseErrorArgs(err::OnlyConstantOrTrend, vstring(), vstring(names[testType - unitroot::KPSS]));
        return -1;
    }
    return 0;
}

Table* UnitRootTest::run() {
    if (errorPending()) return nullptr;
    clearResults();
    // A fixed lag or bandwidth at or beyond the observations the sample holds
    // can never be fitted; refuse it before any regression text is built,
    // whose size would grow with the lag.
    const bool fixedLag = lag >= 0 && (testType == unitroot::ADF || testType == unitroot::DFGLS);
    const bool fixedBandwidth =
        bandwidth >= 0 && testType != unitroot::ADF && testType != unitroot::DFGLS;
    if ((fixedLag || fixedBandwidth) && y != nullptr) {
        // The test regression's dependent variable is one difference more
        // than the tested series, which costs at least one observation.
        const int T = countTestObservations(y->values(), y->observationCount(), testSample,
                                            differenceOrder) - 1;
        if (errorPending()) return nullptr;
        // A series without observations is left to the test regression when
        // it is RESID, which that regression refuses by name.
        const bool leftToRegression = T < 1 && std::strcmp(y->nameText(), "RESID") == 0;
        if (!leftToRegression && ((fixedLag && lag >= T) || (fixedBandwidth && bandwidth >= T))) {
            raiseError(err::InsufficientObservations);
            return nullptr;
        }
    }
    switch (testType) {
    case unitroot::ADF: return runADF();
    case unitroot::PP: return runPP();
    case unitroot::KPSS: return runKPSS();
    case unitroot::DFGLS: return runDFGLS();
    case unitroot::ERS: return runERS();
    case unitroot::NgPerron: return runNgPerron();
    default:
        raiseErrorTexts(err::InternalError, nullptr, "Unknown unit root test type");
        return nullptr;
    }
}

// ---------------------------------------------------------------------------
// SAVE=

void UnitRootTest::saveResults(const double* msbValue, const double* mztValue) {
    if (saveName.empty() || errorPending()) return;
    double v[7] = {NA, NA, NA, NA, NA, NA, NA};
    v[0] = observations;
    if (testType < 1 || testType > 6) {
        raiseErrorTexts(err::InternalError, nullptr, "Unknown unit root test type");
        return;
    }
    if (testType == unitroot::ADF || testType == unitroot::DFGLS) {
        if (lag >= 0) v[1] = lag;
    } else if (bandwidth >= 0) {
        v[1] = std::trunc(bandwidth);
    }
    const bool second = testType == unitroot::ERS || testType == unitroot::NgPerron;
    v[2] = second ? statistic2 : statistic;
    v[3] = testType == unitroot::NgPerron ? (mztValue != nullptr ? *mztValue : NA) : pValue;
    if (testType == unitroot::NgPerron) {
        v[4] = msbValue != nullptr ? *msbValue : NA;
        v[5] = statistic;
    }
    v[6] = longRunVariance;
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return;
    }
    nobject* found = wf->findObject(saveName.text(), 0, false);
    Matrix* m = nullptr;
    if (found == nullptr) {
        m = new Matrix(saveName, 1, 7, 1, 1);
        if (errorPending()) return;
    } else if (found->typeCode() == TypeMatrix) {
        m = static_cast<Matrix*>(found);
        if (m->rowCount() != 7 || m->columnCount() != 1) m->resize(1, 7, NA, 0);
        if (errorPending()) return;
    } else {
        raiseErrorTexts(err::InternalError, nullptr, "SAVE object of another type");
        return;
    }
    for (int i = 0; i < 7; ++i)
        *m->cellAddress(0, i) = v[i];
    m->markModified();
    if (!programRunning()) m->show(0, 1);
}

// ---------------------------------------------------------------------------
// Critical values held in the program

void kpssCriticalValues(int exog, double out[3]) {
    static const double table[2][3] = {{0.739, 0.463, 0.347}, {0.216, 0.146, 0.119}};
    for (int i = 0; i < 3; ++i)
        out[i] = (exog == 1 || exog == 2) ? table[exog - 1][i] : NA;
}

void ngPerronCriticalValues(int exog, double mpt[3], double mza[3], double msbOut[3],
                            double mztOut[3]) {
    static const double MZa[2][3] = {{-13.8, -8.1, -5.7}, {-23.8, -17.3, -14.2}};
    static const double MZt[2][3] = {{-2.58, -1.98, -1.62}, {-3.42, -2.91, -2.62}};
    static const double MSB[2][3] = {{0.174, 0.233, 0.275}, {0.143, 0.168, 0.185}};
    static const double MPT[2][3] = {{1.78, 3.17, 4.45}, {4.03, 5.48, 6.67}};
    const bool ok = exog == 1 || exog == 2;
    for (int i = 0; i < 3; ++i) {
        mza[i] = ok ? MZa[exog - 1][i] : NA;
        mztOut[i] = ok ? MZt[exog - 1][i] : NA;
        msbOut[i] = ok ? MSB[exog - 1][i] : NA;
        mpt[i] = ok ? MPT[exog - 1][i] : NA;
    }
}

void interpolateCriticalValues(int& warning, int T, const double table[4][3], double out[3]) {
    int lower = 0;
    double w = 0;
    if (T <= 50) {
        warning = 50;
        lower = 0;
        w = 0;
    } else if (T <= 100) {
        lower = 0;
        w = (T - 50) * 0.02;
    } else if (T <= 200) {
        lower = 1;
        w = (T - 100) * 0.01;
    } else {
        lower = 2;
        w = T >= 400 ? 1.0 : (T - 200) * 0.005;
    }
    for (int i = 0; i < 3; ++i)
        out[i] = (1 - w) * table[lower][i] + w * table[lower + 1][i];
}

void ersCriticalValues(int& warning, int T, int exog, double out[3]) {
    static const double constant[4][3] = {
        {1.87, 2.97, 3.91}, {1.95, 3.11, 4.17}, {1.91, 3.17, 4.33}, {1.99, 3.26, 4.48}};
    static const double trend[4][3] = {
        {4.22, 5.72, 6.77}, {4.26, 5.64, 6.79}, {4.05, 5.66, 6.86}, {3.96, 5.62, 6.89}};
    if (exog == 1) interpolateCriticalValues(warning, T, constant, out);
    else if (exog == 2) interpolateCriticalValues(warning, T, trend, out);
    else out[0] = out[1] = out[2] = NA;
}

void dfglsCriticalValues(UnitRootTest& test, int exog, double out[3]) {
    static const double trend[4][3] = {{-3.77, -3.19, -2.89},
                                       {-3.58, -3.03, -2.74},
                                       {-3.46, -2.93, -2.64},
                                       {-3.48, -2.89, -2.57}};
    static const double sizes[3] = {0.01, 0.05, 0.10};
    if (exog == 1) {
        for (int i = 0; i < 3; ++i) {
            UnitRootPValueRequest r;
            r.argument = sizes[i];
            r.nobs = test.observations;
            r.niv = test.integratedCount;
            r.exogenous = 0;
            r.tType = 1;
            r.pValue = 0;
            r.warning = &test.sampleSizeWarning;
            out[i] = unitRootPValue(r);
        }
    } else if (exog == 2) {
        interpolateCriticalValues(test.sampleSizeWarning, test.observations, trend, out);
    } else {
        out[0] = out[1] = out[2] = NA;
    }
}

// ---------------------------------------------------------------------------
// The tests

namespace {

// The date text of an observation, for "@TREND(" terms.
vstring trendTerm(const sample& s, bool squared) {
    vstring text(" @TREND(");
    text.append(s.formatObs(s.first));
    text.appendText(squared ? ")^2" : ")");
    return text;
}

vstring deterministicTerms(const sample& s, int exog) {
    vstring text;
    if (exog != 0) text.appendText(" C");
    if (exog >= 2) text.append(trendTerm(s, false));
    if (exog >= 3) text.append(trendTerm(s, true));
    return text;
}

// The estimated coefficients, their covariance and statistics of an
// equation's estimates.
struct Fit {
    std::vector<double> b;
    double var0 = NA;
    double T = NA;
    double k = NA;
    double ssr = NA;
};

bool estimate(Equation& eq, const vstring& spec, const sample& s, Fit& fit) {
    vstring smpl(sample::formatText(s, 0, nullptr));
    eq.setSpecificationAndEstimate(1, spec, nullptr, nullptr, smpl.empty() ? nullptr : &smpl,
                                   nullptr);
    if (errorPending()) return false;
    if (!eq.hasEstimates || eq.estimates == nullptr || eq.estimates->statistics == nullptr) {
        raiseErrorIfNone(err::EquationEstimatesNotValid);
        return false;
    }
    const EqEstimates& e = *eq.estimates;
    const int k = e.rowCount();
    fit.b.resize(static_cast<std::size_t>(k));
    for (int i = 0; i < k; ++i)
        fit.b[i] = *e.cellAddress(0, i);
    fit.var0 = e.covariance != nullptr ? *e.covariance->cellAddress(0, 0) : NA;
    fit.T = e.statistics->value(Stat::Observations);
    fit.k = e.statistics->value(Stat::CoefficientCount);
    fit.ssr = e.statistics->value(Stat::Ssr);
    if (isNA(fit.k)) fit.k = k;
    return true;
}

double tableValue(UnitRootTest& t, double arg, bool tType, bool pValue) {
    UnitRootPValueRequest r;
    r.argument = arg;
    r.nobs = t.observations;
    r.niv = t.integratedCount;
    r.exogenous = t.exogenous;
    r.tType = tType ? 1 : 0;
    r.pValue = pValue ? 1 : 0;
    r.warning = &t.sampleSizeWarning;
    return unitRootPValue(r);
}

void dickeyFullerProbabilities(UnitRootTest& t) {
    static const double sizes[3] = {0.01, 0.05, 0.10};
    t.pValue = tableValue(t, t.statistic, true, true);
    t.pValue2 = tableValue(t, t.statistic2, false, true);
    for (int i = 0; i < 3; ++i)
        t.criticalValues[i] = tableValue(t, sizes[i], true, false);
    for (int i = 0; i < 3; ++i)
        t.criticalValues2[i] = tableValue(t, sizes[i], false, false);
}

// Residuals of the equation by observation, and the estimation sample.
bool equationResiduals(Equation& eq, std::vector<double>& u, std::unique_ptr<sample>& used) {
    bool standardized = false;
    EquationResiduals r;
    if (!computeEquationResiduals(eq, standardized, r) || r.estimationSample == nullptr) {
        raiseErrorIfNone(err::EquationEstimatesNotValid);
        return false;
    }
    u.swap(r.residual);
    used = std::move(r.estimationSample);
    return true;
}

void insufficientVariation() {
    raiseErrorIfNone(err::InsufficientVariation);
}

// The Dickey-Fuller test equation of y with d differences taken, without
// deterministic terms: the (d + 1)th difference on the dth difference
// lagged once and `lags` lagged (d + 1)th differences.
vstring dickeyFullerSpec(const series& y, int d, int lags) {
    vstring spec(y.displayNameWith(0, d + 1, 0));
    spec.appendChar(' ');
    spec.append(y.displayNameWith(-1, d, 0));
    for (int i = 1; i <= lags; ++i) {
        spec.appendChar(' ');
        spec.append(y.displayNameWith(-i, d + 1, 0));
    }
    return spec;
}

// The Dickey-Fuller test equation with the deterministic terms, estimated
// over the sample. False with an error, InsufficientVariation when the
// first coefficient has no variance.
bool dickeyFullerRegression(series& y, int d, int lags, const sample& s, int exogenous,
                            Equation& eq, Fit& fit) {
    vstring spec = dickeyFullerSpec(y, d, lags);
    spec.append(deterministicTerms(s, exogenous));
    if (!estimate(eq, spec, s, fit)) return false;
    if (!(fit.var0 > 0)) {
        insufficientVariation();
        return false;
    }
    return true;
}

} // namespace

Table* UnitRootTest::runADF() {
    if (errorPending()) return nullptr;
    if (lag < 0) {
        lag = selectLag(exogenous, false, unitroot::DickeyFullerKind);
        if (errorPending() || lag < 0) return nullptr;
    }
    auto eq = std::make_unique<Equation>();
    Fit fit;
    if (!dickeyFullerRegression(*y, differenceOrder, lag, testSample, exogenous, *eq, fit))
        return nullptr;
    observations = static_cast<int>(fit.T);
    statistic = fit.b[0] / std::sqrt(fit.var0);
    double sum = 0;
    for (int i = 1; i <= lag; ++i)
        sum += fit.b[static_cast<std::size_t>(i)];
    statistic2 = observations * fit.b[0] / (1 - sum);
    return dickeyFullerResults(*eq);
}

Table* UnitRootTest::dickeyFullerResults(Equation& eq) {
    dickeyFullerProbabilities(*this);
    if (errorPending()) return nullptr;
    saveResults(nullptr, nullptr);
    if (errorPending()) return nullptr;
    return dickeyFullerTable(eq);
}

Table* UnitRootTest::runPP() {
    if (errorPending()) return nullptr;
    auto eq = std::make_unique<Equation>();
    Fit fit;
    if (!dickeyFullerRegression(*y, differenceOrder, 0, testSample, exogenous, *eq, fit))
        return nullptr;
    observations = static_cast<int>(fit.T);
    const double T = observations;
    const double se = std::sqrt(fit.var0);
    const double tau0 = fit.b[0] / se;
    const double z0 = T * fit.b[0];
    const double s2 = fit.ssr / (T - fit.k);
    const double gamma0 = fit.ssr / T;
    residualVariance = gamma0;
    double f0 = NA;
    if (spectralMethod >= 5 && spectralMethod <= 7) {
        f0 = arSpectralDensity(testSample, exogenous, spectralMethod, nullptr);
    } else {
        std::vector<double> u;
        std::unique_ptr<sample> used;
        if (!equationResiduals(*eq, u, used)) return nullptr;
        f0 = kernelLongRunVariance(u.data(), *used, T, bandwidth, spectralMethod, bandwidthMethod);
    }
    if (errorPending()) return nullptr;
    if (isNA(s2) || s2 < 0 || isNA(gamma0) || gamma0 < 0 || isNA(f0) || f0 < 0) {
        raiseErrorTexts(err::InternalError, nullptr, "negative or missing variance");
        return nullptr;
    }
    longRunVariance = f0;
    const double s = std::sqrt(s2);
    statistic = tau0 * std::sqrt(gamma0 / f0) - T * se * (f0 - gamma0) / (2 * s * std::sqrt(f0));
    statistic2 = z0 - (T * se) * (T * se) * (f0 - gamma0) / (2 * s2);
    return dickeyFullerResults(*eq);
}

Table* UnitRootTest::runKPSS() {
    if (errorPending()) return nullptr;
    vstring spec(y->displayNameWith(0, differenceOrder, 0));
    spec.appendText(" C");
    if (exogenous == 2) spec.append(trendTerm(testSample, false));
    auto eq = std::make_unique<Equation>();
    Fit fit;
    if (!estimate(*eq, spec, testSample, fit)) return nullptr;
    std::vector<double> u;
    std::unique_ptr<sample> used;
    if (!equationResiduals(*eq, u, used)) return nullptr;
    observations = static_cast<int>(fit.T);
    const double T = observations;
    double partial = 0, sum = 0;
    for (int t = used->first; t <= used->last; ++t) {
        if (!used->isIncluded(t)) continue;
        partial += u[t];
        sum += partial * partial;
    }
    const double eta = sum / (T * T);
    double f0;
    if (spectralMethod >= 5 && spectralMethod <= 7)
        f0 = arSpectralDensity(testSample, exogenous, spectralMethod, nullptr);
    else
        f0 = kernelLongRunVariance(u.data(), *used, T, bandwidth, spectralMethod, bandwidthMethod);
    if (errorPending()) return nullptr;
    longRunVariance = f0;
    residualVariance = fit.ssr / T;
    statistic = eta / f0;
    kpssCriticalValues(exogenous, criticalValues);
    saveResults(nullptr, nullptr);
    if (errorPending()) return nullptr;
    return kpssTable(*eq);
}

namespace {

// A named series of the workfile for the GLS-detrended values while a
// test equation reads them; deleted with the object.
class WorkingSeries {
  public:
    explicit WorkingSeries(const char* base) {
        workfile* wf = currentWorkfile();
        if (wf == nullptr) {
            raiseError(err::NoWorkfile);
            return;
        }
        vstring name(base);
        if (wf->findObject(name.text(), 0, false) != nullptr) {
            vstring b(base);
            name = wf->newUniqueName(b, nullptr);
        }
        s_ = new series(name, 1, 1);
        if (errorPending()) s_ = nullptr;
        if (s_ != nullptr) name_ = name;
    }
    ~WorkingSeries() {
        if (s_ == nullptr) return;
        GlobalErrorHolder keep;
        workfile* wf = currentWorkfile();
        if (wf != nullptr) wf->deleteObject(name_.text(), 0, false);
        clearError();
    }
    series* get() const { return s_; }

  private:
    series* s_ = nullptr;
    vstring name_;
};

} // namespace

Table* UnitRootTest::runDFGLS() {
    if (errorPending()) return nullptr;
    if (lag < 0) {
        lag = selectLag(exogenous, true, unitroot::DickeyFullerKind);
        if (errorPending() || lag < 0) return nullptr;
    }
    const int n = y->observationCount();
    sample widened(testSample);
    if (errorPending()) return nullptr;
    widened.extendForLags(lag + differenceOrder + 1, nullptr, 0);
    double alpha = 0;
    std::vector<double> detrended;
    if (!glsDetrend(y->values(), n, differenceOrder, widened, exogenous, alpha, &detrended, nullptr,
                    nullptr))
        return nullptr;
    WorkingSeries working("GLSRESID");
    if (working.get() == nullptr) return nullptr;
    series& g = *working.get();
    std::memcpy(g.values(), detrended.data(), sizeof(double) * static_cast<std::size_t>(n));
    auto eq = std::make_unique<Equation>();
    Fit fit;
    if (!estimate(*eq, dickeyFullerSpec(g, 0, lag), testSample, fit)) return nullptr;
    // RESID holds the detrended series over the test sample's range.
    workfile* wf = currentWorkfile();
    auto* resid = wf != nullptr ? dynamic_cast<series*>(wf->findObject("RESID", 0, false)) : nullptr;
    if (resid != nullptr) {
        double* r = resid->values();
        for (int t = 0; t < resid->observationCount(); ++t)
            r[t] = NA;
        for (int t = testSample.first; t <= testSample.last && t < n; ++t)
            r[t] = detrended[t];
        resid->markModified();
    }
    if (!(fit.var0 > 0)) {
        insufficientVariation();
        return nullptr;
    }
    observations = static_cast<int>(fit.T);
    statistic = fit.b[0] / std::sqrt(fit.var0);
    dfglsCriticalValues(*this, exogenous, criticalValues);
    if (errorPending()) return nullptr;
    saveResults(nullptr, nullptr);
    if (errorPending()) return nullptr;
    return dfglsTable(*eq);
}

namespace {

// The test sample reduced to the observations with a detrended value.
void keepDetrended(sample& s, const std::vector<double>& g) {
    std::int16_t* f = s.flags();
    if (f == nullptr) return;
    for (int t = s.first; t <= s.last; ++t)
        if (f[t] != 0 && isNA(g[t])) {
            f[t] = 0;
            ++s.excludedCount;
        }
    s.recount();
}

// The test sample cut to the detrended values and their zero-frequency
// spectrum; false with an error (InsufficientVariation for none).
bool detrendedSpectrum(UnitRootTest& test, const std::vector<double>& g, double& f0) {
    keepDetrended(test.testSample, g);
    f0 = test.zeroFrequencySpectrum(g);
    if (errorPending()) return false;
    if (isNA(f0)) {
        insufficientVariation();
        return false;
    }
    return true;
}

} // namespace

Table* UnitRootTest::runERS() {
    if (errorPending()) return nullptr;
    const int n = y->observationCount();
    sample widened(testSample);
    if (errorPending()) return nullptr;
    if (differenceOrder != 0) widened.extendForLags(differenceOrder, nullptr, 0);
    double alpha = 0, ssrAlpha = NA, ssrOne = NA, one = 1;
    std::vector<double> g;
    if (!glsDetrend(y->values(), n, differenceOrder, widened, exogenous, alpha, &g, nullptr,
                    &ssrAlpha))
        return nullptr;
    const double zero = 0;
    if (!glsDetrend(y->values(), n, differenceOrder, widened, exogenous, one, nullptr, &zero,
                    &ssrOne))
        return nullptr;
    double f0 = NA;
    if (!detrendedSpectrum(*this, g, f0)) return nullptr;
    observations = countTestObservations(g.data(), n, testSample, 0);
    statistic2 = (ssrAlpha - alpha * ssrOne) / f0;
    ersCriticalValues(sampleSizeWarning, observations, exogenous, criticalValues2);
    saveResults(nullptr, nullptr);
    if (errorPending()) return nullptr;
    return ersTable();
}

Table* UnitRootTest::runNgPerron() {
    if (errorPending()) return nullptr;
    const int n = y->observationCount();
    sample widened(testSample);
    if (errorPending()) return nullptr;
    if (differenceOrder != 0) widened.extendForLags(differenceOrder, nullptr, 0);
    double alpha = 0;
    std::vector<double> g;
    if (!glsDetrend(y->values(), n, differenceOrder, widened, exogenous, alpha, &g, nullptr,
                    nullptr))
        return nullptr;
    double f0 = NA;
    if (!detrendedSpectrum(*this, g, f0)) return nullptr;
    // The sums over the reduced sample: q up to the last observation.
    double q = 0, yT = NA;
    int T = 0;
    for (int t = testSample.first; t <= testSample.last; ++t) {
        if (!testSample.isIncluded(t)) continue;
        ++T;
        if (t < testSample.last) q += g[t] * g[t];
        else yT = g[t];
    }
    observations = T;
    if (isNA(q) || isNA(yT) || T < 2) {
        insufficientVariation();
        return nullptr;
    }
    const double kappa = q / ((T - 1.0) * (T - 1.0));
    const double cbar = exogenous == 1 ? -7.0 : -13.5;
    statistic2 = (yT * yT / (T - 1.0) - f0) / (2 * kappa);
    msb = std::sqrt(kappa / f0);
    mzt = statistic2 * msb;
    if (exogenous == 1)
        statistic = (cbar * cbar * kappa - cbar * yT * yT / T) / f0;
    else
        statistic = (cbar * cbar * kappa + (1 - cbar) * yT * yT / T) / f0;
    ngPerronCriticalValues(exogenous, criticalValues, criticalValues2, msbCritical, mztCritical);
    saveResults(&msb, &mzt);
    if (errorPending()) return nullptr;
    return ngPerronTable();
}
