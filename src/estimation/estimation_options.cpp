// estimation_options.cpp - reading and writing the estimation options record.
#include "estimation/estimation_options.h"

#include "core/na.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/settings.h"
#include "core/text_utils.h"
#include "estimation/equation.h"
#include "estimation/method_codes.h"
#include "expr/scalar_expression.h"
#include "numeric/maximizer.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

void copyText(char* target, std::size_t size, const char* text) {
    std::snprintf(target, size, "%s", text);
}

// Writes the text into the next slot while there is one.
int put(vstring* options, int slot, const std::string& text) {
    if (slot < 0 || slot >= EquationOptionCount) return slot;
    options[slot] = vstring(text.c_str());
    return slot + 1;
}

} // namespace

SplitOption splitOptionWord(const vstring& option, bool upperCase) {
    SplitOption out;
    std::string text(option.text());
    if (upperCase)
        for (char& c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::size_t equals = text.find('=');
    out.name = blankTrimmed(equals == std::string::npos ? text : text.substr(0, equals));
    if (equals != std::string::npos) {
        out.value = blankTrimmed(text.substr(equals + 1));
        out.hasValue = true;
    }
    return out;
}

int defaultIterationLimit() {
    return quarixIni != nullptr ? quarixIni->maxIterations : 500;
}

double defaultConvergence() {
    return quarixIni != nullptr ? quarixIni->convergence : 0.0001;
}

int defaultEstimationFlags() {
    return quarixIni != nullptr ? quarixIni->estimationOptions : 0;
}

int startValueChoice(const vstring& value) {
    const double read = parseNumberWithCommas(value.text());
    float x = isNA(read) ? 1.0f : static_cast<float>(read);
    if (isNA(read) || x < 0 || x > 1) x = 1.0f;
    if (x > 0.9) return 0;
    if (x > 0.7) return 1;
    if (x > 0.4) return 2;
    if (x > 0.1) return 3;
    return 4;
}

EqOpTransfer::EqOpTransfer() {
    setDefaults();
}

EqOpTransfer::EqOpTransfer(Equation* owner) {
    if (errorPending()) return;
    equation = owner;
    setDefaults();
    parseEquationOptions(owner != nullptr ? owner->options : nullptr);
}

void EqOpTransfer::setDefaults() {
    robustCovariance = 0;
    weighted = 0;
    std::memset(weightName, 0, 4);
    bhhh = 0;
    newtonRaphson = 0;
    glmCovariance = 0;
    neweyWestCovariance = 0;
    startValues = 0;
    marquardt = 1;
    whiteCovariance = 1;
    backcastMA = 1;
}

void EqOpTransfer::parseOptions(const vstring* options) {
    if (errorPending()) return;
    int limit = defaultIterationLimit();
    double criterion = defaultConvergence();
    iterationLimit = limit;
    convergenceCriterion = criterion;
    copyText(convergenceText, sizeof convergenceText, numberToString(criterion).text());
    copyText(maxIterationsText, sizeof maxIterationsText, intToString(limit).text());
    const int flags = defaultEstimationFlags();
    favourSpeed = flags & 1;
    favourAccuracy = favourSpeed ? 0 : 1;
    numericDerivatives = (flags >> 1) & 1;
    showSettings = (flags >> 2) & 1;
    if (options == nullptr) return;

    bool convergenceRead = false, limitRead = false;
    for (int i = 0; i < EquationOptionCount; ++i) {
        const SplitOption o = splitOptionWord(options[i]);
        if (o.name.empty() && !o.hasValue) continue;
        if (!o.hasValue && o.name == "B") {
            bhhh = 1;
            marquardt = 0;
            newtonRaphson = 0;
        }
        if (o.hasValue && !o.value.empty() && !o.name.empty()) {
            if (o.name[0] == 'C' && !convergenceRead) {
                convergenceRead = true;
                const double v = evalScalarExpression(o.value.c_str());
                if (!isNA(v)) criterion = clampConvergence(v);
            } else if (o.name[0] == 'M' && !limitRead) {
                limitRead = true;
                const int v = evalIntegerExpression(vstring(o.value.c_str()));
                if (v > 0) limit = v;
            }
        }
    }
    if (!errorPending()) {
        copyText(maxIterationsText, sizeof maxIterationsText, intToString(limit).text());
        copyText(convergenceText, sizeof convergenceText, numberToString(criterion).text());
        iterationLimit = limit;
        convergenceCriterion = criterion;
    }
    for (int i = 0; i < EquationOptionCount; ++i) {
        const SplitOption o = splitOptionWord(options[i]);
        if (o.hasValue) {
            if (o.name != "DERIV") continue;
            const char speed = o.value.size() > 0 ? o.value[0] : 0;
            const char kind = o.value.size() > 1 ? o.value[1] : 0;
            if (speed == 'F') {
                favourSpeed = 1;
                favourAccuracy = 0;
            } else if (speed == 'A') {
                favourSpeed = 0;
                favourAccuracy = 1;
            }
            if (kind == 'N') numericDerivatives = 1;
            if (kind == 'A') numericDerivatives = 0;
        } else if (o.name == "SHOWOPTS" || o.name == "+SHOWOPTS") {
            showSettings = 1;
        } else if (o.name == "-SHOWOPTS") {
            showSettings = 0;
        }
    }
}

void EqOpTransfer::parseEquationOptions(const vstring* options) {
    if (errorPending() || equation == nullptr) return;
    parseOptions(options);
    if (options == nullptr || errorPending()) return;
    const int family = equation->familyCode;
    for (int i = 0; i < EquationOptionCount; ++i) {
        if (options[i].empty()) continue;
        const SplitOption o = splitOptionWord(options[i]);
        const char letter = options[i][0];
        if (o.hasValue) {
            if (letter == 'S' && o.name != "SHOWOPTS") {
                startValues = startValueChoice(vstring(o.value.c_str()));
            } else if (letter == 'W') {
                weighted = 1;
                copyText(weightName, sizeof weightName, o.value.c_str());
            }
            continue;
        }
        switch (letter) {
        case 'G':
            if (family == MethodCode::CountFamily) {
                glmCovariance = 1;
                whiteCovariance = 0;
                neweyWestCovariance = 0;
                robustCovariance = 1;
            }
            break;
        case 'H':
            whiteCovariance = 1;
            glmCovariance = 0;
            neweyWestCovariance = 0;
            robustCovariance = 1;
            break;
        case 'N':
            if (family != MethodCode::Gmm) {
                neweyWestCovariance = 1;
                whiteCovariance = 0;
                glmCovariance = 0;
                robustCovariance = 1;
            }
            break;
        case 'R':
            if (family >= MethodCode::CensoredFamily && family <= MethodCode::BinaryFamily) {
                newtonRaphson = 1;
                marquardt = 0;
                bhhh = 0;
            }
            break;
        case 'S':
            if (!isShowOptions(o.name)) startValues = 5;
            break;
        case 'Z':
            backcastMA = 0;
            break;
        default:
            break;
        }
    }
}

int EqOpTransfer::writeEquationOptions(vstring* options, int slot) const {
    if (errorPending() || options == nullptr || equation == nullptr) return slot;
    static const char* const StartTexts[] = {"", "S=0.8", "S=0.5", "S=0.3", "S=0", "S"};
    if (startValues >= 1 && startValues <= 5) slot = put(options, slot, StartTexts[startValues]);
    const int family = equation->familyCode;
    if (family != MethodCode::Gmm && robustCovariance)
        slot = put(options, slot, neweyWestCovariance ? "N" : glmCovariance ? "G" : "H");
    if (weighted) {
        std::string name = "W=";
        for (const char* p = weightName; *p != '\0'; ++p)
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
        slot = put(options, slot, name);
    }
    if (bhhh)
        slot = put(options, slot, "B");
    else if (newtonRaphson)
        slot = put(options, slot, "R");
    if (!backcastMA && (family == MethodCode::LeastSquares || family == MethodCode::TwoStage ||
                        family == MethodCode::Arch))
        slot = put(options, slot, "Z");
    return slot;
}

int EqOpTransfer::writeOptions(vstring* options, int slot) const {
    if (errorPending() || options == nullptr) return slot;
    if (evalIntegerExpression(vstring(maxIterationsText)) != defaultIterationLimit())
        slot = put(options, slot, std::string("M=") + maxIterationsText);
    const double criterion = evalScalarExpression(convergenceText);
    const double base = defaultConvergence();
    if (isNA(criterion) || criterion < 0.9999 * base || criterion > 1.0001 * base)
        slot = put(options, slot, std::string("C=") + convergenceText);
    const int flags = defaultEstimationFlags();
    if (favourSpeed != (flags & 1) || numericDerivatives != ((flags >> 1) & 1)) {
        std::string deriv = "DERIV=";
        deriv += favourSpeed ? 'F' : 'A';
        deriv += numericDerivatives ? 'N' : 'A';
        slot = put(options, slot, deriv);
    }
    if (showSettings != ((flags >> 2) & 1))
        slot = put(options, slot, showSettings ? "+SHOWOPTS" : "-SHOWOPTS");
    return slot;
}

bool isShowOptions(const std::string& name) {
    return name == "SHOWOPTS" || name == "+SHOWOPTS" || name == "-SHOWOPTS";
}
