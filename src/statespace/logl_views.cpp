// logl_views.cpp - what the user sees of a likelihood object: the estimation output, the
// coefficient covariance, the Wald test, the derivative check, the gradient summary, sheet
// and graphs, the gradient series, and the text of the estimated statements.
#include "statespace/logl_object.h"

#include "statespace/logl_handler.h"

#include "estimation/derivative_views.h"
#include "core/na.h"
#include "core/option_list.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/shell_services.h"
#include "core/text_utils.h"
#include "core/views.h"
#include "estimation/equation_representations.h"
#include "estimation/wald_test.h"
#include "graph/graph_kinds.h"
#include "graph/graph_object.h"
#include "numeric/distributions.h"
#include "numeric/matrix.h"
#include "table/dense_table.h"
#include "table/table_cells.h"
#include "table/spreadsheet.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace cellalign;
constexpr int HeadRight = 18;
constexpr int HeadCentred = 20;

vstring outputCase(const std::string& text) {
    vstring out(text.c_str());
    out.toOutputCase();
    return out;
}

// The cell of the coefficient vector a reference such as C(2) names; null
// when the workfile holds no such element.
double* coefficientCell(const std::string& reference, nobject** owner) {
    const std::size_t open = reference.find('(');
    if (open == std::string::npos || reference.back() != ')') return nullptr;
    workfile* wf = currentWorkfile();
    if (wf == nullptr) return nullptr;
    nobject* found = wf->findObject(reference.substr(0, open).c_str(), 0, false);
    if (found == nullptr || found->typeCode() != TypeCoef) return nullptr;
    auto* vector = static_cast<coefficient*>(found);
    const std::string digits = reference.substr(open + 1, reference.size() - open - 2);
    char* end = nullptr;
    const long i = std::strtol(digits.c_str(), &end, 10);
    if (end == digits.c_str() || *end != 0 || i < 1 || i > vector->length()) return nullptr;
    if (owner != nullptr) *owner = found;
    return vector->elements() + (i - 1);
}

// The sum of the values; NA when one is missing.
double sumOf(const std::vector<double>& values) {
    double sum = 0;
    for (const double v : values) {
        if (isNA(v)) return NA;
        sum += v;
    }
    return sum;
}

// The current sample's text, for the views that run outside the estimation sample.
void takeCurrentSample(MLEobject& object) {
    if (object.estimated == 1) return;
    if (workfile* wf = currentWorkfile())
        if (wf->currentSample() != nullptr) object.sampleText = wf->currentSample()->text;
}

const char* evaluatedAt(const MLEobject& object) {
    return object.estimated == 1 ? "estimated parameters" : "current parameters (invalid estimates)";
}

} // namespace

vstring MLEobject::titleName() const {
    if (!isNamed()) return vstring("Untitled");
    vstring name(nameText());
    name.toOutputCase();
    return name;
}

// ---------------------------------------------------------------------------
// The estimates in the coefficient vectors

void MLEobject::useEstimates(bool temporary) {
    savedCoefs.reset();
    if (errorPending() || estimated != 1 || coefs == nullptr) return;
    const std::vector<std::string> names = blankSeparatedWords(coefficientNames.text());
    const int k = std::min<int>(static_cast<int>(names.size()), coefs->length());
    if (temporary) {
        savedCoefs = std::make_unique<Vector>(k);
        for (int j = 0; j < k; ++j) {
            const double* cell = coefficientCell(names[std::size_t(j)], nullptr);
            savedCoefs->elements()[j] = cell != nullptr ? *cell : NA;
        }
    }
    for (int j = 0; j < k; ++j) {
        nobject* owner = nullptr;
        if (double* cell = coefficientCell(names[std::size_t(j)], &owner)) {
            *cell = coefs->elements()[j];
            if (!temporary) owner->markModified();
        }
    }
}

void MLEobject::restoreCoefficients() {
    if (savedCoefs == nullptr) return;
    const std::vector<std::string> names = blankSeparatedWords(coefficientNames.text());
    const int k = std::min<int>(static_cast<int>(names.size()), savedCoefs->length());
    for (int j = 0; j < k; ++j)
        if (double* cell = coefficientCell(names[std::size_t(j)], nullptr))
            *cell = savedCoefs->elements()[j];
    savedCoefs.reset();
}

// ---------------------------------------------------------------------------
// The estimation output

DenseTable* MLEobject::makeOutputTable() {
    if (errorPending()) return nullptr;
    if (estimated != 1 || coefs == nullptr) {
        notValid();
        return nullptr;
    }
    const int k = coefs->length();
    int wrapped = 0;
    for (int i = 0; i < messageCount && i < LoglMessageLimit; ++i)
        wrapped += (messages[std::size_t(i)].length() + 49) / 50;
    auto table = std::make_unique<DenseTable>(5, k + wrapped + 20, 110, 0);
    table->setColumnWidth(0, 180);
    table->setColumnWidth(4, 90);
    int row = 0;
    vstring head("LogL: ");
    head.append(titleName());
    table->setCellTextAligned(0, row++, head, Left);
    bool bhhh = false;
    for (const vstring& option : estOptions)
        bhhh = bhhh || (option.length() > 0 && (option.text()[0] == 'B' || option.text()[0] == 'b'));
    table->setCellTextAlignedC(0, row++,
                               bhhh ? "Method: Maximum Likelihood (BHHH)"
                                    : "Method: Maximum Likelihood (Marquardt)",
                               Left);
    const auto when = static_cast<std::time_t>(estimationTime);
    vstring date("Date: ");
    date.append(formatDate(when));
    date.appendText("   Time: ");
    date.append(formatTime(when));
    table->setCellTextAligned(0, row++, date, Left);
    for (int i = 0; i < messageCount && i < LoglMessageLimit; ++i) {
        const vstring& message = messages[std::size_t(i)];
        if (message.empty()) continue;
        table->writeWrappedText(row, message);
        ++row;
    }
    lineRow(*table, row);
    table->setCellTextAlignedC(1, row, "Coefficient", Right);
    table->setCellTextAlignedC(2, row, "Std. Error", Right);
    table->setCellTextAlignedC(3, row, "z-Statistic", Right);
    table->setCellTextAlignedC(4, row, "Prob.  ", Right);
    ++row;
    lineRow(*table, row);
    const std::vector<std::string> names = blankSeparatedWords(coefficientNames.text());
    for (int j = 0; j < k; ++j, ++row) {
        table->setCellText(0, row, outputCase(std::size_t(j) < names.size() ? names[std::size_t(j)] : ""));
        const double b = coefs->elements()[j];
        const double v =
            coefCov != nullptr && coefCov->rowCount() == k ? *coefCov->cellAddress(j, j) : NA;
        const double s = isNA(v) || v < 0 ? NA : std::sqrt(v);
        double z = NA;
        const double p = zTestPValue(b, s, z, 0);
        table->setCellNumberAligned(1, row, b, -9, Right);
        table->setCellNumberAligned(2, row, s, -9, Right);
        table->setCellNumberAligned(3, row, z, -9, Right);
        table->setCellNumberAligned(4, row, p, 6.4, Right);
    }
    lineRow(*table, row);
    const double L = logLikelihood;
    const double n = obsCount;
    const bool some = n > 0;
    const char* labels[3] = {"Log likelihood", "Avg. log likelihood", "Number of Coefs."};
    const char* criteria[3] = {"Akaike info criterion", "Schwarz criterion",
                               "Hannan-Quinn criter."};
    const double values[3] = {L, some ? L / n : NA, double(k)};
    const double criterionValues[3] = {
        some ? (-2 * L + 2.0 * k) / n : NA, some ? (k * std::log(n) - 2 * L) / n : NA,
        some ? (2.0 * k * std::log(std::log(n)) - 2 * L) / n : NA};
    for (int i = 0; i < 3; ++i, ++row) {
        table->setCellTextAlignedC(0, row, labels[i], Left);
        table->setCellNumberAligned(1, row, values[i], i == 2 ? 7.0 : -9, Right);
        vstring label("    ");
        label.appendText(criteria[i]);
        table->setCellTextAligned(2, row, label, Left);
        table->setCellNumberAligned(4, row, criterionValues[i], -9, Right);
    }
    lineRow(*table, row);
    table->hideRowsFrom(row);
    if (errorPending()) return nullptr;
    return table.release();
}

nobject* MLEobject::covarianceView() {
    if (errorPending()) return nullptr;
    if (estimated != 1 || coefCov == nullptr) {
        notValid();
        return nullptr;
    }
    auto* copy = new TriangularMatrix(*static_cast<const nobject*>(coefCov.get()));
    return new LabeledMatrixTable(copy, currentWorkfile(), coefficientNames, coefficientNames,
                                  vstring("Coefficient Covariance Matrix"), 1);
}

nobject* MLEobject::waldTest(const vstring& restrictions) {
    if (errorPending()) return nullptr;
    if (estimated != 1 || coefCov == nullptr) {
        notValid();
        return nullptr;
    }
    vstring subtitle("LogL: ");
    subtitle.append(titleName());
    useEstimates(true);
    DenseTable* table = ::waldTest(restrictions, *coefCov, coefficientNames, 0, &subtitle);
    {
        const GlobalErrorHolder held;
        restoreCoefficients();
    }
    return table;
}

TextObject* MLEobject::representationText(int) {
    if (errorPending()) return nullptr;
    if (estimated != 1) {
        notValid();
        return nullptr;
    }
    commitEdits();
    useEstimates(true);
    auto text = std::make_unique<TextObject>();
    for (const vstring* line = firstEquationLine(); line != nullptr && !errorPending();
         line = nextEquationLine()) {
        vstring upper;
        upper.assignUpper(line->text());
        vstring replaced = substituteCoefficients(upper, coefficientNames, false);
        trimTextBlanks(replaced);
        text->appendLine(replaced);
        text->appendLine(vstring());
    }
    {
        const GlobalErrorHolder held;
        restoreCoefficients();
    }
    if (errorPending()) return nullptr;
    return text.release();
}

// ---------------------------------------------------------------------------
// The derivative diagnostics

namespace {

// What the handler builds with the estimates in the coefficient vectors,
// which take their own values back whatever happens; null (what was built
// deleted) with an error pending.
template <class Result, class Build> Result* builtWithEstimates(MLEobject& logl, Build build) {
    logl.useEstimates(true);
    Result* made = nullptr;
    {
        MLEobjHandler handler(logl);
        if (!errorPending()) made = build(handler);
    }
    {
        const GlobalErrorHolder held;
        logl.restoreCoefficients();
    }
    if (errorPending()) {
        delete made;
        return nullptr;
    }
    return made;
}

} // namespace

nobject* MLEobject::checkDerivatives() {
    if (errorPending()) return nullptr;
    takeCurrentSample(*this);
    return builtWithEstimates<DenseTable>(
        *this, [](MLEobjHandler& handler) { return handler.checkDerivatives(); });
}

nobject* MLEobject::gradientSummary() {
    if (errorPending()) return nullptr;
    return builtWithEstimates<DenseTable>(
        *this, [](MLEobjHandler& handler) { return handler.gradientSummary(); });
}

series_list* MLEobject::makeGradientGroup(const vstring& names, bool temporary, bool needsEstimates) {
    if (errorPending()) return nullptr;
    if (needsEstimates && estimated != 1) {
        notValid();
        return nullptr;
    }
    return builtWithEstimates<series_list>(*this, [&](MLEobjHandler& handler) {
        return handler.makeGradientGroup(names, temporary);
    });
}

nobject* MLEobject::gradientView(bool table) {
    if (errorPending()) return nullptr;
    takeCurrentSample(*this);
    std::unique_ptr<sample> rows;
    std::unique_ptr<series_list> group(
        builtWithEstimates<series_list>(*this, [&](MLEobjHandler& handler) {
            series_list* made = handler.makeGradientGroup(coefficientNames, true);
            if (!errorPending() && handler.estSample != nullptr)
                rows = std::make_unique<sample>(*handler.estSample);
            return made;
        }));
    if (errorPending() || group == nullptr || rows == nullptr) return nullptr;
    vstring title("Gradients at ");
    title.appendText(evaluatedAt(*this));
    if (table) return seriesGroupView(std::move(group), std::move(rows), true, title, false);
    // The graphs over the observations where no gradient is missing.
    dropRowsWithMissing(*group, *rows);
    // The page keeps the group, whose attributes it uses, and deletes it.
    GrAttributes* templ = group->graphAttributes(1, 0);
    if (errorPending()) return nullptr;
    auto* page = new DynamicMultipleGraph(group.get(), 16, templ, rows.get(), 1);
    group.release();
    if (!errorPending()) page->addText(title.text(), 24, false, false);
    if (errorPending()) {
        delete page;
        return nullptr;
    }
    return page;
}

void MLEobject::makeGradientsProc(const vstring& names, const vstring* options) {
    if (errorPending()) return;
    series_list* group = makeGradientGroup(names, false, true);
    if (group == nullptr || errorPending()) {
        delete group;
        return;
    }
    for (int i = 0; i < group->count(); ++i)
        if (nobject* member = group->memberAt(i)) member->markModified();
    refreshWorkfileWindow();
    vstring groupName;
    if (options != nullptr) groupName = getOptionValue('N', options);
    if (!groupName.empty() && !group->rename(groupName, 1, 1)) {
        reportPendingError();
        groupName.clear();
    }
    if (!programRunning())
        group->show(0, 1);
    else if (groupName.empty())
        delete group; // nobody would see or name it; its series stay
}

// ---------------------------------------------------------------------------
// The handler's part

DenseTable* MLEobjHandler::checkDerivatives() {
    if (errorPending()) return nullptr;
    const int k = parameterCount;
    const std::size_t n = observations.size();
    std::vector<double> sumsNumeric(std::size_t(k), NA), sumsAnalytic(std::size_t(k), NA);
    std::vector<double> largest(std::size_t(k), NA), relative(std::size_t(k), NA);
    logLikelihood();
    if (errorPending()) return nullptr;
    std::vector<double> base;
    loglValues(base);
    std::vector<double> work(n * std::size_t(k), NA), column(n);
    for (int i = 0; i < k && !errorPending(); ++i) {
        if (pumpMessages() != 0) return nullptr;
        numericDerivative(work.data(), i, base, LoglStepFloor);
        if (errorPending()) break;
        for (std::size_t j = 0; j < n; ++j)
            column[j] = work[j * std::size_t(k) + std::size_t(i)];
        sumsNumeric[std::size_t(i)] = sumOf(column);
        if (!hasAnalytic(i)) continue;
        // The numeric derivative left the series at shifted values.
        logLikelihood();
        if (errorPending()) break;
        const series* s = derivSeries[std::size_t(derivIndex[std::size_t(i)])];
        const double* a = s->values();
        const int count = s->observationCount();
        std::vector<double> analytic(n, NA);
        for (std::size_t j = 0; j < n; ++j)
            if (observations[j] < count) analytic[j] = a[observations[j]];
        sumsAnalytic[std::size_t(i)] = sumOf(analytic);
        double big = 0, rel = 0;
        for (std::size_t j = 0; j < n; ++j) {
            const double x = analytic[j], y = column[j];
            const double d = isNA(x) || isNA(y) ? NA : x - y;
            if (!isNA(d) && std::fabs(d) > std::fabs(big)) big = d;
            const double r = isNA(d) || isNA(y) || y == 0 ? NA : std::fabs(d / y);
            if (!isNA(r) && r > rel) rel = r;
        }
        largest[std::size_t(i)] = big;
        relative[std::size_t(i)] = rel;
    }
    // The series the statements compute belong to the current values again.
    logLikelihood();
    if (errorPending()) return nullptr;
    bool anyAnalytic = false;
    for (int i = 0; i < k; ++i)
        anyAnalytic = anyAnalytic || hasAnalytic(i);
    const bool starred = logl.estimated == 1 && anyAnalytic;

    auto table = std::make_unique<DenseTable>(5, 2 * k + 12, 110, 0);
    table->setColumnWidth(0, 140);
    int row = 0;
    table->setCellTextAlignedC(0, row++, "Log-Likelihood derivative testing", Left);
    vstring head("LogL: ");
    head.append(logl.titleName());
    table->setCellTextAligned(0, row++, head, Left);
    vstring method(oneSided != 0 ? "One-sided " : "Two-sided ");
    method.appendText(logl.fastDerivs != 0 ? "fast " : "accurate ");
    method.appendText("numeric derivatives");
    table->setCellTextAligned(0, row++, method, Left);
    vstring at("Evaluated at ");
    at.appendText(evaluatedAt(logl));
    table->setCellTextAligned(0, row++, at, Left);
    lineRow(*table, row);
    table->setCellTextAlignedC(0, row, "Coefficient", HeadCentred);
    table->setCellTextAlignedC(1, row, "User  ", HeadRight);
    table->setCellTextAlignedC(2, row, "Rel. Step", HeadRight);
    table->setCellTextAlignedC(3, row, "Min. Step", HeadRight);
    table->setCellTextAlignedC(4, row, "Coef. Value", HeadRight);
    ++row;
    for (int i = 0; i < k; ++i, ++row) {
        table->setCellTextAligned(0, row, outputCase(coefNames[std::size_t(i)]), Centred);
        if (hasAnalytic(i))
            table->setCellTextAligned(
                1, row, vstring(derivSeries[std::size_t(derivIndex[std::size_t(i)])]->nameText()), Right);
        table->setCellNumberAligned(2, row, relSteps[std::size_t(i)], -9, Right);
        table->setCellNumberAligned(3, row, minSteps[std::size_t(i)], -9, Right);
        table->setCellNumberAligned(4, row, *coefCells.cells[std::size_t(i)], -9, Right);
    }
    lineRow(*table, row);
    table->setCellTextAlignedC(1, row, "     Sum Over Observations", Left);
    table->setCellTextAlignedC(3, row, starred ? "   Maximum Difference*" : "   Maximum Difference",
                               Left);
    ++row;
    table->setCellTextAlignedC(0, row, "Coefficient", HeadCentred);
    table->setCellTextAlignedC(1, row, "Numeric  ", HeadRight);
    table->setCellTextAlignedC(2, row, "User  ", HeadRight);
    table->setCellTextAlignedC(3, row, "Absolute ", HeadRight);
    table->setCellTextAlignedC(4, row, "Percent ", HeadRight);
    ++row;
    for (int i = 0; i < k; ++i, ++row) {
        const std::size_t c = std::size_t(i);
        table->setCellTextAligned(0, row, outputCase(coefNames[c]), Centred);
        table->setCellNumberAligned(1, row, sumsNumeric[c], -9, Right);
        const bool a = hasAnalytic(i);
        table->setCellNumberAligned(2, row, a ? sumsAnalytic[c] : NA, -9, Right);
        table->setCellNumberAligned(3, row, a ? largest[c] : NA, -9, Right);
        table->setCellNumberAligned(4, row, a && !isNA(relative[c]) ? 100 * relative[c] : NA, -9,
                                    Right);
    }
    lineRow(*table, row);
    if (starred) {
        table->setCellTextAlignedC(
            0, row++, "*Note: analytic and numeric derivatives may differ slightly at estimated ",
            Left);
        table->setCellTextAlignedC(0, row++, "parameters due to limits on numeric precision", Left);
    }
    table->hideRowsFrom(row);
    if (errorPending()) return nullptr;
    return table.release();
}

DenseTable* MLEobjHandler::gradientSummary() {
    if (errorPending()) return nullptr;
    const int k = parameterCount;
    const double N = static_cast<double>(observations.size());
    TriangularMatrix cross(k + 1);
    logLikelihood();
    if (errorPending()) return nullptr;
    gradientCrossProduct(cross);
    if (errorPending()) return nullptr;
    std::vector<double> sums(static_cast<std::size_t>(k));
    for (int i = 0; i < k; ++i)
        sums[std::size_t(i)] = *cross.cellAddress(0, i + 1);
    // The Newton direction (sum g g')^-1 sum g from the bordered factor.
    Vector direction(k);
    if (cross.choleskyFactor(1, 1e-11) < 0) cross.choleskySolve(direction, nullptr);
    if (errorPending()) return nullptr;
    int analytic = 0;
    for (int i = 0; i < k; ++i)
        if (hasAnalytic(i)) ++analytic;

    auto table = std::make_unique<DenseTable>(5, k + 10, 110, 0);
    table->setColumnWidth(0, 150);
    table->setColumnWidth(4, 120);
    int row = 0;
    vstring head("Gradient of objective function at ");
    head.appendText(evaluatedAt(logl));
    table->writeWrappedText(row, head);
    ++row;
    vstring name("LogL: ");
    name.append(logl.titleName());
    table->setCellTextAligned(0, row++, name, Left);
    table->setCellTextAlignedC(0, row++, "Method: Maximum likelihood", Left);
    if (analytic > 0)
        table->setCellTextAlignedC(0, row++,
                                   analytic < k ? "Computed using user specified derivatives where provided"
                                                : "Computed using user specified derivatives",
                                   Left);
    if (analytic < k) {
        vstring uses("Uses ");
        uses.appendText(logl.fastDerivs == 1 ? "fast" : "accurate");
        uses.appendText(" numeric derivatives where necessary");
        table->setCellTextAligned(0, row++, uses, Left);
    }
    gradientSummaryHeading(*table, row, "Sum  ", "Mean  ", "Method   ");
    for (int i = 0; i < k; ++i, ++row) {
        const double s = sums[std::size_t(i)];
        table->setCellTextAligned(0, row, vstring(coefNames[std::size_t(i)].c_str()), Centred);
        table->setCellNumberAligned(1, row, s, -9, Right);
        table->setCellNumberAligned(2, row, N > 0 ? s / N : NA, -9, Right);
        table->setCellNumberAligned(3, row, direction.elements()[i], -9, Right);
        table->setCellTextAlignedC(4, row, hasAnalytic(i) ? "    - user -" : "    - numeric -",
                                   Centred);
    }
    lineRow(*table, row);
    table->hideRowsFrom(row);
    if (errorPending()) return nullptr;
    return table.release();
}

void MLEobjHandler::copyAnalyticDerivative(int i, series& target) const {
    const series* s = derivSeries[std::size_t(derivIndex[std::size_t(i)])];
    const double* from = s->values();
    double* to = target.values();
    const int count = std::min(s->observationCount(), target.observationCount());
    for (const int t : observations)
        if (t < count) to[t] = from[t];
}

series_list* MLEobjHandler::makeGradientGroup(const vstring& names, bool temporary) {
    if (errorPending()) return nullptr;
    logLikelihood();
    if (errorPending()) return nullptr;
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return nullptr;
    }
    const int k = parameterCount;
    auto group = std::make_unique<series_list>(30);
    const std::vector<std::string> words = blankSeparatedWords(names.text());
    addResultSeries(*group, *wf, k, words, words, temporary, "GRAD");
    if (!errorPending() && group->count() != k) raiseError(err::InternalError);
    // A lagged or led member would take values that belong to other
    // observations: refused before anything is written.
    for (int i = 0; i < group->count() && !errorPending(); ++i) {
        if (group->memberLag(i) != 0) {
            raiseErrorArgs(err::NotAllowed, vstring("Leads and lags"), vstring("in output series list"));
            break;
        }
        if (dynamic_cast<series*>(group->memberAt(i)) == nullptr)
            raiseErrorArgs(err::ExistsWithDifferentType, vstring(group->memberLabel(i)), vstring());
    }
    if (errorPending()) return nullptr;
    bool numeric = false;
    for (int i = 0; i < k && !errorPending(); ++i) {
        if (pumpMessages() != 0) break;
        if (!hasAnalytic(i)) {
            numeric = true;
            continue;
        }
        copyAnalyticDerivative(i, *static_cast<series*>(group->memberAt(i)));
    }
    if (numeric && !errorPending()) {
        std::vector<double> base;
        loglValues(base);
        const std::size_t n = observations.size();
        std::vector<double> work(n * std::size_t(k), NA);
        for (int i = 0; i < k && !errorPending(); ++i) {
            if (hasAnalytic(i)) continue;
            if (pumpMessages() != 0) break;
            numericDerivative(work.data(), i, base, LoglStepFloor);
            if (errorPending()) break;
            auto* s = static_cast<series*>(group->memberAt(i));
            double* to = s->values();
            const int count = s->observationCount();
            for (std::size_t j = 0; j < n; ++j)
                if (observations[j] < count) to[observations[j]] = work[j * std::size_t(k) + std::size_t(i)];
        }
        logLikelihood();
    }
    if (errorPending()) return nullptr;
    return group.release();
}
