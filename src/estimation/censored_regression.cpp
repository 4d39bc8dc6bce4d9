// censored_regression.cpp - censored and truncated regression by maximum likelihood.
//
// The latent y* = x'b + s e, e normal, logistic or (minimum) extreme value,
// is seen as y = y* between a left limit L and a right limit R and at the
// limit beyond them (censored), or only when L < y* < R (truncated). Limits
// are numbers or series expressions (L=, R=; with neither the left limit is
// 0), or with the option I 0/1 series that mark the censored observations.
// The scale s is the last coefficient. The optimiser climbs with the
// analytic information (minus the Hessian in (b, s), or the outer product
// of the scores under the option B) from least-squares start values.
//
// An absent limit is the largest double: -1.797...e308 on the left and
// +1.797...e308 on the right.
#include "estimation/eq_handler.h"

#include "core/na.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/shell_services.h"
#include "core/text_utils.h"
#include "estimation/equation.h"
#include "estimation/error_distributions.h"
#include "estimation/estimation_lists.h"
#include "estimation/estimation_option_words.h"
#include "estimation/estimation_options.h"
#include "estimation/estimation_results.h"
#include "estimation/limited_dependent.h"
#include "estimation/method_codes.h"
#include "expr/compiled_code.h"
#include "expr/expression_compiler.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <memory>
#include <string>
#include <type_traits>

namespace {

constexpr double NoLimit = DBL_MAX;
constexpr double FailureValue = -DBL_MAX;
constexpr double LogisticScale = 0.55132889542; // sqrt(3) / pi
constexpr int MostWidenings = 100;
// Below this logarithm a density is 0 in doubles.
constexpr double LogSmallestDensity = -745.13321910194122;

// The data of a pass: regressors, coefficients, scale, limits and classes.
struct CensoredData {
    std::vector<const double*> x;
    std::vector<double> b;
    const double* y = nullptr;
    const double* left = nullptr;  // null without a left limit
    const double* right = nullptr; // null without a right limit
    const signed char* cls = nullptr;
    double s = NA;
    int r = 0; // regressors
    bool truncated = false;
    explicit CensoredData(const EqHandler& h) {
        r = h.coefCount - 1;
        for (int j = 0; j < r; ++j) {
            const DataColumn& c = h.variables[static_cast<std::size_t>(j) + 1];
            x.push_back(c.base + c.shift);
            b.push_back(*h.coefficients[static_cast<std::size_t>(j)].cell());
        }
        s = *h.coefficients.back().cell();
        y = h.variables[0].base + h.variables[0].shift;
        if (!h.leftLimits.empty()) left = h.leftLimits.data();
        if (!h.rightLimits.empty()) right = h.rightLimits.data();
        cls = h.censorClass.data();
        truncated = h.truncatedSample != 0;
    }
    double index(int t) const {
        double xb = 0.0;
        for (int j = 0; j < r; ++j)
            xb += b[static_cast<std::size_t>(j)] * x[static_cast<std::size_t>(j)][t];
        return xb;
    }
    bool hasLeft(int t) const { return left != nullptr && left[t] > -NoLimit; }
    bool hasRight(int t) const { return right != nullptr && right[t] < NoLimit; }
};

bool scaleIsPositive(double s) {
    return !isNA(s) && s > 0;
}

template <class Body>
auto withDistribution(int method, Body&& body) {
    return limited::withErrorDistribution(method, MethodCode::CensoredNormal,
                                          MethodCode::CensoredLogistic, MethodCode::CensoredExtreme,
                                          err::IllegalErrorDistribution, body);
}

// The likelihood of observation t at index xb (before the truncation
// term).
template <class Dist>
double contribution(const CensoredData& d, int t, double xb) {
    switch (d.cls[t]) {
    case 0:
        return Dist::cdf((d.left[t] - xb) / d.s);
    case 2:
        return Dist::sf((d.right[t] - xb) / d.s);
    default:
        return Dist::pdf((d.y[t] - xb) / d.s) / d.s;
    }
}

// The logarithm of that likelihood; NA where the likelihood is not above 0
// (an uncensored observation's density is taken in logarithms, and fails
// where the density itself would be 0).
// A censored observation's likelihood is also left in `kept`.
template <class Dist>
double logContribution(const CensoredData& d, int t, double xb, double logScale, double& kept) {
    if (d.cls[t] == 1) {
        const double l = Dist::logPdf((d.y[t] - xb) / d.s);
        return isNA(l) || !(l > LogSmallestDensity) ? NA : l - logScale;
    }
    const double c = contribution<Dist>(d, t, xb);
    kept = c;
    return isNA(c) || !(c > 0) ? NA : std::log(c);
}

// The probability of the open interval between the limits.
template <class Dist>
double intervalProbability(const CensoredData& d, int t, double xb) {
    const double fr = d.hasRight(t) ? Dist::cdf((d.right[t] - xb) / d.s) : 1.0;
    const double fl = d.hasLeft(t) ? Dist::cdf((d.left[t] - xb) / d.s) : 0.0;
    return fr - fl;
}

// A limit text as it goes into a formula: in parentheses unless it is a
// plain name or number.
std::string limitTerm(const std::string& text) {
    for (char c : text)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'))
            return "(" + text + ")";
    return text;
}

} // namespace

void EqHandler::prepareCensored() {
    if (errorPending() || censoredPrepared) return;
    // The options: L= and R= limits, I indicator series, T truncation.
    leftLimitText.clear();
    rightLimitText.clear();
    indicatorLimits = 0;
    truncatedSample = 0;
    for (const vstring& option : equation->options) {
        const SplitOption w = splitOptionWord(option, true);
        const char letter = w.name.empty() ? '\0' : w.name[0];
        if (w.hasValue) {
            const std::string value = splitOptionWord(option, false).value;
            if (value.empty()) continue;
            if (letter == 'L') leftLimitText = vstring(value.c_str());
            if (letter == 'R') rightLimitText = vstring(value.c_str());
        } else if (letter == 'I') {
            indicatorLimits = 1;
        } else if (letter == 'T') {
            truncatedSample = 1;
        }
    }
    if (indicatorLimits && truncatedSample) {
        raiseError(err::NotAvailableForIndexModels);
        return;
    }
    if (leftLimitText.empty() && rightLimitText.empty()) leftLimitText = vstring("0");
    checkCensoringLimits();
    if (errorPending()) return;
    censoredPrepared = true;

    // The representation: the index, then the expected value of y.
    const char* dist = methodCode == MethodCode::CensoredLogistic ? limited::LogisticError::Text
                       : methodCode == MethodCode::CensoredExtreme ? limited::ExtremeError::Text
                       : methodCode == MethodCode::CensoredNormal  ? limited::NormalError::Text
                                                                   : nullptr;
    std::string oldText;
    if (!indexRepresentationSource(dist, oldText)) return;
    const std::size_t equals = oldText.find('=');
    if (equals == std::string::npos) return;
    // The index is named after the first series of the dependent text.
    std::string dependent;
    if (!listTerms.empty()) {
        RPNequation code;
        parseAndCompile(code, listTerms[0], 0);
        if (errorPending()) return;
        dependent = code.seriesList.empty() ? std::string(listTerms[0].text())
                                            : std::string(code.seriesList[0].name.text());
    }
    dependent = upperCased(dependent.c_str()).substr(0, 12);
    const std::string idx = "i_" + dependent;
    const std::vector<std::string> names = [&] {
        std::vector<std::string> out;
        for (const EqCoefficient& c : coefficients)
            out.emplace_back(c.name.text());
        return out;
    }();
    const std::string sc = names.empty() ? "" : names.back();
    std::string text = idx + " =" + oldText.substr(equals + 1) + "\r\n\r\n" +
                       oldText.substr(0, equals + 1) + " ";
    if (indicatorLimits) {
        text += "NA";
    } else {
        const bool hasL = !leftLimitText.empty();
        const bool hasR = !rightLimitText.empty();
        const std::string lp = limitTerm(leftLimitText.text());
        const std::string rp = limitTerm(rightLimitText.text());
        const std::string zl = "(" + lp + " - " + idx + ")/" + sc;
        const std::string zr = "(" + rp + " - " + idx + ")/" + sc;
        const std::string fl = std::string(dist) + "(" + zl + ")";
        const std::string fr = std::string(dist) + "(" + zr + ")";
        if (hasL && !truncatedSample) text += lp + "*" + fl + " + ";
        if (hasR && !truncatedSample) text += rp + "*(1 - " + fr + ") + ";
        std::string p = hasR ? fr : "1";
        if (hasL) p += "-" + fl;
        std::string dd = "(";
        if (methodCode == MethodCode::CensoredNormal) {
            if (hasR) dd += "-@DNORM(" + zr + ")";
            if (hasR && hasL) dd += "+";
            if (hasL) dd += "@DNORM(" + zl + ")";
        } else if (methodCode == MethodCode::CensoredLogistic) {
            const std::string cr = "@CLOGISTIC(" + zr + ")";
            const std::string cl = "@CLOGISTIC(" + zl + ")";
            if (hasR) dd += "@LOG(" + cr + ") - " + zr + "*(1-" + cr + ")";
            if (hasL) dd += "-(@LOG(" + cl + ") - " + zl + "*(1-" + cl + "))";
        } else {
            const std::string er = "@EXP(" + zr + ")";
            const std::string el = "@EXP(" + zl + ")";
            if (hasR)
                dd += "@DIGAMMA(1)*@GAMMAINC(" + er + ",1)+@GAMMAINCDER(" + er + ",1,2)";
            else
                dd += "@DIGAMMA(1)";
            if (hasL)
                dd += "-(@DIGAMMA(1)*@GAMMAINC(" + el + ",1)+@GAMMAINCDER(" + el + ",1,2))";
        }
        dd += ")";
        if (!truncatedSample)
            text += "(" + p + ">0)" + "*(" + idx + "*(" + p + ")+" + sc + "*" + dd + ")";
        else
            text += idx + "+" + sc + "*" + dd + "/" + "(" + p + ")";
    }
    equation->setEstimationSpec(vstring(text.c_str()));
    equation->setRepresentationSpecToEstimationSpec();
}

namespace {

// The value of a limit written as a plain whole number ("0", "-1"), which
// a double holds exactly; false for any other text.
bool plainWholeNumber(const std::string& text, double& value) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) i = 1;
    if (i == text.size() || text.size() - i > 15) return false;
    long long v = 0;
    for (; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        v = 10 * v + (text[i] - '0');
    }
    value = static_cast<double>(negative ? -v : v);
    return true;
}

} // namespace

DataColumn EqHandler::limitColumn(const vstring& text) {
    std::string plain(text.text());
    plain.erase(0, plain.find_first_not_of(" \t"));
    plain.erase(plain.find_last_not_of(" \t") + 1);
    double value = 0.0;
    if (!plainWholeNumber(plain, value)) return termColumn(text, false);
    // The number at every observation of the sample, never missing: no
    // expression evaluated observation by observation.
    DataColumn column;
    column.name = vstring(plain.c_str());
    const sample& over = *estimationSample;
    column.own(over.first, over.last);
    std::fill(column.owned.begin(), column.owned.end(), value);
    column.constant = true;
    return column;
}

void EqHandler::checkCensoringLimits() {
    if (errorPending()) return;
    // A dependent variable that reads a lagged value has no automatic start
    // values; an expression of current values (LOG(Y)) is estimated as its
    // column.
    if (!listTerms.empty()) {
        RPNequation dependent;
        parseAndCompile(dependent, listTerms[0], 0);
        if (errorPending()) return;
        if (dependent.minLag() < 0) {
            raiseError(err::NoAutomaticStartingValues);
            return;
        }
    }
    sample& over = *estimationSample;
    DataColumn left, right;
    std::vector<const DataColumn*> check;
    if (!leftLimitText.empty()) {
        left = limitColumn(leftLimitText);
        check.push_back(&left);
    }
    if (!rightLimitText.empty()) {
        right = limitColumn(rightLimitText);
        check.push_back(&right);
    }
    if (errorPending()) return;
    // An observation whose limit is NA leaves the sample.
    excludeMissing(check);
    if (errorPending()) return;
    const std::size_t length = static_cast<std::size_t>(std::max(0, over.last + 1));
    leftLimits.clear();
    rightLimits.clear();
    if (!leftLimitText.empty()) leftLimits.assign(length, -NoLimit);
    if (!rightLimitText.empty()) rightLimits.assign(length, NoLimit);
    censorClass.assign(length, 1);
    const DataColumn& y = variables[0];
    int dropped = 0;
    for (int t = over.first; t <= over.last; ++t) {
        if (!over.isIncluded(t)) continue;
        const std::size_t i = static_cast<std::size_t>(t);
        const double v = y.raw(t);
        const double l = leftLimits.empty() ? NA : left.at(t);
        const double r = rightLimits.empty() ? NA : right.at(t);
        auto fail = [&](int code) {
            raiseErrorArgs(code, vstring(), over.formatObs(t));
        };
        if (indicatorLimits) {
            const bool l1 = !leftLimits.empty() && l == 1.0;
            const bool r1 = !rightLimits.empty() && r == 1.0;
            if (l1 && r1) return fail(err::BothCensoringIndicators);
            if ((!leftLimits.empty() && l != 0.0 && l != 1.0) ||
                (!rightLimits.empty() && r != 0.0 && r != 1.0))
                return fail(err::CensoringIndicatorNotBinary);
            if (l1) {
                leftLimits[i] = v;
                censorClass[i] = 0;
            }
            if (r1) {
                rightLimits[i] = v;
                censorClass[i] = 2;
            }
            continue;
        }
        if (!leftLimits.empty()) leftLimits[i] = l;
        if (!rightLimits.empty()) rightLimits[i] = r;
        if (!leftLimits.empty() && !rightLimits.empty() && l >= r)
            return fail(err::CensoringLimitsOrder);
        if (!leftLimits.empty()) {
            if (l > v) return fail(err::OutsideCensoringLimits);
            if (std::fabs(v - l) < 1e-32) censorClass[i] = 0;
        }
        if (!rightLimits.empty()) {
            if (r < v) return fail(err::OutsideCensoringLimits);
            if (std::fabs(v - r) < 1e-32) censorClass[i] = 2;
        }
        if (truncatedSample && censorClass[i] != 1) {
            over.flags()[t] = 0;
            censorClass[i] = 1;
            ++dropped;
        }
    }
    countDroppedObservations(dropped);
}

namespace {

// The information terms of a chunk of a pass: the count, the gradient (k)
// and the block (k x k by rows, each from its diagonal on).
struct CensoredTerms {
    double count = 0;
    std::vector<double> gradient, block;
};

// The score and curvature of observation t at index xb in the index
// coefficients (times the regressors) and the scale: gb and gs the
// derivatives of its log likelihood, hbb, hbs and hss minus its second
// derivatives. The censored likelihood is taken from kept unless that is
// null. False when the observation has no positive likelihood.
struct ObservationTerms {
    double gb, gs, hbb, hbs, hss;
};

template <class Dist>
bool observationTerms(const CensoredData& d, int t, double xb, const double* kept,
                      ObservationTerms& o) {
    const double s = d.s;
    const double s2 = s * s;
    double z, lambda, kappa, u = 0.0;
    switch (d.cls[t]) {
    case 0: {
        z = (d.left[t] - xb) / s;
        const double pr = kept != nullptr ? *kept : Dist::cdf(z);
        if (isNA(pr) || !(pr > 0)) return false;
        const double f = Dist::pdf(z);
        lambda = f / pr;
        kappa = lambda * lambda - Dist::slopeGiven(z, f) / pr;
        break;
    }
    case 2: {
        z = (d.right[t] - xb) / s;
        const double pr = kept != nullptr ? *kept : Dist::sf(z);
        if (isNA(pr) || !(pr > 0)) return false;
        const double f = Dist::pdf(z);
        lambda = -f / pr;
        kappa = lambda * lambda + Dist::slopeGiven(z, f) / pr;
        break;
    }
    default:
        z = (d.y[t] - xb) / s;
        lambda = Dist::slopeRatio(z);
        kappa = lambda * lambda - Dist::curvatureRatio(z);
        u = 1.0;
        break;
    }
    o.gb = -lambda / s;
    o.gs = -lambda * z / s - u / s;
    o.hbb = kappa / s2;
    o.hbs = (z * kappa - lambda) / s2;
    o.hss = (kappa * z * z - 2 * lambda * z - u) / s2;
    if (d.truncated) {
        const bool hasR = d.hasRight(t), hasL = d.hasLeft(t);
        const double zr = hasR ? (d.right[t] - xb) / s : 0.0;
        const double zl = hasL ? (d.left[t] - xb) / s : 0.0;
        const double FR = hasR ? Dist::cdf(zr) : 1.0;
        const double fR = hasR ? Dist::pdf(zr) : 0.0;
        const double dR = hasR ? Dist::slope(zr) : 0.0;
        const double FL = hasL ? Dist::cdf(zl) : 0.0;
        const double fL = hasL ? Dist::pdf(zl) : 0.0;
        const double dL = hasL ? Dist::slope(zl) : 0.0;
        const double D = FR - FL;
        if (isNA(D) || !(D > 0)) return false;
        const double aR = -zr / s, aL = -zl / s;
        const double cR = 2 * zr / s2, cL = 2 * zl / s2;
        const double N = -(fR - fL) / (s * D);
        const double Q = (fR * aR - fL * aL) / D;
        o.gb -= N;
        o.gs -= Q;
        o.hbb += (dR - dL) / (s2 * D) - N * N;
        o.hss += ((dR * aR * aR + fR * cR) - (dL * aL * aL + fL * cL)) / D - Q * Q;
        o.hbs += ((zr * dR + fR) / s2 - (zl * dL + fL) / s2) / D - N * Q;
    }
    return true;
}

// Adds the information terms of the observations from..to, whose indices
// are xbs (and, unless kept is null, whose censored likelihoods are kept),
// to q: the observations' weights first, then their cross products and
// gradient terms (rows and sums scratch of limited::KernelBlock x r and
// r x r). Returns the first observation without a positive likelihood,
// or -1.
template <class Dist>
int addCensoredInformation(const CensoredData& d, int from, int to, const double* xbs,
                           const double* kept, int useHessian, CensoredTerms& q,
                           double* rows, double* sums) {
    constexpr int Block = limited::KernelBlock;
    double wxxs[Block], wxss[Block], gbs[Block];
    const int r = d.r;
    const int k = r + 1;
    double* g = q.gradient.data();
    double* h = q.block.data();
    for (int t = from; t <= to; ++t) {
        ObservationTerms o;
        if (!observationTerms<Dist>(d, t, xbs[t - from],
                                    kept != nullptr ? kept + (t - from) : nullptr, o))
            return t;
        const double gb = o.gb, gs = o.gs;
        const double hbb = o.hbb, hbs = o.hbs, hss = o.hss;
        double wxx, wxs, wss;
        if (useHessian) {
            wxx = hbb;
            wxs = hbs;
            wss = hss;
        } else {
            wxx = gb * gb;
            wxs = gb * gs;
            wss = gs * gs;
        }
        q.count += 1;
        wxxs[t - from] = wxx;
        wxss[t - from] = wxs;
        gbs[t - from] = gb;
        g[r] += gs;
        h[static_cast<std::size_t>(r) * k + r] += wss;
    }
    const int n = to - from + 1;
    for (int i = 0; i < r; ++i) {
        const double* xi = d.x[static_cast<std::size_t>(i)] + from;
        double sg = 0.0, sxs = 0.0;
        for (int j = 0; j < n; ++j) {
            sg += xi[j] * gbs[j];
            sxs += xi[j] * wxss[j];
        }
        g[i] += sg;
        h[static_cast<std::size_t>(i) * k + r] += sxs;
    }
    // The block's sums of (x_i x_l) w, observation after observation, then
    // into the block.
    limited::transposeBlock(d.x.data(), r, from, n, rows);
    std::fill(sums, sums + static_cast<std::size_t>(r) * r, 0.0);
    for (int t = 0; t < n; ++t) {
        const double* row = rows + static_cast<std::size_t>(t) * r;
        for (int i = 0; i < r; ++i)
            limited::addScaled(sums + static_cast<std::size_t>(i) * r + i, row + i, row[i],
                               wxxs[t], r - i);
    }
    for (int i = 0; i < r; ++i)
        for (int i2 = i; i2 < r; ++i2)
            h[static_cast<std::size_t>(i) * k + i2] += sums[static_cast<std::size_t>(i) * r + i2];
    return -1;
}

} // namespace

double EqHandler::censoredLogLikelihood() {
    return censoredPass(nullptr, 0, true);
}

double EqHandler::censoredPass(std::vector<double>* information, int useHessian,
                               bool likelihood) {
    if (errorPending()) return NA;
    const CensoredData d(*this);
    if (!scaleIsPositive(d.s)) return FailureValue;
    const std::size_t length = censorClass.size();
    sizeIndexValues(length);
    const int k = coefCount;
    struct Partial {
        double sum = 0.0;
        int failed = -1;
        CensoredTerms terms;
    };
    Partial init;
    if (information != nullptr) {
        init.terms.gradient.assign(static_cast<std::size_t>(k), 0.0);
        init.terms.block.assign(static_cast<std::size_t>(k) * k, 0.0);
    }
    double* index = indexValues.data();
    const double logScale = std::log(d.s);
    const std::vector<Partial> parts = withDistribution(methodCode, [&](auto dist) {
        using Dist = decltype(dist);
        return limited::chunkedPass(sampleRuns, init, [&](Partial& q, int lo, int hi) {
            const std::size_t rr = static_cast<std::size_t>(d.r);
            std::vector<double> rows(limited::KernelBlock * rr), sums(rr * rr);
            double own[limited::KernelBlock], kept[limited::KernelBlock];
            // The indices a block at a time, then the observations' terms.
            for (int from = lo; from <= hi && q.failed < 0; from += limited::KernelBlock) {
                const int to = std::min(hi, from + limited::KernelBlock - 1);
                // Without the likelihood the work arrays are left as they are.
                double* xbs = likelihood ? index + from : own;
                limited::indexBlock(d.x.data(), d.b.data(), d.r, from, to - from + 1, xbs);
                for (int t = from; t <= to && likelihood; ++t) {
                    const double xb = xbs[t - from];
                    const double c = logContribution<Dist>(d, t, xb, logScale, kept[t - from]);
                    if (isNA(c)) {
                        q.failed = t;
                        break;
                    }
                    q.sum += c;
                    if (d.truncated) {
                        const double p = intervalProbability<Dist>(d, t, xb);
                        if (isNA(p) || !(p > 0)) {
                            q.failed = t;
                            break;
                        }
                        q.sum -= std::log(p);
                    }
                }
                if (q.failed >= 0 || information == nullptr) continue;
                q.failed = addCensoredInformation<Dist>(d, from, to, xbs,
                                                        likelihood ? kept : nullptr, useHessian,
                                                        q.terms, rows.data(), sums.data());
            }
        });
    });
    if (errorPending()) return NA;
    double sum = 0.0;
    const std::size_t kk = static_cast<std::size_t>(k);
    if (information != nullptr) information->assign(1 + kk + kk * kk, 0.0);
    for (const Partial& q : parts) {
        if (q.failed >= 0) {
            limited::raiseNonPositive(*this, q.failed);
            return NA;
        }
        sum += q.sum;
        if (information == nullptr) continue;
        double* into = information->data();
        into[0] += q.terms.count;
        for (std::size_t i = 0; i < kk; ++i)
            into[1 + i] += q.terms.gradient[i];
        for (std::size_t i = 0; i < kk * kk; ++i)
            into[1 + kk + i] += q.terms.block[i];
    }
    return sum;
}

void EqHandler::censoredInformation(TriangularMatrix& m, int useHessian) {
    if (errorPending()) return;
    if (!scaleIsPositive(*coefficients.back().cell())) {
        raiseError(err::NonPositiveStandardDeviation);
        return;
    }
    std::vector<double> information;
    censoredPass(&information, useHessian, false);
    if (errorPending()) return;
    limited::storeInformation(m, information, coefCount);
}

bool EqHandler::censoredScores(std::vector<double>& out, std::size_t length) {
    if (errorPending()) return false;
    const int k = coefCount;
    out.assign(static_cast<std::size_t>(k) * length, NA);
    const CensoredData d(*this);
    if (!scaleIsPositive(d.s)) {
        raiseError(err::NonPositiveStandardDeviation);
        return false;
    }
    const int failed = withDistribution(methodCode, [&](auto dist) {
        using Dist = decltype(dist);
        for (const auto& [first, last] : sampleRuns)
            for (int t = first; t <= last && static_cast<std::size_t>(t) < length; ++t) {
                ObservationTerms o;
                if (!observationTerms<Dist>(d, t, d.index(t), nullptr, o)) return t;
                for (int i = 0; i < d.r; ++i)
                    out[static_cast<std::size_t>(i) * length + static_cast<std::size_t>(t)] =
                        o.gb * d.x[static_cast<std::size_t>(i)][t];
                out[static_cast<std::size_t>(d.r) * length + static_cast<std::size_t>(t)] = o.gs;
            }
        return -1;
    });
    return limited::passCompleted(*this, failed);
}

double EqHandler::censoredResiduals(double* out, int kind) {
    if (errorPending()) return NA;
    if ((kind == 0 || kind == 1) && indicatorLimits) {
        raiseError(err::NotAvailableForIndexModels);
        return NA;
    }
    if (kind < 0 || kind > 2) return 0.0;
    censoredLogLikelihood();
    if (errorPending()) return NA;
    const CensoredData d(*this);
    if (!scaleIsPositive(d.s)) {
        raiseError(err::NonPositiveStandardDeviation);
        return NA;
    }
    const double s = d.s;
    if (censoredVariance.size() != censorClass.size()) censoredVariance.assign(censorClass.size(), NA);
    struct Partial {
        double sum = 0.0;
        bool missing = false;
    };
    double* family = familyValues.data();
    double* variances = censoredVariance.data();
    const double* index = indexValues.data();
    // By chunk, each observation writing its own cells: on the worker pool
    // for the normal distribution, whose functions raise no error; the
    // moments of the others may.
    const std::vector<Partial> parts = withDistribution(methodCode, [&](auto dist) {
        using Dist = decltype(dist);
        constexpr bool pure = std::is_same_v<Dist, limited::NormalError>;
        return limited::chunkedPassOn(pure, sampleRuns, Partial{}, [&](Partial& q, int lo, int hi) {
            for (int t = lo; t <= hi; ++t) {
                const double xb = index[t];
                double value = NA;
                if (kind == 2) {
                    switch (d.cls[t]) {
                    case 0: {
                        const double zl = (d.left[t] - xb) / s;
                        value = -Dist::pdf(zl) / (s * Dist::cdf(zl));
                        break;
                    }
                    case 2: {
                        const double zr = (d.right[t] - xb) / s;
                        value = Dist::pdf(zr) / (s * Dist::sf(zr));
                        break;
                    }
                    default:
                        value = -Dist::slopeRatio((d.y[t] - xb) / s) / s;
                        break;
                    }
                } else {
                    const bool hasR = d.hasRight(t), hasL = d.hasLeft(t);
                    const double R = hasR ? d.right[t] : 0.0;
                    const double L = hasL ? d.left[t] : 0.0;
                    const double zr = hasR ? (R - xb) / s : 0.0;
                    const double zl = hasL ? (L - xb) / s : 0.0;
                    const double FR = hasR ? Dist::cdf(zr) : 1.0;
                    const double FL = hasL ? Dist::cdf(zl) : 0.0;
                    const double SR = hasR ? Dist::sf(zr) : 0.0;
                    const double P = FR - FL;
                    double mass = 0.0;
                    if (!d.truncated) mass = (hasR ? R * SR : 0.0) + (hasL ? L * FL : 0.0);
                    const double delta = (hasR ? Dist::partialMean(zr) : Dist::FullMean) -
                                         (hasL ? Dist::partialMean(zl) : 0.0);
                    const double mean = P > 0 ? s * delta / P : NA;
                    family[t] = mean;
                    double expected;
                    if (d.truncated)
                        expected = P > 0 ? xb + mean : NA;
                    else
                        expected = P > 0 ? mass + P * xb + s * delta : mass;
                    value = d.y[t] - expected;
                    if (kind == 1) {
                        double second = NA;
                        if (!isNA(P) && P > 0) {
                            const double G = xb * xb + 2 * xb * mean;
                            const double H =
                                s * s * ((hasR ? Dist::partialSecondMoment(zr) : Dist::FullSecondMoment) -
                                         (hasL ? Dist::partialSecondMoment(zl) : 0.0));
                            const double mass2 = d.truncated ? 0.0
                                                             : (hasR ? R * R * SR : 0.0) +
                                                                   (hasL ? L * L * FL : 0.0);
                            second = d.truncated ? G + H / P : mass2 + P * G + H;
                        } else if (!d.truncated) {
                            second = (hasR ? R * R * SR : 0.0) + (hasL ? L * L * FL : 0.0);
                        }
                        const double variance = second - expected * expected;
                        if (!isNA(variance) && variance > 0) {
                            variances[t] = variance;
                            value = value / std::sqrt(variance);
                        } else {
                            variances[t] = NA;
                            value = NA;
                        }
                    }
                }
                out[t] = value;
                q.missing = q.missing || isNA(value);
                q.sum += isNA(value) ? 0.0 : value * value;
            }
        });
    });
    if (errorPending()) return NA;
    double sum = 0.0;
    bool missing = false;
    for (const Partial& q : parts) {
        sum += q.sum;
        missing = missing || q.missing;
    }
    return missing ? NA : sum;
}

void EqHandler::censoredStartValues() {
    if (errorPending()) return;
    const int k = coefCount;
    const int r = k - 1;
    double* scale = coefficients.back().cell();
    const double d = startValueScale(equation->options);
    if (d < 0) {
        if (!scaleIsPositive(*scale)) raiseError(err::NonPositiveStandardDeviation);
        return;
    }
    const DataColumn& y = variables[0];
    double s0 = NA;
    if (d == 0) {
        zeroCoefficients();
        double sum = 0.0;
        for (const auto& [first, last] : sampleRuns)
            for (int t = first; t <= last; ++t)
                sum += y.raw(t) * y.raw(t);
        s0 = obsCount > 0 ? std::sqrt(sum / obsCount) : NA;
    } else {
        // Least squares of y on the regressors over the sample.
        const std::size_t rr = static_cast<std::size_t>(r);
        std::vector<double> xx(rr * rr, 0.0), xy(rr, 0.0);
        std::vector<const double*> x(rr);
        for (int j = 0; j < r; ++j) {
            const DataColumn& c = variables[static_cast<std::size_t>(j) + 1];
            x[static_cast<std::size_t>(j)] = c.base + c.shift;
        }
        const double* yv = y.base + y.shift;
        // The cross products of the regressors and y by chunk on the worker
        // pool (y the last column), folded in chunk order.
        const std::size_t m = rr + 1;
        std::vector<const double*> columns(x);
        columns.push_back(yv);
        const std::vector<std::vector<double>> parts = limited::chunkedPass(
            sampleRuns, std::vector<double>(m * m, 0.0), [&](std::vector<double>& c, int lo, int hi) {
                std::vector<double> rows(limited::KernelBlock * m);
                const std::vector<double> ones(limited::KernelBlock, 1.0);
                for (int from = lo; from <= hi; from += limited::KernelBlock) {
                    const int n = std::min(hi, from + limited::KernelBlock - 1) - from + 1;
                    limited::transposeBlock(columns.data(), static_cast<int>(m), from, n,
                                            rows.data());
                    limited::addRowWeighted(rows.data(), ones.data(), n, static_cast<int>(m),
                                            c.data(), static_cast<int>(m));
                }
            });
        for (const std::vector<double>& c : parts)
            for (std::size_t i = 0; i < rr; ++i) {
                xy[i] += c[i * m + rr];
                for (std::size_t j = i; j < rr; ++j)
                    xx[i * rr + j] += c[i * m + j];
            }
        for (std::size_t i = 0; i < rr; ++i)
            for (std::size_t j = i + 1; j < rr; ++j)
                xx[j * rr + i] = xx[i * rr + j];
        if (!limited::solvePositiveDefinite(xx, xy, r, 1e-12)) {
            raiseError(err::NearSingularMatrix);
            return;
        }
        double ssr = 0.0;
        for (const double part : limited::chunkedPass(sampleRuns, 0.0, [&](double& sum, int lo, int hi) {
                 for (int t = lo; t <= hi; ++t) {
                     double e = yv[t];
                     for (std::size_t i = 0; i < rr; ++i)
                         e -= xy[i] * x[i][t];
                     sum += e * e;
                 }
             }))
            ssr += part;
        for (int j = 0; j < r; ++j)
            *coefficients[static_cast<std::size_t>(j)].cell() = xy[static_cast<std::size_t>(j)];
        s0 = obsCount > r ? std::sqrt(ssr / (obsCount - r)) : NA;
    }
    double sc = isNA(s0) || !(s0 > 0) ? 1e-6 : s0;
    if (methodCode == MethodCode::CensoredLogistic) sc *= LogisticScale;
    if (d != 1) {
        for (int j = 0; j < r; ++j)
            *coefficients[static_cast<std::size_t>(j)].cell() *= d;
        if (d != 0) sc /= d;
    }
    *scale = sc;
    // A scale at which some observation has no likelihood is widened.
    for (int retries = 0;; ++retries) {
        censoredLogLikelihood();
        if (pendingErrorCode() != err::NonPositiveLikelihood || retries >= MostWidenings) break;
        clearError();
        *scale *= 1.01;
    }
    if (!errorPending() && !scaleIsPositive(*scale)) raiseError(err::NonPositiveStandardDeviation);
}

Matrix* EqHandler::censoringClassStatistics(int countsOnly) {
    if (errorPending() || equation->estimates == nullptr) return nullptr;
    const int members = static_cast<int>(variables.size());
    const int rows = countsOnly ? 1 : 1 + members;
    auto* m = new Matrix(8, rows);
    if (errorPending()) {
        delete m;
        return nullptr;
    }
    double counts[4] = {0, 0, 0, 0};
    for (const auto& [first, last] : sampleRuns)
        for (int t = first; t <= last; ++t)
            counts[censorClass[static_cast<std::size_t>(t)]] += 1;
    counts[3] = counts[0] + counts[1] + counts[2];
    for (int c = 0; c < 8; ++c)
        *m->cellAddress(c, 0) = c < 4 ? counts[c] : NA;
    if (countsOnly) return m;
    for (int v = 0; v < members; ++v) {
        const DataColumn& x = variables[static_cast<std::size_t>(v)];
        double sums[4] = {0, 0, 0, 0};
        for (const auto& [first, last] : sampleRuns)
            for (int t = first; t <= last; ++t) {
                const double value = x.constant ? 1.0 : x.raw(t);
                sums[censorClass[static_cast<std::size_t>(t)]] += value;
                sums[3] += value;
            }
        double means[4];
        for (int c = 0; c < 4; ++c)
            means[c] = counts[c] > 0 ? sums[c] / counts[c] : NA;
        double squares[4] = {0, 0, 0, 0};
        for (const auto& [first, last] : sampleRuns)
            for (int t = first; t <= last; ++t) {
                const double value = x.constant ? 1.0 : x.raw(t);
                const int c = censorClass[static_cast<std::size_t>(t)];
                squares[c] += (value - means[c]) * (value - means[c]);
                squares[3] += (value - means[3]) * (value - means[3]);
            }
        for (int c = 0; c < 4; ++c) {
            *m->cellAddress(c, v + 1) = means[c];
            *m->cellAddress(4 + c, v + 1) =
                counts[c] < 2 ? NA : std::sqrt(squares[c] / (counts[c] - 1));
        }
    }
    return m;
}

void EqHandler::reportCensoring() {
    if (errorPending() || equation->estimates == nullptr) return;
    EqEstimates& results = *equation->estimates;
    delete results.auxiliaryMatrix;
    results.auxiliaryMatrix = censoringClassStatistics(1);
    if (errorPending()) return;
    if (truncatedSample) results.addMessage(vstring("Truncated sample"));
    const char* kind = indicatorLimits ? " (indicator)" : " (value)";
    bool any = false;
    for (const vstring& option : equation->options) {
        const SplitOption w = splitOptionWord(option, true);
        const char letter = w.name.empty() ? '\0' : w.name[0];
        if (!w.hasValue || (letter != 'L' && letter != 'R')) continue;
        const std::string value = splitOptionWord(option, false).value;
        if (value.empty()) continue;
        vstring message(letter == 'L' ? "Left" : "Right");
        message.appendText(" censoring");
        message.appendText(kind);
        message.appendText(" series: ");
        message.appendText(value.c_str());
        results.addMessage(message);
        any = true;
    }
    if (!any) {
        vstring message("Left censoring");
        message.appendText(kind);
        message.appendText(indicatorLimits ? " is always zero" : " at zero");
        results.addMessage(message);
    }
}

void EqHandler::censoredStatistics() {
    if (errorPending() || equation->estimates == nullptr || residuals == nullptr) return;
    double* e = residuals->values();
    std::fill(e, e + residuals->observationCount(), NA);
    const double ssr = censoredResiduals(e, indicatorLimits ? 2 : 0);
    if (errorPending()) return;
    const double ll = censoredLogLikelihood();
    if (errorPending()) return;
    if (indicatorLimits) setStatusLineText("RESID contains the generalized residuals");
    // The statistics of the residuals in RESID (the scale is no regressor).
    presetSSR = !isNA(ssr) && ssr > 0 ? ssr : 1e-300;
    computeFitStatistics();
    presetSSR = 0.0;
    if (errorPending()) return;
    summary_stat& st = *equation->estimates->statistics;
    if (indicatorLimits)
        for (int i : {Stat::R2, Stat::AdjustedR2, Stat::StdError, Stat::Ssr})
            st.setValue(i, NA);
    st.setValue(Stat::LogLikelihood, ll);
    for (int i : {Stat::FStatistic, Stat::DurbinWatson, Stat::FProbability})
        st.setValue(i, NA);
    residuals->markModified();
    likelihoodStatistics(0, NA);
}

void EqHandler::estimateCensored() {
    if (errorPending()) return;
    reportCensoring();
    censoredStartValues();
    if (!runLimitedOptimiser()) return;
    censoredStatistics();
    chooseCovariance();
}
