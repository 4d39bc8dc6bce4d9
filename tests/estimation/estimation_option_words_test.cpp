// estimation_option_words_test.cpp - which option words and values LS, TSLS and GMM take: a word
// or a value no rule gives a meaning to is refused with the error that names it.
#include "core/pending_error.h"
#include "estimation/estimation_option_words.h"
#include "estimation/estimation_options.h"
#include "estimation/method_codes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The code checkLeastSquaresOptionWords leaves for one option word, cleared.
int codeFor(int family, const char* word) {
    clearError();
    vstring options[EquationOptionCount];
    options[0] = word;
    checkLeastSquaresOptionWords(family, options, "LS");
    const int code = pendingErrorCode();
    clearError();
    return code;
}

} // namespace

TEST(EstimationOptionWords, WordsAndValuesByFamily) {
    constexpr int LS = MethodCode::LeastSquares;
    constexpr int GMM = MethodCode::Gmm;
    struct Case {
        int family;
        const char* word;
        int code;
    } cases[] = {
        // The limit and the criterion, read by their first letter: any
        // value their reader evaluates, the rules of which (M=n used when n
        // is above 0, C=x clamped) keep -1 and -5; no value is refused.
        {LS, "M=10", 0},
        {LS, "M=-1", 0},
        {LS, "MAXIT=5", 0},
        {LS, "C=-5", 0},
        {LS, "C=1E-5", 0},
        {LS, "M=", err::UnrecognizedOption},
        {LS, "C=", err::UnrecognizedOption},
        {LS, "C = ", err::UnrecognizedOption},
        // Start values: a number, NA, or nothing (the previous scale).
        {LS, "S", 0},
        {LS, "S=0.5", 0},
        {LS, "S=NA", 0},
        {LS, "S=", 0},
        {LS, "S=ABC", err::UnrecognizedOption},
        {LS, "S=1X", err::UnrecognizedOption},
        // Derivatives: F or A, then N or A.
        {LS, "DERIV=FN", 0},
        {LS, "DERIV=", err::UnrecognizedOption},
        {LS, "DERIV=FX", err::UnrecognizedOption},
        // Weights and covariances of least squares.
        {LS, "W=WN", 0},
        {LS, "W=", err::UnrecognizedOption},
        {LS, "H", 0},
        {LS, "N", 0},
        {LS, "H=1X", err::UnrecognizedOption},
        {LS, "HX", err::UnrecognizedOption},
        {LS, "Z=1", err::UnrecognizedOption},
        {LS, "=5", err::UnrecognizedOption},
        // BHHH steps are no word of the least-squares optimisers, nor is a
        // weight series one of GMM.
        {LS, "B", err::UnrecognizedOption},
        {GMM, "B", err::UnrecognizedOption},
        {GMM, "W=WN", err::UnrecognizedOption},
        {GMM, "W", 0},
        // GMM bandwidths: A, V (under White weighting), an integer, or any
        // other text ("NW") for the Newey-West lag.
        {GMM, "B=4", 0},
        {GMM, "B=-2", 0},
        {GMM, "B=NW", 0},
        // The HAC choices: Andrews and variable bandwidths, the
        // quadratic-spectral kernel, prewhitening.
        {GMM, "B=A", 0},
        {GMM, "B=V", 0},
        {GMM, "Q", 0},
        {GMM, "N", 0},
        {GMM, "C=", err::UnrecognizedOption},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + (c.family == GMM ? " (GMM)" : " (LS)"));
        EXPECT_EQ(codeFor(c.family, c.word), c.code);
    }
}

