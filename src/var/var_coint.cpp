// var_coint.cpp - the VAR's roads to the cointegration layer: the group test
// of its series (the summary of the five trend cases), the relation graph
// (COINTGRAPH) and the relations as series (MAKECOINT).
//
// The computations live in src/coint, which installs them at start-up;
// without them these answer not available.
#include "var/var.h"

#include "core/kept_unless_error.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "graph/graph_kinds.h"
#include "numeric/matrix.h"
#include "var/var_johansen_spec.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <string>

namespace {
CointGroupTestFunction installedGroupTest = nullptr;
CointSeriesFunction installedSeriesMaker = nullptr;
} // namespace

void installCointGroupTest(CointGroupTestFunction test) {
    installedGroupTest = test;
}

void installCointSeriesMaker(CointSeriesFunction maker) {
    installedSeriesMaker = maker;
}

DenseTable* VAR::runCointTest(const vstring& text, const vstring* options) {
    if (errorPending()) return nullptr;
    if (installedGroupTest == nullptr) {
        raiseError(err::NotYetImplemented);
        return nullptr;
    }
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return nullptr;
    }
    series_list group(30);
    group.addNames(endogenousText, 0, 1, 1, 0, 0);
    if (errorPending()) return nullptr;
    group.setDisplayOption(2, displayOption(2));
    group.setDisplayOption(3, displayOption(3));
    sample over(wf->observationCount());
    if (!sampleText.empty() && !over.setFromText(sampleText, 0)) return nullptr;
    vstring arguments(text);
    if (arguments.empty()) {
        std::string all(lagText.text());
        all += " @ ";
        all += exogenousText.text();
        arguments = all.c_str();
    }
    DenseTable* table = installedGroupTest(group, arguments, options, over);
    setDisplayOption(2, group.displayOption(2));
    setDisplayOption(3, group.displayOption(3));
    return table;
}

nobject* VAR::cointGraphView() {
    if (errorPending()) return nullptr;
    if (!estimated) {
        raiseErrorArgs(err::EstimatesNotValid, vstring("VAR/VEC"), vstring());
        return nullptr;
    }
    if (johansenSpec == nullptr || normalizedRelations == nullptr) {
        raiseErrorArgs(
            err::MessageInArgument,
            vstring("This view is available only if you tested for cointegration or estimated a VEC."),
            vstring());
        return nullptr;
    }
    if (installedSeriesMaker == nullptr) {
        raiseError(err::NotYetImplemented);
        return nullptr;
    }
    const int r = normalizedRelations->columnCount();
    series_list group(r);
    sample over;
    if (!installedSeriesMaker(*this, group, over, r, false)) return nullptr;
    return keptUnlessError(new MultipleCointGraph(group, &over, vstring()));
}

void VAR::makeCoint(const vstring& name) {
    if (errorPending()) return;
    if (!estimated || varType != 1) {
        raiseErrorArgs(err::EstimatesNotValid, vstring("VEC"), vstring());
        return;
    }
    if (installedSeriesMaker == nullptr) {
        raiseError(err::NotYetImplemented);
        return;
    }
    auto* group = new series_list(cointRank);
    sample over;
    if (!installedSeriesMaker(*this, *group, over, cointRank, true)) {
        delete group;
        return;
    }
    vstring upperName;
    upperName.assignUpper(name.text());
    keepMadeGroup(group, upperName);
}
