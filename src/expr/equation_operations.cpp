// equation_operations.cpp - queries and derived forms of a compiled equation.
//
// These are what estimation and the model code ask of an RPNequation once it
// is compiled: the target it writes, whether its value is linear in its
// coefficients (a scan of the program with a stack of dependence flags),
// the longest lag of the dependent variable on the right, numeric
// derivatives by a coefficient or a variable (the element is perturbed in
// place and restored), the residual series over a sample, the residual form
// "left-(right)" and the spaced text shown by the model windows.
#include "core/na.h"
#include "core/nobject.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/sample_runs.h"
#include "expr/compiled_code.h"
#include "expr/expression_compiler.h"
#include "expr/stack_evaluator.h"
#include "workfile/series.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

nobject* RPNequation::targetObject() const {
    if (targetKind == 1 && !seriesList.empty()) return seriesList[0].object;
    if (targetKind == 3 && !coefList.empty()) return coefList[0].object;
    return nullptr;
}

namespace {

bool isOperandCode(std::int32_t c) {
    return (c >= op::Series && c <= op::Seasonal) || c == op::Rnd || c == op::Nrnd ||
           c == op::Bracket || (c >= op::Year && c <= op::Weekday);
}

} // namespace

int RPNequation::isNonlinearInCoefs() const {
    if (errorPending()) return 1;
    if (coefList.empty()) return 0;
    std::vector<char> depends;
    const int end = endIndex();
    for (int i = 5; i < end; i += operationWords(code[i])) {
        const std::int32_t c = code[i];
        if (isOperandCode(c)) {
            depends.push_back(c == op::Coefficient ? 1 : 0);
            continue;
        }
        if (depends.empty()) return 1; // not a well-formed program
        char& top = depends.back();
        if (c == op::MakeNA) {
            top = 0;
            continue;
        }
        if (c == op::UnaryPlus || c == op::Negate || (c >= op::AddFactor1 && c <= op::SubFactor2))
            continue;
        if (c < op::Add || c == op::Dlog || c == op::Difference) {
            // A function of one argument.
            if (top) return 1;
            continue;
        }
        int arguments = 2;
        if (c >= op::Movav && c != op::Store) arguments = functionArity(c);
        if (static_cast<int>(depends.size()) < arguments) return 1;
        const char upper = depends.back();
        const char lower = depends[depends.size() - 2];
        bool any = false;
        for (int k = 0; k < arguments; ++k)
            any = any || depends[depends.size() - 1 - static_cast<std::size_t>(k)] != 0;
        bool nonlinear;
        switch (c) {
        case op::Add:
        case op::Subtract:
        case op::ReverseSubtract:
            nonlinear = false;
            break;
        case op::Multiply:
            nonlinear = upper && lower;
            break;
        case op::Divide:
            nonlinear = upper != 0;
            break;
        default:
            nonlinear = any;
            break;
        }
        if (nonlinear) return 1;
        depends.resize(depends.size() - static_cast<std::size_t>(arguments - 1));
        depends.back() = any ? 1 : 0;
    }
    return 0;
}

int RPNequation::maxLagOfDependent() const {
    if (errorPending() || seriesList.empty()) return 0;
    const nobject* dependent = seriesList[0].object;
    int largest = 0;
    for (std::size_t i = 1; i < seriesList.size(); ++i)
        if (seriesList[i].object == dependent) largest = std::max(largest, -seriesList[i].lag);
    return largest;
}

namespace {

// Splits "C(2)" into "C" and 2; false when the text is not a name with one
// integer index.
bool splitCoefficientName(const std::string& text, std::string& base, int& index) {
    const auto open = text.find('(');
    if (open == std::string::npos || open == 0 || text.back() != ')') return false;
    base = text.substr(0, open);
    while (!base.empty() && base.back() == ' ')
        base.pop_back();
    std::string inside = text.substr(open + 1, text.size() - open - 2);
    inside.erase(std::remove(inside.begin(), inside.end(), ' '), inside.end());
    if (inside.empty() || inside.size() > 9) return false;
    for (char ch : inside)
        if (!std::isdigit(static_cast<unsigned char>(ch))) return false;
    index = std::stoi(inside);
    return true;
}

bool sameName(const std::string& a, const char* b) {
    const std::size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The two central differences around v in the element, which gets v back.
double centralDifference(RPNequation& eq, double* element, int obs, double v, double h,
                         bool onePass, bool variableForm) {
    auto f = [&](double x) {
        *element = x;
        const double value = evaluateAt(eq, obs);
        return value;
    };
    const double d1 = (f(v + h) - f(v - h)) / (2 * h);
    double result = d1;
    if (!onePass && !errorPending()) {
        const double d2 = (f(v + h / 2) - f(v - h / 2)) / h;
        if (variableForm && isNA(d2))
            result = d1;
        else if (variableForm && isNA(d1))
            result = d2;
        else
            result = (4 * d2 - d1) / 3;
    }
    *element = v;
    if (errorPending()) return NA;
    return isNA(result) ? NA : result;
}

double stepFor(double v, double relativeStep, double minimumStep) {
    const double h = std::fabs(v) * relativeStep;
    return h > minimumStep ? h : minimumStep;
}

} // namespace

double RPNequation::numericDerivative(const vstring& coefName, int obs, double relativeStep,
                                      double minimumStep, bool onePass) {
    if (errorPending()) return NA;
    std::string base;
    int index = 0;
    if (!splitCoefficientName(std::string(coefName.text()), base, index)) return NA;
    bindData();
    for (std::size_t i = 0; i < coefList.size(); ++i) {
        const CoefMember& m = coefList[i];
        if (m.object == nullptr || m.index != index - 1 || !sameName(base, m.object->name().text()))
            continue;
        double* element = coefData[i];
        if (element == nullptr || isNA(*element)) return NA;
        const double v = *element;
        return centralDifference(*this, element, obs, v, stepFor(v, relativeStep, minimumStep),
                                 onePass, false);
    }
    return NA;
}

double RPNequation::numericDerivativeByVariable(int member, int obs, double relativeStep,
                                                double minimumStep, bool onePass) {
    if (errorPending()) return NA;
    bindData();
    if (member < 0 || member >= static_cast<int>(seriesList.size())) return NA;
    double* data = seriesData[static_cast<std::size_t>(member)];
    const int t = obs + seriesLag[static_cast<std::size_t>(member)];
    if (data == nullptr || t < 0 || t >= observationCount) return NA;
    double* element = data + t;
    if (isNA(*element)) {
        raiseErrorTexts(err::MissingValueFound, "", "in computation of numeric derivative");
        return NA;
    }
    const double v = *element;
    return centralDifference(*this, element, obs, v, stepFor(v, relativeStep, minimumStep), onePass,
                             true);
}

void RPNequation::residualSeries(series& out, const sample& over) {
    if (errorPending()) return;
    bindData();
    const int n = std::min(out.observationCount(), observationCount);
    double* result = out.values();
    for (int t = 0; t < out.observationCount(); ++t)
        result[t] = NA;
    if (seriesList.empty() || seriesData[0] == nullptr) return;
    const SampleSpan span = sampleSpan(over);
    if (span.flags == nullptr || span.included == 0) return;
    const std::int64_t first = std::max<std::int64_t>(span.first, -minLag());
    const std::int64_t last = std::min<std::int64_t>({span.last, span.count - 1, n - 1});
    const double* target = seriesData[0];
    const int targetLag = seriesLag[0];
    for (std::int64_t t = first; t <= last && !errorPending(); ++t) {
        if (span.flags[t] == 0) continue;
        const std::int64_t at = t + targetLag;
        const double y = at >= 0 && at < observationCount ? target[at] : NA;
        const double v = evaluateAt(*this, static_cast<int>(t));
        if (errorPending()) return;
        result[t] = isNA(y) || isNA(v) ? NA : y - v;
    }
}

void compileResidualForm(RPNequation& eq) {
    if (errorPending()) return;
    std::string text(eq.text.text(), static_cast<std::size_t>(eq.text.length()));
    if (const auto quote = text.find('\''); quote != std::string::npos) text.erase(quote);
    if (const auto tail = text.find("@ "); tail != std::string::npos) {
        std::string rest = text.substr(tail + 2);
        while (!rest.empty() && rest.back() == ' ')
            rest.pop_back();
        eq.atTail = vstring(rest.c_str());
        text.erase(tail);
    }
    const std::size_t at = findAssignment(text);
    eq.residual.reset();
    if (at == std::string::npos) return;
    const std::string residualText = text.substr(0, at) + "-(" + text.substr(at + 1) + ")";
    auto made = std::make_shared<RPNequation>();
    // The residual form reads the equation's own parameters, not a copy.
    made->params = eq.params;
    made->paramCount = eq.paramCount;
    made->modelVariable = eq.modelVariable;
    parseAndCompile(*made, vstring(residualText.c_str()), eq.compileFlags & 0x40);
    if (errorPending()) return;
    made->atTail = eq.atTail;
    made->outOfRangeNA = eq.outOfRangeNA;
    eq.residual = std::move(made);
}

namespace {

// True when the "+" or "-" at i is the sign of a number's exponent (1E-3, 2.5D+2).
bool isExponentSign(const std::string& s, std::size_t i) {
    if (i < 2) return false;
    const char e = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i - 1])));
    if (e != 'E' && e != 'D') return false;
    std::size_t start = i - 1;
    while (start > 0 && (std::isalnum(static_cast<unsigned char>(s[start - 1])) ||
                         s[start - 1] == '.' || s[start - 1] == '_'))
        --start;
    for (std::size_t k = start; k + 1 < i; ++k)
        if (!std::isdigit(static_cast<unsigned char>(s[k])) && s[k] != '.') return false;
    return start + 1 < i;
}

} // namespace

vstring RPNequation::spacedText() const {
    const std::string s(text.text(), static_cast<std::size_t>(text.length()));
    std::string out;
    bool quoted = false;
    auto blank = [&] {
        if (!out.empty() && out.back() != ' ') out += ' ';
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') quoted = !quoted;
        if (quoted || c == '"') {
            out += c;
            continue;
        }
        if (c == ' ') {
            blank();
            continue;
        }
        std::size_t prev = out.size();
        while (prev > 0 && out[prev - 1] == ' ')
            --prev;
        const char before = prev > 0 ? out[prev - 1] : '\0';
        bool spaced = c == '*' || c == '/' || c == ',';
        if (c == '=') spaced = before != '<' && before != '>';
        if (c == '+' || c == '-') spaced = before != '(' && !isExponentSign(s, i);
        if (!spaced) {
            out += c;
            continue;
        }
        blank();
        out += c;
        out += ' ';
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    std::size_t start = 0;
    while (start < out.size() && out[start] == ' ')
        ++start;
    return vstring(out.c_str() + start);
}
