// exp_smoothing.cpp - exponential smoothing of a series (see exp_smoothing.h).
#include "stats/exp_smoothing.h"

#include "core/edit_limit.h"
#include "core/dates.h"
#include "core/dependency.h"
#include "core/labels.h"
#include "core/na.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/shell_services.h"
#include "core/text_utils.h"
#include "core/views.h"
#include "stats/procedure_output.h"
#include "stats/view_object.h"
#include "table/dense_table.h"
#include "table/table_cells.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/view_builders.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

const char* const smoothMethodNames[5] = {
    "Single Exponential", "Holt-Winters No Seasonal", "Holt-Winters Multiplicative Seasonal",
    "Holt-Winters Additive Seasonal", "Double Exponential"};
const char* const smoothParameterNames[3] = {"Alpha", "Beta", "Gamma"};

namespace {

constexpr const char* MethodLetters = "SNMAD";
constexpr int Right = cellflag::cellRight;

bool seasonal(int method) {
    return method == SmoothMultiplicative || method == SmoothAdditive;
}

std::string formatted(double x, double digits) {
    std::string s(formatNumber(x, static_cast<float>(digits)));
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

} // namespace

// ---------------------------------------------------------------------------
// The recursions and the searches

int SmoothingRun::parameterCount() const {
    if (method == SmoothHoltWinters) return 2;
    if (seasonal(method)) return 3;
    return 1;
}

double SmoothingRun::shownLevel() const {
    return method == SmoothDouble ? 2 * finalLevel - finalTrend : finalLevel;
}

double SmoothingRun::shownTrend() const {
    if (method != SmoothDouble) return finalTrend;
    const double alpha = best[0];
    const double b = alpha >= 1 ? 1e20 : alpha / (1 - alpha);
    return b * (finalLevel - finalTrend);
}

void SmoothingRun::showParameters() const {
    std::string text;
    for (int k = 0; k < parameterCount(); ++k) {
        if (k > 0) text += "  ";
        text += smoothParameterNames[k];
        text += "=";
        text += formatted(current_[std::size_t(k)], 6.4);
    }
    setStatusLine(vstring(text.c_str()));
}

// One pass over the sample at the current parameters (modes 0 and 1 while
// searching, 2 for the final pass); true when it lowered the best mean
// squared error. The fitted values go into `fitted`.
bool SmoothingRun::evaluate(int mode) {
    if (errorPending()) return false;
    if (mode != 2 && current_ == best) return false;
    const double alpha = current_[0], beta = current_[1];
    const double gamma = alpha < 1 ? current_[2] : 0;
    double a = initialLevel, b = initialTrend;
    double k1 = 0, k2 = 0, S = 0, D = 0;
    if (method == SmoothDouble) {
        if (1 - alpha == 0) {
            raiseError(err::DivisionByZero);
            return false;
        }
        const double r = alpha / (1 - alpha);
        k1 = r + 2;
        k2 = r + 1;
        const double c = (1 - alpha) * b / alpha;
        S = a - c;
        D = a - 2 * c;
    }
    const int s = cycle;
    double sse = 0, factorSum = 0;
    int sinceRenormalised = 0;
    double* factor = seasons.data();
    for (int t = first_; t <= last_; ++t) {
        const double yt = y_[t];
        double f = 0;
        switch (method) {
        case SmoothSingle:
            f = a;
            a = alpha * yt + (1 - alpha) * a;
            break;
        case SmoothHoltWinters: {
            f = a + b;
            const double next = (1 - alpha) * (a + b) + alpha * yt;
            b = beta * (next - a) + (1 - beta) * b;
            a = next;
            break;
        }
        case SmoothMultiplicative: {
            if (factor[t] == 0) {
                raiseError(err::DivisionByZero);
                return false;
            }
            f = (a + b) * factor[t];
            const double next = (1 - alpha) * (a + b) + alpha * yt / factor[t];
            b = beta * (next - a) + (1 - beta) * b;
            a = next;
            factor[t + s] = gamma * yt / a + (1 - gamma) * factor[t];
            break;
        }
        case SmoothAdditive: {
            f = (a + b) + factor[t];
            const double next = alpha * (yt - factor[t]) + (1 - alpha) * (a + b);
            b = beta * (next - a) + (1 - beta) * b;
            a = next;
            factor[t + s] = gamma * (yt - a) + (1 - gamma) * factor[t];
            break;
        }
        default: // double
            f = k1 * S - k2 * D;
            S = alpha * yt + (1 - alpha) * S;
            D = alpha * S + (1 - alpha) * D;
            break;
        }
        if (seasonal(method)) {
            factorSum += factor[t + s];
            if (++sinceRenormalised == s) {
                const double mean = factorSum / s;
                for (int j = t + 1; j <= t + s; ++j)
                    factor[j] = method == SmoothMultiplicative ? factor[j] / mean : factor[j] - mean;
                factorSum = 0;
                sinceRenormalised = 0;
            }
        }
        fitted[std::size_t(t)] = f;
        sse += (yt - f) * (yt - f);
    }
    const double mse = sse / n_;
    bool improved = false;
    if (mse < bestMse) {
        bestMse = mse;
        best = current_;
        best[2] = gamma;
        finalLevel = method == SmoothDouble ? S : a;
        finalTrend = method == SmoothDouble ? D : b;
        improved = true;
    }
    if (mode == 2 && seasonal(method))
        for (int t = last_ - sinceRenormalised + 1; t <= last_; ++t)
            factor[t + s] = factor[t];
    showParameters();
    return improved;
}

bool SmoothingRun::estimateSingleDouble() {
    const int m = n_ <= 2 ? n_ : (n_ + 1) / 2;
    double sy = 0, sty = 0, st = 0, stt = 0;
    for (int i = 0; i < m; ++i) {
        const double t = i + 1, v = y_[first_ + i];
        sy += v;
        sty += t * v;
        st += t;
        stt += t * t;
    }
    if (method == SmoothSingle) {
        initialLevel = sy / m;
        initialTrend = 0;
    } else {
        const double denominator = m * stt - st * st;
        initialTrend = denominator != 0 ? (m * sty - st * sy) / denominator : 0;
        initialLevel = (sy - initialTrend * st) / m;
    }
    current_ = {0, 0, 0};
    if (given[0] > 0) {
        best = {given[0], 0, 0};
    } else {
        for (int g = 1; g <= 9 && !errorPending(); ++g) {
            current_[0] = g / 10.0;
            evaluate(0);
        }
        double step = 0.05001;
        while (std::fabs(step) >= 0.001 && !errorPending()) {
            if (pumpMessages() != 0) break;
            double candidate = best[0] + step;
            if (!(candidate > 0)) candidate = 0.001;
            if (candidate >= 1) candidate = 0.999;
            bool improved = false;
            if (candidate != best[0]) {
                current_[0] = candidate;
                improved = evaluate(1);
            }
            if (!improved) step = step > 0 ? -step : -0.2 * step;
        }
    }
    if (errorPending()) return false;
    current_ = {best[0], 0, 0};
    evaluate(2);
    if (errorPending()) return false;
    // Forecasts to the end of the range.
    const double alpha = best[0];
    const double r = alpha >= 1 ? 1e20 : alpha / (1 - alpha);
    for (int t = last_ + 1, k = 1; t < length_; ++t, ++k)
        fitted[std::size_t(t)] = method == SmoothSingle
                                     ? finalLevel
                                     : finalLevel * (k * r + 2) - finalTrend * (k * r + 1);
    return true;
}

bool SmoothingRun::estimateHoltWinters() {
    const int s = cycle;
    const int c = s > 0 ? s : 1;
    int e = n_ / c * c;
    if (method == SmoothHoltWinters && e > 2) e = e / 2 + 1;
    const int blocks = e / c;
    std::vector<double> means(std::size_t(std::max(blocks, 1)), 0.0);
    for (int k = 0; k < blocks; ++k) {
        double sum = 0;
        for (int l = 0; l < c; ++l)
            sum += y_[first_ + k * c + l];
        means[std::size_t(k)] = sum / c;
    }
    initialTrend = blocks >= 2 ? (means[std::size_t(blocks - 1)] - means[0]) / (e - c) : 0;
    initialLevel = method == SmoothHoltWinters ? y_[first_] - initialTrend
                                               : means[0] - (c + 1) / 2.0 * initialTrend;
    if (method == SmoothMultiplicative)
        for (int t = first_; t <= last_; ++t)
            if (!(y_[t] > 0)) {
                raiseError(err::HoltWintersNeedsPositive);
                return false;
            }
    if (seasonal(method)) {
        std::fill(seasons.begin(), seasons.end(), 0.0);
        for (int k = 0; k < blocks; ++k)
            for (int l = 0; l < s; ++l) {
                const double line = means[std::size_t(k)] - (s + 1) / 2.0 * initialTrend +
                                    (l + 1) * initialTrend;
                const double v = y_[first_ + k * s + l];
                if (method == SmoothMultiplicative) {
                    if (line == 0) {
                        raiseError(err::DivisionByZero);
                        return false;
                    }
                    seasons[std::size_t(first_ + l)] += v / line;
                } else {
                    seasons[std::size_t(first_ + l)] += v - line;
                }
            }
        double mean = 0;
        for (int l = 0; l < s; ++l) {
            seasons[std::size_t(first_ + l)] /= blocks;
            mean += seasons[std::size_t(first_ + l)];
        }
        mean /= s;
        for (int l = 0; l < s; ++l)
            seasons[std::size_t(first_ + l)] = method == SmoothMultiplicative
                                                   ? seasons[std::size_t(first_ + l)] / mean
                                                   : seasons[std::size_t(first_ + l)] - mean;
    }
    const int count = parameterCount();
    std::array<bool, 3> free{false, false, false};
    for (int k = 0; k < 3; ++k) {
        if (k >= count) {
            current_[std::size_t(k)] = 0;
            continue;
        }
        free[std::size_t(k)] = given[std::size_t(k)] < 0;
        current_[std::size_t(k)] = free[std::size_t(k)] ? 0.1 : given[std::size_t(k)];
    }
    evaluate(1);
    const bool anyFree = free[0] || free[1] || free[2];
    if (anyFree && !errorPending()) {
        if (free[0] && free[1]) {
            for (int i = 0; i < 5; ++i)
                for (int j = 0; j < 4; ++j) {
                    current_[0] = 0.1 + 0.2 * i;
                    current_[1] = 0.1 + 0.2 * j;
                    evaluate(0);
                }
        } else if (free[0]) {
            for (int i = 0; i < 5; ++i) {
                current_[0] = 0.1 + 0.2 * i;
                evaluate(0);
            }
        } else if (free[1]) {
            for (int j = 0; j < 4; ++j) {
                current_[1] = 0.1 + 0.2 * j;
                evaluate(0);
            }
        }
        std::array<double, 3> direction{1, 1, 1};
        double h = 0.04001;
        bool stopped = false;
        while (h >= 0.01 && !stopped && !errorPending()) {
            if (pumpMessages() != 0) break;
            double before = 0;
            do {
                before = bestMse;
                current_ = best;
                std::array<double, 3> move{0, 0, 0};
                for (int k = 0; k < 3 && !errorPending(); ++k) {
                    if (!free[std::size_t(k)]) continue;
                    double& d = direction[std::size_t(k)];
                    double trial = best[std::size_t(k)] + d * h;
                    if (trial < 0 || trial > 1) {
                        d = -d;
                        trial = best[std::size_t(k)] + d * h;
                    }
                    current_[std::size_t(k)] = trial;
                    bool improved = evaluate(1);
                    if (!improved) {
                        d = -d;
                        current_[std::size_t(k)] =
                            std::clamp(best[std::size_t(k)] + d * h, 0.0, 1.0);
                        improved = evaluate(1);
                    }
                    move[std::size_t(k)] = improved ? d * h : 0;
                    current_[std::size_t(k)] = best[std::size_t(k)];
                }
                // The pattern move: all moves at once while they improve.
                for (;;) {
                    if (errorPending()) break;
                    for (int k = 0; k < 3; ++k)
                        current_[std::size_t(k)] =
                            std::clamp(current_[std::size_t(k)] + move[std::size_t(k)], 0.0, 1.0);
                    if (!evaluate(1)) break;
                }
                if (pumpMessages() != 0) {
                    stopped = true;
                    break;
                }
            } while (bestMse < before && !errorPending());
            h /= 2;
        }
    }
    if (errorPending()) return false;
    current_ = best;
    evaluate(2);
    if (errorPending()) return false;
    // Forecasts to the end of the range.
    for (int t = last_ + 1, k = 1; t < length_; ++t, ++k) {
        const double level = finalLevel + k * finalTrend;
        if (seasonal(method)) seasons[std::size_t(t + s)] = seasons[std::size_t(t)];
        const double factor = seasonal(method) ? seasons[std::size_t(t)] : 0;
        fitted[std::size_t(t)] = method == SmoothHoltWinters       ? level
                                 : method == SmoothMultiplicative ? level * factor
                                                                  : level + factor;
    }
    return true;
}

bool SmoothingRun::estimate(const double* y, int first, int last, int length) {
    if (errorPending()) return false;
    y_ = y;
    first_ = first;
    last_ = last;
    n_ = last - first + 1;
    length_ = length;
    if (!seasonal(method)) cycle = 0;
    fitted.assign(std::size_t(length), NA);
    seasons.assign(std::size_t(length + cycle), 0.0);
    best = {-2, -2, -2};
    bestMse = 1e37;
    const bool done = method == SmoothSingle || method == SmoothDouble ? estimateSingleDouble()
                                                                        : estimateHoltWinters();
    return done && !errorPending();
}

// ---------------------------------------------------------------------------
// The procedure

namespace {

struct Smoother {
    series* source = nullptr;
    ProcedureOutput output;
    bool cut = false;
    vstring name;
    vstring sampleText;
    SmoothingRun run;
    std::unique_ptr<sample> estimation;
    int first = 0, last = 0, n = 0;

    explicit Smoother(series& y) : source(&y) {}
    // 1 when the procedure may go on; 0 with the error pending, or with
    // none after a cancelled dialog.
    int readOptions(const vstring* options, const vstring* arguments);
    void prepareOutput();
    DenseTable* execute();
    DenseTable* makeTable();
};

// A cycle text: empty keeps the cycle; a number must lie strictly between
// 1 and 1000 (error 825 otherwise) and is truncated.
bool readCycle(const std::string& text, int& cycle) {
    if (text.empty() || !isNumberText(text.c_str())) return true;
    const double v = parseNumberWithCommas(text.c_str());
    if (isNA(v)) return true;
    if (!(v > 1 && v < 1000)) {
        raiseError(err::ErrorIn);
        addErrorDetailText("number of cycles: argument must be between 1 and 1000");
        return false;
    }
    cycle = static_cast<int>(v);
    return true;
}

double numberIn(const vstring& text, bool oneIncluded) {
    vstring trimmed(text);
    trimmed.trim();
    if (trimmed.empty() || !isNumberText(trimmed.text())) return -1;
    const double v = parseNumberWithCommas(trimmed.text());
    if (!(v >= 0) || v > 1 || (v == 1 && !oneIncluded)) return -1;
    return v;
}

int Smoother::readOptions(const vstring* options, const vstring* arguments) {
    if (errorPending()) return 0;
    workfile* wf = currentWorkfile();
    const sample* active = activeSample();
    if (wf == nullptr || active == nullptr) {
        raiseError(err::NoWorkfile);
        return 0;
    }
    run.method = SmoothHoltWinters;
    name = vstring("SMOOTHED");
    sampleText = sample::formatText(*active, 0, nullptr);
    const int periods = wf->dateBase() != nullptr ? frequencyPeriods(wf->dateBase()->frequency) : 1;
    run.cycle = periods < 2 ? 5 : periods;
    run.given = {-1, -1, -1};
    bool ask = options == nullptr;
    if (options != nullptr) {
        vstring letter(options[0]);
        letter.trim();
        const std::string m = upperCased(letter.text());
        const char* at = m.size() == 1 ? std::strchr(MethodLetters, m[0]) : nullptr;
        if (at != nullptr && *at != '\0')
            run.method = static_cast<int>(at - MethodLetters);
        else
            ask = true;
        const vstring upper(upperCased(arguments != nullptr ? arguments->text() : "").c_str());
        const std::vector<std::string> words = procedureWords(&upper);
        if (words.empty())
            ask = true;
        else
            name = vstring(words[0].c_str());
        if (words.size() > 1 && !readCycle(words[1], run.cycle)) return 0;
        for (int k = 0; k < 3; ++k)
            run.given[std::size_t(k)] = numberIn(options[k + 1], false);
    }
    if (ask) {
        if (!isInteractiveMenuCall()) {
            raiseError(err::IncompleteCommandInBatch);
            return 0;
        }
        SmoothRecord record;
        record.method[std::size_t(run.method)] = 1;
        for (int k = 0; k < 3; ++k) {
            const double g = run.given[std::size_t(k)];
            record.parameters[std::size_t(k)] = vstring(g >= 0 ? formatted(g, 5.3).c_str() : "E");
        }
        std::string shown = name.text();
        if (shown == "SMOOTHED") shown = std::string(source->nameText()).substr(0, 6) + "SM";
        record.name = vstring(shown.c_str());
        record.sampleText = sampleText;
        record.cycle = vstring(std::to_string(run.cycle).c_str());
        if (runModalDialog(new SmoothDialog(record), false) != ui::IdOk) return 0;
        if (errorPending()) return 0;
        name = vstring(upperCased(record.name.text()).c_str());
        name.trim();
        sampleText = vstring(upperCased(record.sampleText.text()).c_str());
        vstring cycleText(record.cycle);
        cycleText.trim();
        if (!readCycle(cycleText.text(), run.cycle)) return 0;
        for (int k = 0; k < 5; ++k)
            if (record.method[std::size_t(k)] != 0) run.method = k;
        for (int k = 0; k < 3; ++k)
            run.given[std::size_t(k)] = numberIn(record.parameters[std::size_t(k)], true);
    }
    if (!seasonal(run.method)) run.cycle = 0;
    return 1;
}

void Smoother::prepareOutput() {
    if (errorPending()) return;
    if (!output.find(*source, name)) return;
    estimation = std::make_unique<sample>(*activeSample());
    estimation->setFromText(sampleText, 0);
    if (errorPending()) return;
    estimation->excludeNAOfSeries(sampleMemberOf(*source, 0));
    cut = estimation->makeContinuous(0) != 0;
    if (errorPending()) return;
    if (estimation->includedCount <= 3) {
        raiseError(err::InsufficientObservations);
        if (cut) addErrorDetailText(" - Procedure requires continuous sample");
        return;
    }
    n = estimation->includedCount;
    first = estimation->first;
    last = estimation->last;
    output.obtain();
}

DenseTable* Smoother::execute() {
    prepareOutput();
    if (errorPending()) return nullptr;
    series* target = output.target();
    const bool done = run.estimate(source->values(), first, last, source->observationCount());
    clearStatusLine();
    if (!done || errorPending()) return nullptr;
    double* out = target->values();
    for (int t = 0; t < target->observationCount(); ++t)
        out[t] = run.fitted[std::size_t(t)];
    notifyDependents(*target, 1);
    std::string line = std::string(source->nameText()) + ".smooth(" + MethodLetters[run.method];
    for (int k = 0; k < run.parameterCount(); ++k) {
        const double g = run.given[std::size_t(k)];
        line += g > 0 ? std::string(",") + numberToString(g).text() : std::string(",E");
    }
    line += ") ";
    line += target->nameText();
    appendLabelHistory(*target, vstring(lowerCased(line).c_str()), estimation.get());
    clearStatusLine();
    return makeTable();
}

DenseTable* Smoother::makeTable() {
    const int s = run.cycle;
    auto table = std::make_unique<DenseTable>(5, s + 20, 100, 0);
    if (errorPending()) return nullptr;
    DenseTable& t = *table;
    const int widths[4] = {120, 90, 100, 80};
    for (int c = 0; c < 4; ++c)
        t.setColumnWidth(c, widths[c]);
    int row = 0;
    t.writeSampleHeader(*estimation, row, false);
    auto text = [&](int column, int r, const std::string& value) {
        t.setCellTextAligned(column, r, vstring(value.c_str()), 0);
    };
    text(0, row++, std::string("Method: ") + smoothMethodNames[run.method]);
    text(0, row++, std::string("Original Series: ") + source->nameText());
    text(0, row++, std::string("Forecast Series: ") + output.target()->nameText());
    t.setRowLine(row++);
    for (int k = 0; k < run.parameterCount(); ++k) {
        if (k == 0) text(0, row, "Parameters:");
        text(1, row, smoothParameterNames[k]);
        t.setCellNumberAligned(4, row++, run.best[std::size_t(k)], 7.4, Right);
    }
    text(0, row, "Sum of Squared Residuals");
    t.setCellNumberAligned(4, row++, n * run.bestMse, -9, Right);
    text(0, row, "Root Mean Squared Error");
    t.setCellNumberAligned(4, row++, std::sqrt(run.bestMse), -9, Right);
    t.setRowLine(row++);
    text(0, row, "End of Period Levels:");
    text(2, row, "Mean");
    t.setCellNumberAligned(4, row++, run.shownLevel(), -9, Right);
    if (run.method != SmoothSingle) {
        text(2, row, "Trend");
        t.setCellNumberAligned(4, row++, run.shownTrend(), -9, Right);
    }
    if (seasonal(run.method)) {
        const basedate* base = currentWorkfile()->dateBase();
        for (int i = 0; i < s; ++i) {
            const int obs = last - s + 1 + i;
            if (i == 0) text(2, row, "Seasonals:");
            if (base != nullptr && obs >= 0) text(3, row, base->formatObs(obs).text());
            t.setCellNumberAligned(4, row++, run.seasons[std::size_t(obs + s)], -9, Right);
        }
    }
    t.setRowLine(row++);
    t.hideRowsFrom(row);
    if (errorPending()) return nullptr;
    return table.release();
}

} // namespace

SmoothDialog::SmoothDialog(SmoothRecord& record)
    : RecordResourceDialog(ui::NoWindow, "Smooth", "Exponential Smoothing", record) {}

int SmoothDialog::execute() {
    const int answer = ResourceDialog::execute();
    for (vstring& p : record_.parameters)
        p = cutToEditLimit(p, SmoothParameterLimit);
    record_.name = cutToEditLimit(record_.name, SmoothNameLimit);
    record_.cycle = cutToEditLimit(record_.cycle, SmoothCycleLimit);
    record_.sampleText = cutToEditLimit(record_.sampleText, SmoothSampleLimit);
    return answer;
}

DenseTable* smoothProc(series& source, const vstring* options, const vstring* arguments) {
    if (errorPending()) return nullptr;
    Smoother smoother(source);
    if (smoother.readOptions(options, arguments) == 0) return nullptr;
    return smoother.execute();
}

void installSmoothViewBuilder() {
    installViewBuilder(ViewKind::Smooth, objectViewBuilder<series, smoothProc>);
}
