// basic_dist.cpp - the common part of the distribution tree: parameters, texts, the fit entry.
//
// The fit entry `fitIndex` counts the observations, refuses too few for the
// free parameters (error 29), calls the family's `fitML` and checks the
// parameters it left (error 188). `runDriver` is the part of every iterative
// fit that hands the start values to the ML driver and takes back its
// status and covariance.
#include "distributions/basic_dist.h"

#include "core/na.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "distributions/dist_handler.h"
#include "numeric/matrix.h"
#include "numeric/maximizer.h"
#include "numeric/sort_index.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

// ---------------------------------------------------------------------------
// Samples and results

vstring EdfSample::labelOf(double value) const {
    if (source == nullptr) return vstring("");
    for (int t = 0; t < sourceLength; ++t) {
        if (range != nullptr && !range->isIncluded(t)) continue;
        if (source[t] != value) continue;
        if (range != nullptr) return vstring(range->formatObs(t));
        return vstring(std::to_string(t + 1).c_str());
    }
    return vstring("");
}

void fillEdfSample(EdfSample& data, const double* source, int length, const sample* range) {
    data.source = source;
    data.sourceLength = length;
    data.range = range;
    data.sorted.clear();
    // The values go through the radix sort of the engine as their sortable
    // bits (NA is left out first, so every key is a number).
    std::unique_ptr<std::uint64_t[]> keys(new std::uint64_t[static_cast<std::size_t>(std::max(length, 0))]);
    const std::int16_t* flags = nullptr;
    int last = length;
    if (range != nullptr) {
        flags = range->flags();
        last = std::min(length, range->obsCount);
        if (flags == nullptr) last = 0;
    }
    std::size_t count = 0;
    for (int t = 0; t < last; ++t) {
        if (flags != nullptr && flags[t] == 0) continue;
        const double v = source[t];
        if (!isNA(v)) keys[count++] = sortableBits(v);
    }
    if (!sortKeys(keys.get(), static_cast<int>(count))) return;
    data.sorted.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        data.sorted[i] = fromSortableBits(keys[i]);
}

DistMoments distMoments(const EdfSample& data) {
    DistMoments m;
    m.n = data.count();
    if (m.n == 0) {
        m.mean = m.variance = m.sd = m.minimum = m.maximum = NA;
        return m;
    }
    double sum = 0;
    for (double v : data.sorted)
        sum += v;
    m.mean = sum / m.n;
    double ss = 0;
    for (double v : data.sorted)
        ss += (v - m.mean) * (v - m.mean);
    m.variance = ss / m.n;
    m.sd = m.n > 1 ? std::sqrt(ss / (m.n - 1)) : NA;
    m.minimum = data.sorted.front();
    m.maximum = data.sorted.back();
    return m;
}

edfTests::edfTests() {
    for (auto& row : value)
        for (double& v : row)
            v = NA;
}

void edfTests::copyValues(const edfTests& other) {
    n = other.n;
    std::memcpy(boundsFlag, other.boundsFlag, sizeof boundsFlag);
    std::memcpy(value, other.value, sizeof value);
}

vstring invalidText(const char* label, double value) {
    vstring text("(");
    text.appendText(label);
    text.append(numberToString(value));
    text.appendText(")");
    return text;
}

// ---------------------------------------------------------------------------
// Parameters

basic_dist::basic_dist(int count, const double* values, const char* const* names)
    : count_(count), names_(names) {
    for (int i = 0; i < count; ++i) {
        p_[i] = values[i];
        free_[i] = isNA(values[i]) ? 1 : 0;
    }
}

basic_dist::~basic_dist() {
    delete handler;
    handler = nullptr;
}

vstring basic_dist::parameterListText() const {
    std::string text = "(";
    for (int i = 0; i < count_; ++i) {
        if (i > 0) text += ", ";
        text += formatNumber(p_[i], -9);
        if (free_[i]) text += '*';
    }
    text += ')';
    return vstring(text.c_str());
}

vstring basic_dist::parameterName(int i, int markFixed) const {
    if (i < 0 || i >= count_) return vstring("<bad param>");
    vstring text(names_[i]);
    if (markFixed == 1 && !free_[i]) text.appendText("*");
    return text;
}

double basic_dist::parameter(int i) const {
    return i >= 0 && i < count_ ? p_[i] : NA;
}

int basic_dist::freeParameterPattern() const {
    int bits = 0;
    for (int i = 0; i < count_; ++i)
        if (free_[i]) bits |= 1 << i;
    return bits;
}

int basic_dist::freeParameterCount() const {
    int k = 0;
    for (int i = 0; i < count_; ++i)
        if (free_[i] && estimable(i)) ++k;
    return k;
}

int basic_dist::hasFreeParameters() const {
    for (int i = 0; i < count_; ++i)
        if (free_[i]) return 1;
    return 0;
}

int basic_dist::coefIndex(int i) const {
    if (!isFree(i) || !estimable(i)) return -1;
    int k = 0;
    for (int j = 0; j < i; ++j)
        if (free_[j] && estimable(j)) ++k;
    return k;
}

int basic_dist::parameterOfCoef(int k) const {
    for (int i = 0; i < count_; ++i)
        if (coefIndex(i) == k && k >= 0) return i;
    return -1;
}

void basic_dist::markFree(int i) {
    if (i < 0 || i >= count_) return;
    valid = 0;
    free_[i] = 1;
    estimatedElsewhere = 1;
    if (parametersValid() == 1) valid = 1;
}

void basic_dist::setFromCoefficients(const double* c) {
    for (int i = 0; i < count_; ++i) {
        const int k = coefIndex(i);
        if (k >= 0) p_[i] = c[k];
    }
}

int basic_dist::scaleStartValue(double*) const {
    return 0;
}

double basic_dist::score(int, double) const {
    return NA;
}

double basic_dist::informationTerm(int a, int b, double x) const {
    const double sa = score(a, x);
    const double sb = score(b, x);
    return isNA(sa) || isNA(sb) ? NA : sa * sb;
}

const double* basic_dist::edfPValueCoefficients(int) const {
    return nullptr;
}

double basic_dist::logDensitySum(const double* x, int count, int& bad) const {
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        const double f = density(x[i]);
        if (isNA(f) || !(f > 0)) {
            bad = i;
            return NA;
        }
        sum += std::log(f);
    }
    return sum;
}

void basic_dist::cdfArray(const double* x, int count, double* out) const {
    for (int i = 0; i < count; ++i)
        out[i] = cdf(x[i]);
}

void addDerivativeSums(TriangularMatrix& m, const double (&s)[4][4], int k) {
    for (int j = 0; j <= k; ++j)
        for (int i = j; i <= k; ++i)
            *m.cellAddress(j, i) += s[j][i];
}

void basic_dist::accumulateDerivatives(const double* x, int count, TriangularMatrix& m) const {
    const int k = freeParameterCount();
    for (int t = 0; t < count; ++t) {
        *m.cellAddress(0, 0) += 1;
        for (int i = 1; i <= k; ++i)
            *m.cellAddress(0, i) += score(i - 1, x[t]);
        for (int j = 1; j <= k; ++j)
            for (int i = j; i <= k; ++i)
                *m.cellAddress(j, i) += informationTerm(j - 1, i - 1, x[t]);
    }
}

// ---------------------------------------------------------------------------
// Common operations

int basic_dist::checkParameters() {
    if (valid == 1) return 1;
    if (!errorPending()) {
        vstring text(name());
        text.appendText(" Distribution: ");
        text.append(invalidParameterText());
        raiseErrorArgs(err::InvalidParameter, vstring(""), text);
    }
    return 0;
}

double basic_dist::parameterStdError(int i) const {
    if (i < 0 || i >= count_) return NA;
    const double v = cov_[i][i];
    if (isNA(v) || v < 0) return NA;
    return std::sqrt(v);
}

void basic_dist::setCovariance(int i, int j, double v) {
    if (i < 0 || j < 0 || i >= count_ || j >= count_) return;
    cov_[i][j] = v;
    cov_[j][i] = v;
}

double basic_dist::covariance(int i, int j) const {
    if (i < 0 || j < 0 || i >= count_ || j >= count_) return NA;
    return cov_[i][j];
}

void basic_dist::addMessage(const vstring& text) {
    if (messageCount >= 10) return;
    messages[messageCount++] = text;
}

bool basic_dist::hasOption(const char* word) const {
    for (const vstring& o : options)
        if (std::strcmp(o.text(), word) == 0) return true;
    return false;
}

void basic_dist::fitIndex(const EdfSample& data) {
    if (errorPending() || estimatedElsewhere) return;
    n = data.count();
    if (freeParameterCount() >= n) {
        raiseError(err::InsufficientObservations);
        return;
    }
    fitML(data);
    valid = parametersValid();
    checkParameters();
}

double basic_dist::logLikelihood(const EdfSample& data) const {
    if (errorPending()) return -DBL_MAX;
    if (parametersValid() != 1) return NA;
    int bad = -1;
    const double sum = logDensitySum(data.sorted.data(), data.count(), bad);
    if (bad >= 0) {
        raiseErrorArgs(err::NonPositiveLikelihood, vstring(""),
                       data.labelOf(data.sorted[static_cast<std::size_t>(bad)]));
        return NA;
    }
    return errorPending() ? NA : sum;
}

void basic_dist::writeEstimationHeader(const std::vector<double>& start) {
    if (errorPending() || freeParameterCount() == 0) return;
    addMessage(vstring(usesBHHH() ? "Method: Maximum Likelihood (BHHH)"
                                  : "Method: Maximum Likelihood (Marquardt)"));
    if (!hasOption("SHOWOPTS")) return;
    auto trimmed = [](double v) {
        std::string s = formatNumber(v, -8);
        const std::size_t first = s.find_first_not_of(' ');
        return first == std::string::npos ? std::string() : s.substr(first);
    };
    std::string settings = "Estimation settings: tol=" + trimmed(convergenceCriterion);
    addMessage(vstring(settings.c_str()));
    std::string values = "Initial Values: ";
    for (std::size_t i = 0; i < start.size(); ++i) {
        if (i > 0) values += ", ";
        values += "C(" + std::to_string(i + 1) + ")=" + trimmed(start[i]);
    }
    addMessage(vstring(values.c_str()));
}

void basic_dist::runDriver(const EdfSample& data, const std::vector<double>& start) {
    if (errorPending()) return;
    delete handler;
    handler = new DistHandler(*this, data);
    status = handler->estimate(hasOption("S") ? nullptr : &start);
    if (!errorPending()) {
        for (int i = 0; i < count_; ++i)
            for (int j = 0; j <= i; ++j) {
                const int a = coefIndex(i), b = coefIndex(j);
                if (a >= 0 && b >= 0) setCovariance(i, j, handler->covarianceAt(a, b));
            }
    }
    delete handler;
    handler = nullptr;
}
