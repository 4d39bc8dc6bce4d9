// logl_handler.cpp - reading a likelihood object's statements and maximising its likelihood.
#include "statespace/logl_handler.h"

#include "statespace/logl_object.h"

#include "core/engine_clock.h"
#include "core/na.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/shell_services.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

std::string upperText(const std::string& s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// The first word of the line's first `width` characters, upper-cased.
std::string leadingWord(const std::string& line, std::size_t width) {
    const std::vector<std::string> words = wordsOf(line.substr(0, width));
    return words.empty() ? std::string() : upperText(words[0]);
}

std::string withoutTrailingGroup(const std::string& word, std::string* group) {
    const std::size_t open = word.find('(');
    if (open == std::string::npos || word.back() != ')') return word;
    if (group != nullptr) *group = word.substr(open + 1, word.size() - open - 2);
    return word.substr(0, open);
}

// The lines of the object's text, blank lines left out.
std::vector<std::string> textLines(MLEobject& object) {
    std::vector<std::string> lines;
    const int n = object.indexLines();
    for (int i = 0; i < n && !errorPending(); ++i) {
        const vstring* line = object.lineAt(i);
        if (line == nullptr) break;
        std::string text(line->text());
        text.erase(0, text.find_first_not_of(" \t"));
        lines.push_back(text);
    }
    return lines;
}

std::string settingText(double x) {
    std::string text(formatNumber(x, -8));
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

double readStep(const std::string& text) {
    std::string plain;
    for (char c : text)
        if (c != ',') plain += c;
    char* end = nullptr;
    const double v = std::strtod(plain.c_str(), &end);
    if (plain.empty() || end == plain.c_str() || *end != 0 || !std::isfinite(v)) return NA;
    return v;
}

series* findSeries(const std::string& name) {
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return nullptr;
    }
    return dynamic_cast<series*>(wf->findObject(name.c_str(), TypeSeries, true));
}

double objectiveCallback(BaseHandler* base, double* criterion) {
    const double value = static_cast<MLEobjHandler*>(base)->logLikelihood();
    *criterion = value;
    return value;
}

void derivativeCallback(BaseHandler* base, TriangularMatrix& target) {
    static_cast<MLEobjHandler*>(base)->gradientCrossProduct(target);
}

} // namespace

MLEobjHandler::MLEobjHandler(MLEobject& object) : logl(object) {
    derivSeries.reserve(10);
    if (errorPending()) return;
    if (logl.commitSpecEdits() == 0) {
        raiseError(err::SilentStop);
        return;
    }
    parseStatements();
    logl.applyEstimationOptions();
    setUpSample();
    setUpCoefficients();
    parseDerivativeStatements();
}

MLEobjHandler::~MLEobjHandler() {
    const GlobalErrorHolder held;
    workfile* wf = currentWorkfile();
    for (const std::string& name : wordsOf(tempNames.text())) {
        if (wf == nullptr) break;
        const std::string upper = upperText(name);
        if (wf->findObject(upper.c_str(), TypeSeries, false) == nullptr) {
            setStatusLine(vstring((upper + " is not defined and cannot be deleted").c_str()));
            continue;
        }
        wf->deleteObject(upper.c_str(), TypeSeries, false);
        clearError();
    }
}

void MLEobjHandler::addMessage(const vstring& message, int) {
    if (logl.messageCount < LoglMessageLimit)
        logl.messages[std::size_t(logl.messageCount++)] = message;
}

void MLEobjHandler::parseStatements() {
    if (errorPending()) return;
    setStatusLineText("Scanning specification");
    logl.compileEquations(0xA105);
    if (!errorPending()) {
        setStatusLine(vstring(("Parsing " + std::to_string(logl.equations.count()) + " equations").c_str()));
        logl.compileEquations(0xA104);
    }
    clearStatusLine();
    if (errorPending() || logl.equations.count() == 0) return;
    const std::vector<std::string> lines = textLines(logl);
    if (errorPending()) return;
    // The @LOGL series: the first line whose first five characters read @LOGL.
    logl.loglSeriesName.clear();
    for (const std::string& line : lines) {
        if (leadingWord(line, 5) != "@LOGL") continue;
        const std::vector<std::string> words = wordsOf(line);
        if (words.size() > 1) logl.loglSeriesName = vstring(upperText(words[1]).c_str());
        break;
    }
    if (logl.loglSeriesName.empty()) {
        raiseError(err::NoLoglSeries);
        return;
    }
    loglSeries = findSeries(logl.loglSeriesName.text());
    if (errorPending()) return;
    // The evaluation order and the temporary series.
    tempNames.clear();
    bool orderGiven = false;
    for (const std::string& line : lines) {
        const std::string word = leadingWord(line, 12);
        if (word == "@BYEQN" || word == "@BYOBS") {
            if (orderGiven) {
                raiseErrorArgs(err::SpecifiedMultipleTimes, vstring("Evaluation order"),
                               vstring("LOGL specification"));
                return;
            }
            orderGiven = true;
            byEquation = word == "@BYEQN" ? 1 : 0;
        } else if (word == "@TEMP") {
            const std::vector<std::string> words = wordsOf(line);
            if (words.size() < 2) {
                raiseErrorArgs(err::ErrorIn, vstring(), vstring("@TEMP statement"));
                return;
            }
            workfile* wf = currentWorkfile();
            for (std::size_t w = 1; w < words.size(); ++w) {
                const std::string name = upperText(words[w]);
                if (wf == nullptr || wf->findObject(name.c_str(), TypeSeries, false) == nullptr) {
                    setStatusLine(vstring((name + " is not a series and cannot be deleted").c_str()));
                    continue;
                }
                tempNames.appendText(name.c_str());
                tempNames.appendChar(' ');
            }
        }
    }
}

void MLEobjHandler::loglValues(std::vector<double>& out) const {
    out.resize(observations.size());
    const double* v = loglSeries->values();
    const int n = loglSeries->observationCount();
    for (std::size_t j = 0; j < observations.size(); ++j) {
        const int t = observations[j];
        out[j] = t < n ? v[t] : NA;
    }
}

void MLEobjHandler::setUpSample() {
    if (errorPending()) return;
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return;
    }
    estSample = std::make_unique<sample>(wf->observationCount(), wf->dateBase());
    if (errorPending()) return;
    estSample->setFromText(logl.sampleText, 0);
    if (errorPending()) return;
    observations.clear();
    for (int t = 0; t < estSample->obsCount; ++t)
        if (estSample->isIncluded(t)) observations.push_back(t);
    // The @LOGL values start missing, so that an observation whose
    // evaluation fails is reported as missing.
    double* v = loglSeries->values();
    const int count = loglSeries->observationCount();
    for (const int t : observations)
        if (t < count) v[t] = NA;
    logl.equations.setRangeCheck(1);
    logl.equations.evaluateOverSample(*estSample, byEquation);
    // An evaluation failure leaves NA where it happened; a user break stops.
    if (pendingErrorCode() == err::UserBreak) return;
    if (errorPending()) clearError();
    std::vector<double> values;
    loglValues(values);
    for (std::size_t j = 0; j < values.size(); ++j)
        if (isNA(values[j])) {
            vstring where("at observation ");
            where.append(estSample->formatObs(observations[j]));
            raiseErrorArgs(err::MissingLoglValues, vstring(), where);
            return;
        }
}

void MLEobjHandler::setUpCoefficients() {
    if (errorPending()) return;
    coefCells.cells.clear();
    coefNames.clear();
    for (int e = 0; e < logl.equations.count(); ++e)
        for (const CoefMember& m : logl.equations.equationAt(e)->coefList) {
            auto* vector = dynamic_cast<Vector*>(m.object);
            if (vector == nullptr || m.index < 0 || m.index >= vector->length()) continue;
            double* cell = vector->elements() + m.index;
            bool seen = false;
            for (double* c : coefCells.cells)
                seen = seen || c == cell;
            if (seen) continue;
            coefCells.cells.push_back(cell);
            coefNames.push_back(upperText(std::string(m.object->name().text())) + "(" + std::to_string(m.index + 1) +
                                ")");
        }
    if (coefCells.cells.empty()) {
        raiseError(err::NoCoefficientsSpecified);
        return;
    }
    parameterCount = static_cast<int>(coefCells.cells.size());
    logl.coefficientCount = parameterCount;
    logl.coefficientNames.clear();
    for (const std::string& name : coefNames) {
        logl.coefficientNames.appendText(name.c_str());
        logl.coefficientNames.appendChar(' ');
    }
    derivIndex.assign(std::size_t(parameterCount), -1);
    relSteps.assign(std::size_t(parameterCount), 0.0);
    minSteps.assign(std::size_t(parameterCount), 0.0);
}

void MLEobjHandler::parseDerivativeStatements() {
    if (errorPending() || logl.equations.count() == 0) return;
    const int k = parameterCount;
    oneSided = 0;
    relSteps.assign(std::size_t(k), std::ldexp(1.0, -26));
    minSteps.assign(std::size_t(k), 1e-10);
    std::vector<char> stepGiven(std::size_t(k), 0), derivGiven(std::size_t(k), 0);
    auto indexOf = [&](const std::string& name) -> int {
        const std::string upper = upperText(name);
        for (int i = 0; i < k; ++i)
            if (coefNames[std::size_t(i)] == upper) return i;
        return -1;
    };
    const std::vector<std::string> lines = textLines(logl);
    for (const std::string& line : lines) {
        if (errorPending()) return;
        std::string group;
        const std::string word = withoutTrailingGroup(leadingWord(line, 13), &group);
        if (word != "@DERIV" && word != "@DERIVSTEP") continue;
        const std::string statement = word + " statement";
        std::vector<std::string> words = wordsOf(line);
        words.erase(words.begin());
        if (word == "@DERIV") {
            if (words.empty()) {
                raiseErrorArgs(err::ErrorIn, vstring(), vstring(statement.c_str()));
                return;
            }
            for (std::size_t w = 0; w < words.size(); w += 2) {
                const std::string name = upperText(words[w]);
                const int i = indexOf(name);
                if (i < 0) {
                    raiseErrorArgs(err::ErrorIn, vstring(),
                                   vstring((statement + ": " + name + " is an invalid coefficient").c_str()));
                    return;
                }
                if (derivGiven[std::size_t(i)] != 0) {
                    raiseErrorArgs(err::SpecifiedMultipleTimes, vstring(name.c_str()),
                                   vstring(statement.c_str()));
                    return;
                }
                if (w + 1 >= words.size()) {
                    raiseErrorArgs(err::ErrorIn, vstring(), vstring(statement.c_str()));
                    return;
                }
                const std::string seriesName = upperText(words[w + 1]);
                workfile* wf = currentWorkfile();
                auto* found = wf == nullptr ? nullptr
                                            : dynamic_cast<series*>(
                                                  wf->findObject(seriesName.c_str(), TypeSeries, false));
                if (found == nullptr) {
                    raiseErrorArgs(err::NotDefined,
                                   vstring(("Error in " + statement + ": " + seriesName).c_str()),
                                   vstring());
                    return;
                }
                derivIndex[std::size_t(i)] = static_cast<int>(derivSeries.size());
                derivSeries.push_back(found);
                derivGiven[std::size_t(i)] = 1;
            }
        } else {
            if (line.size() > word.size() && line[word.size()] == '(') {
                if (group == "1")
                    oneSided = 1;
                else if (group == "2")
                    oneSided = 0;
                else {
                    raiseErrorArgs(err::ErrorIn, vstring(), vstring(statement.c_str()));
                    return;
                }
            }
            for (std::size_t w = 0; w < words.size(); w += 3) {
                const double rel = w + 1 < words.size() ? readStep(words[w + 1]) : NA;
                const double min = w + 2 < words.size() ? readStep(words[w + 2]) : NA;
                if (isNA(rel) || isNA(min) || rel <= 0 || min <= 0) {
                    raiseErrorArgs(err::ErrorIn, vstring(), vstring(statement.c_str()));
                    return;
                }
                const std::string name = upperText(words[w]);
                if (name == "@ALL") {
                    for (int i = 0; i < k; ++i)
                        if (stepGiven[std::size_t(i)] == 0) {
                            relSteps[std::size_t(i)] = rel;
                            minSteps[std::size_t(i)] = min;
                        }
                    continue;
                }
                const int i = indexOf(name);
                if (i < 0) {
                    raiseErrorArgs(err::ErrorIn, vstring(),
                                   vstring((statement + ": " + name + " is an invalid coefficient").c_str()));
                    return;
                }
                if (stepGiven[std::size_t(i)] != 0) {
                    raiseErrorArgs(err::SpecifiedMultipleTimes, vstring(name.c_str()),
                                   vstring(statement.c_str()));
                    return;
                }
                relSteps[std::size_t(i)] = rel;
                minSteps[std::size_t(i)] = min;
                stepGiven[std::size_t(i)] = 1;
            }
        }
    }
}

double MLEobjHandler::logLikelihood() {
    if (errorPending()) return LoglFailedValue;
    logl.equations.evaluateOverSample(*estSample, byEquation);
    if (pendingErrorCode() == err::UserBreak) return LoglFailedValue;
    if (errorPending()) {
        // A failed evaluation leaves the series partly computed: the trial
        // point fails as a whole.
        clearError();
        return LoglFailedValue;
    }
    const double* v = loglSeries->values();
    const int n = loglSeries->observationCount();
    double sum = 0;
    for (const int t : observations) {
        if (t >= n || isNA(v[t])) return LoglFailedValue;
        sum += v[t];
    }
    return sum;
}

void MLEobjHandler::evaluateShifted(std::vector<double>& out, int i, double h) {
    if (errorPending()) return;
    double* cell = coefCells.cells[std::size_t(i)];
    const double v = *cell;
    *cell = v + h;
    logLikelihood();
    if (!errorPending()) loglValues(out);
    *cell = v;
}

void MLEobjHandler::numericDerivative(double* out, int i, const std::vector<double>& base,
                                      double floor) {
    const int k = parameterCount;
    const double b = *coefCells.cells[std::size_t(i)];
    double h = std::fabs(b) * relSteps[std::size_t(i)];
    if (!(h > floor)) h = floor;
    if (maximizer != nullptr && maximizer->iteration >= 3 && maximizer->change < 0.2 &&
        i < maximizer->direction.length()) {
        const double d = std::fabs(maximizer->direction.elements()[i]);
        h = 0.1 * h > 0.5 * d ? 0.1 * h : 0.5 * d;
    }
    const std::size_t n = observations.size();
    auto pass = [&](double step, bool second) {
        evaluateShifted(plusValues, i, step);
        if (oneSided == 0) evaluateShifted(minusValues, i, -step);
        if (errorPending()) return;
        const std::vector<double>& g = oneSided != 0 ? base : minusValues;
        const double w = oneSided != 0 ? step : 2 * step;
        for (std::size_t j = 0; j < n; ++j) {
            const double d = (plusValues[j] - g[j]) / w;
            double& cell = out[j * std::size_t(k) + std::size_t(i)];
            cell = second ? (4 * d - cell) / 3 : d;
        }
    };
    pass(h, false);
    if (logl.fastDerivs == 0 && !errorPending()) pass(h / 2, true);
}

void MLEobjHandler::fillGradients() {
    if (errorPending()) return;
    const int k = parameterCount;
    const std::size_t n = observations.size();
    // The last evaluation may have been a rejected trial point: the
    // derivative series and the base of the numeric derivatives must belong
    // to the current coefficients.
    logLikelihood();
    if (errorPending()) return;
    gradients.assign(n * std::size_t(k), 0.0);
    bool numeric = false;
    for (int i = 0; i < k && !errorPending(); ++i) {
        if (pumpMessages() != 0) return;
        const int d = derivIndex[std::size_t(i)];
        if (d < 0) {
            numeric = true;
            continue;
        }
        const series* s = derivSeries[std::size_t(d)];
        const double* v = s->values();
        const int count = s->observationCount();
        for (std::size_t j = 0; j < n; ++j) {
            const int t = observations[j];
            gradients[j * std::size_t(k) + std::size_t(i)] = t < count ? v[t] : NA;
        }
    }
    if (!numeric || errorPending()) return;
    std::vector<double> base;
    loglValues(base);
    for (int i = 0; i < k && !errorPending(); ++i) {
        if (derivIndex[std::size_t(i)] >= 0) continue;
        if (pumpMessages() != 0) return;
        numericDerivative(gradients.data(), i, base, LoglStepFloor);
    }
    // Every series the statements compute belongs to the current values again.
    logLikelihood();
}

void MLEobjHandler::gradientCrossProduct(TriangularMatrix& target) {
    if (errorPending()) return;
    fillGradients();
    if (errorPending()) return;
    const int k = parameterCount;
    if (target.columnCount() != k + 1) target.resizePacked(k + 1, 0.0, 0);
    std::vector<double> sums(std::size_t(k + 1) * std::size_t(k + 1), 0.0);
    const std::size_t n = observations.size();
    bool failed = false;
    for (std::size_t j = 0; j < n; ++j) {
        const double* g = gradients.data() + j * std::size_t(k);
        for (int a = 0; a < k; ++a) {
            if (isNA(g[a])) failed = true;
            sums[std::size_t(a + 1)] += g[a];
            for (int b = a; b < k; ++b)
                sums[std::size_t(a + 1) * std::size_t(k + 1) + std::size_t(b + 1)] += g[a] * g[b];
        }
    }
    *target.cellAddress(0, 0) = static_cast<double>(n);
    for (int a = 0; a < k; ++a) {
        *target.cellAddress(0, a + 1) = sums[std::size_t(a + 1)];
        for (int b = a; b < k; ++b)
            *target.cellAddress(a + 1, b + 1) =
                sums[std::size_t(a + 1) * std::size_t(k + 1) + std::size_t(b + 1)];
    }
    if (failed && maximizer != nullptr) maximizer->derivativesFailed = 1;
}

void MLEobjHandler::reportSettings() {
    if (errorPending() || logl.showOptions != 1) return;
    int analytic = 0;
    for (const int d : derivIndex)
        if (d >= 0) ++analytic;
    std::string text = "Estimation settings: tol=" + settingText(convergenceCriterion) + ", derivs=";
    if (analytic == parameterCount)
        text += "analytic";
    else
        text += std::string(logl.fastDerivs != 0 ? "fast " : "accurate ") +
                (analytic == 0 ? "numeric" : "mixed");
    addMessage(vstring(text.c_str()), 0);
    std::string values = "Initial Values: ";
    for (int i = 0; i < parameterCount; ++i) {
        if (i > 0) values += ", ";
        values += coefNames[std::size_t(i)] + "=" + settingText(*coefCells.cells[std::size_t(i)]);
    }
    addMessage(vstring(values.c_str()), 0);
}

void MLEobjHandler::run() {
    if (errorPending()) return;
    const int k = parameterCount;
    coefCovWork.resize(k, k, 0.0, 0);
    gradients.assign(observations.size() * std::size_t(k), 0.0);
    addMessage(vstring("Sample: ").append(sample::formatText(*estSample, 0, nullptr)), 0);
    addMessage(vstring(("Included observations: " + std::to_string(observations.size())).c_str()), 0);
    addMessage(vstring(byEquation != 0 ? "Evaluation order: By equation"
                                       : "Evaluation order: By observation"),
               0);
    reportSettings();
    if (errorPending()) return;
    coefficients = &coefCells;
    covariance = &coefCovWork;
    {
        Maximizer optimiser(this, objectiveCallback, derivativeCallback);
        if (!errorPending()) {
            if (logl.useBHHH == 1)
                optimiser.runStepSearch(1.0);
            else
                optimiser.runMarquardt(1.0, 0.001);
        }
    }
    coefficients = nullptr;
    covariance = nullptr;
    if (errorPending()) return;
    logl.estimationTime = static_cast<std::int32_t>(engineTimeSeconds());
    storeResults();
    clearStatusLine();
}

void MLEobjHandler::storeResults() {
    if (errorPending()) return;
    const int k = parameterCount;
    logl.coefficientCount = k;
    logl.obsCount = static_cast<int>(observations.size());
    logl.logLikelihood = logLikelihood();
    logl.coefs = std::make_unique<Vector>(k);
    for (int i = 0; i < k; ++i)
        logl.coefs->elements()[i] = *coefCells.cells[std::size_t(i)];
    logl.coefCov = std::make_unique<TriangularMatrix>(k);
    for (int c = 0; c < k; ++c)
        for (int r = c; r < k; ++r)
            *logl.coefCov->cellAddress(c, r) = *coefCovWork.cellAddress(c, r);
    if (!errorPending()) logl.estimated = 1;
}
