// equation_tests.h - specification tests of an equation: the test-equation protocol, the
// statistics block and the tests built on them.
//
// A specification test estimates one or more temporary test equations
// beside the tested one and compares them. The protocol keeps the workfile
// as it was: `SavedCoefficients` records the tested equation's coefficient
// cells and C(1) to C(99) of the default coefficient vector, loads the
// tested estimates into them and writes the recorded values back when it
// ends (also when the test failed); a `TestEquation` is an unnamed equation
// that never enters the workfile, with a scratch series that receives its
// residuals, so the workfile's RESID keeps the tested equation's
// residuals.
//
// `testStatisticsTable` writes the common output: a title, a rule, the F
// row and a second statistic with their upper-tail probabilities, a rule,
// and (asked for) "Test Equation:" with the estimation output of the shown
// equation beneath. `restrictionTestTable` fills it from an unrestricted and
// a restricted equation by the F and likelihood-ratio statistics.
//
// One save slot serves every test at a time: a second `SavedCoefficients`
// while one is alive raises the internal error and records nothing.
#pragma once

#include "core/na.h"
#include "core/vstring.h"
#include "estimation/equation.h"
#include "workfile/series.h"

#include <string>
#include <vector>

class ExtendedRegTable;
class Vector;
struct CoefMember;

class SavedCoefficients {
  public:
    explicit SavedCoefficients(Equation& tested);
    ~SavedCoefficients();
    SavedCoefficients(const SavedCoefficients&) = delete;
    SavedCoefficients& operator=(const SavedCoefficients&) = delete;
    // Writes the recorded values back (once; later calls do nothing). Runs
    // while an error is pending and leaves it as it is.
    void restore();

  private:
    std::vector<CoefMember>* list_ = nullptr;
    Vector* values_ = nullptr;
    bool holdsSlot_ = false;
};

// The temporary equation of a test and the series its residuals go to.
struct TestEquation {
    TestEquation();
    // Estimates with the tested equation's twenty options: the method, the
    // specification, the instrument text (null for none) and the sample
    // text. False with the error pending.
    bool estimate(const Equation& tested, int method, const vstring& specification,
                  const vstring* instruments, const vstring& sampleText);
    Equation equation;
    series scratch;
};

// A statistic of an equation's estimates; NA without estimates or
// statistics.
double testStatistic(const Equation& equation, int index);
// The sample text of the equation's estimates ("" without estimates).
vstring estimatedSampleText(const Equation& equation);
// The instrument text an equation of the tested one's family carries into
// its test equation (TSLS and GMM), null for the others.
const vstring* testInstrumentText(const Equation& tested);

// The text of the variables to test: errors 77 (GMM), 53 (no estimates) and
// 95 (explicit equation) in that order, then from a window menu an empty
// text is asked for in the one-line dialog of the resource (null:
// "TestVar"). Empty on an error or a cancelled dialog.
vstring testVariablesText(Equation& equation, const vstring& text, const char* dialogName);

// The two statistics of a test with their degrees of freedom: F with
// (k1 - k0, n - k1), the second statistic a chi-square with k1 - k0. NA
// when not available.
struct TestStatistics {
    double f = NA;
    double statistic = NA;
    int n = 0;
    int k1 = 0;
    int k0 = 0;
    double fProbability() const;
    double statisticProbability() const;
};
// F and LR of an unrestricted against a restricted equation (below); error
// 96 when their observation counts differ.
TestStatistics restrictionStatistics(const Equation& unrestricted, const Equation& restricted);

// The statistics block above; null when an error is pending. F is tested
// with (k1 - k0, n - k1) degrees of freedom, the statistic as a chi-square
// with k1 - k0; an NA value leaves its row out. title may be null.
ExtendedRegTable* testStatisticsTable(const Equation& shown, double fStatistic, double statistic,
                                      int n, int k1, int k0, bool showEquation,
                                      const vstring* title, const char* statisticLabel);
// F = (n_U - k_U)(2ssr_R - 2ssr_U) / ((k_U - k_R) SSR_U) and
// LR = 2 (logL_U - logL_R); error 96 when the observation counts differ.
ExtendedRegTable* testStatisticsTable(const Equation& shown, const TestStatistics& values,
                                      bool showEquation, const vstring* title,
                                      const char* statisticLabel);
ExtendedRegTable* restrictionTestTable(const Equation& shown, const Equation& unrestricted,
                                       const Equation& restricted, const vstring& title,
                                       TestStatistics* values = nullptr);

// ---- the tests (each returns the table for the caller to own, or null;
// values, when given, receives the statistics of the block) ----
ExtendedRegTable* omittedVariablesTest(Equation& equation, const vstring& text,
                                       TestStatistics* values = nullptr);
ExtendedRegTable* redundantVariablesTest(Equation& equation, const vstring& text,
                                         TestStatistics* values = nullptr);
ExtendedRegTable* resetTest(Equation& equation, const vstring& text,
                            TestStatistics* values = nullptr);
// Breakpoint dates: checks the equation (53, 77 outside LS and TSLS, 99 for
// a sample with gaps), reads up to 50 dates into breaks in ascending order
// (98 for a date at or before the first observation or after the last) and
// rewrites text as the sorted dates, each followed by a blank.
void parseChowDates(Equation& equation, vstring& text, std::vector<int>& breaks);
ExtendedRegTable* chowBreakpointTest(Equation& equation, const vstring& text,
                                     TestStatistics* values = nullptr);
ExtendedRegTable* chowForecastTest(Equation& equation, const vstring& text,
                                   TestStatistics* values = nullptr);

// The White test (kind 1 without, kind 2 with cross terms) and the ARCH LM
// test (kind 0, text the lag count, default 1): n R^2 and F of a least
// squares regression of the squared residuals (standardized for ARCH
// equations, "STD_RESID^2") on a constant and the regressors with their
// squares (and products), or on its own lags 1 to p. Regressors collinear
// with the ones before them are dropped; dropped, when given, receives
// their terms.
ExtendedRegTable* heteroskedasticityTest(Equation& equation, int kind, const vstring& text,
                                         TestStatistics* values = nullptr,
                                         std::vector<std::string>* dropped = nullptr);
// The Breusch-Godfrey serial correlation LM test with the lag count of the
// text (default 2): the residuals regressed on the regressors and their own
// lags 1 to p, lags before the sample or missing counting as 0; errors 53,
// 77 (other than LS and TSLS) and 453 (explicit equation with ARMA terms).
ExtendedRegTable* serialCorrelationTest(Equation& equation, const vstring& text,
                                        TestStatistics* values = nullptr);

// The count argument of a test word: the first option when it is a number
// ("RESET(2)"), else the first word of the arguments when that is a number
// (taken out of them), else "".
vstring numberArgument(const vstring* options, vstring& arguments);

// Splits a specification into its non-ARMA words and the ARMA words
// (AR, SAR, MA, SMA with their lags), each ARMA word followed by a blank.
void splitArmaTerms(const vstring& text, std::vector<std::string>& words, std::string& armaText);
