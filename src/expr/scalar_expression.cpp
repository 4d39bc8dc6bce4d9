// scalar_expression.cpp - one-off evaluation of expression texts and the expression services.
//
// A number literal (optional sign, digits with an optional decimal point,
// an optional exponent) or "NA" is its own value without compiling, so FILL
// lists of numbers stay fast; any other text is compiled (flags 0) and
// evaluated once at the first observation of the active workfile's current
// sample. Numbers are read with std::from_chars, so the result never
// depends on the process locale. The sample condition of SMPL ... IF is a
// compiled equation wrapped as the sample's `SampleCondition`.
#include "expr/scalar_expression.h"

#include "expr/formula_code.h"

#include "core/engine_services.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "expr/compiled_code.h"
#include "expr/equation_text_object.h"
#include "expr/expression_compiler.h"
#include "expr/stack_evaluator.h"

#include <memory>
#include <string>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <system_error>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trimmed(const char* text) {
    if (!text) return {};
    std::string_view s(text);
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// True when s is exactly [sign] digits [. digits] [e|E [sign] digits], with
// at least one digit in the mantissa.
bool isNumberLiteral(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t mantissaDigits = 0;
    while (i < s.size() && isDigit(s[i])) {
        ++i;
        ++mantissaDigits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) {
            ++i;
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        while (i < s.size() && isDigit(s[i])) {
            ++i;
            ++exponentDigits;
        }
        if (exponentDigits == 0) return false;
    }
    return i == s.size();
}

// The decimal order of magnitude of a well-formed unsigned literal: the
// power of ten of its first non-zero digit.
long literalOrder(std::string_view s) {
    long order = 0;
    bool seenNonZero = false, afterPoint = false;
    std::size_t i = 0;
    for (; i < s.size() && s[i] != 'e' && s[i] != 'E'; ++i) {
        if (s[i] == '.') {
            afterPoint = true;
            continue;
        }
        if (!seenNonZero) {
            if (s[i] != '0') {
                seenNonZero = true;
                if (afterPoint) --order;
            } else if (afterPoint) {
                --order;
            }
        } else if (!afterPoint) {
            ++order;
        }
    }
    if (i < s.size()) {
        long exponent = 0;
        bool negative = false;
        ++i;
        if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
        for (; i < s.size(); ++i)
            if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
        order += negative ? -exponent : exponent;
    }
    return order;
}

// A literal known to be well formed. from_chars takes no leading "+"; a
// value beyond the double range is an overflow (NA), one below it is 0.
double literalValue(std::string_view s) {
    bool negative = false;
    if (s.front() == '+' || s.front() == '-') {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    double value = 0;
    auto result = std::from_chars(s.data(), s.data() + s.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        if (literalOrder(s) > 0) {
            raiseErrorIfNone(err::Overflow);
            return NA;
        }
        value = 0.0;
    }
    return negative ? -value : value;
}

} // namespace

double evalScalarExpression(const char* text) {
    if (errorPending()) return NA;
    std::string_view s = trimmed(text);
    if (s.size() == 2 && (s[0] == 'N' || s[0] == 'n') && (s[1] == 'A' || s[1] == 'a')) return NA;
    if (isNumberLiteral(s)) return literalValue(s);
    RPNequation eq;
    parseAndCompile(eq, vstring(std::string(s).c_str()), 0);
    if (errorPending()) return NA;
    eq.bindData();
    const sample* current = activeSample();
    const int obs = current != nullptr && current->includedCount > 0 ? current->first : 0;
    return evaluateAt(eq, obs);
}

namespace {

// Values beyond this magnitude are no integer argument (error 65).
constexpr double IntegerLimit = 4194304.0;

// An offset or index text that is not a plain integer: the floor of its
// value, 0 for NA.
int evalIntegerService(const vstring& text) {
    const double v = evalScalarExpression(text.text());
    if (errorPending() || isNA(v)) return 0;
    if (v < -IntegerLimit || v > IntegerLimit) {
        raiseError(err::OverflowOrIllegalFunctionCall);
        return 0;
    }
    return static_cast<int>(std::floor(v));
}

class CompiledCondition : public SampleCondition {
  public:
    const vstring& normalizedText() const override { return eq.text; }
    int minLag() const override { return eq.minLag(); }
    void bindData() override { eq.bindData(); }
    double evaluateAt(int obs) override { return ::evaluateAt(eq, obs); }
    RPNequation eq;
};

SampleCondition* compileSampleConditionService(const vstring& condition,
                                               const vstring& defaultSampleText) {
    if (errorPending()) return nullptr;
    auto made = std::make_unique<CompiledCondition>();
    compileCondition(made->eq, condition, defaultSampleText);
    if (errorPending()) return nullptr;
    return made.release();
}

} // namespace

void installExpressionServices() {
    installFormulaCodeService();
    installModelTextReader();
    expressionServices().evalScalar = evalScalarExpression;
    expressionServices().evalInteger = evalIntegerService;
    expressionServices().compileSampleCondition = compileSampleConditionService;
}
