// hp_filter.cpp - the Hodrick-Prescott filter of a series (see hp_filter.h).
#include "stats/hp_filter.h"

#include "core/edit_limit.h"
#include "core/dates.h"
#include "core/dependency.h"
#include "core/labels.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/text_utils.h"
#include "graph/graph_kinds.h"
#include "stats/procedure_output.h"
#include "stats/view_object.h"
#include "workfile/graph_types.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/view_builders.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Band storage of the upper triangle, two diagonals above the main one.
constexpr int BandRows = 3;
constexpr int MaxLambda = 1000000000;

int frequencyOfActive() {
    const workfile* wf = currentWorkfile();
    const basedate* base = wf != nullptr ? wf->dateBase() : nullptr;
    return base != nullptr ? base->frequency : FreqUndated;
}

// The integer value of a parameter text: its leading number, truncated
// toward zero and kept inside the 32-bit range; 0 for no number.
int integerValueOf(const vstring& text) {
    const double v = std::strtod(text.text(), nullptr);
    if (!std::isfinite(v)) return v > 0 ? MaxLambda : -MaxLambda;
    return static_cast<int>(std::fmax(std::fmin(std::trunc(v), 2147483647.0), -2147483648.0));
}

// The call's record: what the steps share, and what the end undoes.
struct HPfiltering {
    series* source = nullptr;
    series* trend = nullptr;
    ProcedureOutput output; // the trend series, found or made
    vstring trendName;
    std::unique_ptr<sample> estimation;
    int lambda = 0;
    HpFilterRecord buffer;

    explicit HPfiltering(series& y) : source(&y) {}
    HPfiltering(const HPfiltering&) = delete;
    HPfiltering& operator=(const HPfiltering&) = delete;

    void readOptions(const vstring* options, const vstring* arguments);
    void prepareOutput();
    void computeTrend();
    void recordHistory();
};

void HPfiltering::readOptions(const vstring* options, const vstring* arguments) {
    if (errorPending()) return;
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return;
    }
    const int frequency = frequencyOfActive();
    const std::vector<std::string> words = procedureWords(arguments);
    std::string name = words.empty() ? std::string() : words[0];
    const bool named = !name.empty();
    if (!named) {
        vstring base("HPTREND");
        int number = 1;
        name = wf->newUniqueName(base, &number).text();
        if (errorPending()) return;
    }
    std::string cased(name.size() + 1, '\0');
    vstring(name.c_str()).copyToDialogCase(cased.data());
    buffer.name = vstring(cased.c_str());
    buffer.parameterText = vstring(std::to_string(hpDefaultLambda(frequency)).c_str());

    bool numbered = false;
    if (options != nullptr) {
        vstring first(options[0]);
        first.trim();
        if (!first.empty() && isNumberText(first.text())) {
            const double v = parseNumberWithCommas(first.text());
            if (std::isfinite(v)) {
                const int bounded = static_cast<int>(std::trunc(std::fmax(0.0, std::fmin(v, 1e9))));
                buffer.parameterText = vstring(std::to_string(bounded).c_str());
                numbered = true;
            }
        }
    }
    if ((!named || !numbered) && isInteractiveMenuCall()) {
        if (runModalDialog(new HPfilterDialog(buffer), false) != ui::IdOk) {
            raiseErrorIfNone(err::SilentStop);
            return;
        }
        if (errorPending()) return;
    }
    trendName = vstring(upperCased(buffer.name.text()).c_str());
    trendName.trim();
    lambda = integerValueOf(buffer.parameterText);
    if (lambda < 0) lambda = hpNegativeLambda(frequency);
}

void HPfiltering::prepareOutput() {
    if (errorPending()) return;
    const sample* active = activeSample();
    if (active == nullptr) {
        raiseError(err::NoWorkfile);
        return;
    }
    if (!output.find(*source, trendName)) return;
    estimation = std::make_unique<sample>(*active);
    estimation->excludeNAOfSeries(sampleMemberOf(*source, 0));
    const int cut = estimation->makeContinuous(0);
    if (errorPending()) return;
    if (estimation->includedCount < 4) {
        raiseError(cut != 0 ? err::NeedsContinuousSample : err::InsufficientObservations);
        return;
    }
    trend = output.obtain();
}

void HPfiltering::computeTrend() {
    if (errorPending()) return;
    // The estimation sample is one unbroken run: the trend is solved in
    // place in the output's own values once the factor exists, so a
    // failing run leaves the output untouched and no copy of the data is
    // made.
    const int n = estimation->includedCount;
    const int first = estimation->first;
    if (n < 1 || estimation->last - first + 1 != n) {
        raiseError(err::NeedsContinuousSample);
        return;
    }
    SettlingBandFactor factor;
    if (!hpFactor(factor, n, lambda)) {
        raiseError(err::NearSingularMatrix);
        return;
    }
    double* out = trend->values();
    const int length = trend->observationCount();
    if (first < 0 || first + n > length) {
        raiseError(err::InternalError);
        return;
    }
    const double* x = source->values();
    std::fill(out, out + first, NA);
    std::copy(x + first, x + first + n, out + first);
    std::fill(out + first + n, out + length, NA);
    factor.solve(out + first);
}

void HPfiltering::recordHistory() {
    if (errorPending()) return;
    notifyDependents(*trend, 1);
    const std::string line = std::string(source->nameText()) + ".hpf(" + std::to_string(lambda) +
                             ") " + trend->nameText();
    appendLabelHistory(*trend, vstring(lowerCased(line).c_str()), estimation.get());
}

} // namespace

int hpDefaultLambda(int frequency) {
    if (frequency == FreqAnnual) return 100;
    if (frequency == FreqQuarterly) return 1600;
    return 14400;
}

int hpNegativeLambda(int frequency) {
    if (frequency == FreqQuarterly) return 1600;
    if (frequency == FreqMonthly) return 14400;
    return 100;
}

namespace {

// Column j of I + lambda K'K above and on the diagonal: A(j-2, j),
// A(j-1, j), A(j, j). Row r of K is the second difference at r, r + 1,
// r + 2 with weights (1, -2, 1), r = 0 .. n - 3; (K'K)(i, j) sums
// w(i - r) w(j - r) over the rows that reach both. Away from the ends that
// is 1, -4 and 6; the ends give the diagonals 1, 5, ..., 5, 1 and -2, -4,
// ..., -4, -2.
inline void bandColumn(int j, int n, double lambda, double out[3]) {
    if (j >= 4 && j + 2 < n) {
        out[0] = lambda;
        out[1] = -4 * lambda;
        out[2] = 1 + 6 * lambda;
        return;
    }
    static constexpr double w[3] = {1.0, -2.0, 1.0};
    const int rows = n - 2;
    for (int k = 0; k <= 2; ++k) {
        const int i = j - k; // the cell k above the diagonal
        double sum = 0;
        if (i >= 0)
            for (int r = std::max(0, j - 2); r <= std::min(i, rows - 1); ++r)
                sum += w[i - r] * w[j - r];
        out[2 - k] = (k == 0 ? 1.0 : 0.0) + lambda * sum;
    }
}

} // namespace

void hpFillBandMatrix(int n, double lambda, std::vector<double>& band) {
    band.assign(static_cast<std::size_t>(BandRows) * static_cast<std::size_t>(n), 0.0);
    for (int j = 0; j < n; ++j)
        bandColumn(j, n, lambda, band.data() + static_cast<std::size_t>(j) * BandRows);
}

bool hpFactor(SettlingBandFactor& factor, int n, double lambda) {
    // Columns 4 .. n - 3 are the constant interior of the band.
    return factor.factor(n, 4, [n, lambda](int j, double column[3]) {
        bandColumn(j, n, lambda, column);
    });
}

bool hpTrend(double* y, int n, double lambda) {
    if (n < 1) return true;
    SettlingBandFactor factor;
    if (!hpFactor(factor, n, lambda)) return false;
    factor.solve(y);
    return true;
}

HPfilterDialog::HPfilterDialog(HpFilterRecord& record)
    : RecordResourceDialog(ui::NoWindow, "HPfilterSpec", "Hodrick-Prescott Filter", record) {}

int HPfilterDialog::execute() {
    const int answer = ResourceDialog::execute();
    // The window layer keeps to the field limits; a longer text is cut as
    // the edit would cut it.
    record_.name = cutToEditLimit(record_.name, HpTrendNameLimit);
    record_.parameterText = cutToEditLimit(record_.parameterText, HpLambdaTextLimit);
    return answer;
}

series* hpFilterTrend(series& source, const vstring* options, const vstring* arguments) {
    if (errorPending()) return nullptr;
    HPfiltering run(source);
    run.readOptions(options, arguments);
    run.prepareOutput();
    run.computeTrend();
    run.recordHistory();
    return errorPending() ? nullptr : run.trend;
}

nobject* hpFilterProc(series& source, const vstring* options, const vstring* arguments) {
    series* trend = hpFilterTrend(source, options, arguments);
    if (trend == nullptr) return nullptr;
    series_list pair(30);
    pair.addMember(&source, 0, 0, AtListEnd, 1, nullptr);
    pair.addMember(trend, 0, 0, AtListEnd, 1, nullptr);
    if (errorPending()) return nullptr;
    auto graph = std::make_unique<SeriesGraph>(&pair, GraphTypeLine, nullptr, nullptr, activeSample());
    if (errorPending()) return nullptr;
    return graph.release();
}

void installHpFilterViewBuilder() {
    installViewBuilder(ViewKind::HpFilter, objectViewBuilder<series, hpFilterProc>);
}
