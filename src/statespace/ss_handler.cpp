// ss_handler.cpp - set-up of a state space handler and the maximum likelihood estimation.
#include "statespace/ss_handler.h"

#include "statespace/kalman_filter.h"
#include "statespace/kalman_smoother.h"
#include "statespace/ss_spec.h"
#include "statespace/sspace_analysis.h"
#include "statespace/state_space.h"

#include "core/engine_clock.h"
#include "core/error_codes.h"
#include "core/na.h"
#include "core/number_format.h"
#include "core/option_list.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/shell_services.h"
#include "core/text_utils.h"
#include "estimation/estimation_options.h"
#include "expr/scalar_expression.h"
#include "workfile/member_list.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The moments of the likelihood and of the stored results (the standardized
// one-step errors), kept by one run.
constexpr std::uint32_t ResultBits =
    KalmanBit::PredErr | KalmanBit::PredErrCovInv | KalmanBit::PredErrStd;

std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// The sums of one signal's data y and standardized errors z.
// Kept out of line: inlined into the large caller its sums lived on the stack.
[[gnu::noinline]] kalmankernel::ErrorSums errorSums(const double* y, const double* z, int n) {
    kalmankernel::ErrorSums s;
    for (int t = 0; t < n; ++t) s.add(y[t], z[t]);
    return s;
}

// The sum of squares of the observed data about the mean.
[[gnu::noinline]] double squaresAbout(const double* y, int n, double mean) {
    double squares = 0;
    for (int t = 0; t < n; ++t)
        if (!isNA(y[t])) squares += (y[t] - mean) * (y[t] - mean);
    return squares;
}

// A matrix whose cells start unset, for a caller that writes every one.
class UnclearedMatrix : public Matrix {
  public:
    UnclearedMatrix(int columns, int rows) : Matrix(columns, rows, 0, 0, CellStart::Unset) {}
};

// A number as the settings lines write it: width 8, no leading blanks.
std::string settingText(double x) {
    std::string text(formatNumber(x, -8));
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

} // namespace

SSHandler::SSHandler(StateSpace& owner, int withoutData)
    : space(owner), noData(withoutData), initStateCovWork(1) {
    if (errorPending()) return;
    setUp();
}

SSHandler::~SSHandler() = default;

void SSHandler::addMessage(const vstring& message, int) {
    if (space.messageCount < StateSpaceMessageLimit)
        space.messages[std::size_t(space.messageCount++)] = message;
}

int SSHandler::observations() const {
    return signalData != nullptr ? signalData->rowCount() : 0;
}

double* SSHandler::coefficientCell(int j) const {
    if (coefList == nullptr || j < 0 || j >= coefficientCount) return nullptr;
    return coefList->columnTable(0)[j];
}

// ---------------------------------------------------------------------------
// Set-up

void SSHandler::setUp() {
    analysis = std::make_unique<SspaceAnalysis>(space);
    if (analysis->analyse() == 0) return;
    buildCoefList();
    buildSample();
    buildSignalList();
    buildFilter();
    if (errorPending()) return;
    EqOpTransfer options;
    options.parseOptions(space.estOptions.data());
    if (errorPending()) return;
    space.useBHHH = hasOptionLetter('B', space.estOptions.data()) ? 1 : 0;
    space.fastDerivs = options.favourSpeed;
    analyticAllowed_ = options.numericDerivatives == 0;
    space.showOptions = options.showSettings;
}

void SSHandler::buildCoefList() {
    if (errorPending()) return;
    coefficientCount = 0;
    parameterCount = 0;
    if (space.coefficientNames.empty()) {
        space.coefficientCount = 0;
        return;
    }
    coefList = std::make_unique<coef_list>(space.coefficientNames);
    if (errorPending()) return;
    coefficientCount = coefList->count();
    parameterCount = coefficientCount;
    space.coefficientCount = coefficientCount;
    for (int j = 0; j < coefficientCount; ++j)
        if (coefficientCell(j) == nullptr) {
            raiseError(err::InvalidCoefficientOrMatrixIndex);
            return;
        }
}

void SSHandler::buildSample() {
    if (errorPending()) return;
    workfile* wf = currentWorkfile();
    if (wf == nullptr || wf->currentSample() == nullptr) {
        raiseError(err::NoWorkfile);
        return;
    }
    if (space.sampleText.empty()) space.sampleText = wf->currentSample()->text;
    estSample = std::make_unique<sample>();
    if (estSample->setFromText(space.sampleText, 0) == 0 || errorPending()) return;
    if (estSample->gaps > 0) {
        raiseError(err::BreaksInSampleNotAllowed);
        return;
    }
    space.sampleText = estSample->text;
    if (!analysis->stateRegressors.empty()) {
        var_list regressors(TypeSeries, 8);
        regressors.addNames(analysis->stateRegressors, 0, 1, 1, 0, 0);
        if (errorPending()) return;
        estSample->excludeNA(sampleDataOf(regressors), nullptr, 0, 0, 9999);
        if (errorPending()) return;
        if (estSample->gaps > 0) {
            raiseErrorArgs(err::BreaksInSampleNotAllowed, vstring(),
                           vstring("(after excluding observations with state equation NAs)"));
            return;
        }
    }
    if (noData != 1 && estSample->includedCount < coefficientCount)
        raiseError(err::InsufficientObservations);
}

void SSHandler::buildSignalList() {
    if (errorPending()) return;
    if (pumpMessages() != 0) return;
    signalList = std::make_unique<var_list>(TypeSeries, space.signalCount > 0 ? space.signalCount : 4);
    signalList->addNames(space.signalDependents, 0, 1, 1, 0, 0);
    if (errorPending()) return;
    loadSignalData();
}

void SSHandler::loadSignalData() {
    if (errorPending()) return;
    const int p = analysis->signalCount();
    const int first = estSample->first;
    const int n = estSample->includedCount > 0 ? estSample->last - first + 1 : 0;
    // Every cell is written below, so the block is not cleared first.
    signalData = std::make_unique<UnclearedMatrix>(p, n);
    if (errorPending()) return;
    if (noData == 1 || signalList->count() != p) {
        std::fill_n(signalData->cells(), std::size_t(p) * std::size_t(n), NA);
        if (noData != 1) raiseError(err::InternalFault);
        return;
    }
    // Each member's cells: a run at once or cell by cell.
    for (int i = 0; i < p && n > 0; ++i) {
        double* column = signalData->cells() + std::size_t(i) * std::size_t(n);
        // A member's cells are one run: the first and last of the sample
        // bound it, and it is copied at once; otherwise cell by cell.
        const double* head = signalList->cellAddress(i, first);
        const double* tail = signalList->cellAddress(i, first + n - 1);
        if (head != nullptr && tail == head + (n - 1)) {
            std::copy_n(head, n, column);
            continue;
        }
        for (int r = 0; r < n; ++r) {
            const double* cell = signalList->cellAddress(i, first + r);
            column[r] = cell != nullptr ? *cell : NA;
        }
    }
    // A regressor of a signal equation that is NA makes only the signals
    // whose equations use it missing there.
    if (analysis->signalRegressors.empty()) return;
    const std::vector<std::string> regressors = wordsOf(analysis->signalRegressors.text());
    for (int i = 0; i < p && !errorPending(); ++i) {
        if (std::size_t(i) >= analysis->signalEquationSymbols.size()) break;
        std::vector<std::string> used;
        for (const std::string& w : wordsOf(analysis->signalEquationSymbols[std::size_t(i)]))
            if (std::find(regressors.begin(), regressors.end(), w) != regressors.end() &&
                std::find(used.begin(), used.end(), w) == used.end())
                used.push_back(w);
        if (used.empty()) continue;
        var_list group(TypeSeries, int(used.size()));
        group.addNames(vstring(joinedByBlanks(used).c_str()), 0, 1, 1, 0, 0);
        if (errorPending()) return;
        for (int r = 0; r < n; ++r)
            for (int g = 0; g < group.count(); ++g) {
                const double* cell = group.cellAddress(g, first + r);
                if (cell == nullptr || isNA(*cell)) {
                    *signalData->cellAddress(i, r) = NA;
                    break;
                }
            }
    }
}

void SSHandler::buildFilter() {
    if (errorPending()) return;
    spec = analysis->makeSystem(estSample->first);
    if (spec == nullptr || errorPending()) return;
    filter = std::make_unique<kalman_filter>(*signalData, *spec);
    if (errorPending()) return;
    const int m = analysis->stateCount();
    if (initStateWork.length() != m) initStateWork.resize(1, m, 0.0, 0);
    if (initStateCovWork.rowCount() != m) initStateCovWork.resizePacked(m, NA, 0);
    if (space.estimated == 1 && space.initState != nullptr && space.initStateCov != nullptr)
        useStoredInitialState();
    else
        setPriorInitialState();
}

void SSHandler::useStoredInitialState() {
    if (errorPending()) return;
    const int m = initStateWork.length();
    if (space.initState->length() != m || space.initStateCov->rowCount() != m) {
        raiseError(err::MatrixSizeError);
        return;
    }
    for (int i = 0; i < m; ++i) {
        initStateWork.elements()[i] = space.initState->elements()[i];
        for (int j = 0; j <= i; ++j)
            *initStateCovWork.cellAddress(j, i) = *space.initStateCov->cellAddress(j, i);
    }
    filter->setInitialState(initStateWork, initStateCovWork, 1);
}

namespace {

// The prior named by the specification: an object of the type in the
// active workfile, of m rows; null with the error (6 when it is missing or
// of another type, 19 when its size differs) raised.
nobject* priorObject(const vstring& name, int type, const char* what, const char* typeName,
                     const char* sizedWhat, int m) {
    workfile* wf = currentWorkfile();
    nobject* found = wf != nullptr ? wf->findObject(name.text(), 0, false) : nullptr;
    vstring quoted("\"");
    quoted.append(name.text());
    quoted.append("\"");
    if (found == nullptr || found->typeCode() != type) {
        vstring head(what);
        head.append(quoted);
        vstring tail("or is not a ");
        tail.append(typeName);
        tail.append(" object");
        raiseErrorArgs(err::NotDefined, head, tail);
        return nullptr;
    }
    const int rows = type == TypeVector ? static_cast<const Vector*>(found)->length()
                                        : static_cast<const TriangularMatrix*>(found)->rowCount();
    if (rows != m) {
        vstring tail(sizedWhat);
        tail.append(quoted);
        raiseErrorArgs(err::MatrixSizeError, vstring(), tail);
        return nullptr;
    }
    return found;
}

} // namespace

void SSHandler::setPriorInitialState() {
    if (errorPending()) return;
    const int m = initStateWork.length();
    std::fill_n(initStateWork.elements(), m, 0.0);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j <= i; ++j) *initStateCovWork.cellAddress(j, i) = NA;
    if (!space.priorMeanName.empty()) {
        const auto* v = static_cast<const Vector*>(priorObject(space.priorMeanName, TypeVector,
            "Initial state mean prior ", "Vector", "in state prior mean vector ", m));
        if (v == nullptr) return;
        std::copy_n(v->elements(), m, initStateWork.elements());
    }
    if (!space.priorVarianceName.empty()) {
        const auto* v = static_cast<const TriangularMatrix*>(priorObject(space.priorVarianceName,
            TypeSym, "Initial state variance prior ", "Sym", "in state prior variance matrix ", m));
        if (v == nullptr) return;
        for (int i = 0; i < m; ++i)
            for (int j = 0; j <= i; ++j)
                *initStateCovWork.cellAddress(j, i) = *v->cellAddress(j, i);
    }
    refreshInitialState(1, 1);
}

void SSHandler::refreshInitialState(int scale, int force) {
    if (errorPending()) return;
    const bool meanPrior = !space.priorMeanName.empty();
    const bool variancePrior = !space.priorVarianceName.empty();
    if (!(meanPrior && variancePrior)) {
        if (spec->prepareInitialState(force) != 1) return;
        const int m = initStateWork.length();
        if (!meanPrior)
            for (int i = 0; i < m; ++i) initStateWork.elements()[i] = spec->initialMean.value(i);
        if (!variancePrior)
            for (int i = 0; i < m; ++i)
                for (int j = 0; j <= i; ++j)
                    *initStateCovWork.cellAddress(j, i) = spec->initialVariance.value(i, j);
    }
    filter->setInitialState(initStateWork, initStateCovWork, scale);
}

// ---------------------------------------------------------------------------
// Estimation

void SSHandler::maximizeLikelihood() {
    if (errorPending()) return;
    prepareRun();
    if (errorPending()) return;
    clearStatusLine();
    // Fewer observed periods than coefficients leave the likelihood without
    // information on them, all-missing signals included: refused before any
    // result is stored.
    if (!errorPending() && coefficientCount > 0 && filter->validObs < coefficientCount) {
        raiseError(err::InsufficientObservations);
        return;
    }
    storeResults();
    writeHeader();
    if (errorPending() || coefficientCount == 0) return;
    setStatusLineText("Maximizing likelihood...");
    BaseHandler::coefficients = coefList.get();
    BaseHandler::covariance = coefCovWork.get();
    {
        Maximizer optimiser(this, objectiveCallback, derivativeCallback);
        if (space.useBHHH == 1) {
            optimiser.runStepSearch(0.5);
        } else {
            optimiser.exactDerivatives = usesScores();
            optimiser.runMarquardt(0.01, 0.01);
        }
    }
    BaseHandler::coefficients = nullptr;
    BaseHandler::covariance = nullptr;
    if (errorPending()) return;
    // The results at the final coefficients.
    refreshInitialState(1, 1);
    storeResults();
    clearStatusLine();
}

void SSHandler::applyParamLines() {
    if (errorPending()) return;
    const int lines = space.indexLines();
    for (int n = 0; n < lines && !errorPending(); ++n) {
        const vstring* read = space.lineAt(n);
        if (read == nullptr) break;
        vstring line;
        line.assignUpper(read->text());
        const std::vector<std::string> words = wordsOf(line.text());
        if (words.empty() || (words[0] != "PARAM" && words[0] != "@PARAM")) continue;
        // Pairs of a coefficient reference and its starting value.
        for (std::size_t w = 1; w + 1 < words.size() && !errorPending(); w += 2) {
            coef_list target(vstring(words[w].c_str()));
            if (errorPending()) return;
            const double value = evalScalarExpression(words[w + 1].c_str());
            if (errorPending()) return;
            if (target.count() != 1 || target.columnTable(0)[0] == nullptr) {
                raiseErrorArgs(err::SyntaxError, vstring(), vstring(line.text()));
                return;
            }
            *target.columnTable(0)[0] = value;
            target.markMembersModified();
        }
        if (words.size() % 2 == 0) {
            raiseErrorArgs(err::SyntaxError, vstring(), vstring(line.text()));
            return;
        }
    }
}

void SSHandler::prepareRun() {
    if (errorPending()) return;
    space.messageCount = 0;
    applyParamLines();
    setPriorInitialState();
    allocateWork();
}

void SSHandler::freeWork() {
    gradients.reset();
    coefCovWork.reset();
}

void SSHandler::allocateWork() {
    if (errorPending()) return;
    freeWork();
    const int k = coefficientCount;
    const int n = observations();
    if (k <= 0) return;
    coefCovWork = std::make_unique<Matrix>(k, k);
    if (errorPending()) return;
    // Every cell starts at 0.
    gradients = std::make_unique<Matrix>(k + 1, n);
    if (errorPending()) return;
    const int p = analysis->signalCount();
    // The filter counts missing signals as it runs.
    filter->run(ResultBits);
    if (errorPending()) return;
    for (int t = 0; t < n; ++t)
        *gradients->cellAddress(0, t) = filter->missingCount(t) != p ? 1.0 : 0.0;
}

double SSHandler::logLikelihood(Vector* contributions) {
    if (errorPending()) return NA;
    refreshInitialState(1, 1);
    if (errorPending()) return NA;
    return filter->logLikelihood(contributions);
}

double SSHandler::objectiveCallback(BaseHandler* base, double* value) {
    auto* handler = static_cast<SSHandler*>(base);
    const double v = handler->logLikelihood(nullptr);
    *value = v;
    return v;
}

void SSHandler::derivativeCallback(BaseHandler* base, TriangularMatrix& target) {
    static_cast<SSHandler*>(base)->gradientCrossProduct(target);
}

void SSHandler::gradientCrossProduct(TriangularMatrix& target) {
    if (errorPending() || gradients == nullptr) return;
    // The NA derivatives count as 0: replaced as the cross product reads
    // them, not in a pass of their own over every column.
    fillGradients(*gradients, 0);
    if (errorPending()) return;
    const int k = coefficientCount;
    const int n = observations();
    if (target.rowCount() != k + 1) target.resizePacked(k + 1, 0.0, 0);
    // One pass over the observations: the (k + 1) x (k + 1) cross product.
    std::vector<double> sums(std::size_t(k + 1) * std::size_t(k + 1), 0.0);
    std::vector<const double*> columns(std::size_t(k + 1));
    for (int j = 0; j <= k; ++j) columns[std::size_t(j)] = gradients->cellAddress(j, 0);
    std::vector<double> row(std::size_t(k + 1));
    for (int t = 0; t < n; ++t) {
        for (int j = 0; j <= k; ++j) {
            const double x = columns[std::size_t(j)][t];
            row[std::size_t(j)] = isNA(x) ? 0.0 : x;
        }
        for (int j = 0; j <= k; ++j)
            for (int i = j; i <= k; ++i)
                sums[std::size_t(j) * std::size_t(k + 1) + std::size_t(i)] +=
                    row[std::size_t(i)] * row[std::size_t(j)];
    }
    for (int j = 0; j <= k; ++j)
        for (int i = j; i <= k; ++i)
            *target.cellAddress(j, i) = sums[std::size_t(j) * std::size_t(k + 1) + std::size_t(i)];
}

bool SSHandler::usesScores() const {
    return analyticAllowed_ && filter != nullptr && filter->scoresApply();
}

void SSHandler::systemDerivatives() {
    if (errorPending()) return;
    const int k = coefficientCount;
    const std::size_t count = std::size_t(filter->systemValueCount());
    const bool fast = space.fastDerivs == 1;
    systemDerivatives_.assign(std::size_t(k) * count, 0.0);
    for (std::vector<double>* v : {&shiftedUp_, &shiftedDown_, &shiftedUp2_, &shiftedDown2_,
                                   &shiftedUp4_, &shiftedDown4_})
        v->assign(count, 0.0);
    // The system values at the coefficients as they stand, for the one-sided kind.
    const auto valuesAt = [&](std::vector<double>& out) {
        refreshInitialState(1, 1);
        filter->systemValues(out.data());
    };
    if (fast) valuesAt(shiftedDown_);
    for (int j = 0; j < k && !errorPending(); ++j) {
        double* cell = coefficientCell(j);
        const double c = *cell;
        double* out = systemDerivatives_.data() + std::size_t(j) * count;
        if (fast) {
            double h = std::fabs(c) * 1e-6;
            if (!(h > 1e-9)) h = 1e-9;
            *cell = c + h;
            valuesAt(shiftedUp_);
            for (std::size_t i = 0; i < count; ++i) out[i] = (shiftedUp_[i] - shiftedDown_[i]) / h;
        } else {
            // The formulas of the system are smooth and cheap: a wide step
            // with two Richardson refinements (central differences at h,
            // h/2 and h/4) leaves errors of order h^6 and eps / h. One
            // refinement leaves h^4, which for a variance exp(c) with c
            // near 10 (h near 0.01) is 1e-11 of the derivative: enough to
            // stall the score near the maximum.
            const double h = 1e-3 * std::max(std::fabs(c), 1.0);
            *cell = c + h;
            valuesAt(shiftedUp_);
            *cell = c - h;
            valuesAt(shiftedDown_);
            *cell = c + h / 2;
            valuesAt(shiftedUp2_);
            *cell = c - h / 2;
            valuesAt(shiftedDown2_);
            *cell = c + h / 4;
            valuesAt(shiftedUp4_);
            *cell = c - h / 4;
            valuesAt(shiftedDown4_);
            for (std::size_t i = 0; i < count; ++i) {
                const double d1 = (shiftedUp_[i] - shiftedDown_[i]) / (2 * h);
                const double d2 = (shiftedUp2_[i] - shiftedDown2_[i]) / h;
                const double d4 = 2 * (shiftedUp4_[i] - shiftedDown4_[i]) / h;
                const double r1 = (4.0 * d2 - d1) / 3.0;
                const double r2 = (4.0 * d4 - d2) / 3.0;
                out[i] = (16.0 * r2 - r1) / 15.0;
            }
        }
        *cell = c;
    }
    // The filter starts again from the initial state of the coefficients as they are.
    refreshInitialState(1, 1);
}

void SSHandler::scoreDerivatives(Matrix& target, int zeroNA) {
    if (errorPending() || coefficientCount == 0) return;
    systemDerivatives();
    if (errorPending()) return;
    const int k = coefficientCount;
    const int n = observations();
    std::vector<double*> columns(static_cast<std::size_t>(k), nullptr);
    for (int j = 0; j < k; ++j) columns[std::size_t(j)] = target.cellAddress(j + 1, 0);
    filter->logLikelihoodScores(systemDerivatives_.data(), k, columns.data(), nullptr);
    if (errorPending()) return;
    if (zeroNA != 1) return;
    for (int j = 0; j < k; ++j)
        for (int t = 0; t < n; ++t)
            if (isNA(columns[std::size_t(j)][t])) columns[std::size_t(j)][t] = 0;
}

int SSHandler::prepareDifferences() {
    const int n = observations();
    for (Vector* v : {&up_, &down_, &up2_, &down2_, &base_})
        if (!errorPending() && v->length() != n + 1) v->resize(1, n + 1, NA, 0);
    const int kind = space.fastDerivs == 1 ? SSDerivForward : SSDerivRichardson;
    baseReady_ = false;
    if (kind == SSDerivForward) {
        logLikelihood(&base_);
        baseReady_ = !errorPending();
    }
    return kind;
}

void SSHandler::fillGradients(Matrix& target, int zeroNA) {
    if (errorPending() || coefficientCount == 0) return;
    if (usesScores()) {
        scoreDerivatives(target, zeroNA);
        return;
    }
    const int kind = prepareDifferences();
    if (errorPending()) return;
    for (int j = 0; j < coefficientCount && !errorPending(); ++j)
        numericDerivative(j, kind, target.cellAddress(j + 1, 0), up_, down_, base_, zeroNA);
}

void SSHandler::gradientSums(Vector& target, int zeroNA) {
    if (errorPending() || coefficientCount == 0) return;
    const int n = observations();
    if (usesScores()) {
        Matrix scores(coefficientCount + 1, n);
        if (errorPending()) return;
        scoreDerivatives(scores, zeroNA);
        for (int j = 0; j < coefficientCount && !errorPending(); ++j) {
            const double* d = scores.cellAddress(j + 1, 0);
            double sum = 0;
            for (int t = 0; t < n; ++t) sum += d[t];
            target.elements()[j + 1] = sum;
        }
        return;
    }
    const int kind = prepareDifferences();
    if (errorPending()) return;
    std::vector<double> d(static_cast<std::size_t>(n));
    for (int j = 0; j < coefficientCount && !errorPending(); ++j) {
        numericDerivative(j, kind, d.data(), up_, down_, base_, zeroNA);
        double sum = 0;
        for (double x : d) sum += x;
        target.elements()[j + 1] = sum;
    }
}

void SSHandler::numericDerivative(int j, int kind, double* out, Vector& up, Vector& down,
                                  Vector& base, int zeroNA) {
    if (errorPending()) return;
    double* cell = coefficientCell(j);
    if (cell == nullptr) return;
    const double c = *cell;
    double h = std::fabs(c) * 1e-6;
    if (!(h > 1e-9)) h = 1e-9;
    if (kind == SSDerivRichardson) {
        // The extrapolation leaves an error of order h^4, so a wide step
        // costs nothing in truncation; a narrow one lets the rounding of the
        // filter (large diffuse variances cancel to a few digits) swamp the
        // difference. The step stays wide as the optimum nears.
        h = std::fabs(c) * 1e-3;
        if (!(h > 1e-6)) h = 1e-6;
    } else if (maximizer != nullptr && maximizer->iteration > 2 && maximizer->change < 0.2 &&
               j < maximizer->direction.length()) {
        const double d = std::fabs(maximizer->direction.elements()[j]);
        h = 0.1 * h > 0.5 * d ? 0.1 * h : 0.5 * d;
        if (!(h > 0)) h = 1e-9;
    }
    const int n = observations();
    *cell = c + h;
    logLikelihood(&up);
    if (kind != SSDerivForward && !errorPending()) {
        *cell = c - h;
        logLikelihood(&down);
    }
    const double* u = up.elements() + 1;
    const double* dn = down.elements() + 1;
    const double* b = base.elements() + 1;
    if (kind == SSDerivRichardson && !errorPending()) {
        // The coarse difference is kept in `out` while the fine one is made.
        for (int t = 0; t < n; ++t) out[t] = u[t] - dn[t];
        *cell = c + h / 2;
        logLikelihood(&up2_);
        if (!errorPending()) {
            *cell = c - h / 2;
            logLikelihood(&down2_);
        }
        const double* u2 = up2_.elements() + 1;
        const double* d2 = down2_.elements() + 1;
        for (int t = 0; t < n; ++t)
            out[t] = (4.0 * (u2[t] - d2[t]) / h - out[t] / (2 * h)) / 3.0;
    } else if (kind == SSDerivCentral) {
        for (int t = 0; t < n; ++t) out[t] = (u[t] - dn[t]) / (2 * h);
    } else {
        for (int t = 0; t < n; ++t) out[t] = (u[t] - b[t]) / h;
    }
    *cell = c;
    const int p = analysis->signalCount();
    for (int t = 0; t < n; ++t) {
        if (filter->missingCount(t) == p) out[t] = 0;
        if (zeroNA == 1 && isNA(out[t])) out[t] = 0;
    }
}

void SSHandler::storeResults() {
    if (errorPending()) return;
    const int m = analysis->stateCount();
    const int p = analysis->signalCount();
    const int k = coefficientCount;
    const int n = observations();
    // The likelihood, the final state and the sums of the standardized
    // one-step errors of the results: one pass that stores nothing where the
    // filter has it, else a run that stores their rows (and raises what a
    // run raises), the errors laid out signal after signal.
    std::vector<kalmankernel::ErrorSums> sums(static_cast<std::size_t>(p));
    std::unique_ptr<double[]> standardized;
    double likelihood = NA;
    if (p != 1 || !filter->likelihoodAndErrorSums(likelihood, sums[0])) {
        standardized.reset(new (std::nothrow) double[std::size_t(p) * std::size_t(n)]);
        if (standardized == nullptr) {
            raiseError(err::OutOfMemory);
            return;
        }
        filter->run(ResultBits);
        if (errorPending()) return;
        likelihood = filter->logLikelihood(nullptr);
        double* cells = standardized.get();
        if (filter->partialObs == 0) {
            // Every observation has all its signals or none: the stored rows
            // are laid out over all signals already.
            for (int t = 0; t < n; ++t) {
                const double* row = filter->storedRow(KalmanBit::PredErrStd, t);
                for (int i = 0; i < p; ++i)
                    cells[std::size_t(i) * std::size_t(n) + std::size_t(t)] =
                        row == nullptr || filter->missingCount(t) == p ? NA : row[i];
            }
        } else {
            Matrix mapped(p, n);
            filter->copyMoment(KalmanBit::PredErrStd, mapped, 0);
            if (errorPending()) return;
            std::copy_n(mapped.cells(), std::size_t(p) * std::size_t(n), cells);
        }
        if (errorPending()) return;
        for (int i = 0; i < p; ++i)
            sums[std::size_t(i)] = errorSums(signalData->cells() + std::size_t(i) * std::size_t(n),
                                             cells + std::size_t(i) * std::size_t(n), n);
    }
    space.estimated = 1;
    space.estimationTime = static_cast<std::int32_t>(engineTimeSeconds());
    space.initState = std::make_unique<Vector>(m);
    space.initStateCov = std::make_unique<TriangularMatrix>(m);
    space.finalState = std::make_unique<Vector>(m);
    space.finalStateCov = std::make_unique<TriangularMatrix>(m);
    std::copy_n(initStateWork.elements(), m, space.initState->elements());
    const double* a = filter->predictedState();
    const double* P = filter->predictedVariance();
    for (int i = 0; i < m; ++i) {
        space.finalState->elements()[i] = a[i];
        for (int j = 0; j <= i; ++j) {
            *space.initStateCov->cellAddress(j, i) = *initStateCovWork.cellAddress(j, i);
            *space.finalStateCov->cellAddress(j, i) = P[i + j * m];
        }
    }
    space.logLikelihood = likelihood;
    space.validObs = filter->validObs;
    space.partialObs = filter->partialObs;
    space.diffuseCount = filter->diffuseCount;
    space.sampleObs = observations();
    space.signalCount = p;
    space.stateCount = m;
    // The covariance of the standardized one-step prediction errors over
    // the observations where both signals are observed.
    const auto column = [n](const double* cells, int i) {
        return cells + std::size_t(i) * std::size_t(n);
    };
    space.residCov = std::make_unique<TriangularMatrix>(p);
    // The diagonal is summed with the statistics of each signal below.
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < i; ++j) {
            const double* zi = column(standardized.get(), i);
            const double* zj = column(standardized.get(), j);
            double sum = 0;
            int count = 0;
            for (int t = 0; t < n; ++t) {
                const double x = zi[t];
                const double y = zj[t];
                if (isNA(x) || isNA(y)) continue;
                sum += x * y;
                ++count;
            }
            *space.residCov->cellAddress(j, i) = count > 0 ? sum / count : NA;
        }
    if (k > 0) {
        coefList->markMembersModified();
        space.coefs = std::make_unique<Vector>(k);
        space.coefCov = std::make_unique<TriangularMatrix>(k);
        for (int i = 0; i < k; ++i) {
            space.coefs->elements()[i] = *coefficientCell(i);
            for (int j = 0; j <= i; ++j)
                *space.coefCov->cellAddress(j, i) =
                    coefCovWork != nullptr && coefCovWork->columnCount() == k
                        ? *coefCovWork->cellAddress(j, i)
                        : NA;
        }
    } else {
        space.coefs.reset();
        space.coefCov.reset();
    }
    // The statistics of each signal.
    space.equationStats = std::make_unique<Matrix>(p, 20);
    for (int i = 0; i < p; ++i)
        for (int r = 0; r < 20; ++r) *space.equationStats->cellAddress(i, r) = NA;
    const std::vector<std::string> coefWords = wordsOf(space.coefficientNames.text());
    for (int i = 0; i < p; ++i) {
        const double* yi = column(signalData->cells(), i);
        const kalmankernel::ErrorSums& si = sums[std::size_t(i)];
        const double sum = si.sum, ssr = si.ssr;
        const int count = si.count;
        *space.residCov->cellAddress(i, i) = si.errors > 0 ? si.squaredErrors / si.errors : NA;
        const double mean = count > 0 ? sum / count : NA;
        const double squares = squaresAbout(yi, n, mean);
        Matrix& stats = *space.equationStats;
        *stats.cellAddress(i, 1) = mean;
        *stats.cellAddress(i, 3) = count >= 2 ? std::sqrt(squares / (count - 1)) : NA;
        *stats.cellAddress(i, 16) = count;
        *stats.cellAddress(i, 6) = ssr;
        int used = 0;
        if (std::size_t(i) < analysis->signalEquationSymbols.size()) {
            const std::vector<std::string> symbols =
                wordsOf(analysis->signalEquationSymbols[std::size_t(i)]);
            for (const std::string& c : coefWords)
                if (std::find(symbols.begin(), symbols.end(), c) != symbols.end()) ++used;
        }
        *stats.cellAddress(i, 15) = used;
    }
}

void SSHandler::writeHeader() {
    if (errorPending()) return;
    if (coefficientCount < 1) {
        addMessage(vstring("Method: Kalman filter"), 0);
    } else {
        vstring method("Method: Maximum likelihood ");
        method.append(space.useBHHH == 1 ? "(BHHH)" : "(Marquardt)");
        addMessage(method, 0);
    }
    vstring line("Sample: ");
    line.append(sample::formatText(*estSample, 0, nullptr).text());
    addMessage(line, 0);
    const int included = observations();
    addMessage(vstring(("Included observations: " + std::to_string(included)).c_str()), 0);
    if (space.validObs < included)
        addMessage(vstring(("Valid observations: " + std::to_string(space.validObs)).c_str()), 0);
    if (space.partialObs > 0)
        addMessage(vstring(("Partial observations: " + std::to_string(space.partialObs)).c_str()),
                   0);
    reportSettings();
    if (!space.priorMeanName.empty()) {
        vstring prior("User prior mean: ");
        prior.append(space.priorMeanName.text());
        addMessage(prior, 0);
    }
    if (!space.priorVarianceName.empty()) {
        vstring prior("User prior variance: ");
        prior.append(space.priorVarianceName.text());
        addMessage(prior, 0);
    }
}

void SSHandler::reportSettings() {
    if (coefficientCount < 1 || space.showOptions != 1) return;
    // With the score recursion the filter's derivatives are analytic and
    // only those of the system's formulas are differenced.
    std::string settings = "Estimation settings: tol=" + settingText(convergenceCriterion) +
                           ", derivs=" + (space.fastDerivs == 1 ? "fast " : "accurate ") +
                           (usesScores() ? "mixed" : "numeric");
    addMessage(vstring(settings.c_str()), 0);
    std::string values = "Initial Values: ";
    const std::vector<std::string> names = wordsOf(space.coefficientNames.text());
    for (int j = 0; j < coefficientCount; ++j) {
        if (j > 0) values += ", ";
        values += (std::size_t(j) < names.size() ? names[std::size_t(j)] : std::string()) + "=" +
                  settingText(*coefficientCell(j));
    }
    addMessage(vstring(values.c_str()), 0);
}
