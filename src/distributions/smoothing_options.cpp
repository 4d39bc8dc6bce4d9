// smoothing_options.cpp - the option records of the smoothing views: defaults, option words,
// validation, settings and the option texts of their history lines.
//
// Option strings arrive upper-cased from the command layer; a string with
// "=" is a key and a value (both trimmed), one without a word. Unknown keys
// and words are ignored; a word that evaluates to a positive integer is the
// number of grid or approximation points. Validation evaluates each field's
// text (upper-cased) as an expression; a failed check clears the error,
// empties the field, puts its message on the status line and answers 0.
#include "distributions/smoothing_views.h"
#include "distributions/option_words.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/number_format.h"
#include "core/option_list.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/shell_services.h"
#include "expr/scalar_expression.h"
#include "numeric/kernel_smoothing.h"

#include <cctype>
#include <cmath>
#include <cstring>

namespace {

using distoptions::trimmed;
using distoptions::upper;

template <std::size_t N>
void setField(char (&field)[N], const std::string& text) {
    copyRecordField(field, int(N), text.c_str());
}

// The words stop at an error.
template <class Word, class Keyed>
void forEachOption(const vstring* options, Word word, Keyed keyed) {
    distoptions::forEachOption(options, true, word, keyed);
}

// A word that evaluates to a positive integer: that integer, else 0 (no
// error is left behind).
int positiveIntegerWord(const std::string& word) {
    const int value = evalIntegerExpression(vstring(word.c_str()));
    if (errorPending()) {
        clearError();
        return 0;
    }
    return value > 0 ? value : 0;
}

double scalarOf(const char* text) {
    if (text[0] == '\0') return NA;
    const double v = evalScalarExpression(upper(text).c_str());
    if (errorPending()) {
        clearError();
        return NA;
    }
    return v;
}

// An integer field: set when the text is a number that is an integer.
bool integerOf(const char* text, int& value) {
    const double v = scalarOf(text);
    if (isNA(v) || v != std::floor(v) || std::fabs(v) > 4194304) return false;
    value = int(v);
    return true;
}

template <std::size_t N>
int refuse(char (&field)[N], const std::string& message) {
    clearError();
    field[0] = '\0';
    setStatusLineText(message.c_str());
    return 0;
}

struct KernelWord {
    const char* word;
    int kernel;
};
constexpr KernelWord KernelWords[] = {{"E", KernelCode::Epanechnikov}, {"R", KernelCode::Triangular},
                                      {"U", KernelCode::Uniform},      {"N", KernelCode::Normal},
                                      {"B", KernelCode::Biweight},     {"T", KernelCode::Triweight},
                                      {"C", KernelCode::Cosinus}};

// The seven kernel flags of a record, in record order.
template <class Record>
std::int32_t* kernelFlag(Record& r, int kernel) {
    switch (kernel) {
    case KernelCode::Epanechnikov: return &r.epanechnikov;
    case KernelCode::Triangular: return &r.triangular;
    case KernelCode::Uniform: return &r.uniform;
    case KernelCode::Normal: return &r.normal;
    case KernelCode::Biweight: return &r.biweight;
    case KernelCode::Triweight: return &r.triweight;
    default: return &r.cosinus;
    }
}

template <class Record>
void chooseKernel(Record& r, const std::string& value) {
    for (const KernelWord& w : KernelWords)
        if (upper(value) == w.word) {
            for (int k = 0; k < KernelCode::Count; ++k)
                *kernelFlag(r, k) = 0;
            *kernelFlag(r, w.kernel) = 1;
        }
}

// The kernel of the flags in the order triangular, Epanechnikov, uniform,
// normal, biweight, triweight, cosinus; error 500 when none is on.
template <class Record>
int kernelOfFlags(const Record& r) {
    const int order[] = {KernelCode::Triangular, KernelCode::Epanechnikov, KernelCode::Uniform,
                         KernelCode::Normal,     KernelCode::Biweight,     KernelCode::Triweight,
                         KernelCode::Cosinus};
    for (int k : order)
        if (*kernelFlag(const_cast<Record&>(r), k)) return k;
    raiseError(err::InternalError);
    return 0;
}

template <class Record>
int validateGridAndBandwidth(Record& r) {
    int points = 0;
    if (!integerOf(r.points, points) || points < 1 || points > 10000)
        return refuse(r.points, "Number of grid points must be an integer between 1 and 10000");
    if (r.userBandwidth) {
        const double h = scalarOf(r.bandwidth);
        if (isNA(h) || !(h > 0))
            return refuse(r.bandwidth, "User-specified bandwidth must be a positive number");
    }
    return 1;
}

std::string fittedNameOf(const std::string& value) {
    char buffer[256];
    const vstring text(value.c_str());
    std::string typed(text.text());
    if (typed.size() > 255) typed.resize(255);
    vstring(typed.c_str()).copyToDialogCase(buffer);
    return std::string(buffer);
}

} // namespace

void copyRecordField(char* field, int size, const char* text) {
    if (size <= 0) return;
    std::strncpy(field, text, std::size_t(size - 1));
    field[size - 1] = '\0';
}

// ---------------------------------------------------------------------------
// What the kernel density and kernel regression views share

// The words both take: X (exact), B (bracketing) and a number of grid
// points; other(word) is tried between the letters and the number and
// says whether it took the word.
template <class Transfer, class Other>
void readKernelWord(Transfer& r, const std::string& word, Other other) {
    if (word == "X") {
        r.exact = 1;
        r.linearBinning = 0;
    } else if (word == "B") {
        r.bracket = 1;
    } else if (other(word)) {
    } else if (const int n = positiveIntegerWord(word); n > 0) {
        setField(r.points, std::to_string(n));
    }
}

// The keys both take: K (the kernel) and B (a bandwidth of the user's,
// which turns off the view's own). False for another key.
bool readKernelKey(KernelTransfer& r, const std::string& key, const std::string& value) {
    if (key == "K") {
        chooseKernel(r, value);
    } else if (key == "B") {
        r.userBandwidth = 1;
        r.automaticBandwidth = 0;
        setField(r.bandwidth, value);
    } else {
        return false;
    }
    return true;
}

// The kernel, grid, binning, bandwidth and bracketing of the settings;
// false with an error.
template <class Transfer> bool makeKernelSettings(const Transfer& r, KernelSettings& s) {
    s = KernelSettings();
    s.kernel = kernelOfFlags(r);
    if (errorPending()) return false;
    s.kernelName = kernelName(s.kernel);
    integerOf(r.points, s.points);
    s.binned = r.linearBinning ? 1 : 0;
    s.userBandwidth = r.userBandwidth ? 1 : 0;
    s.bandwidth = r.userBandwidth ? scalarOf(r.bandwidth) : -1;
    s.bracket = r.bracket ? 1 : 0;
    return true;
}

// ---------------------------------------------------------------------------
// Kernel density

void readKernelDensityOptions(KernelDensityTransfer& r, const vstring* options) {
    std::memset(&r, 0, sizeof r);
    r.epanechnikov = 1;
    r.automaticBandwidth = 1;
    setField(r.points, "100");
    r.linearBinning = 1;
    forEachOption(
        options,
        [&](const std::string& word) {
            readKernelWord(r, word, [&](const std::string& w) {
                if (w != "S") return false;
                r.automaticBandwidth = 1;
                r.userBandwidth = 0;
                return true;
            });
        },
        [&](const std::string& key, const std::string& value) {
            if (readKernelKey(r, key, value)) return;
            if (key == "O") setField(r.matrixName, value);
        });
}

int validateKernelDensityOptions(KernelDensityTransfer& r) {
    return validateGridAndBandwidth(r);
}

void makeKernelDensitySettings(const KernelDensityTransfer& r, KernelSettings& s) {
    if (!makeKernelSettings(r, s)) return;
    s.degree = -1;
}

std::string kernelOptionText(const KernelSettings& s) {
    static const char* const Words[KernelCode::Count] = {"k=e", "k=u", "k=r", "k=b",
                                                         "k=t", "k=n", "k=c"};
    if (s.kernel < 0 || s.kernel >= KernelCode::Count) {
        raiseErrorIfNone(err::InternalError);
        return std::string();
    }
    std::string text = "b=";
    text += numberToString(s.bandwidth).text();
    text += ",";
    text += Words[s.kernel];
    if (s.degree >= 0) text += ",d=" + std::to_string(s.degree);
    if (s.bracket) text += ",b";
    return text;
}

// ---------------------------------------------------------------------------
// Kernel regression

void readKernelRegressionOptions(KernelRegressionTransfer& r, const vstring* options) {
    std::memset(&r, 0, sizeof r);
    r.epanechnikov = 1;
    r.automaticBandwidth = 1;
    setField(r.points, "100");
    r.linearBinning = 1;
    r.localLinear = 1;
    setField(r.degree, "2");
    forEachOption(
        options,
        [&](const std::string& word) {
            readKernelWord(r, word, [](const std::string&) { return false; });
        },
        [&](const std::string& key, const std::string& value) {
            if (readKernelKey(r, key, value)) return;
            if (key == "D") {
                r.localPolynomial = 1;
                r.localLinear = 0;
                r.nadarayaWatson = 0;
                setField(r.degree, value);
            } else if (key == "S") {
                setField(r.fittedName, fittedNameOf(value));
            }
        });
}

int validateKernelRegressionOptions(KernelRegressionTransfer& r) {
    if (!validateGridAndBandwidth(r)) return 0;
    int degree = 0;
    if (r.degree[0] == '\0' || !integerOf(r.degree, degree) || degree < 0 ||
        degree > MaxPolynomialDegree)
        return refuse(r.degree, "Degree of polynomial must be an integer between 0 and 25");
    return 1;
}

void makeKernelRegressionSettings(const KernelRegressionTransfer& r, KernelSettings& s) {
    if (!makeKernelSettings(r, s)) return;
    if (r.localPolynomial) {
        s.degree = 0;
        integerOf(r.degree, s.degree);
    } else {
        s.degree = r.localLinear ? 1 : 0;
    }
}

// ---------------------------------------------------------------------------
// Nearest-neighbour regression

void readLocalRegOptions(LocalRegTransfer& r, const vstring* options) {
    std::memset(&r, 0, sizeof r);
    setField(r.span, "0.3");
    setField(r.degree, "1");
    r.tricube = 1;
    setField(r.iterations, "4");
    r.subsampling = 1;
    setField(r.points, "100");
    forEachOption(
        options,
        [&](const std::string& word) {
            if (word == "X") {
                r.exact = 1;
                r.subsampling = 0;
            } else if (word == "U") {
                r.tricube = 0;
            } else if (word == "B") {
                r.bracket = 1;
            } else if (word == "S") {
                r.symmetric = 1;
            } else if (const int n = positiveIntegerWord(word); n > 0) {
                setField(r.points, std::to_string(n));
            }
        },
        [&](const std::string& key, const std::string& value) {
            if (key == "S") {
                setField(r.fittedName, fittedNameOf(value));
            } else if (key == "B") {
                setField(r.span, value);
            } else if (key == "D") {
                setField(r.degree, value);
            } else if (key == "M") {
                r.robust = 1;
                setField(r.iterations, value);
            }
        });
}

int validateLocalRegOptions(LocalRegTransfer& r) {
    int value = 0;
    if (r.degree[0] == '\0' || !integerOf(r.degree, value) || value < 0 ||
        value > MaxPolynomialDegree)
        return refuse(r.degree, "Degree of polynomial must be between 0 and 25");
    if (r.subsampling) {
        if (!integerOf(r.points, value) || value < 1 || value > 10000)
            return refuse(r.points,
                          "Number of grid points must be an integer between 1 and 10000");
        const double span = scalarOf(r.span);
        if (isNA(span) || !(span > 0) || span > 1)
            return refuse(r.span, "User-specified bandwidth must be a positive number between 0 "
                                  "and 1");
    }
    if (r.robust) {
        if (r.iterations[0] == '\0' || !integerOf(r.iterations, value) || value < 1 ||
            value > 1000)
            return refuse(r.iterations, "Number of robust iterations must be between 1 and 1000");
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Global fit

void readGlobalRegOptions(GlobalRegTransfer& r, const vstring* options) {
    std::memset(&r, 0, sizeof r);
    r.yNone = 1;
    setField(r.yPowerParameter, "1");
    setField(r.yBoxCoxParameter, "0");
    r.xNone = 1;
    setField(r.xPowerParameter, "1");
    setField(r.xBoxCoxParameter, "0");
    setField(r.degree, "1");
    setField(r.iterations, "4");
    auto chooseY = [&](std::int32_t GlobalRegTransfer::*flag) {
        r.yNone = r.yLog = r.yInverse = r.yPower = r.yBoxCox = 0;
        r.*flag = 1;
    };
    auto chooseX = [&](std::int32_t GlobalRegTransfer::*flag) {
        r.xNone = r.xLog = r.xInverse = r.xPower = r.xBoxCox = r.xPolynomial = 0;
        r.*flag = 1;
    };
    forEachOption(
        options,
        [&](const std::string& word) {
            if (word == "XL") chooseX(&GlobalRegTransfer::xLog);
            else if (word == "YL") chooseY(&GlobalRegTransfer::yLog);
            else if (word == "XI") chooseX(&GlobalRegTransfer::xInverse);
            else if (word == "YI") chooseY(&GlobalRegTransfer::yInverse);
        },
        [&](const std::string& key, const std::string& value) {
            if (key == "XP") {
                chooseX(&GlobalRegTransfer::xPower);
                setField(r.xPowerParameter, value);
            } else if (key == "XB") {
                chooseX(&GlobalRegTransfer::xBoxCox);
                setField(r.xBoxCoxParameter, value);
            } else if (key == "XD") {
                chooseX(&GlobalRegTransfer::xPolynomial);
                setField(r.degree, value);
            } else if (key == "YP") {
                chooseY(&GlobalRegTransfer::yPower);
                setField(r.yPowerParameter, value);
            } else if (key == "YB") {
                chooseY(&GlobalRegTransfer::yBoxCox);
                setField(r.yBoxCoxParameter, value);
            } else if (key == "M") {
                r.robust = 1;
                setField(r.iterations, value);
            } else if (key == "S" && !value.empty()) {
                setField(r.fittedName, fittedNameOf(value));
            }
        });
}

int validateGlobalRegOptions(GlobalRegTransfer& r) {
    if (r.yPower && isNA(scalarOf(r.yPowerParameter)))
        return refuse(r.yPowerParameter, "Valid parameter required for Y transformation");
    if (r.yBoxCox && isNA(scalarOf(r.yBoxCoxParameter)))
        return refuse(r.yBoxCoxParameter, "Valid parameter required for Y transformation");
    if (r.xPower && isNA(scalarOf(r.xPowerParameter)))
        return refuse(r.xPowerParameter, "Valid parameter required for X transformation");
    if (r.xBoxCox && isNA(scalarOf(r.xBoxCoxParameter)))
        return refuse(r.xBoxCoxParameter, "Valid parameter required for X transformation");
    int degree = 0;
    if (r.xPolynomial && (r.degree[0] == '\0' || !integerOf(r.degree, degree) || degree < 0 ||
                          degree > MaxPolynomialDegree))
        return refuse(r.degree, "Degree of polynomial must be between 0 and 25");
    return 1;
}

void makeGlobalFitSettings(const GlobalRegTransfer& r, GlobalFitSettings& s) {
    s = GlobalFitSettings();
    s.yTransform = r.yLog ? 1 : r.yInverse ? 2 : r.yPower ? 3 : r.yBoxCox ? 4 : 0;
    s.xTransform = r.xLog ? 1 : r.xInverse ? 2 : r.xPower ? 3 : r.xBoxCox ? 4
                   : r.xPolynomial ? 5 : 0;
    if (s.yTransform == 3) s.yParameter = scalarOf(r.yPowerParameter);
    if (s.yTransform == 4) s.yParameter = scalarOf(r.yBoxCoxParameter);
    if (s.xTransform == 3) s.xParameter = scalarOf(r.xPowerParameter);
    if (s.xTransform == 4) s.xParameter = scalarOf(r.xBoxCoxParameter);
    if (s.xTransform == 5) {
        integerOf(r.degree, s.degree);
        s.xParameter = s.degree;
    }
    if (r.robust) {
        const double passes = scalarOf(r.iterations);
        s.iterations = isNA(passes) ? 0 : int(std::trunc(std::min(passes, 1e6)));
        if (s.iterations < 0) s.iterations = 0;
    }
}

std::string globalFitOptionText(const GlobalFitSettings& s) {
    std::string y, x;
    switch (s.yTransform) {
    case 1: y = "yl"; break;
    case 2: y = "yi"; break;
    case 3: y = std::string("yp=") + numberToString(s.yParameter).text(); break;
    case 4: y = std::string("yb=") + numberToString(s.yParameter).text(); break;
    default: break;
    }
    switch (s.xTransform) {
    case 1: x = "xl"; break;
    case 2: x = "xi"; break;
    case 3: x = std::string("xp=") + numberToString(s.xParameter).text(); break;
    case 4: x = std::string("xb=") + numberToString(s.xParameter).text(); break;
    case 5: x = "xd=" + std::to_string(s.degree); break;
    default: break;
    }
    std::string text = y;
    if (!y.empty() && !x.empty()) text += ",";
    text += x;
    if (s.iterations > 0) {
        if (!text.empty()) text += ",";
        // The word that sets the passes, so the line replays.
        text += "m=" + std::to_string(s.iterations);
    }
    return text;
}

std::string transformedAxisLabel(const GlobalFitSettings& s, int axis, const std::string& name) {
    const int code = axis == 0 ? s.yTransform : s.xTransform;
    const double a = axis == 0 ? s.yParameter : s.xParameter;
    const std::string number = numberToString(a).text();
    switch (code) {
    case 0: return name;
    case 1: return "Log " + name;
    case 2: return "Inverse of " + name;
    case 3: return a == 1 ? name : name + "^" + number;
    case 4: {
        if (a == 0) return "Log " + name;
        std::string label = "(" + name;
        if (a != 1) label += "^" + number;
        label += "-1)";
        if (a != 1) label += "/" + number;
        return label;
    }
    case 5: return "Polynomial (degree=" + std::to_string(s.degree) + ") of " + name;
    default:
        raiseErrorIfNone(err::InternalError);
        return std::string();
    }
}
