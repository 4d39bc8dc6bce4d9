// equation_tests.cpp - the test-equation protocol, the statistics block, and the omitted,
// redundant, RESET and Chow tests.
//
// Every test here re-estimates its tested equation's specification (changed
// by the test) as an unnamed `TestEquation`, inside a `SavedCoefficients`
// scope: the tested coefficients and C(1) to C(99) hold the tested
// estimates during the test and get their values back on every path. The
// test equations send their residuals to a scratch series. The statistics
// come from the summary statistics of the equations' estimates: k
// "Coefficients", n "Observations", "Sum squared resid", "2ssr" (the second
// stage's sum for TSLS) and "Log likelihood".
#include "estimation/equation_tests.h"

#include "core/na.h"
#include "core/names.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/shell_services.h"
#include "core/text_utils.h"
#include "estimation/derivative_views.h"
#include "estimation/eq_handler.h"
#include "estimation/estimation_lists.h"
#include "estimation/estimation_output.h"
#include "estimation/estimation_results.h"
#include "estimation/method_codes.h"
#include "expr/compiled_code.h"
#include "numeric/distributions.h"
#include "numeric/matrix.h"
#include "platform/worker_pool.h"
#include "table/dense_table.h"
#include "table/table_cells.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// True when the equation holds estimates of least squares or TSLS; false
// with the error pending otherwise (53 without estimates, 77 for another
// method), or when an error is pending already.
bool hasLeastSquaresEstimates(const Equation& eq) {
    if (errorPending()) return false;
    if (!eq.hasEstimates || eq.estimates == nullptr) {
        raiseError(err::EquationEstimatesNotValid);
        return false;
    }
    if (eq.familyCode != MethodCode::LeastSquares && eq.familyCode != MethodCode::TwoStage) {
        raiseError(err::NotAvailableForMethod);
        return false;
    }
    return true;
}

constexpr double StatisticDigits = -9;
constexpr double ProbabilityDigits = 9.6;
using namespace cellalign;
constexpr int MaxChowDates = 50;

// The save slot is taken by one test at a time.
bool slotTaken = false;

bool isArmaWord(const std::string& word) {
    const std::string head = upperCased(word.substr(0, word.find('(')));
    return head == "AR" || head == "SAR" || head == "MA" || head == "SMA";
}

int truncated(double value) {
    return isNA(value) ? 0 : static_cast<int>(value);
}

} // namespace

// ---------------------------------------------------------------------------
// The protocol

SavedCoefficients::SavedCoefficients(Equation& tested) {
    if (errorPending()) return;
    if (slotTaken) {
        raiseError(err::InternalError);
        return;
    }
    slotTaken = holdsSlot_ = true;
    tested.coefficientList(2, list_, values_);
}

SavedCoefficients::~SavedCoefficients() {
    restore();
}

void SavedCoefficients::restore() {
    Equation::restoreCoefficientList(list_, values_);
    if (holdsSlot_) slotTaken = holdsSlot_ = false;
}

TestEquation::TestEquation() : scratch(false) {}

bool TestEquation::estimate(const Equation& tested, int method, const vstring& specification,
                            const vstring* instruments, const vstring& sampleText) {
    if (errorPending()) return false;
    equation.setSpecificationAndEstimate(method, specification, tested.options, instruments,
                                         &sampleText, &scratch);
    return !errorPending() && equation.hasEstimates;
}

double testStatistic(const Equation& equation, int index) {
    if (!equation.hasEstimates || equation.estimates == nullptr ||
        equation.estimates->statistics == nullptr)
        return NA;
    return equation.estimates->statistics->value(index);
}

vstring estimatedSampleText(const Equation& equation) {
    if (equation.estimates == nullptr) return vstring();
    return equation.estimates->sampleText;
}

const vstring* testInstrumentText(const Equation& tested) {
    if (tested.familyCode != MethodCode::TwoStage && tested.familyCode != MethodCode::Gmm)
        return nullptr;
    return tested.instrumentText.get();
}

vstring testVariablesText(Equation& equation, const vstring& text, const char* dialogName) {
    vstring out(text);
    trimTextBlanks(out);
    if (!errorPending() && equation.familyCode == MethodCode::Gmm)
        raiseError(err::NotAvailableForMethod);
    if (!errorPending() && (!equation.hasEstimates || equation.estimates == nullptr))
        raiseError(err::EquationEstimatesNotValid);
    if (!errorPending() && findTopLevelEquals(equation.specText.text()) > 0)
        raiseError(err::NeedsListSpecification);
    if (!errorPending() && out.empty() && isInteractiveMenuCall()) {
        if (editOneLine(dialogName != nullptr ? dialogName : "TestVar", out, false) != 1)
            out.clear();
        trimTextBlanks(out);
    }
    if (errorPending()) out.clear();
    return out;
}

// ---------------------------------------------------------------------------
// The statistics block

double TestStatistics::fProbability() const {
    return isNA(f) ? NA : fDistUpperTail(f, k1 - k0, n - k1);
}

double TestStatistics::statisticProbability() const {
    return isNA(statistic) ? NA : chisqUpperTail(statistic, k1 - k0);
}

ExtendedRegTable* testStatisticsTable(const Equation& shown, double fStatistic, double statistic,
                                      int n, int k1, int k0, bool showEquation,
                                      const vstring* title, const char* statisticLabel) {
    TestStatistics values;
    values.f = fStatistic;
    values.statistic = statistic;
    values.n = n;
    values.k1 = k1;
    values.k0 = k0;
    return testStatisticsTable(shown, values, showEquation, title, statisticLabel);
}

ExtendedRegTable* testStatisticsTable(const Equation& shown, const TestStatistics& values,
                                      bool showEquation, const vstring* title,
                                      const char* statisticLabel) {
    if (errorPending()) return nullptr;
    auto* table = new ExtendedRegTable(shown, 10);
    if (errorPending()) {
        delete table;
        return nullptr;
    }
    const int columns = table->columnCount;
    const int labelColumn = columns == 6 ? 3 : 2;
    const vstring probabilityLabel(columns == 6 ? "Probability" : "    Probability");
    const int valueColumn = columns - 1;
    int row = 0;
    if (title != nullptr && !title->empty()) {
        table->writeWrappedText(row, *title);
        ++row;
    }
    lineRow(*table, row, true);
    auto statisticRow = [&](const char* label, double value, double probability) {
        table->setCellTextAligned(0, row, vstring(label), Left);
        table->setCellNumberAligned(1, row, value, StatisticDigits, Right);
        table->setCellTextAligned(labelColumn, row, probabilityLabel, Left);
        table->setCellNumberAligned(valueColumn, row, probability, ProbabilityDigits, Right);
        ++row;
    };
    if (!isNA(values.f)) statisticRow("F-statistic", values.f, values.fProbability());
    if (!isNA(values.statistic))
        statisticRow(statisticLabel, values.statistic, values.statisticProbability());
    lineRow(*table, row, true);
    if (errorPending()) {
        delete table;
        return nullptr;
    }
    if (!showEquation) {
        table->hideRowsFrom(row);
        return table;
    }
    ++row;
    table->setCellTextAligned(0, row++, vstring("Test Equation:"), Left);
    DenseTable* built = buildEstimationOutputTable(shown, table, row);
    if (built == nullptr) return nullptr;
    if (errorPending()) {
        delete built;
        return nullptr;
    }
    return static_cast<ExtendedRegTable*>(built);
}

TestStatistics restrictionStatistics(const Equation& unrestricted, const Equation& restricted) {
    TestStatistics out;
    if (errorPending()) return out;
    const double nU = testStatistic(unrestricted, Stat::Observations);
    const double nR = testStatistic(restricted, Stat::Observations);
    if (isNA(nU) || isNA(nR) || nU != nR) {
        raiseError(err::AddedSeriesHasNA);
        return out;
    }
    const double kU = testStatistic(unrestricted, Stat::CoefficientCount);
    const double kR = testStatistic(restricted, Stat::CoefficientCount);
    const double ssr2U = testStatistic(unrestricted, Stat::FTestSsr);
    const double ssr2R = testStatistic(restricted, Stat::FTestSsr);
    const double ssrU = testStatistic(unrestricted, Stat::Ssr);
    const double ssrR = testStatistic(restricted, Stat::Ssr);
    if (!isNA(ssr2U) && !isNA(ssr2R) && !isNA(ssrU) && !isNA(ssrR))
        out.f = (nU - kU) * (ssr2R - ssr2U) / ((kU - kR) * ssrU);
    const double logU = testStatistic(unrestricted, Stat::LogLikelihood);
    const double logR = testStatistic(restricted, Stat::LogLikelihood);
    if (!isNA(logU) && !isNA(logR)) out.statistic = 2 * (logU - logR);
    out.n = truncated(nU);
    out.k1 = truncated(kU);
    out.k0 = truncated(kR);
    return out;
}

ExtendedRegTable* restrictionTestTable(const Equation& shown, const Equation& unrestricted,
                                       const Equation& restricted, const vstring& title,
                                       TestStatistics* values) {
    const TestStatistics made = restrictionStatistics(unrestricted, restricted);
    if (errorPending()) return nullptr;
    if (values != nullptr) *values = made;
    return testStatisticsTable(shown, made, true, &title, "Log likelihood ratio");
}

vstring numberArgument(const vstring* options, vstring& arguments) {
    if (options != nullptr && isNumberText(options[0].text())) return options[0];
    std::vector<std::string> words = listWords(arguments.text());
    if (words.empty() || !isNumberText(words.front().c_str())) return vstring();
    const vstring number(words.front().c_str());
    std::string rest;
    for (std::size_t i = 1; i < words.size(); ++i)
        rest += (rest.empty() ? "" : " ") + words[i];
    arguments = vstring(rest.c_str());
    return number;
}

// ---------------------------------------------------------------------------
// Omitted and redundant variables

void splitArmaTerms(const vstring& text, std::vector<std::string>& words, std::string& armaText) {
    for (const std::string& word : listWords(text.text())) {
        if (isArmaWord(word)) {
            armaText += word;
            armaText += ' ';
        } else {
            words.push_back(word);
        }
    }
}

ExtendedRegTable* omittedVariablesTest(Equation& eq, const vstring& given, TestStatistics* values) {
    const vstring text = testVariablesText(eq, given, "TestVar");
    if (errorPending() || text.empty()) return nullptr;
    TestEquation test;
    vstring specification(eq.specText);
    specification.appendChar(' ');
    specification.append(text);
    {
        SavedCoefficients saved(eq);
        test.estimate(eq, eq.methodCode, specification, testInstrumentText(eq),
                      estimatedSampleText(eq));
    }
    if (errorPending()) return nullptr;
    vstring title("Omitted Variables: ");
    title.append(text);
    return restrictionTestTable(test.equation, test.equation, eq, title, values);
}

ExtendedRegTable* redundantVariablesTest(Equation& eq, const vstring& given,
                                         TestStatistics* values) {
    const vstring text = testVariablesText(eq, given, "TestVar");
    if (errorPending() || text.empty()) return nullptr;
    std::vector<std::string> tested, listed;
    std::string testedArma, listedArma;
    splitArmaTerms(text, tested, testedArma);
    splitArmaTerms(eq.specText, listed, listedArma);
    // Member 0 is the dependent variable, which is never dropped.
    for (const std::string& word : tested) {
        const std::string name = upperCased(word);
        auto found = listed.end();
        for (auto it = listed.begin() + std::min<std::size_t>(1, listed.size()); it != listed.end();
             ++it)
            if (upperCased(*it) == name) {
                found = it;
                break;
            }
        if (found == listed.end()) {
            raiseErrorArgs(err::NotInEquation, vstring(name.c_str()), vstring());
            return nullptr;
        }
        listed.erase(found);
    }
    std::string specification;
    for (const std::string& word : listed)
        specification += (specification.empty() ? "" : " ") + word;
    specification += " " + listedArma + " ";
    for (const std::string& word : listWords(testedArma.c_str())) {
        const std::string framed = " " + upperCased(word) + " ";
        const std::size_t at = upperCased(specification).find(framed);
        if (at == std::string::npos) {
            raiseErrorArgs(err::NotInEquation, vstring(framed.c_str()), vstring());
            return nullptr;
        }
        specification.erase(at + 1, word.size() + 1);
    }

    // The restricted equation over the observations of the tested one, also
    // where a dropped variable is missing.
    bool standardized = false;
    EquationResiduals used;
    if (!computeEquationResiduals(eq, standardized, used)) return nullptr;
    TestEquation test;
    Equation& r = test.equation;
    r.clearAll();
    r.specText = vstring(specification.c_str());
    trimTextBlanks(r.specText);
    r.sampleText = estimatedSampleText(eq);
    r.familyCode = eq.familyCode;
    r.methodCode = eq.methodCode;
    // GMM never gets here (the text check refuses it); ARCH variance
    // regressors stay behind, as in the omitted-variables test.
    if (eq.familyCode == MethodCode::TwoStage && eq.instrumentText != nullptr)
        r.instrumentText = std::make_unique<vstring>(*eq.instrumentText);
    for (int i = 0; i < EquationOptionCount; ++i)
        r.options[i] = eq.options[i];
    {
        SavedCoefficients saved(eq);
        r.newEstimator(1, 0, 0);
        if (!errorPending() && r.handler != nullptr && r.handler->estimationSample != nullptr) {
            sample& over = *r.handler->estimationSample;
            const sample& keep = *used.estimationSample;
            for (int t = over.first; t <= over.last; ++t) {
                if (!over.isIncluded(t) || keep.isIncluded(t)) continue;
                over.flags()[t] = 0;
                if (t > keep.first && t < keep.last) ++over.excludedCount;
            }
            over.recount();
            r.handler->obsCount = over.includedCount;
            r.handler->estimate(&test.scratch);
        }
        r.releaseHandler();
    }
    if (errorPending()) return nullptr;
    vstring title("Redundant Variables: ");
    title.append(text);
    return restrictionTestTable(r, eq, r, title, values);
}

// ---------------------------------------------------------------------------
// RESET

ExtendedRegTable* resetTest(Equation& eq, const vstring& given, TestStatistics* values) {
    const vstring text = testVariablesText(eq, given, "Reset");
    if (errorPending()) return nullptr;
    // More fitted terms than the observations leave room for cannot be
    // estimated: error 29 before any series is made for them.
    const double n = testStatistic(eq, Stat::Observations);
    const double k = testStatistic(eq, Stat::CoefficientCount);
    double count = 1;
    if (!text.empty()) {
        const double v = parseNumberWithCommas(text.text());
        if (!isNA(v) && v > 1) count = std::floor(v);
    }
    if (!isNA(n) && !isNA(k) && count > n - k) {
        raiseError(err::InsufficientObservations);
        return nullptr;
    }
    const int m = static_cast<int>(count);
    bool standardized = false;
    EquationResiduals data;
    if (!computeEquationResiduals(eq, standardized, data)) return nullptr;
    const sample& over = *data.estimationSample;
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return nullptr;
    }
    // Before the sample the fitted value is the actual one, so that terms
    // read at lags (the AR terms' transformation) have values there.
    std::vector<double> fitted(data.residual.size(), NA);
    for (int t = over.first; t <= over.last && t < static_cast<int>(fitted.size()); ++t) {
        const double y = data.actual[std::size_t(t)];
        const double e = data.residual[std::size_t(t)];
        if (!isNA(y) && !isNA(e)) fitted[std::size_t(t)] = y - e;
    }
    if (over.first > 0) {
        eq.newEstimator(1, 0, 1);
        if (!errorPending() && eq.handler != nullptr) {
            eq.handler->prepareEstimation();
            for (int t = 0; t < over.first && t < static_cast<int>(fitted.size()); ++t)
                fitted[std::size_t(t)] = eq.handler->dependentAt(t);
        }
        eq.releaseHandler();
        if (errorPending()) return nullptr;
    }
    // The powers of the fitted values as series named Fitted^p, a name no
    // user object can have, living for this test only.
    vstring specification(eq.specText);
    std::vector<std::unique_ptr<series>> powers;
    const int wasModified = wf->modifiedFlag;
    for (int p = 2; p <= m + 1 && !errorPending(); ++p) {
        vstring name("Fitted^");
        name.appendText(std::to_string(p).c_str());
        specification.appendChar(' ');
        specification.append(name);
        // Workfile names are held upper-cased.
        vstring held;
        held.assignUpper(name.text());
        auto made = std::make_unique<series>(held, 0, 0);
        if (errorPending()) break;
        double* values = made->values();
        const int count = std::min(static_cast<int>(fitted.size()), made->observationCount());
        for (int t = 0; t <= over.last && t < count; ++t) {
            const double v = fitted[std::size_t(t)];
            if (isNA(v)) continue;
            double power = v * v;
            for (int q = 3; q <= p; ++q)
                power *= v;
            values[t] = power;
        }
        powers.push_back(std::move(made));
    }
    TestEquation test;
    if (!errorPending()) {
        SavedCoefficients saved(eq);
        test.estimate(eq, eq.methodCode, specification, testInstrumentText(eq),
                      estimatedSampleText(eq));
    }
    powers.clear();
    wf->modifiedFlag = wasModified;
    if (errorPending()) return nullptr;
    return restrictionTestTable(test.equation, test.equation, eq, vstring("Ramsey RESET Test:"),
                                values);
}

// ---------------------------------------------------------------------------
// Chow tests

namespace {

// The estimated sample of the equation as a sample object; null with the
// error pending (53 without estimates, 77 outside LS and TSLS, 99 with
// gaps).
std::unique_ptr<sample> chowSample(const Equation& eq) {
    if (!hasLeastSquaresEstimates(eq)) return nullptr;
    auto s = std::make_unique<sample>();
    if (errorPending()) return nullptr;
    s->setFromText(estimatedSampleText(eq), 0);
    if (errorPending()) return nullptr;
    if (s->includedCount != s->last - s->first + 1) {
        raiseError(err::BreaksInSampleNotAllowed);
        return nullptr;
    }
    return s;
}

vstring rangeText(const sample& s, int from, int to) {
    vstring text(s.formatObs(from));
    text.appendChar(' ');
    text.append(s.formatObs(to));
    return text;
}

// 1 + ln 2 pi, the constant of the normal log likelihood.
const double LogLikelihoodConstant = 1.0 + std::log(2.0 * 3.14159265358979323846);

} // namespace

void parseChowDates(Equation& eq, vstring& text, std::vector<int>& breaks) {
    breaks.clear();
    std::unique_ptr<sample> s = chowSample(eq);
    if (errorPending()) return;
    trimTextBlanks(text);
    if (text.empty() && isInteractiveMenuCall()) {
        if (editOneLine("Chow", text, false) != 1) text.clear();
        trimTextBlanks(text);
    }
    for (const std::string& word : listWords(text.text())) {
        if (static_cast<int>(breaks.size()) >= MaxChowDates) break;
        const int obs = s->parseDate(vstring(word.c_str()));
        if (errorPending()) return;
        if (obs <= s->first || obs > s->last) {
            raiseErrorArgs(err::OutsideEquationSample, vstring(word.c_str()), vstring());
            breaks.clear();
            return;
        }
        breaks.insert(std::lower_bound(breaks.begin(), breaks.end(), obs), obs);
    }
    vstring sorted;
    for (int obs : breaks) {
        sorted.append(s->formatObs(obs));
        sorted.appendChar(' ');
    }
    text.takeFrom(sorted);
}

namespace {

// The dates of a Chow test (parseChowDates) and the estimated sample they
// split; null without a date or with the error pending.
std::unique_ptr<sample> chowBreaks(Equation& eq, vstring& text, std::vector<int>& breaks) {
    parseChowDates(eq, text, breaks);
    if (errorPending() || breaks.empty()) return nullptr;
    return chowSample(eq);
}

} // namespace

ExtendedRegTable* chowBreakpointTest(Equation& eq, const vstring& given, TestStatistics* values) {
    vstring text(given);
    std::vector<int> breaks;
    std::unique_ptr<sample> s = chowBreaks(eq, text, breaks);
    if (s == nullptr) return nullptr;
    const double k = testStatistic(eq, Stat::CoefficientCount);
    double sumSsr = 0, sumSsr2 = 0, sumK = 0;
    const int m = static_cast<int>(breaks.size());
    TestEquation test;
    {
        SavedCoefficients saved(eq);
        for (int i = 0; i <= m && !errorPending(); ++i) {
            const int from = i == 0 ? s->first : breaks[std::size_t(i - 1)];
            const int to = i == m ? s->last : breaks[std::size_t(i)] - 1;
            if (!test.estimate(eq, eq.methodCode, eq.specText, testInstrumentText(eq),
                               rangeText(*s, from, to)))
                break;
            sumK += k;
            sumSsr += testStatistic(test.equation, Stat::Ssr);
            sumSsr2 += testStatistic(test.equation, Stat::FTestSsr);
        }
    }
    if (errorPending()) return nullptr;
    const double n = testStatistic(eq, Stat::Observations);
    const double ssr2 = testStatistic(eq, Stat::FTestSsr);
    const double f = isNA(ssr2) || isNA(sumSsr2) || isNA(sumSsr)
                         ? NA
                         : ((n - sumK) * (ssr2 - sumSsr2)) / ((sumK - k) * sumSsr);
    const double logL = testStatistic(eq, Stat::LogLikelihood);
    const double lr =
        isNA(logL) || isNA(sumSsr)
            ? NA
            : 2 * (-(n / 2) * (std::log(sumSsr / n) + LogLikelihoodConstant) - logL);
    vstring title("Chow Breakpoint Test: ");
    title.append(text);
    TestStatistics made;
    made.f = f;
    made.statistic = lr;
    made.n = truncated(n);
    made.k1 = truncated(sumK);
    made.k0 = truncated(k);
    if (values != nullptr) *values = made;
    return testStatisticsTable(test.equation, made, false, &title, "Log likelihood ratio");
}

ExtendedRegTable* chowForecastTest(Equation& eq, const vstring& given, TestStatistics* values) {
    vstring text(given);
    std::vector<int> breaks;
    std::unique_ptr<sample> s = chowBreaks(eq, text, breaks);
    if (s == nullptr) return nullptr;
    const int b = breaks.front();
    TestEquation test;
    {
        SavedCoefficients saved(eq);
        test.estimate(eq, eq.methodCode, eq.specText, testInstrumentText(eq),
                      rangeText(*s, s->first, b - 1));
    }
    if (errorPending()) return nullptr;
    vstring title("Chow Forecast Test: Forecast from ");
    title.append(s->formatObs(b));
    title.appendText(" to ");
    title.append(s->formatObs(s->last));
    const Equation& c = test.equation;
    const double nB = testStatistic(eq, Stat::Observations);
    const double nC = testStatistic(c, Stat::Observations);
    const double kC = testStatistic(c, Stat::CoefficientCount);
    const double t2 = nB - nC;
    const double ssr2B = testStatistic(eq, Stat::FTestSsr);
    const double ssr2C = testStatistic(c, Stat::FTestSsr);
    const double ssrB = testStatistic(eq, Stat::Ssr);
    const double ssrC = testStatistic(c, Stat::Ssr);
    const double f = isNA(ssr2B) || isNA(ssr2C) || isNA(ssrB) || isNA(ssrC)
                         ? NA
                         : ((nC - kC) * (ssr2B - ssr2C)) / (t2 * ssrC);
    const double logL = testStatistic(eq, Stat::LogLikelihood);
    const double lr =
        isNA(logL) || isNA(ssrC)
            ? NA
            : 2 * (-(nB / 2) * (std::log(ssrC / nB) + LogLikelihoodConstant) - logL);
    TestStatistics made;
    made.f = f;
    made.statistic = lr;
    made.n = truncated(nB);
    made.k1 = truncated(t2 + kC);
    made.k0 = truncated(kC);
    if (values != nullptr) *values = made;
    return testStatisticsTable(c, made, true, &title, "Log likelihood ratio");
}

// ---------------------------------------------------------------------------
// White, ARCH and serial correlation tests

namespace {

// Regressors that the ones before them explain but for a squared share
// below this are dropped from an auxiliary regression.
constexpr double CollinearShare = 1e-9;
// Observations per chunk of the passes over a series.
constexpr std::size_t SquareGrain = 65536;

// The lag count of a test: the text, or the default for a text that reads
// as 0 or is empty; from a window menu edited in the "LagSpec" prompt
// first. At least 1; 0 for a cancelled prompt.
int lagCount(const vstring& given, const char* defaultText) {
    vstring text(given);
    trimTextBlanks(text);
    const double read = text.empty() ? NA : parseNumberWithCommas(text.text());
    if (isNA(read) || static_cast<int>(read) == 0) text = vstring(defaultText);
    if (isInteractiveMenuCall()) {
        if (editOneLine("LagSpec", text, false) != 1) return 0;
        trimTextBlanks(text);
    }
    const double v = parseNumberWithCommas(text.text());
    if (isNA(v) || v < 1) return 1;
    return v > 1e6 ? 1000000 : static_cast<int>(v);
}

// A series of the test under a name with a power ("RESID^2"), which no
// user object can have, living for the test only; the workfile's modified
// flag is kept.
struct HiddenSeries {
    HiddenSeries(const char* name, workfile& wf) : wf_(wf), wasModified_(wf.modifiedFlag) {
        vstring held;
        held.assignUpper(name);
        made_ = std::make_unique<series>(held, 0, 0);
        if (errorPending()) made_.reset();
    }
    ~HiddenSeries() {
        made_.reset();
        wf_.modifiedFlag = wasModified_;
    }
    HiddenSeries(const HiddenSeries&) = delete;
    HiddenSeries& operator=(const HiddenSeries&) = delete;
    double* values() const { return made_ ? made_->values() : nullptr; }
    int count() const { return made_ ? made_->observationCount() : 0; }

  private:
    workfile& wf_;
    int wasModified_;
    std::unique_ptr<series> made_;
};

// The square of a regressor that is a series named plainly (no lag, no
// expression) as a series of the test named TERM^2, so that the auxiliary
// regression takes the column as it stands instead of evaluating the power
// observation by observation; null for other terms, which the regression
// evaluates itself. Filled over the sample in chunks on the worker pool.
std::unique_ptr<HiddenSeries> squaredSeries(const std::string& term, const sample& over,
                                            workfile& wf) {
    if (errorPending() || term.find_first_of("()") != std::string::npos) return nullptr;
    if (checkObjectName(vstring(term.c_str()), false) != 0) return nullptr;
    nobject* found = wf.findObject(upperCased(term).c_str(), 0, false);
    if (found == nullptr || found->typeCode() != TypeSeries) return nullptr;
    const auto* source = static_cast<const series*>(found);
    auto made = std::make_unique<HiddenSeries>((term + "^2").c_str(), wf);
    double* out = made->values();
    if (errorPending() || out == nullptr) return nullptr;
    const double* in = source->values();
    const int count = std::min(made->count(), source->observationCount());
    const int first = std::max(0, over.first);
    const int last = std::min(over.last, count - 1);
    if (last < first) return made;
    platform::parallelFor(std::size_t(last - first + 1), SquareGrain,
                          [&](std::size_t begin, std::size_t end) {
                              for (std::size_t i = begin; i < end; ++i) {
                                  const double v = in[std::size_t(first) + i];
                                  const double square = v * v;
                                  out[std::size_t(first) + i] = isNA(square) ? NA : square;
                              }
                          });
    return made;
}

std::string joinedWords(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words)
        out += (out.empty() ? "" : " ") + w;
    return out;
}

// The regressor terms of a list specification: its words after the
// dependent variable, without the ARMA terms.
std::vector<std::string> regressorTerms(const Equation& eq, std::string* armaText = nullptr) {
    std::vector<std::string> words;
    std::string arma;
    splitArmaTerms(eq.specText, words, arma);
    if (!words.empty()) words.erase(words.begin());
    if (armaText != nullptr) *armaText = arma;
    return words;
}

// A term in the form that takes a power or a product: put in parentheses
// unless it is an object name, with or without a trailing group.
std::string powerOperand(const std::string& term) {
    vstring head(term.c_str());
    removeTrailingArgs(head);
    if (checkObjectName(head, false) == 0) return term;
    return "(" + term + ")";
}

// Estimates an auxiliary regression without options: least squares with
// method code 11 (regressors collinear with the ones before them dropped)
// or 1.
bool estimateAuxiliary(TestEquation& test, const std::string& specification,
                       const vstring& sampleText, int method = MethodCode::LeastSquares) {
    if (errorPending()) return false;
    static const vstring noOptions[EquationOptionCount];
    test.equation.setSpecificationAndEstimate(method, vstring(specification.c_str()), noOptions,
                                              nullptr, &sampleText, &test.scratch);
    return !errorPending() && test.equation.hasEstimates;
}

} // namespace

ExtendedRegTable* heteroskedasticityTest(Equation& eq, int kind, const vstring& text,
                                         TestStatistics* values,
                                         std::vector<std::string>* dropped) {
    if (errorPending()) return nullptr;
    if (!eq.hasEstimates || eq.estimates == nullptr) {
        raiseError(err::EquationEstimatesNotValid);
        return nullptr;
    }
    // White's regressors are the terms of a list specification.
    if (kind != 0 && findTopLevelEquals(eq.specText.text()) > 0) {
        raiseError(err::NeedsListSpecification);
        return nullptr;
    }
    const int p = kind == 0 ? lagCount(text, "1") : 0;
    if (errorPending() || (kind == 0 && p == 0)) return nullptr;
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return nullptr;
    }
    bool standardized = eq.familyCode == MethodCode::Arch;
    EquationResiduals data;
    if (!computeEquationResiduals(eq, standardized, data)) return nullptr;
    const std::string name = standardized ? "STD_RESID^2" : "RESID^2";
    HiddenSeries squares(name.c_str(), *wf);
    if (errorPending()) return nullptr;
    {
        const sample& over = *data.estimationSample;
        double* v = squares.values();
        const int count = std::min(squares.count(), static_cast<int>(data.residual.size()));
        for (int t = std::max(0, over.first); t <= over.last && t < count; ++t) {
            if (!over.isIncluded(t)) continue;
            const double e = data.residual[std::size_t(t)];
            if (!isNA(e)) v[t] = e * e;
        }
    }
    std::vector<std::string> terms{name, "C"};
    // The squares of plain series, which the regression then reads in place.
    std::vector<std::unique_ptr<HiddenSeries>> regressorSquares;
    if (kind == 0) {
        for (int i = 1; i <= p; ++i)
            terms.push_back(name + "(-" + std::to_string(i) + ")");
    } else {
        std::vector<std::string> regressors;
        for (const std::string& term : regressorTerms(eq))
            if (upperCased(term) != "C") regressors.push_back(term);
        for (std::size_t i = 0; i < regressors.size() && !errorPending(); ++i) {
            const std::string wi = powerOperand(regressors[i]);
            terms.push_back(regressors[i]);
            terms.push_back(wi + "^2");
            regressorSquares.push_back(squaredSeries(regressors[i], *data.estimationSample, *wf));
            if (kind == 2)
                for (std::size_t j = i + 1; j < regressors.size(); ++j)
                    terms.push_back(wi + "*" + powerOperand(regressors[j]));
        }
    }
    const vstring sampleText = estimatedSampleText(eq);
    TestEquation test;
    {
        SavedCoefficients saved(eq);
        estimateAuxiliary(test, joinedWords(terms), sampleText, MethodCode::AuxiliaryRegression);
    }
    if (errorPending()) return nullptr;
    const Equation& a = test.equation;
    if (dropped != nullptr && a.meanCoefficientNames != nullptr) {
        // The terms the regression no longer names.
        const std::vector<std::string> kept = listWords(a.meanCoefficientNames->text());
        std::size_t at = 0;
        for (std::size_t i = 1; i < terms.size(); ++i) {
            if (at < kept.size() && upperCased(kept[at]) == upperCased(terms[i]))
                ++at;
            else
                dropped->push_back(terms[i]);
        }
    }
    TestStatistics made;
    made.n = truncated(testStatistic(a, Stat::Observations));
    made.k1 = truncated(testStatistic(a, Stat::CoefficientCount));
    made.k0 = 1;
    made.f = testStatistic(a, Stat::FStatistic);
    const double r2 = testStatistic(a, Stat::R2);
    made.statistic = isNA(r2) ? NA : made.n * r2;
    if (values != nullptr) *values = made;
    const vstring title(kind == 0 ? "ARCH Test:" : "White Heteroskedasticity Test:");
    return testStatisticsTable(a, made, true, &title, "Obs*R-squared");
}

ExtendedRegTable* serialCorrelationTest(Equation& eq, const vstring& text, TestStatistics* values) {
    if (!hasLeastSquaresEstimates(eq)) return nullptr;
    const bool isExplicit = findTopLevelEquals(eq.specText.text()) > 0;
    if (isExplicit && std::string(eq.specText.text()).find('[') != std::string::npos) {
        raiseError(err::NeedsListWithoutArma);
        return nullptr;
    }
    std::string armaText;
    std::vector<std::string> regressors = regressorTerms(eq, &armaText);
    const int p = lagCount(text, "2");
    if (errorPending() || p == 0) return nullptr;
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return nullptr;
    }
    // Explicit, two-stage and ARMA equations regress the residuals on the
    // columns of their fit at the estimates: the derivatives of the right
    // side, the first-stage fits, or with ARMA terms the derivatives of the
    // fitted value by every coefficient (the gradient form).
    const bool fitForm =
        isExplicit || eq.familyCode == MethodCode::TwoStage || !armaText.empty();
    FitColumns fit;
    if (fitForm) {
        SavedCoefficients saved(eq);
        equationFitColumns(eq, fit);
    }
    if (errorPending()) return nullptr;
    bool standardized = false;
    EquationResiduals data;
    if (!computeEquationResiduals(eq, standardized, data)) return nullptr;
    const sample& over = *data.estimationSample;
    std::vector<std::unique_ptr<HiddenSeries>> columns;
    std::vector<std::string> columnNames;
    if (fitForm) {
        if (fit.first != over.first || fit.last != over.last) {
            raiseError(err::InternalError);
            return nullptr;
        }
        const bool listNames = !isExplicit && eq.meanCoefficientNames != nullptr;
        columnNames = listWords(listNames ? eq.meanCoefficientNames->text()
                                          : eq.coefficientNames != nullptr
                                                ? eq.coefficientNames->text()
                                                : "");
        columnNames.resize(std::size_t(fit.columns));
        regressors.clear();
        for (int j = 1; j <= fit.columns && !errorPending(); ++j) {
            const std::string name = "GRAD^" + std::to_string(j);
            columns.push_back(std::make_unique<HiddenSeries>(name.c_str(), *wf));
            regressors.push_back(name);
            double* values = columns.back()->values();
            if (values == nullptr) break;
            const int last = std::min(over.last, columns.back()->count() - 1);
            for (int t = std::max(0, over.first); t <= last; ++t)
                values[t] = over.isIncluded(t) ? fit.at(j - 1, t) : NA;
        }
        if (errorPending()) return nullptr;
    }
    // The dependent copy "RESID^0" holds the tested residuals over the
    // sample; "RESID^m" holds them lagged m times, 0 where the lag falls
    // before the sample or on a missing residual (also before the
    // workfile's first observation, which no lag of a series reaches).
    HiddenSeries dependent("RESID^0", *wf);
    std::vector<std::unique_ptr<HiddenSeries>> lags;
    for (int m = 1; m <= p && !errorPending(); ++m)
        lags.push_back(std::make_unique<HiddenSeries>(("RESID^" + std::to_string(m)).c_str(), *wf));
    if (errorPending()) return nullptr;
    bool interiorMissing = false;
    {
        int count = std::min(dependent.count(), static_cast<int>(data.residual.size()));
        for (const auto& l : lags)
            count = std::min(count, l->count());
        double* y = dependent.values();
        const int first = std::max(0, over.first);
        const int last = std::min(over.last, count - 1);
        for (int t = first; t <= last; ++t)
            y[t] = over.isIncluded(t) ? data.residual[std::size_t(t)] : NA;
        for (int m = 1; m <= p; ++m) {
            double* l = lags[std::size_t(m - 1)]->values();
            for (int t = first; t <= last; ++t) {
                if (!over.isIncluded(t) || isNA(y[t])) continue;
                const int s = t - m;
                if (s < first) {
                    l[t] = 0.0;
                } else if (isNA(y[s])) {
                    l[t] = 0.0;
                    interiorMissing = true;
                } else {
                    l[t] = y[s];
                }
            }
        }
    }
    std::vector<std::string> terms{"RESID^0"};
    terms.insert(terms.end(), regressors.begin(), regressors.end());
    for (int m = 1; m <= p; ++m)
        terms.push_back("RESID^" + std::to_string(m));
    TestEquation test;
    {
        SavedCoefficients saved(eq);
        estimateAuxiliary(test, joinedWords(terms), estimatedSampleText(eq));
    }
    if (errorPending()) return nullptr;
    Equation& a = test.equation;
    // The output names the residuals as they are known.
    a.dependentText = std::make_unique<vstring>("RESID");
    if (a.meanCoefficientNames != nullptr) {
        // An explicit equation's rows are its coefficients, the lagged
        // residuals' coefficients CX(1) .. CX(p) after them.
        const std::string lagName = fitForm && isExplicit ? "CX(" : "RESID(-";
        std::vector<std::string> names = listWords(a.meanCoefficientNames->text());
        for (std::string& word : names) {
            for (int m = 1; m <= p; ++m)
                if (upperCased(word) == "RESID^" + std::to_string(m))
                    word = lagName + std::to_string(m) + ")";
            for (std::size_t j = 0; j < columnNames.size(); ++j)
                if (upperCased(word) == "GRAD^" + std::to_string(j + 1) &&
                    !columnNames[j].empty())
                    word = columnNames[j];
        }
        a.meanCoefficientNames = std::make_unique<vstring>(joinedWords(names).c_str());
    }
    vstring message(interiorMissing ? "Presample and interior" : "Presample");
    message.appendText(" missing value lagged residuals set to zero.");
    a.estimates->addMessage(message);

    const double n = testStatistic(a, Stat::Observations);
    const double k = testStatistic(a, Stat::CoefficientCount);
    const double ssr2Tested = testStatistic(eq, Stat::FTestSsr);
    const double ssr2Test = testStatistic(a, Stat::FTestSsr);
    const double ssrTest = testStatistic(a, Stat::Ssr);
    TestStatistics made;
    made.n = truncated(n);
    made.k1 = truncated(k);
    made.k0 = made.k1 - p;
    if (!isNA(ssr2Tested) && !isNA(ssr2Test) && !isNA(ssrTest) && !isNA(n) && !isNA(k)) {
        const double f = ((n - k) * (ssr2Tested - ssr2Test)) / (p * ssrTest);
        if (f > 0 && eq.familyCode != MethodCode::TwoStage) made.f = f;
    }
    const double r2 = testStatistic(a, Stat::R2);
    made.statistic = !isNA(r2) && made.n * r2 > 0 ? made.n * r2 : 0.0;
    if (values != nullptr) *values = made;
    const vstring title("Breusch-Godfrey Serial Correlation LM Test:");
    return testStatisticsTable(a, made, true, &title, "Obs*R-squared");
}
