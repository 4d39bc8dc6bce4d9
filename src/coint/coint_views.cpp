// coint_views.cpp - the COINT view of VARs and of groups.
//
// A VAR's test starts from its stored Johansen settings (when it has them)
// and its own exogenous list without C; a successful test stores its
// settings and unrestricted relations back, except on a VEC, whose
// settings belong to its estimation. A group's test runs on a temporary
// VAR of its members and remembers the trend case (display byte 2, modulo
// 7) and the last lag + 1 (byte 3; 0 when the lag is negative or above 24,
// which makes the next test take the workfile's default).
#include "coint/coint_group.h"
#include "coint/johansen.h"
#include "coint/multivariate_diagnostics.h"
#include "core/na.h"
#include "numeric/matrix.h"

#include "core/nobject.h"
#include "core/pending_error.h"
#include "core/text_utils.h"
#include "core/sample.h"
#include "core/text_object.h"
#include "stats/seriesviews.h"
#include "table/dense_table.h"
#include "var/lag_text.h"
#include "var/var.h"
#include "var/var_johansen_spec.h"
#include "workfile/series_group.h"
#include "workfile/view_builders.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

bool blankText(const TextObject* text) {
    if (text == nullptr) return true;
    const char* bytes = text->text();
    for (std::uint32_t i = 0; i < text->textLength(); ++i)
        if (bytes[i] != ' ' && bytes[i] != '\t' && bytes[i] != '\r' && bytes[i] != '\n')
            return false;
    return true;
}

nobject* runTest(Johansen& run) {
    if (errorPending()) return nullptr;
    if (run.trendCase == TrendSummary) {
        // The summary of the five trend cases: the group test of the VAR's
        // series with the option F.
        if (run.var == nullptr) {
            raiseError(err::InternalError);
            return nullptr;
        }
        std::string text(run.lagText.text());
        text += " @ ";
        text += run.exogenousText.text();
        vstring options[20];
        options[0] = "F";
        return run.var->runCointTest(vstring(upperCased(text).c_str()), options);
    }
    TextObject* restrictions = nullptr;
    if (run.restrict != 0) {
        // A restricted test needs a restriction text.
        if (run.var == nullptr || blankText(run.var->cointRestrictionText.get())) {
            raiseError(err::NoRestriction);
            return nullptr;
        }
        restrictions = run.var->cointRestrictionText.get();
    }
    return run.writeOutput(restrictions);
}

nobject* varJohansenTest(VAR& v, const vstring& arguments, const vstring* options,
                         int restrictionsAllowed) {
    if (errorPending()) return nullptr;
    Johansen run(&v, restrictionsAllowed);
    if (v.johansenSpec != nullptr) run.loadSpec(*v.johansenSpec);
    run.exogenousText = exogenousWithoutConstant(v.exogenousText.text()).c_str();
    if (!run.parseOptions(arguments, options)) return nullptr;
    nobject* view = runTest(run);
    if (view == nullptr || errorPending()) {
        delete view;
        return nullptr;
    }
    if (v.johansenSpec == nullptr) v.johansenSpec = std::make_unique<JohansenSpec>(nullptr);
    if (v.varType != 1) {
        run.storeSpec(*v.johansenSpec);
        v.markModified();
    }
    return view;
}

// The lag text a group remembers: "1 L", or "0 0" for none.
vstring rememberedLags(const series_list& group, const sample& current) {
    int lags = group.displayOption(3) - 1;
    if (lags < 0) lags = defaultCointLags(current);
    if (lags == 0) return vstring("0 0");
    return vstring(("1 " + std::to_string(lags)).c_str());
}

void rememberSettings(series_list& group, const JohansenSpec& spec) {
    const int byte2 = group.displayOption(2);
    group.setDisplayOption(2, byte2 - byte2 % 7 + spec.trendCase);
    const std::vector<std::string> words = blankWords(spec.lagText.text());
    const long last = words.empty() ? -1 : vstring(words.back().c_str()).toLong();
    group.setDisplayOption(3, last >= 0 && last <= 24 ? int(last) + 1 : 0);
}

nobject* groupCointView(const ViewRequest& request) {
    if (errorPending()) return nullptr;
    auto* group = dynamic_cast<series_list*>(request.object);
    workfile* wf = currentWorkfile();
    if (group == nullptr || wf == nullptr || wf->currentSample() == nullptr) {
        raiseError(err::NoWorkfile);
        return nullptr;
    }
    VAR temporary;
    vstring names(group->namesText(1, 0));
    const vstring lags = rememberedLags(*group, *wf->currentSample());
    const vstring none;
    const vstring sampleText(wf->currentSample()->text);
    temporary.setSpecification(names, lags, 2, &none, group->displayOption(2) % 7, 1,
                               &sampleText);
    if (errorPending()) return nullptr;
    const vstring noArguments;
    nobject* view = varJohansenTest(temporary,
                                    request.arguments != nullptr ? *request.arguments : noArguments,
                                    request.options, 0);
    if (view != nullptr && !errorPending() && temporary.johansenSpec != nullptr)
        rememberSettings(*group, *temporary.johansenSpec);
    return view;
}

// The residual tests of a VAR on the residual-test engine.
bool varResidualEngine(VarResidualTest test, std::vector<std::vector<double>> residuals,
                       const std::vector<std::vector<double>>& regressors, int lags,
                       double adjustment, const Matrix* factor, Matrix& out, std::string& names) {
    if (errorPending()) return false;
    multivariateDiagnostics engine(std::move(residuals));
    if (errorPending()) return false;
    std::vector<const double*> x;
    for (const std::vector<double>& column : regressors)
        x.push_back(column.data());
    switch (test) {
    case VarResidualTest::Portmanteau:
        out.resize(2, std::max(1, lags), NA, 0);
        if (!errorPending()) engine.portmanteauTest(out);
        break;
    case VarResidualTest::SerialLM:
        engine.serialCorrelationLMTest(x, lags, out);
        break;
    case VarResidualTest::NormalityCholesky:
        engine.normalityTestByFactor(out, adjustment, nullptr);
        break;
    case VarResidualTest::NormalityStructural:
        engine.normalityTestByFactor(out, adjustment, factor);
        break;
    case VarResidualTest::NormalityCovariance:
    case VarResidualTest::NormalityCorrelation:
        engine.normalityTestBySquareRoot(out, adjustment,
                                         test == VarResidualTest::NormalityCovariance);
        break;
    case VarResidualTest::White:
    case VarResidualTest::WhiteCross:
        engine.whiteTest(x, out, names, test == VarResidualTest::WhiteCross);
        break;
    }
    return !errorPending();
}

} // namespace

void installCointServices() {
    installJohansenTest(varJohansenTest);
    installCointGroupTest(cointTestForGroup);
    installCointSeriesMaker(makeCointSeriesForVAR);
    installVarResidualEngine(varResidualEngine);
    installViewBuilder(ViewKind::Cointegration, groupCointView);
    installVecCointegration();
}
