// dist_handler.cpp - the maximum likelihood driver over the shared optimiser.
//
// One run: save C(1..k), put the start values there, read the iteration
// settings from the distribution's option strings, write the heading
// messages, evaluate the likelihood once at the start, run the Marquardt
// (or, with "B", the step-search) driver, append the covariance line, take
// the estimates into the distribution and put C(1..k) back.
#include "distributions/dist_handler.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/shell_services.h"
#include "distributions/basic_dist.h"
#include "estimation/estimation_options.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// The likelihood that stands for "no value" while an error is pending.
constexpr double LikelihoodFloor = -DBL_MAX;

// Observations between two turns of the window messages.
constexpr int PumpInterval = 1 << 16;

} // namespace

DistHandler::DistHandler(basic_dist& distribution, const EdfSample& data)
    : k_(distribution.freeParameterCount()), covariance_(0, 0), distribution_(distribution),
      data_(data) {
    distribution_.handler = this;
}

DistHandler::~DistHandler() {
    if (distribution_.handler == this) distribution_.handler = nullptr;
}

void DistHandler::addMessage(const vstring& message, int) {
    distribution_.addMessage(message);
}

int DistHandler::loadCoefficients(const std::vector<double>& v) {
    const int n = std::min(k_, static_cast<int>(v.size()));
    for (int i = 0; i < n; ++i)
        *coefList_.cells[static_cast<std::size_t>(i)] = v[static_cast<std::size_t>(i)];
    return n;
}

int DistHandler::saveCoefficients(std::vector<double>& v) const {
    v.resize(static_cast<std::size_t>(k_));
    for (int i = 0; i < k_; ++i)
        v[static_cast<std::size_t>(i)] = *coefList_.cells[static_cast<std::size_t>(i)];
    return k_;
}

double DistHandler::covarianceAt(int a, int b) const {
    if (a < 0 || b < 0 || a >= covariance_.columnCount() || b >= covariance_.rowCount()) return NA;
    return *covariance_.cellAddress(a, b);
}

void DistHandler::setParameters() {
    current_.resize(static_cast<std::size_t>(k_));
    for (int i = 0; i < k_; ++i)
        current_[static_cast<std::size_t>(i)] = *coefList_.cells[static_cast<std::size_t>(i)];
    distribution_.setFromCoefficients(current_.data());
}

int DistHandler::estimate(const std::vector<double>* start) {
    int result = StatusNotConverged;
    if (errorPending() || distribution_.valid == 1 || distribution_.hasFreeParameters() != 1 ||
        k_ == 0)
        return result;

    // C(1..k) of the workfile, or a store of our own.
    coefList_.cells.clear();
    coefficient* c = nullptr;
    if (workfile* wf = currentWorkfile()) {
        nobject* found = wf->findObject("C", 0, false);
        if (found != nullptr && found->typeCode() == TypeCoef) c = static_cast<coefficient*>(found);
    }
    if (c != nullptr && c->length() >= k_) {
        for (int i = 0; i < k_; ++i)
            coefList_.cells.push_back(c->elements() + i);
    } else {
        ownStore_.assign(static_cast<std::size_t>(k_), 0.0);
        for (int i = 0; i < k_; ++i)
            coefList_.cells.push_back(&ownStore_[static_cast<std::size_t>(i)]);
    }
    covariance_.resize(k_, k_, 0.0, 0);
    saveCoefficients(saved_);

    std::vector<double> startVector;
    if (start != nullptr) {
        loadCoefficients(*start);
        startVector = *start;
    } else {
        saveCoefficients(startVector);
    }

    EqOpTransfer settings;
    settings.parseOptions(distribution_.options);
    distribution_.writeEstimationHeader(startVector);

    double first = 0;
    likelihoodCallback(this, &first);
    if (pendingErrorCode() == err::InvalidParameter) {
        clearError();
        vstring text(distribution_.name());
        text.appendText(" distribution. Unable to evaluate likelihood at starting values.");
        raiseErrorArgs(err::InvalidParameter, vstring(""), text);
    }

    parameterCount = k_;
    coefficients = &coefList_;
    covariance = &covariance_;
    if (!errorPending()) {
        Maximizer optimiser(this, likelihoodCallback, derivativesCallback);
        result = distribution_.usesBHHH() ? optimiser.runStepSearch(0.5)
                                          : optimiser.runMarquardt(0.1, 0.001);
    }
    coefficients = nullptr;
    covariance = nullptr;
    distribution_.addMessage(vstring("Covariance matrix computed using second derivatives"));
    if (!errorPending()) setParameters();
    loadCoefficients(saved_);
    clearStatusLine();
    return result;
}

double DistHandler::likelihoodCallback(BaseHandler* base, double* out) {
    auto* handler = static_cast<DistHandler*>(base);
    const double value = handler->logLikelihood();
    *out = value;
    return value;
}

void DistHandler::derivativesCallback(BaseHandler* base, TriangularMatrix& m) {
    static_cast<DistHandler*>(base)->accumulateDerivatives(m);
}

double DistHandler::logLikelihood() {
    if (errorPending()) return LikelihoodFloor;
    setParameters();
    if (distribution_.parametersValid() != 1) {
        raiseErrorArgs(err::InvalidParameter, vstring(""), vstring("distribution"));
        return LikelihoodFloor;
    }
    int bad = -1;
    const double sum =
        distribution_.logDensitySum(data_.sorted.data(), data_.count(), bad);
    if (bad >= 0) {
        vstring text(data_.labelOf(data_.sorted[static_cast<std::size_t>(bad)]));
        text.appendText(": possible domain error for data or parameters from assumed distribution");
        raiseErrorArgs(err::NonPositiveLikelihood, vstring(""), text);
        return LikelihoodFloor;
    }
    return errorPending() ? LikelihoodFloor : sum;
}

void DistHandler::accumulateDerivatives(TriangularMatrix& m) {
    if (errorPending()) return;
    setParameters();
    if (m.columnCount() != k_ + 1) m.resizePacked(k_ + 1, 0.0, 0);
    for (int j = 0; j <= k_; ++j)
        for (int i = j; i <= k_; ++i)
            *m.cellAddress(j, i) = 0;
    const double* x = data_.sorted.data();
    const int n = data_.count();
    for (int from = 0; from < n; from += PumpInterval) {
        distribution_.accumulateDerivatives(x + from, std::min(PumpInterval, n - from), m);
        if (pumpMessages() != 0) return;
    }
    for (int j = 0; j <= k_; ++j)
        for (int i = j; i <= k_; ++i)
            if (isNA(*m.cellAddress(j, i)) && maximizer != nullptr) maximizer->derivativesFailed = 1;
}
