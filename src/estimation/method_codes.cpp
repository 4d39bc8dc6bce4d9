// method_codes.cpp - method codes from command words and options, display names and command words.
#include "estimation/method_codes.h"

#include "core/na.h"
#include "expr/scalar_expression.h"

#include <cctype>
#include <cstring>

namespace {

bool sameWordNoCase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (std::toupper(static_cast<unsigned char>(*a)) !=
            std::toupper(static_cast<unsigned char>(*b)))
            return false;
    }
    return *a == *b;
}

// Codes above 10 sit at index code - 15 (11 has none: index -4 is outside).
const char* const DisplayNames[23] = {
    "",
    "Least Squares",
    "Two-Stage Least Squares",
    "ML - Binary Logit",
    "ML - Binary Probit",
    "ML - ARCH",
    "Generalized Method of Moments",
    "GLS (Variance Components)",
    "Seemingly Unrelated Regression",
    "GLS (Cross Section Weights)",
    "Pooled Least Squares",
    "ML - Binary Extreme Value",
    "ML - Censored Normal (TOBIT)",
    "ML - Censored Logistic",
    "ML - Censored Extreme Value",
    "ML - Ordered Probit",
    "ML - Ordered Logit",
    "ML - Ordered Extreme Value",
    "ML/QML - Poisson Count",
    "ML - Negative Binomial Count",
    "QML - Exponential Count",
    "QML - Normal Count",
    "QML - Negative Binomial Count",
};

} // namespace

char optionLetter(const vstring& option) {
    const char* s = option.text();
    while (*s != '\0' && isTextBlank(*s))
        ++s;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(*s)));
}

vstring optionValue(const vstring& option) {
    const int at = option.findChar('=');
    if (at == 0) return vstring();
    vstring value(option.text() + at);
    trimTextBlanks(value);
    return value;
}

int methodFamily(int methodCode) {
    switch (methodCode) {
    case 3:
    case 4:
    case 26:
        return MethodCode::BinaryFamily;
    default:
        break;
    }
    if (methodCode >= 27 && methodCode <= 29) return MethodCode::CensoredFamily;
    if (methodCode >= 30 && methodCode <= 32) return MethodCode::OrderedFamily;
    if (methodCode >= 33 && methodCode <= 37) return MethodCode::CountFamily;
    return methodCode;
}

int methodCodeFromWord(const char* word, const vstring* options) {
    static const struct {
        const char* word;
        int code;
    } words[] = {{"LS", 1},       {"NLS", 1},    {"TSLS", 2},     {"ARCH", 5},   {"LOGIT", 3},
                 {"PROBIT", 4},   {"GMM", 6},    {"EXTREME", 26}, {"TOBIT", 12}, {"CENSORED", 12},
                 {"ORDERED", 13}, {"COUNT", 14}, {"BINARY", 15}};
    if (word == nullptr) return 0;
    for (const auto& row : words) {
        if (sameWordNoCase(word, row.word)) return methodCodeFromOptions(row.code, options);
    }
    return 0;
}

int methodCodeFromOptions(int code, const vstring* options) {
    if (code < 12 || code > 15) return code;
    char letter = 0;
    for (int i = 0; options != nullptr && i < EquationOptionCount; ++i) {
        const char first = optionLetter(options[i]);
        if (first == 'D') {
            const vstring value = optionValue(options[i]);
            const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
            if (c != 0 && std::strchr("NLXGPBE", c) != nullptr) letter = c;
        } else if (first == 'V') {
            const vstring value = optionValue(options[i]);
            const double v = evalScalarExpression(value);
            if (!isNA(v) && code == 14 && letter == 'B') code = 37;
        }
    }
    switch (code) {
    case 12:
        return letter == 'L' ? 28 : letter == 'X' ? 29 : 27;
    case 13:
        return letter == 'L' ? 31 : letter == 'X' ? 32 : 30;
    case 14:
        return letter == 'N' ? 36 : letter == 'B' ? 34 : letter == 'E' ? 35 : 33;
    case 15:
        return letter == 'L' ? 3 : letter == 'X' ? 26 : 4;
    default:
        return code; // 37
    }
}

const char* methodDisplayName(int methodCode) {
    int index = methodCode > 10 ? methodCode - 15 : methodCode;
    if (index < 0 || index >= 23) return "";
    return DisplayNames[index];
}

const char* familyCommandWord(int familyCode) {
    switch (familyCode) {
    case 1:
        return "LS";
    case 2:
        return "TSLS";
    case 5:
        return "ARCH";
    case 6:
        return "GMM";
    case 7:
    case 8:
    case 9:
    case 10:
        return "EST";
    case 12:
        return "CENSORED";
    case 13:
        return "ORDERED";
    case 14:
        return "COUNT";
    case 15:
        return "BINARY";
    default:
        return "";
    }
}

const char* distributionOptionWord(int methodCode) {
    switch (methodCode) {
    case 3:
    case 28:
    case 31:
        return "D=L";
    case 4:
    case 27:
    case 30:
    case 36:
        return "D=N";
    case 26:
    case 29:
    case 32:
        return "D=X";
    case 33:
        return "D=P";
    case 34:
    case 37:
        return "D=B";
    case 35:
        return "D=E";
    default:
        return "";
    }
}
