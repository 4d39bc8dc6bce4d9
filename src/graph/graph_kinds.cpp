// graph_kinds.cpp - building graphs from data: series names, observation axes, the graph kinds and pages.
//
// The data operations return at once while an error is pending and leave
// the measured flag clear whenever they change data, names or type. The
// two measuring steps are here too: the type check against the data and
// the rebuilding of the legend and axis titles, both run by measureGraph
// before every element is measured.
//
// A kind built without template attributes has none (Graph's constructor
// otherwise follows the global defaults): measuring then only applies the
// type's defaults, and the options a kind set stay as it set them.
//
// The numbered graph options that the kinds set (stacking, line patterns,
// the legend, crossing dual scales) are written straight into the
// attributes with setOption below, as the option command writes them.
#include "graph/graph_kinds.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/shell_services.h"
#include "estimation/eq_handler.h"
#include "estimation/equation.h"
#include "estimation/method_codes.h"
#include "graph/draw_object.h"
#include "graph/graph_options.h"
#include "graph/graph_records.h"
#include "graph/graph_text.h"
#include "numeric/conversions.h"
#include "numeric/matrix.h"
#include "workfile/series_group.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The numbered options the kinds use.
constexpr int OptionStack = 3;
constexpr int OptionLinePattern = 6;
constexpr int OptionLegend = 13;
constexpr int OptionCrossingDualScale = 15;

// Sets a numbered option in the graph's attributes and, on a page, in
// every member's.
void setOption(Graph& g, int code, int value) {
    const auto apply = [&](GrAttributes& a) {
        switch (code) {
        case OptionStack:
            a.stacked = value > 0;
            break;
        case OptionLinePattern:
            a.solidAlways = 0;
            a.patternAlways = 1;
            break;
        case OptionLegend:
            a.legendShown = value > 0;
            break;
        case OptionCrossingDualScale:
            a.crossingDualScale = value > 0;
            break;
        default:
            break;
        }
    };
    apply(g.attributes());
    if (g.isMultiple())
        for (int i = 0; i < g.children().count(); ++i)
            if (Graph* m = g.children().at(i) ? g.children().at(i)->asGraph() : nullptr)
                apply(m->attributes());
    g.measured = false;
}

bool isXYKind(int type) {
    return type == GraphTypeAnyXY || type == GraphTypeXYLine || type == GraphTypeScatter;
}

void setLegendText(Graph& g, int i, const vstring& text) {
    if (GrSeriesAttr* a = g.attributes().seriesAttr(i, 1)) a->legendText = text;
}

vstring legendTextOf(Graph& g, int i) {
    const GrSeriesAttr* a = g.attributes().seriesAttr(i, 0);
    return a ? a->legendText : vstring();
}

// A new matrix of the chosen columns of data (rows as many as data has);
// null with the error pending when it cannot be made.
std::unique_ptr<Matrix> columnsOf(const nvMatrix& data, const std::vector<int>& columns) {
    const int rows = std::max(0, data.rowCount());
    auto m = std::make_unique<Matrix>(static_cast<int>(columns.size()), rows);
    if (errorPending()) return nullptr;
    double** from = rows > 0 ? data.columnTable(0) : nullptr;
    double** to = rows > 0 ? m->columnTable(0) : nullptr;
    if (errorPending()) return nullptr;
    if (from && to)
        for (std::size_t c = 0; c < columns.size(); ++c)
            std::copy(from[columns[c]], from[columns[c]] + rows, to[c]);
    return m;
}

// A full copy of a symmetric matrix, null for any other object.
std::unique_ptr<Matrix> expandedIfSymmetric(const nvMatrix& data) {
    if (data.typeCode() != TypeSym) return nullptr;
    std::unique_ptr<Matrix> full(expandToMatrix(static_cast<const TriangularMatrix&>(data), nullptr));
    return errorPending() ? nullptr : std::move(full);
}

// The title size of the members of a page of n.
double titlePoints(int n) {
    return n >= 2 ? 16 : 14;
}

// The i-th blank-separated word of a text ("" beyond the last).
std::string wordOf(const vstring& text, int i) {
    const std::string all(text.text());
    std::size_t p = 0;
    for (int k = 0;; ++k) {
        p = all.find_first_not_of(' ', p);
        if (p == std::string::npos) return std::string();
        const std::size_t end = std::min(all.find(' ', p), all.size());
        if (k == i) return all.substr(p, end - p);
        p = end;
    }
}

// A title text of the kind updateLegendAndTitles makes for an axis.
std::unique_ptr<GrTextObject> axisTitle(Graph& g, const vstring& text, bool alongLeft) {
    auto t = std::make_unique<GrTextObject>(&g, true);
    t->text = text;
    t->leftAligned = 0;
    t->centred = 1;
    t->freeLayout = 0;
    if (alongLeft)
        t->alongLeft = 1;
    else
        t->below = 1;
    return t;
}

} // namespace

// ---------------------------------------------------------------------------
// Series and their names

void Graph::setSeries(const nvMatrix* list, const vstring* names, const sample* s) {
    if (!list || errorPending()) return;
    const int n = std::clamp(list->columnCount(), 0, MaxDrawnSeries);
    if (errorPending()) return;
    seriesCount = plottedSeriesCount = n;
    setObservationAxis(*list, s);
    createGrSeries();
    if (errorPending()) return;
    setMatrixData(*list, s);
    if (errorPending()) return;
    if (names) {
        for (int i = 0; i < n; ++i)
            setLegendText(*this, i, names[i]);
    } else if (n != 1 || list->typeCode() == TypeGroup) {
        for (int i = 0; i < n; ++i)
            setLegendText(*this, i, list->columnLabel(i));
    } else {
        const vstring name(list->nameText());
        setLegendText(*this, 0, name);
        if (name.empty()) setOption(*this, OptionLegend, 0);
    }
    measured = false;
}

void Graph::createGrSeries() {
    series_.clear();
    const int n = std::max(0, seriesCount);
    setSeriesCount(n);
}

void Graph::setObservationAxis(const nvMatrix& data, const sample*) {
    if (errorPending()) return;
    const int rows = std::max(0, data.rowCount());
    setSample(sample(FreqUndated, "1", rows));
    observationCount = rows;
}

void Graph::setMatrixData(const nvMatrix& data, const sample*) {
    if (errorPending()) return;
    std::unique_ptr<Matrix> full = expandedIfSymmetric(data);
    if (errorPending()) return;
    const vmatrix& source = full ? static_cast<const vmatrix&>(*full) : data;
    for (int i = 0; i < seriesCount; ++i)
        if (GrSeries* g = series(i)) g->loadData(*this, source, i, nullptr);
}

// ---------------------------------------------------------------------------
// Measuring steps

void Graph::validateType() {
    GrAttributes& a = attributes();
    const auto note = [](const char* text) {
        setStatusLineText(text);
        beepDefault();
    };
    const int t = a.typeCode;
    if (t != GraphTypeHistogram && t != GraphTypeBar && t != GraphTypeLine && t != GraphTypeSpike &&
        seriesCount < 2) {
        a.setGraphType(GraphTypeLine);
        measured = false;
        note("Two series are required for specified graph");
    }
    // Pairs need two pairs; with fewer the graph plots against one x.
    if (a.typeCode == GraphTypeXYPairs && seriesCount < 4) a.setGraphType(GraphTypeXYLine);
    if (a.typeCode == GraphTypeScatterPairs && seriesCount < 4) a.setGraphType(GraphTypeScatter);
    if (seriesCount >= 2 && !isXY() && a.typeCode != GraphTypeLine && a.typeCode != GraphTypeBar)
        a.stacked = 0;
    if (a.typeCode == GraphTypeLine) {
        const int gaps = graphSample() ? graphSample()->gaps : 0;
        if (observationCount - gaps < 2) {
            a.setGraphType(GraphTypeBar);
            measured = false;
            note("Too few observations for line graph");
        }
    }
}

void Graph::updateLegendAndTitles() {
    if (isMultiple() || children().count() < StandardSlotCount) return;
    for (int slot = LegendSlot; slot <= LeftTitleSlot; ++slot)
        children().setAt(slot, nullptr);
    int lineEntries = 0, symbolEntries = 0;
    const int entries = legendEntryCount(lineEntries, symbolEntries);
    GrAttributes& a = attributes();
    const int t = a.typeCode;
    const bool pairs =
        (t == GraphTypeXYPairs || t == GraphTypeScatterPairs) && plottedSeriesCount > 3;
    const bool plainXY = isXY() && !pairs;
    if (!plainXY) {
        if (entries > 0 && a.legendShown && t != GraphTypeHighLow && t != GraphTypeErrorBar)
            children().setAt(LegendSlot, std::make_unique<Legend>(this));
        return;
    }
    if (!a.legendShown) return;
    const int xs = xSeriesIndex();
    const int ys = xs >= 0 ? 1 - xs : 0;
    if (xs >= 0 && xs < seriesCount) {
        const vstring name = legendTextOf(*this, xs);
        if (!name.empty()) children().setAt(BottomTitleSlot, axisTitle(*this, name, false));
    }
    if (ys >= 0 && ys < seriesCount) {
        const vstring name = legendTextOf(*this, ys);
        if (name.empty()) return;
        if (lineEntries > 0 || symbolEntries > 0)
            children().setAt(LeftTitleSlot, std::make_unique<Legend>(this));
        else
            children().setAt(LeftTitleSlot, axisTitle(*this, name, true));
    }
}

// ---------------------------------------------------------------------------
// A page of several graphs

Graph::Graph(const std::vector<object*>& graphList) : Graph(GraphTypeMultiple, nullptr, nullptr) {
    setTemplate(nullptr);
    for (object* item : graphList) {
        if (errorPending()) return;
        const Graph* g = item && item->typeCode() == TypeGraph ? dynamic_cast<const Graph*>(item) : nullptr;
        if (!g) {
            raiseError(err::MixedObjectTypes);
            return;
        }
        if (!g->isMultiple()) {
            addMember(g->cloneGraph(this));
            continue;
        }
        for (int i = 0; i < g->children().count() && !errorPending(); ++i) {
            const GraphObject* child = g->children().at(i);
            const Graph* member = child ? child->asGraph() : nullptr;
            if (member) addMember(member->cloneGraph(this));
        }
    }
    if (!errorPending()) layoutMembers(-1);
}

// ---------------------------------------------------------------------------
// Series graphs

SeriesGraph::SeriesGraph(const nvMatrix* data, int type, GraphObject* owner, GrAttributes* templ,
                         const sample* s)
    : Graph(type, owner, templ) {
    setTemplate(templ);
    if (data) setSeries(data, nullptr, s);
    if (type == GraphTypeBarAlias) syncWithTemplate(1);
}

int SeriesGraph::setDatedAxis(const sample& s) {
    if (errorPending()) return 0;
    int lowest = 0, highest = 0;
    s.textRange(lowest, highest);
    if (errorPending()) return 0;
    // Keywords (@FIRST, @ALL) name no number: the included span counts too.
    if (s.includedCount > 0) {
        lowest = std::min(lowest, s.first);
        highest = std::max(highest, s.last);
    }
    lowest = std::max(lowest, 0);
    highest = std::min(highest, s.obsCount - 1);
    const int n = std::max(0, highest - lowest + 1);
    const basedate base = basedate::shiftedTo(s, lowest);
    sample own(n, &base);
    own.text = s.text;
    // The selection inside the span is the given sample's, its IF
    // condition applied already.
    if (n > 0 && own.flags() && s.flags()) std::copy_n(s.flags() + lowest, n, own.flags());
    own.recount();
    setSample(own);
    observationCount = own.includedCount;
    return lowest;
}

void SeriesGraph::setObservationAxis(const nvMatrix&, const sample* s) {
    if (errorPending()) return;
    const sample* over = s ? s : activeSample();
    if (over) {
        setDatedAxis(*over);
        return;
    }
    setSample(sample(FreqUndated, "1", 0));
    observationCount = 0;
}

void SeriesGraph::setMatrixData(const nvMatrix& data, const sample* s) {
    if (errorPending()) return;
    const sample* over = s ? s : activeSample();
    for (int i = 0; i < seriesCount; ++i)
        if (GrSeries* g = series(i)) g->loadData(*this, data, i, over);
}

MatrixGraph::MatrixGraph(const nvMatrix* data, int type, GraphObject* owner)
    : Graph(type, owner, nullptr) {
    setTemplate(nullptr);
    if (data) setSeries(data, nullptr, activeSample());
}

// ---------------------------------------------------------------------------
// Forecasts

ForecastGraph::ForecastGraph(const var_list& list, const sample& forecastSample, Graph* owner)
    : SeriesGraph(nullptr, GraphTypeLine, owner ? owner->rootGraph() : nullptr, nullptr, nullptr) {
    setSeries(list, forecastSample);
}

void ForecastGraph::setSeries(const var_list& list, const sample& forecastSample) {
    if (errorPending()) return;
    std::vector<vstring> names(static_cast<std::size_t>(std::max(1, list.count())));
    if (list.count() > 0) names[0] = list.memberLabel(0);
    Graph::setSeries(&list, names.data(), &forecastSample);
    if (errorPending()) return;
    if (list.count() > 1) {
        setSeriesStyle(0, 0);
        setSeriesStyle(1, 1);
        setSeriesStyle(2, 1);
        setLegendText(*this, 1, vstring("\xB1 2 S.E."));
    }
    setOption(*this, OptionLinePattern, 1);
    measured = false;
}

// ---------------------------------------------------------------------------
// Residuals

ResidGraph::ResidGraph(Equation& eq, int mode)
    : SeriesGraph(nullptr, GraphTypeLine, nullptr, nullptr, nullptr), equation(&eq) {
    standardized = mode == ResidStandardized ? 1 : 0;
    actualFitted = mode == ResidActualFitted ? 1 : 0;
    setSeries();
}

void ResidGraph::setSeries() {
    if (errorPending() || !equation) return;
    bool standardize = standardized != 0;
    EquationResiduals data;
    if (!computeEquationResiduals(*equation, standardize, data)) return;
    standardized = standardize ? 1 : 0;
    const sample& estimation = *data.estimationSample;

    seriesCount = plottedSeriesCount = actualFitted ? 3 : 1;
    const int offset = setDatedAxis(estimation);
    if (errorPending() || !graphSample()) return;
    const sample& own = *graphSample();
    createGrSeries();
    if (errorPending()) return;

    const int columns = seriesCount;
    Matrix values(columns, own.obsCount);
    if (errorPending()) return;
    double** cell = own.obsCount > 0 ? values.columnTable(0) : nullptr;
    for (int j = 0; cell && j < own.obsCount; ++j) {
        for (int c = 0; c < columns; ++c)
            cell[c][j] = NA;
        if (!own.isIncluded(j)) continue;
        const int t = offset + j;
        const bool inside = t >= 0 && t < static_cast<int>(data.residual.size());
        const double r = inside ? data.residual[std::size_t(t)] : NA;
        const double y = inside ? data.actual[std::size_t(t)] : NA;
        const bool estimated = inside && estimation.isIncluded(t);
        if (!actualFitted) {
            cell[0][j] = estimated && !isNA(r) ? r : NA;
        } else if (estimated && !isNA(r) && !isNA(y)) {
            cell[0][j] = r;
            cell[1][j] = y;
            cell[2][j] = y - r;
        } else {
            cell[1][j] = y;
        }
    }

    const double se = equation->equationStdError(0);
    if (!isNA(se)) {
        addValueLine(*this, AxisLeft, se, 0, 1, 0.25);
        addValueLine(*this, AxisLeft, -se, 0, 1, 0.25);
    }
    addValueLine(*this, AxisLeft, 0, 0, 0, 0.5);

    setLegendText(*this, 0, vstring("Residual"));
    if (actualFitted) {
        setLegendText(*this, 1, vstring("Actual"));
        setLegendText(*this, 2, vstring("Fitted"));
    } else if (equation->dependentText && equation->dependentText->length() < 40) {
        const std::string name = std::string(equation->dependentText->text()) + " Residuals";
        setLegendText(*this, 0, vstring(name.c_str()));
    }
    if (standardized) {
        const bool choice = methodFamily(equation->methodCode) == 15 || equation->familyCode == 15;
        setLegendText(*this, 0,
                      vstring(choice ? "Standardized (Pearson) Residuals" : "Standardized Residuals"));
    }

    measured = false;
    setOption(*this, OptionCrossingDualScale, 0);
    if (actualFitted)
        for (int i = 1; i <= 2; ++i)
            if (GrSeriesAttr* a = attributes().seriesAttr(i, 1)) a->requestedAxis = AxisRight;
    for (int i = 0; i < seriesCount; ++i)
        if (GrSeries* g = series(i)) g->loadData(*this, values, i, nullptr);
}

// ---------------------------------------------------------------------------
// Pages of members

MultipleGraph::MultipleGraph(GrAttributes* templ) : Graph(GraphTypeMultiple, nullptr, templ) {
    setTemplate(templ);
}

void MultipleGraph::finishPage(int type) {
    if (errorPending()) return;
    if (type == GraphTypeBarAlias) syncWithTemplate(1);
    layoutMembers(-1);
}

MultipleGraph::MultipleGraph(const nvMatrix& source, int type, int titled)
    : MultipleGraph(nullptr) {
    std::unique_ptr<Matrix> full = expandedIfSymmetric(source);
    if (errorPending()) return;
    const nvMatrix& data = full ? static_cast<const nvMatrix&>(*full) : source;
    const int n = std::min(std::max(0, data.columnCount()), MaxMultipleMembers);
    const double points = titlePoints(n);
    if (isXYKind(type) && n > 1) {
        for (int i = 1; i < n && !errorPending(); ++i) {
            std::unique_ptr<Matrix> pair = columnsOf(data, {0, i});
            if (!pair) return;
            auto member = std::make_unique<MatrixGraph>(nullptr, type, this);
            const vstring names[2] = {vstring("C1"), vstring(("C" + std::to_string(i + 1)).c_str())};
            member->setSeries(pair.get(), names, nullptr);
            addMember(std::move(member));
        }
    } else {
        for (int j = 0; j < n && !errorPending(); ++j) {
            const std::string column = "Column " + std::to_string(j + 1);
            auto member = std::make_unique<MatrixGraph>(nullptr, type, this);
            if (n == 1) {
                member->setSeries(&data, nullptr, nullptr);
            } else {
                std::unique_ptr<Matrix> one = columnsOf(data, {j});
                if (!one) return;
                member->setSeries(one.get(), nullptr, nullptr);
            }
            if (errorPending()) return;
            if (titled) {
                setOption(*this, OptionLegend, 0);
                setOption(*member, OptionLegend, 0);
                member->addText(column.c_str(), points, false, false);
            } else if (n > 1) {
                setLegendText(*member, 0, vstring(column.c_str()));
            }
            addMember(std::move(member));
        }
    }
    finishPage(type);
}

MultipleGraph::MultipleGraph(const series_list& group, int type, GrAttributes* templ,
                             const sample* s, int titled)
    : MultipleGraph(templ) {
    buildFromGroup(group, type, s, titled);
    finishPage(type);
}

void MultipleGraph::buildFromGroup(const series_list& group, int type, const sample* s,
                                   int titled) {
    if (errorPending()) return;
    const int n = std::min(group.count(), MaxMultipleMembers);
    const double points = titlePoints(n);
    bool xy = isXYKind(type);
    if (xy && n <= 1) {
        type = GraphTypeLine;
        xy = false;
    }
    for (int i = xy ? 1 : 0; i < n && !errorPending(); ++i) {
        series_list one(2);
        if (xy) one.addMemberFrom(group, 0);
        one.addMemberFrom(group, i);
        if (errorPending()) return;
        auto member = std::make_unique<SeriesGraph>(&one, type, this, nullptr, s);
        if (errorPending()) return;
        if (!xy) {
            member->attributes().setGraphType(type);
            if (titled) {
                setOption(*member, OptionLegend, 0);
                member->addText(group.memberName(i).text(), points, false, false);
            }
        }
        addMember(std::move(member));
    }
}

ArchForecastGraph::ArchForecastGraph(const series_list& list, const sample& forecastSample,
                                     const char* evaluation)
    : MultipleGraph(nullptr) {
    const int n = list.count();
    if (n < 2) {
        raiseError(err::InternalError);
        return;
    }
    series_list forecast(n);
    for (int i = 0; i + 1 < n && !errorPending(); ++i)
        forecast.addMemberFrom(list, i);
    if (errorPending()) return;
    auto first = std::make_unique<ForecastGraph>(forecast, forecastSample, this);
    if (errorPending()) return;
    if (evaluation != nullptr && evaluation[0] != '\0') {
        first->setAttributeOption(GraphOptionLabelBothAxes, 0);
        first->addTextAt(evaluation, first->frameWidth() + 1800, 0, 12, false, 0, true);
    }
    if (errorPending()) return;
    addMember(std::move(first));
    series_list variance(2);
    variance.addMemberFrom(list, n - 1);
    if (errorPending()) return;
    auto second = std::make_unique<ForecastGraph>(variance, forecastSample, this);
    if (errorPending()) return;
    second->setAttributeOption(GraphOptionLabelBothAxes, 0);
    second->setAttributeOption(GraphOptionLegend, 1);
    second->addText("Forecast of Variance", titlePoints(2), false, false);
    if (errorPending()) return;
    addMember(std::move(second));
    alignMembers(1, 120, 120);
}

DynamicMultipleGraph::DynamicMultipleGraph(series_list* group, int type, GrAttributes* templ,
                                           const sample* s, int own)
    : MultipleGraph(templ), group_(group), ownsGroup_(own == 1) {
    if (group) buildFromGroup(*group, type, s, 0);
    finishPage(type);
}

DynamicMultipleGraph::~DynamicMultipleGraph() {
    if (ownsGroup_) delete group_;
}

MultipleCointGraph::MultipleCointGraph(const series_list& group, const sample* s,
                                       const vstring& title)
    : MultipleGraph(nullptr) {
    buildFromGroup(group, GraphTypeLine, s, 0);
    if (errorPending()) return;
    int i = 0;
    for (int k = 0; k < children().count() && !errorPending(); ++k) {
        Graph* m = children().at(k) ? children().at(k)->asGraph() : nullptr;
        if (!m) continue;
        ++i;
        setLegendText(*m, 0, vstring(("Cointegrating relation " + std::to_string(i)).c_str()));
        setOption(*m, OptionLegend, 1);
        m->setZeroLine(0, true);
    }
    if (errorPending()) return;
    if (!title.empty()) addText(title.text(), i == 1 ? 16 : 18, false, true);
    finishPage(GraphTypeLine);
    if (!errorPending() && i > 0 && i < 4) alignMembers(i, 100, 100);
}

MultipleCointGraph::~MultipleCointGraph() = default;

MultipleResidGraph::MultipleResidGraph(const series_list& group, const vstring& names,
                                       const Vector* bands, const sample* s, double band)
    : MultipleGraph(nullptr) {
    buildFromGroup(group, GraphTypeLine, s, 0);
    if (errorPending()) return;
    const int members = memberCount();
    if (members < group.count()) {
        const std::string note =
            "Only the first " + std::to_string(members) + " graphs are displayed.";
        setStatusLineText(note.c_str());
    }
    const double points = titlePoints(members);
    int i = 0;
    for (int k = 0; k < children().count() && !errorPending(); ++k) {
        Graph* m = children().at(k) ? children().at(k)->asGraph() : nullptr;
        if (!m) continue;
        setOption(*m, OptionLegend, 0);
        double b = band;
        if (bands) b = i < bands->rowCount() * bands->columnCount() ? bands->cells()[i] : NA;
        if (checkBandValue(b)) {
            addValueLine(*m, AxisLeft, b, 0, 1, 0.25);
            addValueLine(*m, AxisLeft, -b, 0, 1, 0.25);
        }
        if (errorPending()) return;
        addValueLine(*m, AxisLeft, 0, 0, 0, 0.5);
        const std::string title = wordOf(names, i) + " Residuals";
        m->addText(title.c_str(), points, false, false);
        ++i;
    }
    finishPage(GraphTypeLine);
}
