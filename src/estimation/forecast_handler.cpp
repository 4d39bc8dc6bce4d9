// forecast_handler.cpp - FORECAST and FIT: the forecast procedure, its standard errors and outputs.
//
// The steps of `ForecastHandler::run`, in order: the options (and the
// forecast dialog when the name or the sample is missing), the output
// series, the forecast itself, the standard errors, the dependent form
// (the forecast of LOG(Y) or of Y), RESID, the graph or the evaluation
// table, the standard errors carried over to the dependent series, and the
// values outside the forecast sample. The estimated coefficients stand in
// the workfile's coefficient cells for the whole run and the cells get
// their values back at its end.
#include "estimation/estimation_lists.h"
#include "estimation/forecast_handler.h"

#include "core/labels.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/shell_services.h"
#include "core/text_utils.h"
#include "core/views.h"
#include "estimation/arma_forecast.h"
#include "estimation/equation.h"
#include "estimation/estimation_options.h"
#include "estimation/estimation_results.h"
#include "estimation/forecast_dialog.h"
#include "estimation/forecast_evaluation_table.h"
#include "estimation/method_codes.h"
#include "expr/arma_terms.h"
#include "expr/expression_compiler.h"
#include "expr/symbolic_services.h"
#include "expr/series_generation.h"
#include "expr/stack_evaluator.h"
#include "numeric/matrix.h"
#include "table/dense_table.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/view_builders.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

// Compile flags of the forecasting equation: a target whose left side is
// inverted for its series, made when missing, names fully resolved.
constexpr int ForecastCompileFlags = 0xA104;
constexpr int FitCode = 151;

// Every whole-word occurrence of name replaced.
vstring replacedWords(const vstring& text, const vstring& name, const vstring& replacement) {
    vstring out(text);
    if (name.empty()) return out;
    // Bounded: each replacement removes one occurrence of the name unless
    // the replacement holds it.
    for (int guard = 0; guard < 10000 && replaceWord(out, name.text(), replacement.text()); ++guard) {
    }
    return out;
}

// The numeric step of the linearised standard errors.
double stepOf(double v) {
    return std::fabs(v) * 1e-4 + 1e-7;
}

bool optionIs(const std::string& option, const char* word) {
    return option == word;
}

} // namespace

namespace {

// The forecasting equation of the index of a binary or count equation:
// its right side is the argument of the link (1-@LOGIT(-(x'b)) gives
// (x'b), @EXP(x'b) gives x'b), up to a comma at the argument's level.
vstring indexSpecification(const vstring& spec, int family) {
    const std::string whole(spec.text());
    const std::size_t equals = findAssignment(whole);
    const std::string right = rightSideText(spec);
    const std::size_t open = right.find('(');
    std::string inside;
    if (open != std::string::npos) {
        int depth = 0;
        for (std::size_t i = open + 1; i < right.size(); ++i) {
            const char c = right[i];
            if (c == '(') ++depth;
            if (c == ')' && depth-- == 0) break;
            if (c == ',' && depth == 0) break;
            inside += c;
        }
    }
    vstring argument(inside.c_str());
    trimTextBlanks(argument);
    std::string text(argument.text());
    if (family == MethodCode::BinaryFamily && !text.empty()) text.erase(0, 1);
    if (equals == std::string::npos || text.empty()) {
        raiseError(err::InternalError);
        return spec;
    }
    return vstring((whole.substr(0, equals + 1) + text).c_str());
}

// The text with every whole word `word` (not part of a longer name)
// replaced by `by`.
std::string replacedWord(const std::string& text, const std::string& word, const std::string& by) {
    auto nameChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '@' || c == '$' ||
               c == '!';
    };
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t at = text.find(word, i);
        if (at == std::string::npos) break;
        const std::size_t after = at + word.size();
        const bool whole =
            (at == 0 || !nameChar(text[at - 1])) && (after >= text.size() || !nameChar(text[after]));
        out.append(text, i, at - i);
        out.append(whole ? by : word);
        i = after;
    }
    out.append(text, i, std::string::npos);
    return out;
}

} // namespace

bool specificationHasArmaTerms(const vstring& text) {
    const std::string whole = upperCased(text.text());
    if (whole.find('[') != std::string::npos) return true;
    for (const std::string& word : listWords(whole.c_str()))
        for (const char* head : {"AR(", "MA(", "SAR(", "SMA("})
            if (word.rfind(head, 0) == 0) return true;
    return false;
}

ForecastHandler::ForecastHandler(Equation& owner, int parse, int check)
    : EqHandler(owner, parse, check, 1) {
    const vstring* representation = owner.representationSpec();
    std::string text = representation != nullptr ? representation->text() : owner.specText.text();
    const std::size_t blank = text.find("\r\n\r\n");
    if (blank != std::string::npos) {
        prefixText = vstring(text.substr(0, blank).c_str());
        text = text.substr(blank + 4);
    }
    if (familyCode == MethodCode::Arch && archHasInMeanTerm(owner)) {
        // The in-mean term reads the conditional variance as GARCH: a
        // series of the handler's own holds it, the fitted variances over
        // the estimation sample and their forecast after.
        if (workfile* wf = currentWorkfile()) {
            vstring base("GARCH");
            inMeanName = wf->newUniqueName(base, nullptr);
            if (!errorPending()) inMeanSeries = outputSeries(inMeanName);
            if (inMeanSeries != nullptr) text = replacedWord(text, "GARCH", inMeanName.text());
        }
    }
    forecastSpec = vstring(text.c_str());
    const std::size_t equals = findAssignment(text);
    dependentText = vstring(text.substr(0, equals == std::string::npos ? text.size() : equals).c_str());
    trimTextBlanks(dependentText);
}

ForecastHandler::~ForecastHandler() {
    Equation::restoreCoefficientList(savedList_, savedValues_);
    workfile* wf = currentWorkfile();
    if (wf == nullptr) return;
    // The handler's own series go; a pending error must not stop that.
    const GlobalErrorHolder held;
    if (ownsSeSeries && seSeries != nullptr) wf->deleteObject(seSeries->nameText(), TypeSeries, false);
    if (inMeanSeries != nullptr) wf->deleteObject(inMeanSeries->nameText(), TypeSeries, false);
    if (!createdDependent_.empty()) wf->deleteObject(createdDependent_.text(), TypeSeries, false);
    clearError();
}

vstring ForecastHandler::compileText(const vstring& spec) const {
    if (prefixText.empty()) return spec;
    vstring text(prefixText);
    text.append(vstring(" -> "));
    text.append(spec);
    return text;
}

series* ForecastHandler::outputSeries(const vstring& name) {
    if (errorPending()) return nullptr;
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return nullptr;
    }
    nobject* found = wf->findObject(name.text(), 0, false);
    if (found != nullptr && found->typeCode() != TypeSeries) {
        raiseErrorArgs(err::ExistsWithDifferentType, name, vstring());
        return nullptr;
    }
    if (found != nullptr) return static_cast<series*>(found);
    auto* made = new series(name, 1, 1);
    if (errorPending()) {
        delete made;
        return nullptr;
    }
    return made;
}

void ForecastHandler::readOptions(int code, const vstring* options, const vstring& arguments) {
    if (errorPending()) return;
    const std::vector<std::string> names = listWords(upperCased(arguments.text()).c_str());
    if (names.size() > 0) forecastName = vstring(names[0].c_str());
    if (names.size() > 1) seName = vstring(names[1].c_str());
    if (names.size() > 2) varianceName = vstring(names[2].c_str());
    if (const sample* current = activeSample()) forecastSampleText = current->text;
    for (int i = 0; options != nullptr && i < CommandOptionCount; ++i) {
        vstring trimmed(options[i]);
        trimTextBlanks(trimmed);
        const std::string option = upperCased(trimmed.text());
        if (option.empty()) continue;
        if (optionIs(option, "S"))
            structural = 1;
        else if (optionIs(option, "E"))
            evaluationWanted = 1;
        else if (optionIs(option, "G"))
            graphWanted = 1;
        else if (optionIs(option, "D"))
            forecastExpression = 1;
        else if (optionIs(option, "I"))
            indexForecast = familyCode == MethodCode::BinaryFamily ||
                                    familyCode == MethodCode::CountFamily ||
                                    familyCode == MethodCode::CensoredFamily
                                ? 1
                                : 0;
        else if (option.rfind("F=", 0) == 0 && (option.size() > 2) &&
                 (option[2] == 'A' || option[2] == 'N'))
            insertActuals = option[2] == 'A' ? 1 : 0;
        else {
            raiseErrorArgs(err::UnrecognizedOption, trimmed,
                           vstring(code == FitCode ? "FIT" : "FORECAST"));
            return;
        }
    }
    if (code == FitCode) dynamic = 0;

    // The forecasting equation, compiled once for inspection.
    RPNequation probe;
    bool created = false;
    parseAndCompile(probe, compileText(forecastSpec), ForecastCompileFlags, &created);
    if (pendingErrorCode() == err::UnableToNormalize) {
        clearError();
        dependentForm = 2;
        dynamic = 0;
        forecastExpression = 1;
    }
    if (errorPending()) return;
    if (created && !probe.seriesList.empty()) {
        objectsCreated = 1;
        evaluationWanted = 0;
        createdDependent_ = probe.seriesList[0].name;
    }
    if (dependentForm != 2 && probe.rhsFromDependent) dependentForm = 1;
    // The expected value of a censored equation is that of its dependent
    // expression as written: it is forecast as the expression, statically.
    if (familyCode == MethodCode::CensoredFamily && dependentForm != 0) {
        dependentForm = 2;
        dynamic = 0;
        forecastExpression = 1;
    }
    if (dependentForm != 2 && !probe.seriesList.empty()) {
        dependentSeries = dynamic_cast<series*>(probe.seriesList[0].object);
    } else {
        RPNequation left;
        parseAndCompile(left, dependentText, CompileFlag::FullResolution);
        if (errorPending()) return;
        if (!left.seriesList.empty()) dependentSeries = dynamic_cast<series*>(left.seriesList[0].object);
    }
    if (dependentSeries != nullptr) dependentName = vstring(dependentSeries->nameText());
    // An expression that cannot be solved for its series keeps its ARMA
    // terms: their error forecast is that of the expression's residuals.
    if (dependentForm == 2)
        hasArmaTerms = specificationHasArmaTerms(forecastSpec) ? 1 : 0;
    else
        hasArmaTerms = probe.armaTerms ? 1 : 0;
    hasDynamics = dependentForm != 2 && probe.maxLagOfDependent() > 0 ? 1 : 0;
    if (!hasArmaTerms && !hasDynamics) dynamic = 0;

    const bool named = !forecastName.empty() && !forecastSampleText.empty();
    if (familyCode == MethodCode::BinaryFamily || familyCode == MethodCode::CensoredFamily) {
        // A probability or a censored expected value has no forecast
        // standard error here.
        if (named && !seName.empty())
            setStatusLineText("Forecast SE is not available with this specification");
        seName = vstring();
        seAllowed = 0;
    }
    if (named) return;
    graphWanted = 1;
    evaluationWanted = objectsCreated ? 0 : 1;
    if (!isInteractiveMenuCall()) {
        raiseError(err::IncompleteCommandInBatch);
        return;
    }
    runForecastDialog(*this);
}

void ForecastHandler::prepareOutputs() {
    if (errorPending()) return;
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return;
    }
    forecastSample = std::make_unique<sample>(wf->observationCount(), wf->dateBase());
    if (errorPending()) return;
    forecastSample->setFromText(forecastSampleText, 0);
    if (errorPending()) return;
    forecastSeries = outputSeries(forecastName);
    if (errorPending()) return;
    if (forecastSeries == dependentSeries) {
        raiseError(err::ForecastNameSameAsDependent);
        return;
    }
    if (seAllowed && !seName.empty()) {
        seSeries = outputSeries(seName);
        if (seSeries == forecastSeries || seSeries == dependentSeries) {
            raiseError(err::ForecastNameSameAsDependent);
            return;
        }
    } else if (graphWanted && seAllowed) {
        // A scratch standard error series for the graph's band, named so
        // that the band's formula can read it.
        vstring base("SE");
        seName = wf->newUniqueName(base, nullptr);
        seSeries = outputSeries(seName);
        ownsSeSeries = seSeries != nullptr;
    }
    if (errorPending()) return;
    if (familyCode == MethodCode::CensoredFamily) {
        censoredSpecification();
    } else if (indexForecast) {
        forecastSpec = indexSpecification(forecastSpec, familyCode);
    }
    if (errorPending()) return;
    if (dependentForm == 2) {
        vstring spec(forecastName);
        spec.append(vstring(" = "));
        spec.append(vstring(rightSideText(forecastSpec).c_str()));
        forecastSpec = spec;
    }
}

void ForecastHandler::censoredSpecification() {
    if (errorPending()) return;
    // The representation of a censored equation is the index as a
    // subexpression (i_Y = x'b), then the expected value of y written
    // with it.
    if (indexForecast) {
        // The index alone: the forecast name = the subexpression's right side.
        const std::string index(prefixText.text());
        const std::size_t equals = findAssignment(index);
        if (equals == std::string::npos) {
            raiseError(err::InternalError);
            return;
        }
        vstring spec(forecastName);
        spec.append(vstring((" " + index.substr(equals)).c_str()));
        forecastSpec = spec;
        prefixText = vstring();
        return;
    }
    // With 0/1 indicators the limits of an observation are known only from
    // its own y: there is no expected value to forecast.
    for (const vstring& option : equation->options) {
        const SplitOption word = splitOptionWord(option, true);
        if (!word.hasValue && !word.name.empty() && word.name[0] == 'I') {
            raiseError(err::NotAvailableForIndexModels);
            return;
        }
    }
}

void ForecastHandler::computeForecast() {
    if (errorPending()) return;
    if (familyCode == MethodCode::Arch) forecastVariance();
    if (errorPending()) return;
    forecastCode = std::make_unique<RPNequation>();
    bool created = false;
    parseAndCompile(*forecastCode, compileText(forecastSpec), ForecastCompileFlags, &created);
    if (errorPending()) return;
    if (created && dependentForm != 2) objectsCreated = 1;
    if (dependentSeries == nullptr && !forecastCode->seriesList.empty())
        dependentSeries = dynamic_cast<series*>(forecastCode->seriesList[0].object);
    if ((hasArmaTerms || hasDynamics) && objectsCreated && !structural) {
        raiseErrorArgs(err::NotDefined, dependentName,
                       vstring("- ARMA forecast requires data from dependent variable."));
        return;
    }

    // The sample: the observations whose data the forecast can read.
    SampleSpecData spec;
    for (const SeriesMember& member : forecastCode->seriesList) {
        if (member.object == nullptr) continue;
        spec.list.members.push_back(sampleMemberOf(*member.object, member.lag));
    }
    // With ARMA terms (and not S) the error forecast reads the residuals at
    // the AR lags: a dynamic forecast at its first observation, a static
    // one at every observation, so that those lags must exist too.
    if (!hasArmaTerms) structural = 1;
    ArLagSet arLags;
    const ARMAstruct* terms = structural ? nullptr : forecastCode->armaTerms.get();
    if (terms != nullptr) {
        for (int k = 0; k < terms->arExpandedCount; ++k)
            arLags.lags.push_back(terms->lags[k]);
        arLags.largest = terms->maxARLag;
        arLags.hasMa = terms->maTermCount > 0;
        spec.arLags = &arLags;
    }
    // An expression forecast writes its target, the forecast series, and
    // reads the expression's residuals at the AR lags: the dependent series
    // stands in the target's place, and every series of the expression must
    // be there at those lags.
    const bool expressionLags = dependentForm == 2 && terms != nullptr;
    if (expressionLags && dependentSeries != nullptr && !spec.list.members.empty())
        spec.list.members[0] = sampleMemberOf(*dependentSeries, 0);
    if (adjustSample)
        forecastSample->excludeNAForForecast(spec, dynamic && (hasDynamics || terms != nullptr),
                                             terms == nullptr ? 1 : 0);
    if (adjustSample && expressionLags && !errorPending()) excludeMissingExpressionLags(arLags.lags);
    if (!errorPending() && forecastSample->includedCount == 0)
        raiseError(err::MissingDataPreventsComputing);
    if (errorPending()) return;
    forecastSample->makeOutputHeader(nullptr);
    prepareARMA();
    if (errorPending()) return;

    // The dependent variable, where the forecast reads it, becomes the
    // forecast series: every lag of it in a dynamic forecast, the target
    // alone in a static one.
    for (std::size_t i = 0; i < forecastCode->seriesList.size(); ++i) {
        SeriesMember& member = forecastCode->seriesList[i];
        if (i == 0 || (dynamic && member.object == dependentSeries && dependentSeries != nullptr))
            member.object = forecastSeries;
    }
    const int n = forecastSeries->observationCount();
    double* f = forecastSeries->values();
    if (!objectsCreated && dependentSeries != nullptr) {
        const double* y = dependentSeries->values();
        std::copy(y, y + std::min(n, dependentSeries->observationCount()), f);
    }
    forecastCode->bindData();

    const sample& over = *forecastSample;
    int failures = 0;
    int numbers = 0;
    // Only lagged forecasts need the observations in order: the error
    // forecast of ARMA terms is read from its history.
    const bool byObservation = (dynamic && hasDynamics) || forecastCode->needsObservationOrder();
    if (byObservation) {
        for (int t = over.first; t <= over.last; ++t) {
            if (!over.isIncluded(t)) {
                f[t] = NA;
                continue;
            }
            const double v = evaluateAt(*forecastCode, t);
            if (errorPending()) {
                clearError();
                ++failures;
            }
            f[t] = v;
            numbers += isNA(v) ? 0 : 1;
        }
    } else {
        // Static: every value reads actual data only, a block at a time.
        std::vector<double> block(EvaluationBlockSize);
        std::vector<std::uint16_t> codes(EvaluationBlockSize);
        for (int t = over.first; t <= over.last; t += EvaluationBlockSize) {
            const int count = std::min(EvaluationBlockSize, over.last - t + 1);
            const bool failed = evaluateBlock(*forecastCode, t, count, block.data(), codes.data());
            for (int i = 0; i < count; ++i) {
                const bool in = over.isIncluded(t + i);
                if (failed && in && codes[static_cast<std::size_t>(i)] != 0) ++failures;
                const double v = in ? block[static_cast<std::size_t>(i)] : NA;
                f[t + i] = v;
                numbers += isNA(v) ? 0 : 1;
            }
        }
    }
    if (failures > 0)
        raiseError(err::OverflowOrIllegalFunctionCall);
    else if (numbers == 0)
        raiseError(err::MissingDataPreventsComputing);
    forecastSeries->markModified();
}

void ForecastHandler::excludeMissingExpressionLags(const std::vector<int>& lags) {
    std::vector<double> expression;
    evaluateOverSample(dependentText, expression);
    if (errorPending()) return;
    sample& over = *forecastSample;
    std::int16_t* flags = over.flags();
    const int n = static_cast<int>(expression.size());
    int removed = 0;
    for (int t = over.first; t <= over.last && t < n; ++t) {
        if (!over.isIncluded(t)) continue;
        for (int g : lags) {
            if (t - g >= 0 && !isNA(expression[static_cast<std::size_t>(t - g)])) continue;
            flags[t] = 0;
            ++removed;
            break;
        }
    }
    if (removed == 0) return;
    over.recount();
    over.excludedCount += removed;
    over.markModified();
}

void ForecastHandler::prepareARMA() {
    if (errorPending() || !hasArmaTerms || structural) return;
    ARMAstruct* terms = forecastCode->armaTerms.get();
    if (terms == nullptr) return;
    const ArmaPolynomials poly = terms->polynomials();
    ExpandedArma arma;
    arma.arLags = poly.arLags;
    arma.arCoefficients = poly.arCoefs;
    arma.maLags = poly.maLags;
    arma.maCoefficients = poly.maCoefs;
    armaForm = arma;
    arSpan = arma.maxArLag();
    maSpan = arma.maxMaLag();
    const int n = forecastSeries->observationCount();

    // The structural residuals u = left side - right side without the
    // error forecast (the bracket term of a fresh compile reads 0), from
    // the actual data.
    vstring text("(");
    text.append(dependentText);
    text.append(vstring(")-("));
    text.append(vstring(rightSideText(forecastSpec).c_str()));
    text.append(vstring(")"));
    std::vector<double> u;
    evaluateOverSample(compileText(text), u);
    if (errorPending()) return;

    std::vector<double> innovation(static_cast<std::size_t>(n), NA);
    if (!arma.maLags.empty()) {
        // w = u filtered through the AR polynomial.
        const int p = arma.maxArLag();
        std::vector<double> w(static_cast<std::size_t>(n), NA);
        for (int t = p; t < n; ++t) {
            double v = u[static_cast<std::size_t>(t)];
            for (std::size_t k = 0; k < arma.arLags.size() && !isNA(v); ++k) {
                const double lagged = u[static_cast<std::size_t>(t - arma.arLags[k])];
                v = isNA(lagged) ? NA : v - arma.arCoefficients[k] * lagged;
            }
            w[static_cast<std::size_t>(t)] = v;
        }
        // The innovations of the estimation sample, with the presample
        // rule the estimation used.
        workfile* wf = currentWorkfile();
        sample estimated(n, wf != nullptr ? wf->dateBase() : nullptr);
        if (errorPending()) return;
        if (!equation->sampleText.empty()) estimated.setFromText(equation->sampleText, 0);
        if (errorPending()) return;
        int from = std::max(estimated.first, poly.firstObservation > 0 ? poly.firstObservation : 0);
        int to = std::min(estimated.last, n - 1);
        while (from <= to && isNA(w[static_cast<std::size_t>(from)])) ++from;
        while (to >= from && isNA(w[static_cast<std::size_t>(to)])) --to;
        if (to < from) {
            raiseError(err::MissingDataPreventsComputing);
            return;
        }
        estimated.setRange(from, to);
        estimated.recount();
        std::vector<double> work;
        terms->applyMAFilter(w.data(), estimated, innovation.data(), &work);
        if (errorPending()) return;
        // The presample innovations (backcast, or 0) stand before the
        // sample, where a forecast starting at its first observation reads
        // them.
        const int q = terms->maxMALag;
        for (int i = 0; i < q && i < static_cast<int>(work.size()); ++i) {
            const int t = from - q + i;
            if (t >= 0 && isNA(innovation[static_cast<std::size_t>(t)]))
                innovation[static_cast<std::size_t>(t)] = work[static_cast<std::size_t>(i)];
        }
        // Past the estimation sample the innovations continue from the
        // data while there are data.
        for (int t = to + 1; t < n; ++t) {
            double e = w[static_cast<std::size_t>(t)];
            for (std::size_t k = 0; k < arma.maLags.size() && !isNA(e); ++k) {
                const int s = t - arma.maLags[k];
                const double lagged = s >= 0 ? innovation[static_cast<std::size_t>(s)] : NA;
                e = isNA(lagged) ? NA : e - arma.maCoefficients[k] * lagged;
            }
            if (isNA(e)) break;
            innovation[static_cast<std::size_t>(t)] = e;
        }
    }
    const sample& over = *forecastSample;
    // A static forecast reads the actual residuals and innovations at its
    // lags, a dynamic one what the recursion leaves (kept after it).
    if (seSeries != nullptr && !dynamic) {
        seResiduals = u;
        seInnovations = innovation;
    }
    forecastArmaErrors(arma, u.data(), innovation.data(), n, over.flags(), over.first, over.last,
                       dynamic != 0);
    if (seSeries != nullptr && dynamic) {
        seResiduals = u;
        seInnovations = innovation;
    }
    std::vector<double> values(u.begin() + over.first, u.begin() + over.last + 1);
    terms->setHistory(values, over.first);
}

void ForecastHandler::recordHistory() {
    if (errorPending() || forecastSeries == nullptr || !autoLabelOn()) return;
    std::string line = upperCased(equation->nameText());
    for (char& ch : line)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    line += dynamic ? ".forecast(" : ".fit(";
    line += insertActuals ? "f=actual" : "f=na";
    if (hasArmaTerms && structural) line += ",s";
    if (forecastExpression) line += ",d";
    if (indexForecast) line += ",i";
    line += ") ";
    std::string name(forecastName.text());
    for (char& ch : name)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    line += name;
    clearLabelHistory(*forecastSeries);
    sample requested(*forecastSample);
    requested.setFromText(forecastSampleText, 0);
    appendLabelHistory(*forecastSeries, vstring(line.c_str()), &requested);
}

// ---------------------------------------------------------------------------
// Standard errors

void ForecastHandler::computeStandardErrors() {
    if (errorPending() || seSeries == nullptr) return;
    double* se = seSeries->values();
    const int n = seSeries->observationCount();
    std::fill(se, se + n, NA);
    const sample& over = *forecastSample;
    seFirst = std::max(over.first, -forecastCode->minLag());
    const vstring* representation = equation->representationSpec();
    const bool listSpec =
        representation != nullptr && std::string(representation->text()) != equation->specText.text();
    const bool pdl = upperCased(equation->specText.text()).find(" PDL(") != std::string::npos;
    int withCoefficients = listSpec && !pdl && equation->estimates != nullptr &&
                           equation->estimates->covariance != nullptr;
    if (withCoefficients) {
        coefficientVariance();
    } else {
        setStatusLineText("Standard Errors do not correct for coefficient uncertainty");
    }
    if (errorPending()) return;
    addInnovationVariance(withCoefficients);
    if (errorPending()) return;
    for (int t = over.first; t <= over.last; ++t)
        if (over.isIncluded(t) && !isNA(se[t])) se[t] = se[t] >= 0.0 ? std::sqrt(se[t]) : NA;
    seSeries->markModified();
}

void ForecastHandler::coefficientVariance() {
    if (errorPending()) return;
    // The regressors of the list, read from the forecast series where a
    // dynamic forecast reads the dependent variable; the ARMA words of the
    // list are the ARMA terms, whose coefficients follow the regressors'.
    const std::vector<std::string> words = listWords(upperCased(equation->specText.text()).c_str());
    std::vector<std::string> regressors;
    for (std::size_t i = 1; i < words.size(); ++i) {
        bool armaWord = false;
        for (const char* head : {"AR(", "MA(", "SAR(", "SMA("})
            armaWord = armaWord || words[i].rfind(head, 0) == 0;
        if (!armaWord) regressors.push_back(words[i]);
    }
    ARMAstruct* arma = hasArmaTerms ? forecastCode->armaTerms.get() : nullptr;
    const int r = static_cast<int>(regressors.size());
    const int termCount = arma != nullptr ? arma->termCount : 0;
    const int k = r + termCount;
    TriangularMatrix& v = *equation->estimates->covariance;
    // An ARCH equation's variance coefficients follow the mean ones.
    // So do a negative binomial's shape and an ARCH equation's variance
    // coefficients.
    const bool leading = (familyCode == MethodCode::Arch || familyCode == MethodCode::CountFamily) &&
                         v.rowCount() > k;
    if (k <= 0 || (v.rowCount() != k && !leading)) {
        raiseError(err::InternalError);
        return;
    }
    // With S the ARMA terms play no part: their entries stay 0.
    const bool withArma = arma != nullptr && !structural;
    std::vector<int> arLags, maLags;
    std::vector<double> arCoefs, maCoefs;
    int arTermCount = 0, arCount = 0, sarCount = 0, maCount = 0, smaCount = 0;
    if (withArma) {
        arma->expandCoefficients();
        arTermCount = arma->arTermCount;
        arCount = arma->arCount;
        sarCount = arma->sarCount;
        maCount = arma->maCount;
        smaCount = arma->smaCount;
        for (int j = 0; j < arma->arExpandedCount; ++j) {
            arLags.push_back(arma->lags[j]);
            arCoefs.push_back(arma->expandedCoefficient(j));
        }
        for (int j = arma->arExpandedCount; j < arma->arExpandedCount + arma->maExpandedCount; ++j) {
            maLags.push_back(arma->lags[j]);
            maCoefs.push_back(arma->expandedCoefficient(j));
        }
    }
    std::vector<std::unique_ptr<RPNequation>> terms(static_cast<std::size_t>(r));
    int largestLag = 0;
    for (int j = 0; j < r; ++j) {
        const std::string& word = regressors[static_cast<std::size_t>(j)];
        if (word == "C") continue;
        vstring text(word.c_str());
        if (dynamic) text = replacedWords(text, dependentName, forecastName);
        auto code = std::make_unique<RPNequation>();
        parseAndCompile(*code, text, 0);
        if (errorPending()) return;
        code->bindData();
        largestLag = std::max(largestLag, -code->minLag());
        terms[static_cast<std::size_t>(j)] = std::move(code);
    }
    const sample& over = *forecastSample;
    const int span = withArma ? arSpan : 0;
    seFirst = std::max(over.first, largestLag + span);
    std::vector<double> packed(static_cast<std::size_t>(k) * static_cast<std::size_t>(k));
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j)
            packed[static_cast<std::size_t>(i) * static_cast<std::size_t>(k) + static_cast<std::size_t>(j)] =
                *v.cellAddress(j, i);
    const int n = seSeries->observationCount();
    // Each regressor once over the observations its quasi-differences read
    // (by then the forecast series holds the forecast everywhere it is read).
    const int from = std::max(0, seFirst - span);
    const int count = std::max(0, over.last - from + 1);
    std::vector<std::vector<double>> columns(static_cast<std::size_t>(r));
    std::vector<std::uint16_t> codes(EvaluationBlockSize);
    for (int j = 0; j < r; ++j) {
        const auto& code = terms[static_cast<std::size_t>(j)];
        if (!code) continue;
        std::vector<double>& column = columns[static_cast<std::size_t>(j)];
        column.resize(static_cast<std::size_t>(count));
        for (int b = 0; b < count; b += EvaluationBlockSize)
            evaluateBlock(*code, from + b, std::min(EvaluationBlockSize, count - b), column.data() + b,
                          codes.data());
    }
    auto regressorAt = [&](int j, int s) {
        if (!terms[static_cast<std::size_t>(j)]) return 1.0;
        return s >= from && s <= over.last
                   ? columns[static_cast<std::size_t>(j)][static_cast<std::size_t>(s - from)]
                   : NA;
    };
    auto lagged = [n](const std::vector<double>& values, int s) {
        return s >= 0 && s < n && s < static_cast<int>(values.size())
                   ? values[static_cast<std::size_t>(s)]
                   : NA;
    };
    std::vector<double> x(static_cast<std::size_t>(k));
    double* se = seSeries->values();
    const bool countMean = familyCode == MethodCode::CountFamily && !indexForecast;
    for (int t = seFirst; t <= over.last && !errorPending(); ++t) {
        if (!over.isIncluded(t)) continue;
        bool missing = false;
        // Regressor j, quasi-differenced: x_j(t) - sum c(l) x_j(t - lag l).
        for (int j = 0; j < r && !missing; ++j) {
            double value = regressorAt(j, t);
            for (std::size_t l = 0; l < arLags.size() && !isNA(value); ++l) {
                const double back = regressorAt(j, t - arLags[l]);
                value = isNA(back) ? NA : value - arCoefs[l] * back;
            }
            missing = isNA(value);
            x[static_cast<std::size_t>(j)] = value;
        }
        for (int j = r; j < k; ++j)
            x[static_cast<std::size_t>(j)] = 0.0;
        if (withArma && !missing) {
            double* ar = x.data() + r;
            double* ma = ar + arTermCount;
            // AR and SAR coefficients: the residual at their lag; each
            // product term -Phi(i) phi(j) at lag s(i) + a(j) adds its
            // derivatives to the entries of both factors.
            for (int i = 0; i < arTermCount; ++i)
                ar[i] = lagged(seResiduals, t - arLags[static_cast<std::size_t>(i)]);
            for (int i = 0, at = arTermCount; i < sarCount; ++i)
                for (int j = 0; j < arCount; ++j, ++at) {
                    const double u = lagged(seResiduals, t - arLags[static_cast<std::size_t>(at)]);
                    ar[j] -= arCoefs[static_cast<std::size_t>(arCount + i)] * u;
                    ar[arCount + i] -= arCoefs[static_cast<std::size_t>(j)] * u;
                }
            // MA and SMA coefficients: the innovation at their lag; the
            // product term +Theta(i) theta(j) likewise, with its own sign.
            const int maTermCount = maCount + smaCount;
            for (int i = 0; i < maTermCount; ++i)
                ma[i] = lagged(seInnovations, t - maLags[static_cast<std::size_t>(i)]);
            for (int i = 0, at = maTermCount; i < smaCount; ++i)
                for (int j = 0; j < maCount; ++j, ++at) {
                    const double e = lagged(seInnovations, t - maLags[static_cast<std::size_t>(at)]);
                    ma[j] += maCoefs[static_cast<std::size_t>(maCount + i)] * e;
                    ma[maCount + i] += maCoefs[static_cast<std::size_t>(j)] * e;
                }
            for (int j = r; j < k && !missing; ++j)
                missing = isNA(x[static_cast<std::size_t>(j)]);
        }
        if (missing) continue;
        double c = 0.0;
        for (int i = 0; i < k; ++i) {
            const double* row = packed.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(k);
            double s = 0.0;
            for (int j = 0; j < k; ++j)
                s += row[j] * x[static_cast<std::size_t>(j)];
            c += x[static_cast<std::size_t>(i)] * s;
        }
        // The expected count exp(x'b) moves with b by exp(x'b) x.
        if (countMean) c *= forecastSeries->values()[t] * forecastSeries->values()[t];
        se[t] = c;
    }
}

void ForecastHandler::addInnovationVariance(int withCoefficients) {
    if (errorPending()) return;
    // A count model's forecast is no linear recursion in its own lags: its
    // variance is that of each observation's forecast, and the index
    // forecast carries the coefficient uncertainty alone.
    const bool count = familyCode == MethodCode::CountFamily;
    if (dynamic && !count) {
        dependentLagDepth = forecastCode->maxLagOfDependent();
        responseDepth = dependentLagDepth + arSpan;
        if (responseDepth != 0 || maSpan != 0) {
            dynamicVariance(withCoefficients);
            return;
        }
    }
    const double s = equation->statistic(Stat::StdError, false);
    const double s2 = s * s;
    const sample& over = *forecastSample;
    double* se = seSeries->values();
    const bool conditional = !innovationVariance.empty();
    for (int t = seFirst; t <= over.last; ++t) {
        if (!over.isIncluded(t)) continue;
        if (!withCoefficients) se[t] = 0.0;
        if (count && indexForecast) continue;
        if (!isNA(se[t])) se[t] += conditional ? innovationVariance[static_cast<std::size_t>(t)] : s2;
    }
}

double ForecastHandler::transformAt(int t) {
    if (!dependentTransform) return forecastSeries->values()[t];
    return evaluateAt(*dependentTransform, t);
}

void ForecastHandler::dynamicVariance(int withCoefficients) {
    if (errorPending()) return;
    const double s = equation->statistic(Stat::StdError, false);
    const double v = s * s;
    const sample& over = *forecastSample;
    double* se = seSeries->values();
    if (forecastCode->rhsFromDependent && dependentLagDepth != 0 && !dependentTransform) {
        dependentTransform = std::make_unique<RPNequation>();
        parseAndCompile(*dependentTransform, replacedWords(dependentText, dependentName, forecastName), 0);
        if (errorPending()) return;
        dependentTransform->bindData();
        if (forecastExpression)
            for (const SeriesMember& m : dependentTransform->seriesList)
                if (m.object == forecastSeries) transformLagDepth = std::max(transformLagDepth, -m.lag);
    }
    const int first = over.first;
    const int steps = over.last - first + 1;
    // c(t): the coefficient term of each observation, kept before the
    // variances overwrite it.
    std::vector<double> c(static_cast<std::size_t>(steps), 0.0);
    if (withCoefficients)
        for (int h = 0; h < steps; ++h)
            c[static_cast<std::size_t>(h)] = se[first + h];
    std::vector<double> a(static_cast<std::size_t>(steps), 0.0), b(a), alpha(a), beta(a);
    std::vector<double> phi(static_cast<std::size_t>(responseDepth) + 1, 0.0);
    std::vector<double> tau(static_cast<std::size_t>(transformLagDepth) + 1, 0.0);
    // The weights B of the coefficient term decay in a stable equation:
    // once responseDepth of them in a row are negligible (B^2 times the
    // largest coefficient term below 1e-24 of the innovation variance, the
    // least any variance here can be, so far below the last bit of the
    // sum), the sum over them stops there and the variances take linear
    // time.
    double cLargest = 0.0;
    bool cComplete = true;
    for (double value : c) {
        if (!isNA(value))
            cLargest = std::max(cLargest, std::fabs(value));
        else
            cComplete = false;
    }
    std::vector<double> betaSquares(static_cast<std::size_t>(steps), 0.0);
    const double negligible = 1e-24 * v;
    int betaEnd = steps;
    int zeroRun = 0;
    double alphaSquares = 0.0;
    // An ARCH equation: the innovation variance v(t - j) is the conditional
    // variance forecast at each observation, so the innovation term is a sum
    // over the weights too. It stops, as the coefficient term's, once the
    // squared weights past the MA span stay below 1e-24.
    const bool conditional = !innovationVariance.empty();
    std::vector<double> alphaSquaresAt(conditional ? static_cast<std::size_t>(steps) : 0, 0.0);
    const double* vAt = conditional ? innovationVariance.data() : nullptr;
    int alphaEnd = steps;
    int alphaZeroRun = 0;
    for (int h = 0; h < steps && !errorPending(); ++h) {
        const int t = first + h;
        if (!over.isIncluded(t)) continue;
        responseWeights(phi, tau, t, first);
        double ah = h == 0 ? 1.0 : 0.0, bh = ah;
        // The MA coefficients weigh the innovations, not the coefficient term.
        if (h > 0 && h <= maSpan)
            for (std::size_t k = 0; k < armaForm.maLags.size(); ++k)
                if (armaForm.maLags[k] == h) ah += armaForm.maCoefficients[k];
        for (int j = 1; j <= std::min(h, responseDepth); ++j) {
            ah += phi[static_cast<std::size_t>(j)] * a[static_cast<std::size_t>(h - j)];
            bh += phi[static_cast<std::size_t>(j)] * b[static_cast<std::size_t>(h - j)];
        }
        a[static_cast<std::size_t>(h)] = ah;
        b[static_cast<std::size_t>(h)] = bh;
        double al = ah, be = bh;
        for (int k = 1; k <= transformLagDepth && h - k >= 0; ++k) {
            al += tau[static_cast<std::size_t>(k)] * a[static_cast<std::size_t>(h - k)];
            be += tau[static_cast<std::size_t>(k)] * b[static_cast<std::size_t>(h - k)];
        }
        alpha[static_cast<std::size_t>(h)] = al;
        beta[static_cast<std::size_t>(h)] = be;
        betaSquares[static_cast<std::size_t>(h)] = be * be;
        if (betaEnd == steps) {
            zeroRun = bh == 0.0 || bh * bh * cLargest <= negligible ? zeroRun + 1 : 0;
            if (zeroRun >= std::max(1, responseDepth) && h > 0) betaEnd = h + 1 + transformLagDepth;
        }
        alphaSquares += al * al;
        double variance = alphaSquares * v;
        if (conditional) {
            alphaSquaresAt[static_cast<std::size_t>(h)] = al * al;
            if (alphaEnd == steps && h > maSpan) {
                alphaZeroRun = ah == 0.0 || ah * ah <= 1e-24 ? alphaZeroRun + 1 : 0;
                if (alphaZeroRun >= std::max(1, responseDepth)) alphaEnd = h + 1 + transformLagDepth;
            }
            if (static_cast<std::size_t>(t) >= innovationVariance.size()) {
                variance = NA;
            } else {
                const int upto = std::min(h, alphaEnd);
                double sum = 0.0;
                for (int j = 0; j <= upto; ++j)
                    if (alphaSquaresAt[static_cast<std::size_t>(j)] != 0.0)
                        sum += alphaSquaresAt[static_cast<std::size_t>(j)] * vAt[t - j];
                variance = sum;
            }
        }
        if (withCoefficients) {
            // Four partial sums, so that the additions do not wait on each
            // other.
            const int upto = std::min(h, betaEnd);
            const double* cAt = c.data() + h;
            const double* b2 = betaSquares.data();
            double p0 = 0.0, p1 = 0.0, p2 = 0.0, p3 = 0.0;
            int j = 0;
            if (cComplete) {
                for (; j + 3 <= upto; j += 4) {
                    p0 += b2[j] * cAt[-j];
                    p1 += b2[j + 1] * cAt[-j - 1];
                    p2 += b2[j + 2] * cAt[-j - 2];
                    p3 += b2[j + 3] * cAt[-j - 3];
                }
            }
            // A weight of exactly 0 leaves a missing coefficient term out.
            for (; j <= upto; ++j)
                if (b2[j] != 0.0) p0 += b2[j] * cAt[-j];
            variance += (p0 + p1) + (p2 + p3);
        }
        se[t] = variance;
    }
}

// The derivatives below are central differences with the step of the
// linearised standard errors: a one-sided step would leave an error of
// half the step in relative terms (5e-5 for LOG), which shows in the
// sixth digit of the standard errors.
void ForecastHandler::responseWeights(std::vector<double>& phi, std::vector<double>& tau, int t,
                                      int first) {
    if (responseDepth == 0 || errorPending()) return;
    std::fill(phi.begin(), phi.end(), 0.0);
    // The AR polynomial of the error: the forecast responds to its own
    // lagged values through it.
    for (std::size_t k = 0; k < armaForm.arLags.size() && arSpan != 0; ++k)
        phi[static_cast<std::size_t>(armaForm.arLags[k])] += armaForm.arCoefficients[k];
    if (dependentLagDepth == 0) return;
    double* f = forecastSeries->values();
    // The derivative of value() by the forecast at observation s.
    auto slope = [f](int s, auto&& value) {
        const double keep = f[s];
        const double e = stepOf(keep);
        f[s] = keep + e;
        const double up = value();
        f[s] = keep - e;
        const double down = value();
        f[s] = keep;
        return (up - down) / (2.0 * e);
    };
    double d = 1.0;
    if (transformLagDepth != 0) {
        for (int i = 0; i <= transformLagDepth && t - i >= 0; ++i) {
            tau[static_cast<std::size_t>(i)] = slope(t - i, [this, t] { return transformAt(t); });
            if (i > 0) tau[static_cast<std::size_t>(i)] /= tau[0];
        }
        d = tau[0];
    }
    for (int i = 1; i <= dependentLagDepth; ++i) {
        if (t - i < 0) break;
        // The response of the forecast at t (in the dependent's form when
        // the equation is written for a transform of it).
        auto response = [this, f, t] {
            const double g = evaluateAt(*forecastCode, t);
            if (!dependentTransform) return g;
            const double own = f[t];
            f[t] = g;
            const double value = transformAt(t);
            f[t] = own;
            return value;
        };
        const double w = slope(t - i, response);
        if (dependentTransform && t - i >= first)
            d = slope(t - i, [this, t, i] { return transformAt(t - i); });
        phi[static_cast<std::size_t>(i)] += w / d;
        // The error is quasi-differenced: y(t - i) also enters through
        // u(t - lag k) = y(t - lag k) - ..., with -w c(k) at lag i + lag k.
        for (std::size_t k = 0; k < armaForm.arLags.size() && arSpan != 0; ++k)
            phi[static_cast<std::size_t>(i + armaForm.arLags[k])] -= (w / d) * armaForm.arCoefficients[k];
    }
}

void ForecastHandler::rescaleStandardErrors() {
    if (errorPending() || seSeries == nullptr || forecastCode == nullptr) return;
    if (!forecastCode->rhsFromDependent || forecastExpression) return;
    if (!dependentTransform) {
        dependentTransform = std::make_unique<RPNequation>();
        parseAndCompile(*dependentTransform, replacedWords(dependentText, dependentName, forecastName), 0);
        if (errorPending()) return;
        dependentTransform->bindData();
    }
    const sample& over = *forecastSample;
    double* f = forecastSeries->values();
    double* se = seSeries->values();
    for (int t = over.first; t <= over.last && !errorPending(); ++t) {
        if (!over.isIncluded(t) || isNA(se[t]) || isNA(f[t])) continue;
        const double keep = f[t];
        const double e = stepOf(keep);
        f[t] = keep + e;
        const double after = transformAt(t);
        f[t] = keep - e;
        const double before = transformAt(t);
        f[t] = keep;
        const double derivative = (after - before) / (2.0 * e);
        se[t] = derivative != 0.0 && !isNA(derivative) ? se[t] / std::fabs(derivative) : NA;
    }
    seSeries->markModified();
}

// ---------------------------------------------------------------------------
// The dependent form, RESID and the values outside the forecast

void ForecastHandler::evaluateOverSample(const vstring& text, std::vector<double>& out) {
    const int n = forecastSeries->observationCount();
    out.assign(static_cast<std::size_t>(n), NA);
    if (errorPending()) return;
    RPNequation code;
    parseAndCompile(code, text, 0);
    if (errorPending()) return;
    code.bindData();
    // A block at a time; an observation whose evaluation fails is NA.
    std::vector<std::uint16_t> codes(EvaluationBlockSize);
    for (int t = 0; t < n; t += EvaluationBlockSize)
        evaluateBlock(code, t, std::min(EvaluationBlockSize, n - t), out.data() + t, codes.data());
}

void ForecastHandler::finishDependentForm() {
    if (errorPending()) return;
    forecastForm = forecastCode->rhsFromDependent
                       ? replacedWords(dependentText, dependentName, forecastName)
                       : forecastName;
    const int n = forecastSeries->observationCount();
    double* f = forecastSeries->values();
    if (forecastExpression) {
        std::vector<double> values;
        evaluateOverSample(forecastForm, values);
        if (errorPending()) return;
        const sample& over = *forecastSample;
        for (int t = 0; t < n; ++t)
            f[t] = over.isIncluded(t) ? values[static_cast<std::size_t>(t)] : NA;
    }
    if (!objectsCreated && dependentForm != 0 && forecastExpression) {
        evaluateOverSample(dependentText, actualValues);
    } else {
        actualValues.assign(static_cast<std::size_t>(n), NA);
        if (!objectsCreated && dependentSeries != nullptr) {
            const double* y = dependentSeries->values();
            std::copy(y, y + std::min(n, dependentSeries->observationCount()), actualValues.begin());
        }
    }
}

void ForecastHandler::storeForecastErrors() {
    if (errorPending()) return;
    workfile* wf = currentWorkfile();
    if (wf == nullptr) return;
    series* resid = outputSeries(vstring("RESID"));
    if (resid == nullptr) return;
    double* r = resid->values();
    const int n = std::min(resid->observationCount(), forecastSeries->observationCount());
    std::fill(r, r + resid->observationCount(), NA);
    const sample& over = *forecastSample;
    const double* f = forecastSeries->values();
    if (!objectsCreated)
        for (int t = std::max(0, over.first); t <= over.last && t < n; ++t)
            if (over.isIncluded(t)) r[t] = actualValues[static_cast<std::size_t>(t)] - f[t];
    resid->markModified();
}

void ForecastHandler::fillOutside(const sample& requested) {
    if (errorPending()) return;
    double* f = forecastSeries->values();
    const int n = forecastSeries->observationCount();
    const sample& over = *forecastSample;
    for (int t = std::max(0, requested.first); t < over.first && t < n; ++t)
        f[t] = NA;
    for (int t = std::max(0, over.last + 1); t <= requested.last && t < n; ++t)
        f[t] = NA;
    std::vector<double> dependentValues;
    const std::vector<double>* actual = &actualValues;
    if (!forecastExpression) {
        dependentValues.assign(static_cast<std::size_t>(n), NA);
        if (!objectsCreated && dependentSeries != nullptr) {
            const double* y = dependentSeries->values();
            std::copy(y, y + std::min(n, dependentSeries->observationCount()),
                      dependentValues.begin());
        }
        actual = &dependentValues;
    }
    for (int t = 0; t < n; ++t) {
        const bool outside = t < requested.first || t > requested.last;
        if (!outside && requested.isIncluded(t)) continue;
        f[t] = insertActuals ? (*actual)[static_cast<std::size_t>(t)] : NA;
    }
    forecastSeries->markModified();
}

// ---------------------------------------------------------------------------
// Graph and evaluation

DenseTable* ForecastHandler::makeEvaluation(const sample& requested) {
    if (errorPending()) return nullptr;
    const vstring actualName =
        forecastExpression && dependentForm != 0 ? dependentText : dependentName;
    return makeForecastEvaluationTable(requested, *forecastSample, actualName, actualValues.data(),
                                       forecastName, forecastSeries->values(),
                                       static_cast<int>(actualValues.size()));
}

nobject* ForecastHandler::makeGraph() {
    if (errorPending()) return nullptr;
    workfile* wf = currentWorkfile();
    const int n = forecastSeries->observationCount();
    const sample& over = *forecastSample;
    auto* group = new series_list(3);
    group->addMember(forecastSeries, 0, 0, AtListEnd, 1, nullptr);
    if (seSeries != nullptr && !errorPending()) {
        const vstring p = forecastExpression ? forecastName : forecastForm;
        const bool plain = compareText(p.text(), forecastName.text()) == 0;
        double* f = forecastSeries->values();
        const double* se = seSeries->values();
        const std::vector<double> kept(f, f + n);
        for (int sign : {1, -1}) {
            series* band = series::makeUnnamed(n, NA);
            if (band == nullptr || errorPending()) break;
            double* out = band->values();
            if (plain) {
                for (int t = over.first; t <= over.last; ++t)
                    if (over.isIncluded(t)) out[t] = f[t] + sign * 2.0 * se[t];
            } else {
                // The band in the expression's scale, carried back to the
                // series by the inverted assignment P = P +- 2*SE.
                vstring text(p);
                text.append(vstring("="));
                text.append(p);
                text.append(vstring(sign > 0 ? "+2*" : "-2*"));
                text.append(seName);
                RPNequation assignment;
                parseAndCompile(assignment, text, CompileFlag::SeriesAssignment);
                if (!errorPending()) {
                    assignment.bindData();
                    assignOverSample(assignment, over, 1);
                }
                clearError();
                for (int t = over.first; t <= over.last; ++t)
                    if (over.isIncluded(t)) out[t] = f[t];
                std::copy(kept.begin(), kept.end(), f);
            }
            vstring label(sign > 0 ? "Upper" : "Lower");
            group->addMember(band, 0, 1, AtListEnd, 1, &label);
        }
    }
    std::string box;
    if (evaluationWanted && !errorPending()) {
        sample requested(wf->observationCount(), wf->dateBase());
        requested.setFromText(forecastSampleText, 0);
        std::unique_ptr<DenseTable> table(makeEvaluation(requested));
        if (table) {
            for (const std::string& line : forecastEvaluationLines(*table)) {
                if (!box.empty()) box += "\r\n";
                box += line;
            }
        }
        evaluationWanted = 0;
    }
    // An ARCH equation's variance forecast goes under the forecast.
    bool withVariance = false;
    if (!innovationVariance.empty() && !errorPending()) {
        series* variance = series::makeUnnamed(n, NA);
        if (variance != nullptr && !errorPending()) {
            const std::size_t count = std::min(innovationVariance.size(), static_cast<std::size_t>(n));
            std::copy(innovationVariance.begin(), innovationVariance.begin() + count, variance->values());
            vstring label("Variance");
            group->addMember(variance, 0, 1, AtListEnd, 1, &label);
            withVariance = !errorPending();
        }
    }
    nobject* graph = nullptr;
    if (!errorPending()) {
        ViewRequest request;
        request.object = group;
        request.type = withVariance ? ForecastWithVariance : 0;
        request.range = &over;
        const vstring boxText(box.c_str());
        request.arguments = box.empty() ? nullptr : &boxText;
        graph = buildView(ViewKind::ForecastGraph, request);
    }
    delete group;
    if (errorPending()) {
        delete graph;
        return nullptr;
    }
    return graph;
}

// ---------------------------------------------------------------------------
// The procedure

nobject* ForecastHandler::run(int code, const vstring* options, const vstring& arguments) {
    if (errorPending()) return nullptr;
    readOptions(code, options, arguments);
    if (errorPending()) return nullptr;
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return nullptr;
    }
    sample requested(wf->observationCount(), wf->dateBase());
    requested.setFromText(forecastSampleText, 0);
    prepareOutputs();
    if (errorPending()) return nullptr;
    // The estimates stand in the coefficient cells while the forecast runs.
    equation->coefficientList(1, savedList_, savedValues_);
    computeForecast();
    recordHistory();
    computeStandardErrors();
    finishDependentForm();
    storeForecastErrors();
    if (objectsCreated) evaluationWanted = 0;
    nobject* view = nullptr;
    if (graphWanted)
        view = makeGraph();
    else if (evaluationWanted)
        view = makeEvaluation(requested);
    rescaleStandardErrors();
    fillOutside(requested);
    if (errorPending()) {
        delete view;
        return nullptr;
    }
    return view;
}

nobject* Equation::forecast(int code, const vstring* options, const vstring& arguments) {
    if (errorPending()) return nullptr;
    if (!hasEstimates || !isComplete()) {
        raiseError(err::EquationEstimatesNotValid);
        return nullptr;
    }
    if (familyCode == MethodCode::OrderedFamily) {
        raiseError(err::OrderedForecastNotSupported);
        return nullptr;
    }
    releaseHandler();
    auto* made = new ForecastHandler(*this, 0, 0);
    handler = made;
    nobject* view = errorPending() ? nullptr : made->run(code, options, arguments);
    releaseHandler();
    return view;
}
