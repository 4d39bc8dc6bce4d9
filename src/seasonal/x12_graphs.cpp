// x12_graphs.cpp - the spectrum graphs of an X12 run and the seasonal graphs of a series.
#include "seasonal/x12_graphs.h"

#include "seasonal/season_matrices.h"
#include "seasonal/x12_options.h"

#include "core/error_codes.h"
#include "core/labels.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/text_utils.h"
#include "core/views.h"
#include "graph/graph_attributes.h"
#include "graph/draw_object.h"
#include "graph/graph_kinds.h"
#include "graph/graph_options.h"
#include "numeric/matrix.h"
#include "workfile/graph_types.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double TitlePoints = 14;
constexpr double LabelPoints = 8;

void setLegend(Graph& g, int i, const std::string& text) {
    if (GrSeriesAttr* a = g.attributes().seriesAttr(i, 1)) a->legendText = vstring(text.c_str());
}

std::unique_ptr<Matrix> matrixOf(const std::vector<double>& rowMajor, int rows, int columns) {
    auto m = std::make_unique<Matrix>(columns, rows);
    if (errorPending()) return nullptr;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            *m->cellAddress(c, r) = rowMajor[static_cast<std::size_t>(r) * columns + c];
    return m;
}

// The reference lines of a spectrum: red dotted lines at the seasonal
// frequencies, black dashed ones at the trading-day frequencies (single
// precision values, widened).
void addSpectrumReferenceLines(Graph& g, bool monthly) {
    constexpr double Width = 0.25;
    constexpr std::int32_t Red = 255, Black = 0;
    const double seasonal[] = {0.25, 1.0 / 12, 1.0 / 6, 1.0 / 3, 5.0 / 12};
    for (int i = 0; i < (monthly ? 5 : 1); ++i) addValueLine(g, AxisBottom, seasonal[i], Red, 1, Width);
    const float trading[2][2] = {{0.0446f, 0.0893f}, {0.3482f, 0.432f}};
    for (float f : trading[monthly ? 1 : 0]) addValueLine(g, AxisBottom, static_cast<double>(f), Black, 2, Width);
}

// One spectrum matrix as an XY line graph with its title.
std::unique_ptr<Graph> spectrumGraph(Matrix& spectrum, const char* title, bool monthly) {
    auto graph = std::make_unique<MatrixGraph>(&spectrum, GraphTypeXYLine, nullptr);
    if (errorPending()) return nullptr;
    graph->syncWithTemplate(0);
    setLegend(*graph, 0, "Frequency");
    setLegend(*graph, 1, "10*log(spectrum)");
    graph->setScaleRange(AxisBottom, RangeTexts, 0.0, 0.5);
    graph->addText(title, TitlePoints, false, false);
    if (errorPending()) return nullptr;
    addSpectrumReferenceLines(*graph, monthly);
    if (errorPending()) return nullptr;
    return graph;
}

// The name of a graph stored by a run inside a program: "GR_" + the base
// name without its last three characters (a shorter name stays whole) +
// the suffix.
std::string storedGraphName(const std::string& baseName, const char* suffix) {
    std::string stem = baseName;
    if (stem.size() >= 3) stem.resize(stem.size() - 3);
    return "GR_" + stem + suffix;
}

void placeGraph(Graph* graph, const std::string& baseName, const char* suffix) {
    if (!programRunning()) {
        if (graph->show(0, 1) == 0) delete graph;
        return;
    }
    const vstring name(storedGraphName(upperCased(baseName), suffix).c_str());
    workfile* wf = currentWorkfile();
    nobject* found = wf != nullptr ? wf->findObject(name.text(), 0, false) : nullptr;
    if (found != nullptr && found->typeCode() != TypeGraph) {
        if (graph->show(0, 1) == 0) delete graph;
        raiseErrorArgs(err::ExistsWithWrongType, name, vstring());
        return;
    }
    if (found != nullptr) {
        found->removeFromWorkfile();
        delete found;
    }
    graph->rename(name, 1, 1);
    if (errorPending()) delete graph;
}

} // namespace

void makeX12Graphs(const sample& adjusted, series&, series_list&, X12Options& options) {
    if (errorPending() || options.plotSpectra == 0) return;
    workfile* wf = currentWorkfile();
    if (wf == nullptr) return;
    const std::string base = upperCased(options.baseName.text());
    const struct {
        const char* suffix;
        const char* title;
    } spectra[] = {{"_SP1", "Spectrum of difference of adjusted series"}, {"_SP2", "Spectrum of irregular"}};
    std::vector<std::unique_ptr<Graph>> members;
    for (const auto& spectrum : spectra) {
        nobject* found = wf->findObject((base + spectrum.suffix).c_str(), 0, false);
        auto* m = found != nullptr && found->typeCode() == TypeMatrix ? dynamic_cast<Matrix*>(found) : nullptr;
        if (m == nullptr || m->rowCount() != 61 || m->columnCount() != 2) continue;
        std::unique_ptr<Graph> member = spectrumGraph(*m, spectrum.title, adjusted.frequency == FreqMonthly);
        if (errorPending()) return;
        members.push_back(std::move(member));
    }
    if (members.empty()) return;
    std::vector<object*> list;
    for (const auto& member : members) list.push_back(member.get());
    auto* page = new Graph(list);
    if (errorPending()) {
        delete page;
        return;
    }
    page->alignMembers(2, 100, 65);
    if (errorPending()) {
        delete page;
        return;
    }
    placeGraph(page, base, "_SP");
}

nobject* makeSeasonalGraph(series& s, const vstring* options) {
    if (errorPending()) return nullptr;
    const sample* active = activeSample();
    if (active == nullptr) {
        raiseError(err::NoWorkfile);
        return nullptr;
    }
    if (active->frequency != FreqQuarterly && active->frequency != FreqMonthly) {
        raiseError(err::SeasonalGraphFrequency);
        return nullptr;
    }
    auto used = std::make_unique<sample>(*active);
    used->excludeNAOfSeries(sampleMemberOf(s, 0));
    if (errorPending()) return nullptr;
    const int periods = active->frequency == FreqQuarterly ? 4 : 12;
    if (used->includedCount < 2 * periods) {
        raiseError(err::SeasonalGraphNeedsTwoYears);
        return nullptr;
    }
    const SeasonMatrices data = buildSeasonMatrices(s.values(), *used);
    const bool lines = options != nullptr && std::string(options[0].text()) == "M";
    const std::string name = displayName(s).text();
    std::unique_ptr<Matrix> matrix = lines ? matrixOf(data.lines, data.years, data.seasons)
                                           : matrixOf(data.means, data.meansRows(), 2);
    if (matrix == nullptr) return nullptr;
    auto graph = std::make_unique<MatrixGraph>(matrix.get(), GraphTypeLine, nullptr);
    if (errorPending()) return nullptr;
    graph->syncWithTemplate(0);
    const bool monthly = data.seasons == 12;
    if (lines) {
        for (int k = 0; k < data.seasons; ++k) {
            setLegend(*graph, k, seasonLabel(data.seasons, k));
            // Patterns tell the seasons apart: solid for the first ten.
            if (GrSeriesAttr* a = graph->attributes().seriesAttr(k, 1))
                a->lineByte = static_cast<std::uint8_t>((a->lineByte & 0x80) | (k < 10 ? 0 : 1));
        }
        graph->setAttributeOption(GraphOptionLinePattern, 1);
        vstring legendWords[CommandOptionCount];
        legendWords[0] = "R";
        legendWords[1] = "S";
        legendWords[2] = "X";
        graph->legendCommand(vstring(), legendWords);
    } else {
        setLegend(*graph, 0, name);
        setLegend(*graph, 1, "Means by Season");
        const double w = monthly ? 5 : 4, h = monthly ? 2 : 3;
        graph->attributes().setFrameSize(w, h, -1);
        // The season labels stand in for the observation axis.
        AxisScale& bottom = graph->attributes().axes[AxisBottom];
        bottom.tickMode = 3;
        bottom.labelsHidden = 1;
        for (const SeasonLabelPlace& place : seasonLabelPlaces(data, w, h))
            graph->addTextAt(place.text.c_str(), place.x, place.y, LabelPoints, false, 0, false);
    }
    graph->addText((name + " by Season").c_str(), 12, false, false);
    if (errorPending()) return nullptr;
    return graph.release();
}
