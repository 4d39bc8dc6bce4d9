// equation_representations.h - the representation texts of a parsed specification, the ARCH
// variance terms and the start-value scale of the iterative estimators.
//
// Once a specification is parsed the equation keeps six texts derived from
// it: the dependent variable's name, the estimation equation, the
// forecasting equation (the estimation equation itself unless PDL terms make
// them differ), the coefficient names, the names of the regression terms
// (with "@ " sections for the lags of PDL terms) and the names of a second
// block of parameters (ARCH variance terms, limit points, distribution
// parameters). The output table labels its rows from them, the
// REPRESENTATIONS view prints them, forecasting compiles the forecasting
// equation.
//
// The builders here are pure: they take the parsed pieces (`ListSpecTerms`,
// filled by the estimation handler or by `splitListSpecification`) and give
// an `EqRepresentations`; `applyRepresentations` stores one in an equation,
// where the texts live as `dependentText`, `estimationSpec()`,
// `representationSpec()` (the forecasting equation), `coefficientNames`,
// `meanCoefficientNames` (the term names) and `varianceCoefficientNames`
// (the second block).
#pragma once

#include "core/vstring.h"

#include <string>
#include <vector>

class Equation;

struct EqRepresentations {
    vstring dependentName;
    vstring estimationText;
    // Meaningful only when forecastIsEstimation is false.
    vstring forecastText;
    bool forecastIsEstimation = true;
    vstring coefNamesText;
    // Absent for explicit equations other than ARCH.
    bool hasTermNames = false;
    vstring termNamesText;
    bool hasExtraNames = false;
    vstring extraNamesText;
};

// One polynomial distributed lag term: its series (or formula), its own lag,
// the number of lags after it, and the number of polynomial variables that
// stand for it in the estimation.
struct PdlTermSpec {
    std::string series;
    int lag = 0;
    int lagCount = 0;
    int polynomialCount = 0;
};

// A list specification taken apart: the members (the dependent variable
// first, then the regressors, as the list gives them), the ARMA terms in
// coefficient order (AR, SAR, MA, SMA, each "AR(1)" and the like), the PDL
// terms and the ARCH variance labels.
struct ListSpecTerms {
    std::vector<std::string> members;
    std::vector<std::string> armaTerms;
    std::vector<PdlTermSpec> pdlTerms;
    std::vector<std::string> varianceLabels;
    int methodCode = 1;
};

// The words of a list: ARMA terms (AR, SAR, MA, SMA with a parenthesised lag)
// go to armaTerms in the order AR, SAR, MA, SMA, the rest to members.
ListSpecTerms splitListSpecification(const vstring& list, int methodCode);

// The representations of a list specification.
EqRepresentations listRepresentations(const ListSpecTerms& terms);

// The representations of an explicit equation: both equations are the text
// itself; the coefficient names each once, in order (later repeats, without
// regard to case, skipped). For ARCH the first meanArmaCount names are the
// term names and the variance labels the second block.
EqRepresentations expressionRepresentations(const vstring& text,
                                            const std::vector<std::string>& coefficientNames,
                                            int methodCode, int meanArmaCount,
                                            const std::vector<std::string>& varianceLabels);

// Stores the texts in the equation (an explicit equation's estimation text is
// its specification text itself).
void applyRepresentations(Equation& equation, const EqRepresentations& texts, bool explicitSpec);

// The text with every coefficient of the names text replaced: by "@(p)" (p
// its 1-based place in the list) when byNumber is set, else by its current
// value ("%.10g", NA for a missing one) with the signs tidied ("--" to "+",
// "+-" to "-" and the forms with a blank). An occurrence right after a
// letter, digit, "_" or "$" is part of a longer name and stays.
vstring substituteCoefficients(const vstring& text, const vstring& names, bool byNumber);

// ---- ARCH variance terms ----

// Where a variance term's values come from: the constant, the residual
// series (a placeholder the estimator fills), the lagged squared residuals,
// the lagged variance, the permanent component, or a variance regressor.
enum class VarianceSource { Constant, Residual, SquaredResidual, Variance, Permanent, Regressor };

struct VarianceTerm {
    VarianceSource source = VarianceSource::Constant;
    std::string regressor; // the regressor's name for VarianceSource::Regressor
    int lag = 0;
    std::string label;
};

// Variance models.
namespace VarianceModel {
constexpr int Garch = 0;
constexpr int Egarch = 1;
constexpr int Component = 2;
constexpr int Threshold = 16;
constexpr int AsymmetricComponent = 18;
} // namespace VarianceModel

// The variance terms of a model with ARCH order q and GARCH order p (the
// component models force both to 1) and the variance-regressor text (words
// up to a lone "@" are the permanent regressors of the component models;
// "C" is never added). permanentCount receives the number of permanent
// regressors.
std::vector<VarianceTerm> buildVarianceTerms(int model, int q, int p, const vstring& regressorText,
                                             int& permanentCount);

// ---- start values ----

// The start-value scale of the options: "S" alone -1 (start from the current
// values); "S=x" x, or 1 when x is NA, negative or above 1; "S=" alone keeps
// the previous value; the last such option wins; 1.0 without one.
double startValueScale(const vstring* options, int count);
