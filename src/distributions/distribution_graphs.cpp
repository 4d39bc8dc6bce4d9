// distribution_graphs.cpp - QQPLOT, CDFPLOT and SCATMAT of series and groups.
//
// Every member is taken over the active workfile's current sample without
// its NA observations, at its lag, and sorted ascending. Plotting positions
// are (r - c)/(n + a) with r the highest rank of a value's ties and (c, a)
// the constants of the quantile method. A pending error deletes what was
// built and the view answers null.
#include "distributions/distribution_graphs.h"
#include "distributions/smoothing_views.h"
#include "distributions/option_words.h"

#include "core/dependency.h"
#include "core/error_codes.h"
#include "core/labels.h"
#include "core/na.h"
#include "core/option_list.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/shell_services.h"
#include "graph/graph_attributes.h"
#include "graph/graph_kinds.h"
#include "graph/graph_object.h"
#include "numeric/beta_functions.h"
#include "numeric/discrete_distributions.h"
#include "numeric/distributions.h"
#include "numeric/matrix.h"
#include "numeric/ordering.h"
#include "numeric/sort_index.h"
#include "workfile/graph_types.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/view_builders.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

DistributionDialogs installedDialogs;

constexpr int SpecialGraphOption = 16;
constexpr int SpecialSubtypeOption = 17;
constexpr int DualScaleOption = 14;
constexpr int LinePatternOption = 6;
constexpr int LegendOption = 13;
constexpr int SmoothingGraphKind = 5;
constexpr int MaxBoundObservations = 2500;
constexpr int MaxScatterMembers = 30;

using distoptions::trimmed;
using distoptions::upper;

std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Every option is read, whatever the errors.
template <class Keyed, class Word>
void forEachOption(const vstring* options, Keyed keyed, Word word) {
    distoptions::forEachOption(options, false, word, keyed);
}

void setLegend(Graph& g, int i, const std::string& text) {
    if (GrSeriesAttr* a = g.attributes().seriesAttr(i, 1)) a->legendText = vstring(text.c_str());
}

double& cell(Matrix& m, int row, int column) {
    return m.cells()[std::int64_t(column) * m.rowCount() + row];
}

// One member's sorted values over the sample without its NA observations.
struct SortedMember {
    std::vector<double> values;
    std::vector<int> rank; // the highest 1-based rank of each value's ties
    std::string name;
};

bool sortedMember(series_list& g, int i, SortedMember& m) {
    auto* s = dynamic_cast<series*>(g.memberAt(i));
    const sample* active = activeSample();
    if (s == nullptr || active == nullptr) {
        raiseErrorIfNone(err::InternalError);
        return false;
    }
    sample used(*active);
    used.excludeNAOfSeries(sampleMemberOf(*s, g.memberLag(i)));
    std::unique_ptr<Vector> v(s->valuesInSample(used, 0, g.memberLag(i)));
    if (errorPending() || !v) return false;
    m.values.assign(v->cells(), v->cells() + v->length());
    std::sort(m.values.begin(), m.values.end());
    const int n = int(m.values.size());
    m.rank.assign(std::size_t(n), 0);
    for (int j = n - 1; j >= 0; --j)
        m.rank[std::size_t(j)] = j + 1 < n && m.values[std::size_t(j)] == m.values[std::size_t(j + 1)]
                                     ? m.rank[std::size_t(j + 1)]
                                     : j + 1;
    m.name = g.memberDisplayName(i).text();
    return true;
}

double plottingPosition(int rank, int n, int method) {
    const PlottingConstants k = plottingConstants(method);
    return (rank - k.c) / (n + k.a);
}

double standardQuantile(int family, double p) {
    switch (family) {
    case ScoreDistribution::Normal: return normalQuantile(p);
    case ScoreDistribution::Uniform: return p;
    case ScoreDistribution::Exponential: return exponentialQuantile(p, 1);
    case ScoreDistribution::ExtremeValue: return extremeValueQuantile(p);
    case ScoreDistribution::Logistic: return logisticQuantile(p);
    default:
        raiseErrorIfNone(err::InternalError);
        return NA;
    }
}

// m empirical quantiles of sorted values (Vector::empiricalQuantiles' rule).
void empiricalQuantilesOf(const std::vector<double>& x, int m, int method, double* out) {
    const PlottingConstants k = plottingConstants(method);
    const int n = int(x.size());
    const double f = (n + k.a) / (m + k.a);
    for (int i = 0; i < m; ++i) {
        const double g = k.c + (i + 1 - k.c) * f;
        const double whole = std::floor(g);
        const double d = g - whole;
        if (whole <= 1)
            out[i] = x[0];
        else if (whole >= n)
            out[i] = x[std::size_t(n - 1)];
        else if (d == 0)
            out[i] = x[std::size_t(whole) - 1];
        else
            out[i] = (1 - d) * x[std::size_t(whole) - 1] + d * x[std::size_t(whole)];
    }
}

// An XY graph of the matrix's columns, a member of the page when there is one.
std::unique_ptr<Graph> xyGraph(const Matrix& data, Graph* page) {
    auto g = std::make_unique<MatrixGraph>(&data, GraphTypeXYLine, page);
    if (errorPending()) return nullptr;
    // The type's defaults and the template first, so that the styles the
    // caller sets are not replaced when the graph is shown.
    g->syncWithTemplate(0);
    return g;
}

// Adds the graph to the page, or keeps it as the single result.
bool place(std::unique_ptr<Graph>& single, Graph* page, std::unique_ptr<Graph> graph) {
    if (!graph) return false;
    if (page != nullptr) return page->addMember(std::move(graph)) != nullptr;
    single = std::move(graph);
    return true;
}

// Line attributes count the plotted series after the X column.
void dressQQ(Graph& g, const std::string& first, const std::string& second) {
    g.setSeriesLine(1, seriesDefaultColor(0), 128, 0.75, 0);
    setLegend(g, 0, first);
    setLegend(g, 1, second);
    g.setAttributeOption(SpecialGraphOption, SmoothingGraphKind);
    g.attributes().setFrameSize(3, 3, -1);
}

const char* familyName(int family) {
    static const char* const names[] = {"Normal", "Uniform", "Exponential", "Extreme Value",
                                        "Logistic"};
    return family >= 0 && family <= 4 ? names[family] : "";
}

Graph* finish(std::unique_ptr<Graph>& single, std::unique_ptr<Graph>& page) {
    if (errorPending()) return nullptr;
    if (page) {
        page->layoutMembers(-1);
        if (errorPending()) return nullptr;
        return page.release();
    }
    return single.release();
}

} // namespace

Matrix* theoreticalQQMatrix(const double* values, int n, int family, int method) {
    if (errorPending()) return nullptr;
    if (family < 0 || family > 4) {
        raiseError(err::InternalError);
        return nullptr;
    }
    SortedMember m;
    m.values.assign(values, values + n);
    std::sort(m.values.begin(), m.values.end());
    m.rank.assign(std::size_t(n), 0);
    for (int j = n - 1; j >= 0; --j)
        m.rank[std::size_t(j)] = j + 1 < n && m.values[std::size_t(j)] == m.values[std::size_t(j + 1)]
                                     ? m.rank[std::size_t(j + 1)]
                                     : j + 1;
    auto data = std::make_unique<Matrix>(2, n);
    if (errorPending()) return nullptr;
    for (int j = 0; j < n; ++j) {
        cell(*data, j, 0) = m.values[std::size_t(j)];
        cell(*data, j, 1) =
            standardQuantile(family, plottingPosition(m.rank[std::size_t(j)], n, method));
    }
    if (errorPending()) return nullptr;
    return data.release();
}

namespace {

Graph* theoreticalQQGraph(series_list& g, int family, int method) {
    if (errorPending() || g.count() == 0) return nullptr;
    std::unique_ptr<Graph> page, single;
    if (g.count() >= 2) page = std::make_unique<Graph>(GraphTypeMultiple, nullptr, nullptr);
    for (int i = 0; i < g.count() && !errorPending(); ++i) {
        SortedMember m;
        if (!sortedMember(g, i, m)) break;
        std::unique_ptr<Matrix> matrix(
            theoreticalQQMatrix(m.values.data(), int(m.values.size()), family, method));
        if (!matrix) break;
        const Matrix& data = *matrix;
        std::unique_ptr<Graph> graph = xyGraph(data, page.get());
        if (!graph) break;
        dressQQ(*graph, m.name, std::string(familyName(family)) + " Quantile");
        if (!place(single, page.get(), std::move(graph))) break;
    }
    return finish(single, page);
}

Graph* empiricalQQGraph(series_list& a, series_list& b, int method) {
    if (errorPending() || a.count() == 0 || b.count() == 0) return nullptr;
    std::unique_ptr<Graph> page, single;
    if (a.count() > 1 || b.count() > 1)
        page = std::make_unique<Graph>(GraphTypeMultiple, nullptr, nullptr);
    for (int i = 0; i < a.count() && !errorPending(); ++i) {
        SortedMember ma;
        if (!sortedMember(a, i, ma)) break;
        for (int j = 0; j < b.count() && !errorPending(); ++j) {
            if (pumpMessages() != 0) break;
            SortedMember mb;
            if (!sortedMember(b, j, mb)) break;
            const int m = int(std::min(ma.values.size(), mb.values.size()));
            Matrix data(2, m);
            if (errorPending()) break;
            empiricalQuantilesOf(ma.values, m, method, data.cells());
            empiricalQuantilesOf(mb.values, m, method, data.cells() + m);
            std::unique_ptr<Graph> graph = xyGraph(data, page.get());
            if (!graph) break;
            dressQQ(*graph, "Quantile of " + ma.name, "Quantile of " + mb.name);
            if (!place(single, page.get(), std::move(graph))) break;
        }
    }
    return finish(single, page);
}

// The quantile layout's bounds of point i (NA when open).
void quantileBounds(const SortedMember& m, const std::vector<double>& p, int i, double& lo,
                    double& hi) {
    const int n = int(p.size());
    lo = hi = NA;
    const double k1 = std::ceil(n * p[0]);
    const double k2 = n == 1 ? k1 : std::ceil(n * p[std::size_t(n - 2)]);
    const double pi = p[std::size_t(i)];
    const double A = binomialCdf(k1, n, pi);
    const double B = 1 - binomialCdf(k2 - 1, n, pi);
    clearError();
    if (isNA(A) || isNA(B)) return;
    double lower = 0, upper = n + 1;
    if (A <= 0.025 && B <= 0.025) {
        const double q1 = binomialQuantile(0.025, n, pi);
        const double q2 = binomialQuantile(0.975, n, pi);
        if (!isNA(q1)) lower = q1 - 1;
        if (!isNA(q2)) upper = q2;
    } else if (A > 0.025 && B <= 0.025) {
        const double L = A + 0.95;
        if (L >= 1) return;
        lower = 1;
        const double q = binomialQuantile(L, n, pi);
        if (!isNA(q)) upper = q;
    } else if (B > 0.025 && A <= 0.025) {
        const double L = 0.05 - B;
        if (!(L > 0)) return;
        const double q = binomialQuantile(L, n, pi);
        if (!isNA(q)) lower = q - 1;
        upper = n;
    } else {
        return;
    }
    clearError();
    if (lower >= 1 && lower <= n) lo = m.values[std::size_t(lower) - 1];
    if (upper >= 1 && upper <= n) hi = m.values[std::size_t(upper) - 1];
}

// The member matrix of one CDF plot kind (flags of rec).
std::unique_ptr<Matrix> distributionMatrix(const SortedMember& m, const DistPlotOptions& rec,
                                           int method, bool bounds) {
    const int n = int(m.values.size());
    auto data = std::make_unique<Matrix>(bounds ? 4 : 2, n);
    if (errorPending()) return nullptr;
    std::vector<double> p(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j)
        p[std::size_t(j)] = plottingPosition(m.rank[std::size_t(j)], n, method);
    std::vector<double> prob = p;
    if (rec.survivor && n > 0) {
        prob[0] = 1;
        for (int j = 1; j < n; ++j)
            prob[std::size_t(j)] = 1 - p[std::size_t(j - 1)];
    }
    for (int j = 0; j < n; ++j) {
        if (rec.quantile) {
            cell(*data, j, 0) = prob[std::size_t(j)];
            cell(*data, j, 1) = m.values[std::size_t(j)];
        } else {
            cell(*data, j, 0) = m.values[std::size_t(j)];
            cell(*data, j, 1) = prob[std::size_t(j)];
        }
    }
    if (!bounds) return data;
    for (int j = 0; j < n && !errorPending(); ++j) {
        if (j % 250 == 0 && pumpMessages() != 0) return nullptr;
        double lo, hi;
        if (rec.quantile) {
            quantileBounds(m, prob, j, lo, hi);
        } else {
            const double K = std::ceil(n * prob[std::size_t(j)]);
            lo = K == 0 ? 0 : inverseIncompleteBeta(0.025, K, n - K + 1);
            hi = K == n ? 1 : inverseIncompleteBeta(0.975, K + 1, n - K);
        }
        cell(*data, j, 2) = lo;
        cell(*data, j, 3) = hi;
    }
    if (errorPending()) return nullptr;
    return data;
}

void dressDistribution(Graph& g, const SortedMember& m, const DistPlotOptions& rec, bool bounds) {
    setLegend(g, 1, "");
    std::string title;
    if (rec.quantile) {
        setLegend(g, 0, "f-value");
        g.setScaleRange(0, RangeAuto, NA, NA);
        g.setScaleRange(2, RangeNumbers, -0.05, 1.05);
        g.setSeriesLine(1, seriesDefaultColor(0), 128, 0.75, 0);
        title = "Empirical Quantiles of ";
    } else {
        setLegend(g, 0, m.name);
        g.setScaleRange(0, RangeNumbers, -0.05, 1.05);
        g.setScaleRange(2, RangeMinMax, NA, NA);
        g.setSeriesStyle(1, 0);
        title = rec.survivor ? "Empirical Survivor Function of " : "Empirical CDF of ";
    }
    if (bounds) {
        g.setSeriesStyle(2, 1);
        g.setSeriesStyle(3, 1);
        setLegend(g, 2, "");
        setLegend(g, 3, "");
        if (rec.cdf)
            g.setAttributeOption(SpecialSubtypeOption, 2);
        else if (rec.survivor)
            g.setAttributeOption(SpecialSubtypeOption, 3);
    }
    g.addText((title + m.name).c_str(), 12, false, false);
    g.setAttributeOption(LinePatternOption, 1);
    g.setAttributeOption(LegendOption, 0);
}

nobject* qqBuilder(const ViewRequest& request) {
    if (auto* g = dynamic_cast<series_list*>(request.object)) return qqPlotView(*g, request.options);
    if (auto* s = dynamic_cast<series*>(request.object)) {
        series_list one(1);
        one.addMember(s, 0, 0, AtListEnd, 1, nullptr);
        return qqPlotView(one, request.options);
    }
    raiseError(err::InternalError);
    return nullptr;
}

nobject* cdfBuilder(const ViewRequest& request) {
    if (auto* g = dynamic_cast<series_list*>(request.object))
        return cdfPlotView(*g, request.options, nullptr);
    if (auto* s = dynamic_cast<series*>(request.object)) {
        series_list one(1);
        one.addMember(s, 0, 0, AtListEnd, 1, nullptr);
        const std::string name = s->name().text();
        return cdfPlotView(one, request.options, name.c_str());
    }
    raiseError(err::InternalError);
    return nullptr;
}

nobject* scatterBuilder(const ViewRequest& request) {
    auto* g = dynamic_cast<series_list*>(request.object);
    if (g == nullptr) {
        raiseError(err::InternalError);
        return nullptr;
    }
    return scatterMatrixView(*g);
}

} // namespace

// ---------------------------------------------------------------------------
// Quantile method

void parseQuantileMethod(QuantileMethodOptions& r, const vstring* options) {
    r = QuantileMethodOptions();
    forEachOption(
        options,
        [&](const std::string& key, const std::string& value) {
            if (key != "Q") return;
            const std::string v = upper(value);
            QuantileMethodOptions chosen{0, 0, 0, 0, 0};
            if (v == "C") chosen.cleveland = 1;
            else if (v == "O") chosen.ordinary = 1;
            else if (v == "V") chosen.vanDerWaerden = 1;
            else if (v == "T") chosen.tukey = 1;
            else if (v == "B") chosen.blom = 1;
            else return;
            r = chosen;
        },
        [](const std::string&) {});
}

int quantileMethodCode(const QuantileMethodOptions& r) {
    if (r.ordinary) return QuantileMethod::Ordinary;
    if (r.vanDerWaerden) return QuantileMethod::VanDerWaerden;
    if (r.tukey) return QuantileMethod::Tukey;
    if (r.blom) return QuantileMethod::Blom;
    return QuantileMethod::Cleveland;
}

const char* quantileMethodName(const QuantileMethodOptions& r) {
    static const char* const names[] = {"Cleveland", "Ordinary", "Van DerWaerden", "Blom", "Tukey"};
    return names[quantileMethodCode(r)];
}

std::string quantileMethodOption(const QuantileMethodOptions& r) {
    static const char letters[] = {'C', 'O', 'V', 'B', 'T'};
    return std::string("Q=") + letters[quantileMethodCode(r)];
}

// ---------------------------------------------------------------------------
// QQPLOT

void parseQQPlotOptions(QQPlotOptions& r, const vstring* options) {
    r = QQPlotOptions();
    auto family = [&](std::int32_t QQPlotOptions::*flag) {
        r.normal = r.uniform = r.exponential = r.logistic = r.extremeValue = 0;
        r.*flag = 1;
    };
    forEachOption(
        options,
        [&](const std::string& key, const std::string& value) {
            if (key != "S" || value.empty()) return;
            r.normal = r.uniform = r.exponential = r.logistic = r.extremeValue = 0;
            r.seriesMode = 1;
            char buffer[2048];
            std::string v = value.substr(0, sizeof buffer - 1);
            vstring(v.c_str()).copyToDialogCase(buffer);
            copyRecordField(r.list, int(sizeof r.list), buffer);
        },
        [&](const std::string& word) {
            if (word == "N") family(&QQPlotOptions::normal);
            else if (word == "U") family(&QQPlotOptions::uniform);
            else if (word == "E") family(&QQPlotOptions::exponential);
            else if (word == "L") family(&QQPlotOptions::logistic);
            else if (word == "X") family(&QQPlotOptions::extremeValue);
        });
}

int validateQQPlotOptions(QQPlotOptions& r) {
    if (errorPending()) return 0;
    if (!r.seriesMode) return 1;
    if (trimmed(r.list).empty()) {
        setStatusLineText("Please enter a list of series/groups");
        return 0;
    }
    return 1;
}

Graph* qqPlotView(series_list& g, const vstring* options) {
    if (errorPending()) return nullptr;
    QuantileMethodOptions method;
    parseQuantileMethod(method, options);
    QQPlotOptions record;
    parseQQPlotOptions(record, options);
    if (isInteractiveMenuCall() && installedDialogs.qqPlot != nullptr) {
        QQPlotOptions working = record;
        do {
            if (installedDialogs.qqPlot(working, method) != 1 || errorPending()) {
                raiseErrorIfNone(err::SilentStop);
                clearStatusLine();
                return nullptr;
            }
        } while (!validateQQPlotOptions(working));
        record = working;
    }
    clearStatusLine();
    if (!validateQQPlotOptions(record)) {
        raiseErrorIfNone(err::IncompleteCommandInBatch);
        addErrorDetailText("Qqplot options may be invalid.");
        return nullptr;
    }
    const int code = quantileMethodCode(method);
    if (!record.seriesMode) {
        const int family = record.uniform ? 1 : record.exponential ? 2 : record.extremeValue ? 3
                           : record.logistic ? 4 : 0;
        return theoreticalQQGraph(g, family, code);
    }
    series_list other(30);
    other.addNames(vstring(upper(record.list).c_str()), 0, 0, 0, 0, 0);
    if (errorPending()) return nullptr;
    return empiricalQQGraph(g, other, code);
}

// ---------------------------------------------------------------------------
// CDFPLOT

void parseDistPlotOptions(DistPlotOptions& r, const vstring* options) {
    r = DistPlotOptions();
    forEachOption(
        options,
        [&](const std::string& key, const std::string& value) {
            if (key == "O") {
                std::strncpy(r.matrixName, value.c_str(), sizeof r.matrixName - 1);
                r.matrixName[sizeof r.matrixName - 1] = '\0';
            }
        },
        [&](const std::string& word) {
            if (word == "C") {
                r.cdf = 1;
                r.survivor = 0;
            } else if (word == "S") {
                r.survivor = 1;
                r.cdf = 0;
            } else if (word == "Q") {
                r.quantile = 1;
                r.cdf = 0;
            } else if (word == "A") {
                r.all = 1;
                r.cdf = 0;
            } else if (word == "N") {
                r.standardErrors = 0;
            }
        });
}

std::string distPlotOptionText(const DistPlotOptions& r) {
    std::string text = r.cdf ? "C" : r.survivor ? "S" : r.quantile ? "Q" : "A";
    if (!r.standardErrors) text += ",N";
    return text;
}

Graph* cdfPlotView(series_list& g, const vstring* options, const char* name) {
    if (errorPending() || g.count() == 0) return nullptr;
    QuantileMethodOptions method;
    parseQuantileMethod(method, options);
    DistPlotOptions record;
    parseDistPlotOptions(record, options);
    if (isInteractiveMenuCall() && installedDialogs.distPlot != nullptr) {
        DistPlotOptions working = record;
        if (installedDialogs.distPlot(working, method) != 1 || errorPending()) {
            raiseErrorIfNone(err::SilentStop);
            return nullptr;
        }
        record = working;
    }
    const int code = quantileMethodCode(method);
    const int kinds = record.all ? 3 : (record.cdf != 0) + (record.survivor != 0) + (record.quantile != 0);
    std::unique_ptr<Matrix> saved;
    const bool saving = record.matrixName[0] != '\0';
    if (saving) {
        int columns = 0;
        for (int i = 0; i < g.count(); ++i) {
            SortedMember m;
            if (!sortedMember(g, i, m)) return nullptr;
            const int n = int(m.values.size());
            columns += record.standardErrors && n <= MaxBoundObservations ? 4 : 2;
        }
        const sample* active = activeSample();
        const int rows = active ? std::max(1, active->includedCount) : 1;
        saved = std::make_unique<Matrix>(std::max(1, columns * kinds), rows);
        if (errorPending()) return nullptr;
        std::fill(saved->cells(), saved->cells() + std::int64_t(saved->columnCount()) * rows, NA);
    }
    std::unique_ptr<Graph> page, single;
    if (g.count() > 1 || record.all)
        page = std::make_unique<Graph>(GraphTypeMultiple, nullptr, nullptr);
    int nextColumn = 0, largest = 0;
    for (int i = 0; i < g.count() && !errorPending(); ++i) {
        SortedMember m;
        if (!sortedMember(g, i, m)) break;
        const int n = int(m.values.size());
        const bool bounds = record.standardErrors && n <= MaxBoundObservations && n > 0;
        largest = std::max(largest, n);
        const int graphs = record.all ? 3 : 1;
        for (int k = 0; k < graphs && !errorPending(); ++k) {
            DistPlotOptions kind = record;
            if (record.all) {
                kind.cdf = k == 0;
                kind.survivor = k == 1;
                kind.quantile = k == 2;
            }
            std::unique_ptr<Matrix> data = distributionMatrix(m, kind, code, bounds);
            if (!data) break;
            std::unique_ptr<Graph> graph = xyGraph(*data, page.get());
            if (!graph) break;
            if (saved) {
                const int rows = std::min(n, saved->rowCount());
                for (int c = 0; c < data->columnCount() && nextColumn < saved->columnCount(); ++c, ++nextColumn)
                    for (int r = 0; r < rows; ++r)
                        cell(*saved, r, nextColumn) = cell(*data, r, c);
            }
            dressDistribution(*graph, m, kind, bounds);
            if (!place(single, page.get(), std::move(graph))) break;
        }
    }
    Graph* result = finish(single, page);
    if (result == nullptr) return nullptr;
    std::unique_ptr<Graph> owned(result);
    if (saved) {
        saved->resize(saved->columnCount(), std::max(1, largest), NA, 1);
        if (errorPending() || !saved->rename(vstring(upper(record.matrixName).c_str()), 1, 1) ||
            errorPending()) {
            raiseErrorIfNone(err::InternalError);
            return nullptr;
        }
        Matrix* kept = saved.release();
        std::string history = name != nullptr ? name : g.name().text();
        if (!history.empty()) history += ".";
        history += "cdfplot(" + quantileMethodOption(method) + "," + distPlotOptionText(record) + ")";
        appendLabelHistory(*kept, vstring(lower(history).c_str()));
        notifyDependents(*kept, 1);
    }
    return owned.release();
}

// ---------------------------------------------------------------------------
// SCATMAT

Graph* scatterMatrixView(series_list& g) {
    if (errorPending()) return nullptr;
    const int k = std::min(g.count(), MaxScatterMembers);
    if (k < 2) {
        raiseError(err::NeedsSeveralSeries);
        return nullptr;
    }
    auto page = std::make_unique<Graph>(GraphTypeMultiple, nullptr, nullptr);
    if (errorPending()) return nullptr;
    for (int i = 0; i < k && !errorPending(); ++i) {
        for (int j = 0; j < k && !errorPending(); ++j) {
            series_list pair(2);
            pair.addMemberFrom(g, j);
            pair.addMemberFrom(g, i);
            if (errorPending()) break;
            auto graph = std::make_unique<SeriesGraph>(&pair, GraphTypeXYLine, page.get(), nullptr,
                                                       activeSample());
            if (errorPending()) break;
            graph->syncWithTemplate(0);
            graph->setSeriesLine(1, seriesDefaultColor(0), 128, 0.75, 0);
            graph->setAttributeOption(DualScaleOption, 0);
            graph->attributes().setFrameSize(3, 3, -1);
            if (j != 0) {
                graph->setTickMode(0, 3);
                graph->setAxisLabels(0, false);
                setLegend(*graph, 1, "");
            }
            if (i != k - 1) {
                graph->setTickMode(2, 3);
                graph->setAxisLabels(2, false);
                setLegend(*graph, 0, "");
            }
            page->addMember(std::move(graph));
        }
    }
    if (errorPending()) return nullptr;
    page->alignMembers(0, 35, 35);
    return page.release();
}

void installDistributionDialogs(const DistributionDialogs& dialogs) {
    installedDialogs = dialogs;
}

void installDistributionGraphViews() {
    installViewBuilder(ViewKind::QqPlot, qqBuilder);
    installViewBuilder(ViewKind::CdfPlot, cdfBuilder);
    installViewBuilder(ViewKind::ScatterMatrix, scatterBuilder);
}
