// var_correl.cpp - the CORREL view of a VAR: residual cross-correlations by lag or by variable.
//
// The residuals of the estimated system over its estimation sample are
// demeaned over the sample; C_h(i, j) sums u_i(t) u_j(t - h) over the
// observations t where both t and t - h are in the sample and divides by
// T, the sample count, whatever the number of pairs (so C_h is 0 once h
// passes the sample). R_h(i, j) = C_h(i, j) / sqrt(C_0(i, i) C_0(j, j)) is
// the correlation of the current residual i with residual j lagged h.
#include "var/var.h"

#include "core/labels.h"
#include "core/na.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "graph/draw_object.h"
#include "graph/graph_attributes.h"
#include "graph/graph_kinds.h"
#include "graph/graph_object.h"
#include "graph/graph_options.h"
#include "numeric/matrix.h"
#include "table/dense_table.h"
#include "var/lag_text.h"
#include "var/var_residual_dialogs.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string trimmed(const std::string& text) {
    const std::size_t a = text.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    const std::size_t b = text.find_last_not_of(' ');
    return text.substr(a, b - a + 1);
}

class CorrelogramPage : public MultipleGraph {
  public:
    CorrelogramPage() : MultipleGraph(nullptr) {}
};

// The correlogram graph: one spike panel of R_1(i, j) .. R_H(i, j) per
// pair, current variable i by row and lagged variable j across, with
// lines at plus and minus 2 / sqrt(T); the panels of a row share the
// vertical range -q .. q, q the largest correlation shown or the band.
nobject* correlogramGraph(const Matrix& c, int K, int H, const std::vector<std::string>& names,
                          int T) {
    if (errorPending()) return nullptr;
    auto at = [&](int l, int i, int j) { return *c.cellAddress(i, l * K + j); };
    const double b = 2 / std::sqrt(double(T));
    double q = 0.0;
    for (int l = 1; l <= H; ++l)
        for (int i = 0; i < K; ++i)
            for (int j = 0; j < K; ++j)
                if (!isNA(at(l, i, j))) q = std::max(q, std::fabs(at(l, i, j)));
    q = std::max(q, b);
    const int kk = K * K;
    const double f = 14 + (kk > 1 ? 2 : 0) + (kk > 9 ? 4 : 0) + (kk > 25 ? 4 : 0);
    auto name = [&](int j) { return j < int(names.size()) ? names[std::size_t(j)] : std::string(); };
    auto page = std::make_unique<CorrelogramPage>();
    if (errorPending()) return nullptr;
    for (int i = 0; i < K && !errorPending(); ++i) {
        std::vector<Graph*> row;
        for (int j = 0; j < K && !errorPending(); ++j) {
            Matrix data(1, H);
            if (errorPending()) return nullptr;
            for (int l = 1; l <= H; ++l)
                *data.cellAddress(0, l - 1) = at(l, i, j);
            auto panel = std::make_unique<MatrixGraph>(nullptr, GraphTypeSpike, page.get());
            const std::string title = "Cor(" + name(i) + "," + name(j) + "(-i))";
            vstring label(title.c_str());
            panel->setSeries(&data, &label, nullptr);
            panel->setZeroLine(0, true);
            panel->setScaleType(0, ScaleLinear, 0);
            panel->setSeriesLine(0, 0xFF0000, 0, 1.0, 0);
            panel->setAttributeOption(GraphOptionLinePattern, 1);
            panel->setAttributeOption(GraphOptionLegend, 0);
            addValueLine(*panel, 0, b, 0, 1, 0.25);
            addValueLine(*panel, 0, -b, 0, 1, 0.25);
            panel->addText(title.c_str(), f, false, false);
            if (errorPending()) return nullptr;
            row.push_back(page->addMember(std::move(panel)));
        }
        for (Graph* g : row)
            if (g != nullptr) g->setScaleRange(0, RangeNumbers, -q, q);
    }
    page->addText("Autocorrelations with 2 Std.Err. Bounds", f + 2, false, false);
    page->layoutMembers(-1);
    if (errorPending()) return nullptr;
    return page.release();
}

} // namespace

// R_0 .. R_H of the residuals (NA outside the sample) into out: by lag
// (form 0) row l K + j, by variable (form 1) row (H + 1) j + l; column i.
void residualCrossCorrelations(std::vector<std::vector<double>>& u, const sample& over, int first,
                               int H, int form, Matrix& out) {
    const int K = int(u.size());
    const int T = over.includedCount;
    if (T < 1) {
        raiseError(err::InsufficientObservations);
        return;
    }
    const int length = K > 0 ? int(u[0].size()) : 0;
    std::vector<char> in(static_cast<std::size_t>(length), 0);
    for (int t = 0; t < length; ++t)
        in[std::size_t(t)] = over.isIncluded(first + t) ? 1 : 0;
    for (auto& column : u) {
        double sum = 0;
        for (int t = 0; t < length; ++t)
            if (in[std::size_t(t)]) sum += column[std::size_t(t)];
        const double mean = sum / T;
        for (int t = 0; t < length; ++t)
            if (in[std::size_t(t)]) column[std::size_t(t)] -= mean;
    }
    auto cov = [&](int i, int j, int h) {
        double s = 0;
        for (int t = h; t < length; ++t)
            if (in[std::size_t(t)] && in[std::size_t(t - h)])
                s += u[std::size_t(i)][std::size_t(t)] * u[std::size_t(j)][std::size_t(t - h)];
        return s / T;
    };
    std::vector<double> c0(static_cast<std::size_t>(K), 0.0);
    for (int i = 0; i < K; ++i)
        c0[std::size_t(i)] = cov(i, i, 0);
    for (int l = 0; l <= H; ++l)
        for (int i = 0; i < K; ++i)
            for (int j = 0; j < K; ++j) {
                const double d = c0[std::size_t(i)] * c0[std::size_t(j)];
                const double r = d > 0 ? cov(i, j, l) / std::sqrt(d) : NA;
                const int row = form == 0 ? l * K + j : (H + 1) * j + l;
                *out.cellAddress(i, row) = r;
            }
}

nobject* VAR::residCorrelogramView(const vstring* options, bool preset) {
    if (errorPending()) return nullptr;
    if (!estimated) {
        raiseErrorArgs(err::EstimatesNotValid, vstring("VAR"), vstring());
        return nullptr;
    }
    if (preset) correlogramForm = 2;
    bool haveNumber = false;
    std::string saveName;
    for (int i = 0; options != nullptr && i < 20; ++i) {
        const std::string o(options[i].text());
        if (o.empty()) continue;
        if (isNumberText(o.c_str())) {
            correlogramLags = options[i].toInt();
            haveNumber = true;
        } else if (o == "G" || o == "GRAPH") {
            correlogramForm = 2;
        } else if (o == "BYLAG") {
            correlogramForm = 0;
        } else if (o == "BYSER" || o == "BYVAR") {
            correlogramForm = 1;
        } else if (o.find('=') != std::string::npos) {
            const std::size_t eq = o.find('=');
            const std::string key = trimmed(o.substr(0, eq));
            if (key == "SAVE" || key == "NAME") saveName = trimmed(o.substr(eq + 1));
        }
    }
    if (isInteractiveMenuCall() && !haveNumber) {
        // From a menu the dialog asks; Cancel ends the view unchanged.
        CorrelogramTransfer record;
        fillCorrelogramTransfer(record, correlogramForm, correlogramLags);
        if (runModalDialog(new MultCorrelDialog(record), false) != ui::IdOk) {
            if (!errorPending()) raiseError(err::SilentStop);
            return nullptr;
        }
        correlogramLags = correlogramLagsOf(record);
        correlogramForm = correlogramFormOf(record);
    }
    if (correlogramLags < 0) correlogramLags = -correlogramLags;
    if (correlogramForm == 2 && correlogramLags < 2) correlogramLags = 2;
    workfile* wf = currentWorkfile();
    if (!saveName.empty() && wf != nullptr &&
        wf->findObject(saveName.c_str(), 0, false) != nullptr) {
        raiseErrorTexts(err::AlreadyExists, saveName.c_str(), nullptr);
        return nullptr;
    }
    const int H = correlogramLags;
    const int form = correlogramForm;
    std::vector<std::vector<double>> u;
    int first = 0, last = -1;
    std::unique_ptr<sample> over;
    if (!residualColumns(u, first, last, &over)) return nullptr;
    const int K = int(u.size());
    Matrix c(K, K * (H + 1));
    if (errorPending()) return nullptr;
    // The graph reads the correlations by lag; it saves nothing.
    residualCrossCorrelations(u, *over, first, H, form == 2 ? 0 : form, c);
    if (errorPending()) return nullptr;
    if (form == 2)
        return correlogramGraph(c, K, H, blankWords(endogenousText.text()), over->includedCount);
    if (!saveName.empty()) {
        const std::string command = ".correl(" + std::to_string(H) + (form == 0 ? ",L)" : ",V)");
        if (!keepSaved(new Matrix(*static_cast<const nobject*>(&c)), vstring(saveName.c_str()),
                       command))
            return nullptr;
    }
    const std::vector<std::string> names = blankWords(endogenousText.text());
    auto name = [&](int j) {
        return vstring(j < int(names.size()) ? names[std::size_t(j)].c_str() : "");
    };
    auto* table = new DenseTable(K + 1, (H + 1) * (K + 1) + 20, 150, 0);
    int row = 0;
    table->setCellTextC(0, row++, "VAR Residual Cross-Correlations");
    table->setCellTextC(0, row++, form == 0 ? "Ordered by: lags" : "Ordered by: variables");
    table->writeSampleHeader(*over, row, true);
    for (int i = 0; i < K; ++i)
        table->setCellTextAligned(i + 1, row, name(i), 4);
    table->setRowFlags(++row, 4);
    ++row;
    auto dataRow = [&](int j, int l) {
        table->setCellTextAligned(0, row, lagDiffTermText(name(j), -l, 0, 0), 4);
        const int at = form == 0 ? l * K + j : (H + 1) * j + l;
        for (int i = 0; i < K; ++i)
            table->setCellNumber(i + 1, row, *c.cellAddress(i, at), -9);
        ++row;
    };
    if (form == 1) {
        for (int j = 0; j < K; ++j) {
            for (int l = 0; l <= H; ++l)
                dataRow(j, l);
            table->setRowFlags(row++, 4);
        }
    } else {
        for (int l = 0; l <= H; ++l) {
            for (int j = 0; j < K; ++j)
                dataRow(j, l);
            table->setRowFlags(row++, 4);
        }
    }
    if (H >= 1) {
        std::string note = "Asymptotic standard error (lag>0): ";
        note += formatNumber(1 / std::sqrt(double(over->includedCount)), -9);
        table->setCellTextC(0, row++, note.c_str());
    }
    table->hideRowsFrom(row + 1);
    return finishedTable(table);
}
