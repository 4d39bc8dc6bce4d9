// estimate_dialog_state.cpp - the estimation dialogs' state, option words and records.
#include "estimation/estimate_dialog_state.h"

#include "estimation/equation.h"
#include "estimation/equation_representations.h"
#include "estimation/method_codes.h"

#include "core/na.h"
#include "core/number_text.h"
#include "core/option_list.h"
#include "core/pending_error.h"
#include "expr/scalar_expression.h"

#include <cstddef>
#include <cstdlib>
#include <string>

namespace {

EqDialogState state;

bool word(const char* w, const Equation& e) {
    return hasOptionWord(w, e.options);
}

// The integer a text holds, or false.
bool integerOf(const vstring& text, int& value) {
    vstring t(text);
    trimTextBlanks(t);
    if (t.empty() || !isIntegerText(t.text())) return false;
    value = std::atoi(t.text());
    return true;
}

vstring upper(const vstring& text) {
    vstring out;
    out.assignUpper(text.text());
    return out;
}

// A code of the dialog state and the radio button that shows it; the
// first row of a table is the default either way.
struct CodeButton {
    int code;
    int button;
};

constexpr CodeButton CountMethodButtons[] = {{MethodCode::CountPoisson, 654},
                                             {MethodCode::CountNegBinomial, 658},
                                             {MethodCode::CountExponential, 655},
                                             {MethodCode::CountNormal, 656},
                                             {MethodCode::CountNegBinomialQml, 657}};
constexpr CodeButton ArchModelButtons[] = {{VarianceModel::Garch, 621},
                                           {VarianceModel::Threshold, 622},
                                           {VarianceModel::Egarch, 623},
                                           {VarianceModel::Component, 629},
                                           {VarianceModel::AsymmetricComponent, 630}};
// No in-mean term, the standard deviation, the variance.
constexpr CodeButton ArchInMeanButtons[] = {{0, 626}, {1, 631}, {2, 632}};
// The bandwidth methods of the B option: fixed, A and V.
constexpr CodeButton BandwidthButtons[] = {{0, 763}, {1, 764}, {2, 765}};

template <std::size_t N>
int buttonOf(const CodeButton (&table)[N], int code) {
    for (const CodeButton& row : table)
        if (row.code == code) return row.button;
    return table[0].button;
}

template <std::size_t N>
int codeOf(const CodeButton (&table)[N], int button) {
    for (const CodeButton& row : table)
        if (row.button == button) return row.code;
    return table[0].code;
}

} // namespace

EqDialogState& eqDialogState() {
    return state;
}

const char* const EstimationMethodNames[EstimationMethodCount] = {
    "LS  -  Least Squares (NLS and ARMA)",
    "TSLS  -  Two-Stage Least Squares (TSNLS and ARMA)",
    "ARCH  -  Autoregressive Conditional Heteroskedasticity",
    "GMM  -  Generalized Method of Moments",
    "BINARY  -  Binary choice (logit, probit, extreme value)",
    "ORDERED  -  Ordered choice",
    "CENSORED  -  Censored data (tobit)",
    "COUNT  -  Integer count data",
};

int comboIndexFromFamily(int family) {
    switch (family) {
    case 2:
        return 1;
    case 3:
    case 4:
    case 15:
    case 26:
        return 4;
    case 5:
        return 2;
    case 6:
        return 3;
    case 12:
        return 6;
    case 13:
        return 5;
    case 14:
        return 7;
    default:
        return 0;
    }
}

int methodFromComboIndex(int index) {
    static const int codes[EstimationMethodCount] = {1, 2, 5, 6, 3, 13, 12, 14};
    return index >= 0 && index < EstimationMethodCount ? codes[index] : 1;
}

const char* estimationDialogResource(int family) {
    switch (family) {
    case 2:
        return "EqWithInst";
    case 6:
        return "EqGMM";
    case 5:
        return "EqARCHSpec";
    case 15:
        return "EqBinarySpec";
    case 13:
        return "EqOrderedSpec";
    case 12:
        return "EqTobitSpec";
    case 14:
        return "EqCountSpec";
    default:
        return "EqSpec";
    }
}

const char* estimationOptionsResource(int family) {
    if (family == 1 || family == 2) return "LSOptions";
    if (family == 6) return "BaseEqOptions";
    if (family == 5) return "ARCHOptions";
    return "BinaryOptions";
}

void readDialogOptions(const Equation& e) {
    state = EqDialogState();
    EqDialogState& s = state;
    const bool gmm = e.familyCode == MethodCode::Gmm;
    s.gmmQuadraticKernel = word("Q", e) ? 1 : 0;
    s.gmmPrewhitening = gmm && word("N", e) ? 1 : 0;
    s.gmmWhiteWeighting = word("W", e) ? 1 : 0;
    const vstring bandwidth = getOptionValue('B', e.options);
    if (!bandwidth.empty()) {
        const std::string b = upper(bandwidth).text();
        s.gmmBandwidthMethod = b == "A" ? 1 : b == "V" ? 2 : 0;
        int n = 0;
        s.gmmFixedBandwidth = integerOf(bandwidth, n) ? (n < 0 ? 0 : n) : -1;
    }
    int order = 0;
    if (integerOf(e.options[0], order)) s.archOrder = order;
    if (integerOf(e.options[1], order)) s.garchOrder = order;
    if (word("E", e)) s.archModel = 1;
    if (word("C", e)) s.archModel = 2;
    if (e.familyCode == MethodCode::Arch && word("T", e)) s.archModel = 16;
    if (word("A", e)) s.archModel = 18;
    if (word("M", e) || word("R", e)) s.archInMean = 1;
    if (word("V", e)) s.archInMean = 2;
    const vstring variance = getOptionValue('V', e.options);
    if (!variance.empty()) {
        const double v = evalScalarExpression(variance.text());
        if (errorPending())
            clearError();
        else if (!isNA(v))
            s.countVariance = v;
    }
    s.censorLeftText = getOptionValue('L', e.options);
    s.censorRightText = getOptionValue('R', e.options);
    s.censorIndicator = word("I", e) ? 1 : 0;
    s.censorTruncated = e.familyCode == MethodCode::CensoredFamily && word("T", e) ? 1 : 0;
}

void writeDialogOptions(Equation& e) {
    const EqDialogState& s = state;
    vstring words[EquationOptionCount];
    int n = 0;
    const auto put = [&](const std::string& w) {
        if (n < EquationOptionCount) words[n++] = vstring(w.c_str());
    };
    switch (e.familyCode) {
    case MethodCode::Arch:
        if (s.archOrder != 1 || s.garchOrder != 1) {
            put(std::to_string(s.archOrder));
            put(std::to_string(s.garchOrder));
        }
        if (s.archModel == 1) put("E");
        if (s.archModel == 2) put("C");
        if (s.archModel == 16) put("T");
        if (s.archModel == 18) put("A");
        if (s.archInMean == 1) put("M");
        if (s.archInMean == 2) put("V");
        break;
    case MethodCode::Gmm:
        if (s.gmmWhiteWeighting) {
            put("W");
            break;
        }
        if (s.gmmQuadraticKernel) put("Q");
        if (s.gmmBandwidthMethod == 1)
            put("B=A");
        else if (s.gmmBandwidthMethod == 2)
            put("B=V");
        else if (s.gmmFixedBandwidth >= 0)
            put("B=" + std::to_string(s.gmmFixedBandwidth));
        if (s.gmmPrewhitening) put("N");
        break;
    case MethodCode::CensoredFamily: {
        const std::string left = s.censorLeftText.text(), right = s.censorRightText.text();
        if (left != "0" || !right.empty()) {
            if (!left.empty()) put("L=" + left);
            if (!right.empty()) put("R=" + right);
        }
        if (s.censorIndicator) put("I");
        if (s.censorTruncated) put("T");
        break;
    }
    case MethodCode::CountFamily:
        if (s.countVariance != 1.0) put("V=" + printDouble("%.10g", s.countVariance));
        break;
    default:
        break;
    }
    for (int i = 0; i < EquationOptionCount; ++i) e.options[i] = words[i];
}

void openEqSpecRecord(const Equation& e, const vstring& activeSample, EqSpecRecord& r) {
    const EqDialogState& s = state;
    r = EqSpecRecord();
    r.family = e.familyCode;
    r.comboIndex = comboIndexFromFamily(e.familyCode);
    r.spec = e.specText;
    r.sampleText = e.sampleText.empty() ? activeSample : e.sampleText;
    if (e.instrumentText) r.instruments = *e.instrumentText;
    if (e.varianceText) r.variance = *e.varianceText;
    const int m = e.methodCode;
    switch (e.familyCode) {
    case MethodCode::BinaryFamily:
        r.distribution = m == MethodCode::Logit ? 602 : m == MethodCode::ExtremeValue ? 636 : 603;
        break;
    case MethodCode::OrderedFamily:
        r.distribution = m == MethodCode::OrderedLogit     ? 602
                         : m == MethodCode::OrderedExtreme ? 636
                                                           : 603;
        break;
    case MethodCode::CensoredFamily:
        r.distribution = m == MethodCode::CensoredLogistic  ? 602
                         : m == MethodCode::CensoredExtreme ? 636
                                                            : 603;
        break;
    default:
        break;
    }
    r.censorKind = s.censorIndicator ? 641 : 640;
    r.truncated = s.censorTruncated;
    r.leftText = s.censorLeftText;
    r.rightText = s.censorRightText;
    if (r.leftText.empty() && r.rightText.empty()) r.leftText = vstring("0");
    r.countMethod = buttonOf(CountMethodButtons, m);
    r.countVarianceText = vstring(printDouble("%.10g", s.countVariance).c_str());
    r.archOrderText = vstring(std::to_string(s.archOrder).c_str());
    r.garchOrderText = vstring(std::to_string(s.garchOrder).c_str());
    r.archModelButton = buttonOf(ArchModelButtons, s.archModel);
    r.archInMeanButton = buttonOf(ArchInMeanButtons, s.archInMean);
    r.gmmWeighting = s.gmmWhiteWeighting ? 759 : 756;
    r.prewhitening = s.gmmPrewhitening;
    r.kernel = s.gmmQuadraticKernel ? 762 : 761;
    r.bandwidthButton = buttonOf(BandwidthButtons, s.gmmBandwidthMethod);
    r.bandwidthText = s.gmmFixedBandwidth < 0
                          ? vstring("NW")
                          : vstring(std::to_string(s.gmmFixedBandwidth).c_str());
}

void closeEqSpecRecord(Equation& e, const EqSpecRecord& r) {
    EqDialogState& s = state;
    switch (r.family) {
    case MethodCode::CountFamily: {
        e.methodCode = codeOf(CountMethodButtons, r.countMethod);
        const double v = evalScalarExpression(r.countVarianceText.text());
        if (errorPending())
            clearError();
        else if (!isNA(v))
            s.countVariance = v;
        break;
    }
    case MethodCode::CensoredFamily:
        s.censorIndicator = r.censorKind == 641 ? 1 : 0;
        e.methodCode = r.distribution == 602   ? MethodCode::CensoredLogistic
                       : r.distribution == 636 ? MethodCode::CensoredExtreme
                                               : MethodCode::CensoredNormal;
        s.censorLeftText = upper(r.leftText);
        s.censorRightText = upper(r.rightText);
        trimTextBlanks(s.censorLeftText);
        trimTextBlanks(s.censorRightText);
        s.censorTruncated = r.truncated ? 1 : 0;
        if (s.censorRightText.empty() && std::string(s.censorLeftText.text()) == "0")
            s.censorLeftText.clear();
        break;
    case MethodCode::BinaryFamily:
        e.methodCode = r.distribution == 602   ? MethodCode::Logit
                       : r.distribution == 636 ? MethodCode::ExtremeValue
                                               : MethodCode::Probit;
        break;
    case MethodCode::OrderedFamily:
        e.methodCode = r.distribution == 602   ? MethodCode::OrderedLogit
                       : r.distribution == 636 ? MethodCode::OrderedExtreme
                                               : MethodCode::OrderedProbit;
        break;
    case MethodCode::Arch: {
        int order = 0;
        if (integerOf(r.archOrderText, order)) s.archOrder = order;
        if (integerOf(r.garchOrderText, order)) s.garchOrder = order;
        e.varianceText = std::make_unique<vstring>(upper(r.variance));
        s.archModel = codeOf(ArchModelButtons, r.archModelButton);
        s.archInMean = codeOf(ArchInMeanButtons, r.archInMeanButton);
        break;
    }
    case MethodCode::Gmm: {
        s.gmmWhiteWeighting = r.gmmWeighting == 759 ? 1 : 0;
        s.gmmPrewhitening = r.prewhitening ? 1 : 0;
        s.gmmQuadraticKernel = r.kernel == 762 ? 1 : 0;
        s.gmmBandwidthMethod = codeOf(BandwidthButtons, r.bandwidthButton);
        int n = 0;
        s.gmmFixedBandwidth = integerOf(r.bandwidthText, n) ? (n < 0 ? 0 : n) : -1;
        break;
    }
    default:
        break;
    }
    if (r.family == MethodCode::TwoStage || r.family == MethodCode::Gmm)
        e.instrumentText = std::make_unique<vstring>(upper(r.instruments));
    e.specText = upper(r.spec);
    e.sampleText = upper(r.sampleText);
}

bool countVarianceEnabled(const EqSpecRecord& r) {
    return r.countMethod == 656 || r.countMethod == 657;
}

bool gmmHacEnabled(const EqSpecRecord& r) {
    return r.gmmWeighting == 756;
}

bool gmmBandwidthEnabled(const EqSpecRecord& r) {
    return r.gmmWeighting == 756 && r.bandwidthButton == 763;
}
