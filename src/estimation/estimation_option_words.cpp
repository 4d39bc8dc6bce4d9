// estimation_option_words.cpp - the option words of LS, TSLS and GMM, and the GMM weighting
// choices.
#include "estimation/estimation_option_words.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "estimation/estimation_options.h"
#include "estimation/method_codes.h"

#include <cctype>
#include <string>

namespace {

using Word = SplitOption;

// DERIV= takes F (fast) or A (accurate), then optionally N (numeric) or A
// (analytic).
bool isDerivativeChoice(const std::string& value) {
    if (value.empty() || value.size() > 2) return false;
    if (value[0] != 'F' && value[0] != 'A') return false;
    return value.size() == 1 || value[1] == 'N' || value[1] == 'A';
}

// A start-value scale: a number, NA (which counts as 1), or nothing (which
// keeps the previous scale).
bool isStartScale(const std::string& value) {
    return value.empty() || value == "NA" || isNumberText(value.c_str());
}

// The words every least-squares family takes.
bool isCommonWord(const Word& w) {
    if (w.hasValue) {
        if (w.name == "DERIV") return isDerivativeChoice(w.value);
        if (w.name.empty()) return false;
        // Iterations, convergence and start values are read by their
        // first letter. The limit and the criterion are expressions, which
        // their reader evaluates (an undefined name or a malformed one is
        // its error); without a value there is nothing to use.
        if (w.name[0] == 'M' || w.name[0] == 'C') return !w.value.empty();
        return w.name[0] == 'S' && isStartScale(w.value);
    }
    return w.name == "P" || w.name == "S" || w.name == "Z" || isShowOptions(w.name);
}

enum class Verdict { Honoured, NotBuilt, Unknown };

Verdict leastSquaresWord(const Word& w) {
    if (isCommonWord(w)) return Verdict::Honoured;
    // The estimation dialog.
    if (w.name == "?" && !w.hasValue) return Verdict::NotBuilt;
    // W= names the weight series.
    if (w.hasValue)
        return !w.name.empty() && w.name[0] == 'W' && !w.value.empty() ? Verdict::Honoured
                                                                        : Verdict::Unknown;
    // "B" (BHHH steps) is no word of least squares: its optimiser takes
    // Marquardt steps only.
    if (w.name == "H" || w.name == "N") return Verdict::Honoured;
    return Verdict::Unknown;
}

Verdict gmmWord(const Word& w, const GmmWeighting&) {
    if (isCommonWord(w)) return Verdict::Honoured;
    if (w.name == "?" && !w.hasValue) return Verdict::NotBuilt;
    if (w.hasValue) {
        if (w.name == "B") {
            if (w.value == "A" || w.value == "V") return Verdict::Honoured;
            // An integer, or any other text ("NW", as the dialog writes it)
            // for the Newey-West lag.
            return Verdict::Honoured;
        }
        // A weight series (W=) belongs to least squares and TSLS; GMM
        // weights its moments by W (White) or by the HAC choices.
        return Verdict::Unknown;
    }
    // "B" alone (BHHH steps) is no word of GMM, whose optimiser takes
    // Marquardt steps only; its bandwidth is B= with a value.
    switch (w.name.empty() ? '\0' : w.name[0]) {
    case 'W':
        return Verdict::Honoured;
    case 'Q':
    case 'N':
        // The quadratic spectral kernel and prewhitening shape the HAC
        // matrix (under White weighting there is none).
        return Verdict::Honoured;
    default:
        return Verdict::Unknown;
    }
}

} // namespace

GmmWeighting readGmmWeighting(const vstring* options) {
    GmmWeighting out;
    if (options == nullptr) return out;
    for (int i = 0; i < EquationOptionCount; ++i) {
        const Word w = splitOptionWord(options[i], true);
        if (w.name.empty()) continue;
        if (w.hasValue) {
            if (w.name != "B") continue;
            if (w.value == "A") {
                out.bandwidthMethod = 1;
            } else if (w.value == "V") {
                out.bandwidthMethod = 2;
            } else {
                out.bandwidthMethod = 0;
                if (isIntegerText(w.value.c_str())) {
                    const double n = parseNumberWithCommas(w.value.c_str());
                    out.fixedBandwidth = n < 0 ? 0 : n > 1e6 ? 1000000 : static_cast<int>(n);
                } else {
                    out.fixedBandwidth = -1;
                }
            }
            continue;
        }
        if (isShowOptions(w.name)) continue;
        switch (w.name[0]) {
        case 'W':
            out.white = true;
            break;
        case 'Q':
            out.quadraticKernel = true;
            break;
        case 'N':
            out.prewhitening = true;
            break;
        default:
            break;
        }
    }
    return out;
}

void checkLeastSquaresOptionWords(int family, const vstring* options, const char* commandWord) {
    if (errorPending() || options == nullptr) return;
    if (family != MethodCode::LeastSquares && family != MethodCode::TwoStage &&
        family != MethodCode::Gmm)
        return;
    const GmmWeighting weighting = readGmmWeighting(options);
    for (int i = 0; i < EquationOptionCount; ++i) {
        const Word w = splitOptionWord(options[i], true);
        if (w.name.empty() && !w.hasValue) continue;
        const Verdict verdict =
            family == MethodCode::Gmm ? gmmWord(w, weighting) : leastSquaresWord(w);
        if (verdict == Verdict::Honoured) continue;
        if (verdict == Verdict::NotBuilt) {
            raiseError(err::NotYetImplemented);
        } else {
            vstring word(options[i]);
            trimTextBlanks(word);
            raiseErrorArgs(err::UnrecognizedOption, word, vstring(commandWord));
        }
        return;
    }
}

double startValueScale(const vstring* options) {
    double scale = 1.0;
    if (options == nullptr) return scale;
    for (int i = 0; i < EquationOptionCount; ++i) {
        const Word w = splitOptionWord(options[i], true);
        if (w.name.empty() || w.name[0] != 'S' || isShowOptions(w.name)) continue;
        if (!w.hasValue) {
            if (w.name == "S") scale = -1.0;
            continue;
        }
        if (w.value.empty()) continue;
        const double x = parseNumberWithCommas(w.value.c_str());
        scale = isNA(x) || x < 0 || x > 1 ? 1.0 : x;
    }
    return scale;
}
