// polynomial_lags.cpp - polynomial distributed lag terms: the constructed regressors and the
// lag distribution.
//
// A list term PDL(series, lags, degree, constraint) constrains the
// coefficients of the series at lags 0 to L to a polynomial in the lag.
// Lag i has the abscissa s_i = i + a - h (a = 1 for the near-end
// constraints 1 and 3, h = L/2 without them); the powers k run from a to d,
// or to d - 1 with a far-end constraint (codes 2 and above), where the
// weight of power k is w_k(s) = s^k - s^d B^k / B^d with B the abscissa of
// the first lag past the last; otherwise w_k(s) = s^k. Each power becomes
// one regressor, the weighted sum of the lags, written as an expression
// over the series' lags, so it is evaluated, and its missing values
// excluded, like any other list term. After the estimation the implied
// coefficient of every lag, its standard error, the sum of the lag
// coefficients and its standard error follow from the polynomial
// coefficients and their covariance.
#include "estimation/eq_handler.h"

#include "core/na.h"
#include "core/number_text.h"
#include "core/pending_error.h"
#include "estimation/equation.h"
#include "estimation/estimation_results.h"
#include "numeric/matrix.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int MaxPdlTerms = 10;
constexpr int MaxPdlDegree = 19;

double power(double x, int k) {
    double v = 1.0;
    for (int i = 0; i < k; ++i)
        v *= x;
    return v;
}

std::vector<std::string> arguments(const std::string& word) {
    std::vector<std::string> out;
    const std::size_t open = word.find('(');
    const std::size_t close = word.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return out;
    std::string current;
    for (std::size_t i = open + 1; i < close; ++i) {
        if (word[i] == ',') {
            out.push_back(current);
            current.clear();
        } else if (word[i] != ' ') {
            current += word[i];
        }
    }
    out.push_back(current);
    return out;
}

int integerArgument(const std::vector<std::string>& args, std::size_t i) {
    if (i >= args.size() || args[i].empty()) return 0;
    char* end = nullptr;
    const long v = std::strtol(args[i].c_str(), &end, 10);
    return end != nullptr && *end == '\0' ? static_cast<int>(v) : 0;
}

} // namespace

bool isPdlTerm(const std::string& upperWord) {
    return upperWord.rfind("PDL(", 0) == 0;
}

PdlTerm parsePdlTerm(const std::string& upperWord) {
    PdlTerm term;
    const std::vector<std::string> args = arguments(upperWord);
    term.series = vstring(args.empty() ? "" : args[0].c_str());
    term.lags = integerArgument(args, 1);
    term.degree = integerArgument(args, 2);
    term.constraint = integerArgument(args, 3);
    if (term.constraint < 0) term.constraint = 0;
    if (term.series.empty() || term.lags < 1 || term.degree < 1 || term.degree > MaxPdlDegree) {
        raiseError(err::IncompletePdlSpecification);
        return term;
    }
    const int c = term.constraint;
    term.count = term.degree + 1 - (c > 0 ? 1 : 0) - (c == 3 ? 1 : 0);
    if (term.count < 1) raiseError(err::IncompletePdlSpecification);
    return term;
}

int PdlTerm::firstPower() const {
    return constraint == 1 || constraint == 3 ? 1 : 0;
}

double PdlTerm::abscissa(int lag) const {
    const int a = firstPower();
    const int h = a == 1 ? 0 : lags / 2;
    return lag + a - h;
}

double PdlTerm::weight(int k, double s) const {
    if (constraint < 2) return power(s, k);
    const double b = abscissa(lags + 1);
    const double bd = power(b, degree);
    if (bd == 0.0) {
        raiseError(err::DivisionByZero);
        return NA;
    }
    return power(s, k) - power(s, degree) * power(b, k) / bd;
}

std::vector<std::string> PdlTerm::regressorTexts() const {
    std::vector<std::string> texts;
    const int a = firstPower();
    for (int p = 0; p < count; ++p) {
        const int k = a + p;
        std::string text = "(";
        for (int i = 0; i <= lags; ++i) {
            if (i > 0) text += "+";
            text += "(" + printDouble("%.17g", weight(k, abscissa(i))) + ")*" + series.text();
            if (i > 0) text += "(-" + std::to_string(i) + ")";
        }
        texts.push_back(text + ")");
    }
    return texts;
}

void EqHandler::addPdlTerm(const std::string& upperWord, std::string& regressors) {
    if (errorPending()) return;
    if (static_cast<int>(pdlTerms.size()) >= MaxPdlTerms) {
        raiseError(err::IncompletePdlSpecification);
        return;
    }
    PdlTerm term = parsePdlTerm(upperWord);
    if (errorPending()) return;
    term.firstCoefficient = static_cast<int>(listTerms.size()) - 1;
    for (const std::string& text : term.regressorTexts()) {
        if (errorPending()) return;
        listTerms.emplace_back(text.c_str());
        if (!regressors.empty()) regressors += ' ';
        regressors += text;
    }
    pdlLagCount += term.lags + 1;
    pdlTerms.push_back(term);
}

void EqHandler::pdlLagDistribution() {
    if (errorPending() || pdlTerms.empty() || equation->estimates == nullptr) return;
    EqEstimates& results = *equation->estimates;
    const TriangularMatrix* v = results.covariance;
    const int size = 2 * static_cast<int>(pdlTerms.size()) + pdlLagCount + 1;
    auto* table = new Matrix(1, size);
    if (errorPending()) {
        delete table;
        return;
    }
    table->fill(NA);
    double* out = table->cells();
    int at = 0;
    // The lag coefficients go into C right after the estimated ones.
    workfile* wf = currentWorkfile();
    nobject* found = wf != nullptr ? wf->findObject("C", 0, false) : nullptr;
    auto* c = found != nullptr && found->typeCode() == TypeCoef ? static_cast<coefficient*>(found)
                                                                : nullptr;
    if (c != nullptr && c->length() < coefCount + pdlLagCount)
        c->resize(1, coefCount + pdlLagCount, 0.0, 1);
    int next = coefCount;
    for (const PdlTerm& term : pdlTerms) {
        const int a = term.firstPower();
        std::vector<double> g;
        for (int p = 0; p < term.count; ++p)
            g.push_back(*coefficients[static_cast<std::size_t>(term.firstCoefficient + p)].cell());
        std::vector<double> total(static_cast<std::size_t>(term.count), 0.0);
        auto standardError = [&](const std::vector<double>& w) {
            double variance = 0.0;
            for (int j = 0; j < term.count; ++j)
                for (int l = 0; l < term.count; ++l)
                    variance +=
                        w[static_cast<std::size_t>(j)] * w[static_cast<std::size_t>(l)] *
                        *v->cellAddress(term.firstCoefficient + j, term.firstCoefficient + l);
            return variance > 0 ? std::sqrt(variance) : 0.0;
        };
        double sum = 0.0;
        for (int i = 0; i <= term.lags; ++i) {
            std::vector<double> w;
            double beta = 0.0;
            for (int p = 0; p < term.count; ++p) {
                w.push_back(term.weight(a + p, term.abscissa(i)));
                beta += g[static_cast<std::size_t>(p)] * w.back();
                total[static_cast<std::size_t>(p)] += w.back();
            }
            if (errorPending()) {
                delete table;
                return;
            }
            sum += beta;
            if (c != nullptr && next < c->length()) c->elements()[next] = beta;
            ++next;
            out[at++] = standardError(w);
        }
        out[at++] = sum;
        out[at++] = standardError(total);
    }
    delete results.pdlResults;
    results.pdlResults = table;
    if (c != nullptr) c->markModified();
}
