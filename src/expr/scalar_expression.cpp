// scalar_expression.cpp - number literals as scalar expressions.
//
// The expression compiler will replace the body of evalScalarExpression;
// until then a number literal (optional sign, digits with an optional
// decimal point, an optional exponent) or "NA" is its own value and any
// other text raises error 400. Numbers are read with std::from_chars, so the
// result never depends on the process locale.
#include "expr/scalar_expression.h"

#include "core/engine_services.h"
#include "core/na.h"
#include "core/pending_error.h"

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
// value beyond the double range is NA, one below it is 0.
double literalValue(std::string_view s) {
    bool negative = false;
    if (s.front() == '+' || s.front() == '-') {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    double value = 0;
    auto result = std::from_chars(s.data(), s.data() + s.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        if (literalOrder(s) > 0) return NA;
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
    raiseError(NotAvailableError);
    return NA;
}

void installExpressionServices() {
    expressionServices().evalScalar = evalScalarExpression;
}
