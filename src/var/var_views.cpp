// var_views.cpp - the VAR's keyword tables, its views by number, its procedures and @-members.
//
// `VAR::makeView` shows an unestimated VAR only the views that need no
// estimates (representations, endogenous table and graph, the endogenous
// group, the label); view 1 becomes view 0, any other is error 635. Views
// that this build does not make yet (tests, cointegration, the property
// sheets) answer not available, which the shared completion reports
// before it falls back to view 0. Members follow the formulas of the estimation
// output with the full 2 pi constant.
#include "var/var.h"
#include "var/var_data.h"
#include "var/var_impulse.h"
#include "var/var_svar.h"

#include "core/eval_value.h"
#include "core/kept_unless_error.h"
#include "core/keyword_table.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/button_bar.h"
#include "core/session.h"
#include "core/text_object.h"
#include "core/views.h"
#include "graph/graph_kinds.h"
#include "numeric/matrix.h"
#include "numeric/scalar.h"
#include "table/dense_table.h"
#include "table/spreadsheet.h"
#include "var/lag_text.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <cctype>
#include <cstdint>
#include <cmath>
#include <string>

namespace {

const KeywordEntry VarKeywords[] = {
    KEYWORD_CODE("REPRESENTATIONS", 0), KEYWORD_CODE("SPEC", 0),  KEYWORD_CODE("STATS", 1),
    KEYWORD_CODE("OUTPUT", 1),      KEYWORD_CODE("RESULTS", 1),   KEYWORD_CODE("RESIDCOV", 2),
    KEYWORD_CODE("RESIDCOVARIANCE", 2), KEYWORD_CODE("GRAPH", 3), KEYWORD_CODE("RESIDGRAPH", 3),
    KEYWORD_CODE("RESIDS", 3),      KEYWORD_CODE("IMPULSE", 4),   KEYWORD_CODE("ENDOG", 5),
    KEYWORD_CODE("DECOMP", 6),      KEYWORD_CODE("COINT", 7),     KEYWORD_CODE("RESIDCOR", 9),
    KEYWORD_CODE("LAGLEN", 15),     KEYWORD_CODE("ARROOTS", 17),  KEYWORD_CODE("QSTATS", 18),
    KEYWORD_CODE("JBERA", 19),      KEYWORD_CODE("CORREL", 20),   KEYWORD_CODE("ARLM", 21),
    KEYWORD_CODE("WHITE", 24),      KEYWORD_CODE("SVAROUT", 25),  KEYWORD_CODE("WHITE", 26),
    KEYWORD_CODE("COINTGRAPH", 28), KEYWORD_CODE("TESTEXOG", 29), KEYWORD_CODE("TESTLAGS", 40),
    KEYWORD_CODE("LS", 100),        KEYWORD_CODE("EST", 100),     KEYWORD_CODE("EC", 101),
    KEYWORD_CODE("MAKERESIDS", 110), KEYWORD_CODE("MAKERESID", 110), KEYWORD_CODE("MODEL", 111),
    KEYWORD_CODE("MAKEMODEL", 111), KEYWORD_CODE("MAKEENDOG", 112), KEYWORD_CODE("MAKESYSTEM", 113),
    KEYWORD_CODE("MAKECOINT", 116), KEYWORD_CODE("SVAR", 123),    KEYWORD_CODE("CLEARTEXT", 130),
    KEYWORD_CODE("APPEND", 131),    KEYWORD_CODE("DEFAULT", 1),       {nullptr, -1, -1}};

const KeywordEntry VarMembers[] = {
    {"A", 265, 29},          {"B", 265, 29},          {"C", 265, 29},
    {"@EQAIC", 263, 5},      {"@EQLOGL", 263, 8},     {"@EQHQ", 263, 34},
    {"@EQNCOEF", 263, 15},   {"@EQNCOEFS", 263, 15},  {"@EQREGOBS", 263, 16},
    {"@EQSC", 263, 7},       {"@F", 263, 9},          {"@EQSCHWARZ", 263, 7},
    {"@MEANDEP", 263, 1},    {"@R2", 263, 0},         {"@RBAR2", 263, 2},
    {"@SDDEP", 263, 3},      {"@SE", 263, 4},         {"@SSR", 263, 6},
    {"@AIC", 263, 30},       {"@DETRESID", 263, 27},  {"@HQ", 263, 35},
    {"@LOGL", 263, 32},      {"@NAME", 264, 1327},    {"@NCOEF", 263, 28},
    {"@NCOEFS", 263, 28},    {"@NEQN", 263, 25},      {"@REGOBS", 263, 36},
    {"@RESIDCOV", 264, 22},  {"@RESIDCOVA", 264, 22}, {"@SC", 263, 31},
    {"@SCHWARZ", 263, 31},   {"@TOTALOBS", 263, 37},  {"@COEFMAT", 264, 39},
    {"@COEFSE", 264, 23},    {"@LRRSP", 264, 40},     {"@LRRSPSE", 264, 41},
    {"@IMPFACT", 264, 42},   {"@SVARAMAT", 264, 43},  {"@SVARBMAT", 264, 44},
    {"@SVARRCOV", 264, 45},  {"@SVARCOVAB", 264, 46}, {"@SVAROVERID", 263, 47},
    {"@SVARCVGTYPE", 263, 50}, {"@COINTVEC", 264, 48}, {"@COINTSE", 264, 49},
    {nullptr, 0, -1}};

template <class T> EvalValue copyValue(const T* m) {
    auto* made = new T(*static_cast<const nobject*>(m));
    if (errorPending()) {
        delete made;
        return {};
    }
    return {made, true};
}

// An action of the menu (make residuals, groups) shows no view of the
// VAR: the window keeps what it showed, as after a cancelled dialog.
nobject* keepShownView() {
    if (!errorPending()) {
        raiseError(err::SilentStop);
        clearError();
    }
    return nullptr;
}

void notValid(const char* what) {
    raiseErrorArgs(err::EstimatesNotValid, vstring(what), vstring());
}

} // namespace

const KeywordEntry* varKeywordTable() {
    return VarKeywords;
}
const KeywordEntry* varMemberTable() {
    return VarMembers;
}

const NobAttr& VAR::viewProcTable() const {
    // The window's strip: View, Procs, Objects, Print, Name, Freeze,
    // Estimate (Specify/Estimate), Stats, Impulse and Resids (views 1, 4, 3).
    static const std::int16_t buttons[] = {471, 1226, 274, ButtonSeparatorId, 229, 472, 418,
                                           ButtonSeparatorId, 204, 1001, 1004, 1003, 0};
    static const NobAttr attributes(VarKeywords, new ButtonBar(buttons, 859), 810, nullptr,
                                    nullptr, nullptr);
    return attributes;
}

const KeywordEntry* VAR::memberTable() const {
    return VarMembers;
}

// ---------------------------------------------------------------------------
// Views

nobject* VAR::residualCovarianceView(bool correlation) {
    if (errorPending()) return nullptr;
    if (!estimated || residualCovariance == nullptr) {
        notValid("VAR");
        return nullptr;
    }
    const int n = residualCovariance->rowCount();
    const std::vector<std::string> labels = blankWords(endogenousText.text());
    auto* table = new DenseTable(n + 1, n + 1, 120, 1);
    table->setTitle(vstring(correlation ? "Residual Correlation Matrix"
                                        : "Residual Covariance Matrix"));
    for (int i = 0; i < n && !errorPending(); ++i) {
        const vstring label(i < int(labels.size()) ? labels[i].c_str() : "");
        table->setCellTextAligned(0, i + 1, label, 0);
        table->setCellTextAligned(i + 1, 0, label, 2);
        for (int j = 0; j < n; ++j) {
            double v = *residualCovariance->cellAddress(j, i);
            if (correlation) {
                const double d = *residualCovariance->cellAddress(i, i) *
                                 *residualCovariance->cellAddress(j, j);
                v = d > 0 ? v / std::sqrt(d) : NA;
            }
            table->setCellNumberAligned(j + 1, i + 1, v, -9, 2);
        }
    }
    return finishedTable(table);
}

nobject* VAR::makeView(int n, int report) {
    if (n < 0) n = currentViewNumber();
    if (!errorPending()) {
        if (!estimated && n == 1) n = 0;
        if (!estimated && n != 0 && n != 5 && n != 8 && n != 12 && n != 80) notValid("VAR");
        if (n == 25 && !errorPending() && (svarResults == nullptr || !svarResults->valid()))
            raiseErrorArgs(err::EstimatesNotValid, vstring("Structural (Identified) VAR"),
                           vstring());
    }
    if (errorPending()) {
        reportError();
        n = 0;
    }
    nobject* view = nullptr;
    switch (n) {
    case 0:
        view = representationsText();
        break;
    case 1:
        view = estimationOutputTable();
        break;
    case 2:
        view = residualCovarianceView(false);
        break;
    case 3:
        view = residualGraphView();
        break;
    case 5:
        view = endogenousTable();
        break;
    case 8:
        view = endogenousGraph();
        break;
    case 9:
        view = residualCovarianceView(true);
        break;
    case 10:
        makeResiduals(vstring(), nullptr);
        return keepShownView();
    case 12:
        makeEndogenousGroup(vstring());
        return keepShownView();
    case 17:
        view = arRootsView(nullptr, false);
        break;
    case 4:
    case 6:
        view = impulseView(vstring(), nullptr, n == 6 ? 1 : 0);
        break;
    case 27:
        view = arRootsView(nullptr, true);
        break;
    case 25:
        view = svarOutputTable(*this);
        break;
    case 23:
        // The menu's structural estimation: the sheet asks for the
        // restrictions (Cancel shows nothing), then the estimates.
        if (!svarEntry(nullptr)) break;
        n = 25;
        view = svarOutputTable(*this);
        break;
    case 80:
        break;
    case 7:
        view = johansenTest(vstring(), nullptr, 1);
        break;
    case 15:
        view = lagOrderView(nullptr);
        break;
    case 20:
        view = residCorrelogramView(nullptr, true);
        break;
    case 29:
    case 40:
        view = waldLagTestView(n == 29, nullptr);
        break;
    case 18:
        view = portmanteauView(nullptr);
        break;
    case 19:
        view = normalityView(nullptr);
        break;
    case 21:
        view = serialLMView(nullptr);
        break;
    case 24:
    case 26:
        view = whiteHetView(nullptr, n == 26);
        break;
    case 28:
        view = cointGraphView();
        break;
    case 13:
    case 14:
        makeSystem(nullptr, n == 13);
        return nullptr;
    case 16:
        makeCoint(vstring());
        return keepShownView();
    case 11:
        if (!estimated)
            notValid("VAR");
        else
            makeModel(vstring());
        return nullptr;
    default:
        return nullptr;
    }
    // A cancelled dialog leaves the window showing what it showed.
    if (view == nullptr && pendingErrorCode() == err::SilentStop) {
        clearError();
        return nullptr;
    }
    return finishView(*this, n, view, nullptr, report);
}

int VAR::runProc(int& code, const vstring* options, const vstring& arguments) {
    if (errorPending()) return 0;
    if (code < 0) code = currentViewNumber();
    switch (code) {
    case 100:
    case 101:
        specifyAndEstimate(code - 100, arguments, options);
        if (errorPending()) return 0;
        code = 1;
        return 1;
    case 110:
        makeResiduals(arguments, options);
        return errorPending() ? 0 : 1;
    case 112:
        makeEndogenousGroup(arguments);
        return errorPending() ? 0 : 1;
    case 17: {
        nobject* made = arRootsView(options, false);
        if (made != nullptr) setProcedureView(made);
        return errorPending() ? 0 : 1;
    }
    case 4:
    case 6: {
        nobject* made = impulseView(arguments, options, code == 6 ? 1 : 0);
        if (made != nullptr) setProcedureView(made);
        // A cancelled dialog shows nothing.
        if (made == nullptr && !errorPending()) code = UnknownViewCode;
        return errorPending() ? 0 : 1;
    }
    case 5:
        // ENDOG(G...) is the endogenous graph; the command layer builds
        // the view of the code it is left with.
        if (options != nullptr && std::toupper(static_cast<unsigned char>(options[0].text()[0])) == 'G')
            code = 8;
        return 1;
    case 123:
        if (!svarEntry(options)) return 0;
        code = svarResults != nullptr && svarResults->valid() ? 25 : 0;
        return 1;
    case 111:
        if (!estimated) {
            notValid("VAR");
            return 0;
        }
        makeModel(arguments, options);
        return errorPending() ? 0 : 1;
    case 7: {
        nobject* made = johansenTest(arguments, options, 1);
        if (made != nullptr) setProcedureView(made);
        return errorPending() ? 0 : 1;
    }
    case 130:
        clearText(options != nullptr ? options[0] : vstring());
        return errorPending() ? 0 : 1;
    case 131:
        appendText(arguments, options != nullptr ? options[0] : vstring());
        return errorPending() ? 0 : 1;
    case 15: {
        nobject* made = lagOrderView(options);
        if (made != nullptr) setProcedureView(made);
        return errorPending() ? 0 : 1;
    }
    case 20: {
        nobject* made = residCorrelogramView(options, false);
        if (made != nullptr) setProcedureView(made);
        return errorPending() ? 0 : 1;
    }
    case 29:
    case 40: {
        nobject* made = waldLagTestView(code == 29, options);
        if (made != nullptr) setProcedureView(made);
        return errorPending() ? 0 : 1;
    }
    case 18:
    case 19:
    case 21:
    case 24: {
        nobject* made = code == 18   ? portmanteauView(options)
                        : code == 19 ? normalityView(options)
                        : code == 21 ? serialLMView(options)
                                     : whiteHetView(options, false);
        if (made != nullptr) setProcedureView(made);
        return errorPending() ? 0 : 1;
    }
    case 28: {
        nobject* made = cointGraphView();
        if (made != nullptr) setProcedureView(made);
        return errorPending() ? 0 : 1;
    }
    case 116:
        makeCoint(arguments);
        return errorPending() ? 0 : 1;
    case 113:
        makeSystem(options, true, arguments);
        return errorPending() ? 0 : 1;
    default:
        if (code < 100) return 1;
        return nobject::runProc(code, options, arguments);
    }
}

// ---------------------------------------------------------------------------
// The Johansen test, installed by the layer above

namespace {
JohansenTestFunction installedJohansenTest = nullptr;
} // namespace

void installJohansenTest(JohansenTestFunction test) {
    installedJohansenTest = test;
}

nobject* VAR::johansenTest(const vstring& arguments, const vstring* options,
                           int restrictionsAllowed) {
    if (errorPending()) return nullptr;
    if (installedJohansenTest == nullptr) {
        raiseError(err::NotYetImplemented);
        return nullptr;
    }
    return installedJohansenTest(*this, arguments, options, restrictionsAllowed);
}

// ---------------------------------------------------------------------------
// Procedures

nobject* VAR::residualGraphView() {
    if (errorPending()) return nullptr;
    std::vector<std::vector<double>> residuals;
    int first = 0, last = -1;
    std::unique_ptr<sample> over;
    if (!residualColumns(residuals, first, last, &over)) return nullptr;
    const int n = equationCount;
    // A scratch group of unnamed series, full length and NA outside the
    // estimation sample; the graph copies what it shows.
    series_list group(n);
    group.addEmptySeries(n);
    if (errorPending()) return nullptr;
    for (int e = 0; e < n && e < group.count(); ++e) {
        auto* s = dynamic_cast<series*>(group.memberAt(e));
        if (s == nullptr) continue;
        const int count = s->observationCount();
        for (int t = std::max(0, first); t <= last && t < count; ++t)
            s->values()[t] = residuals[std::size_t(e)][std::size_t(t - first)];
    }
    Vector bands(n);
    const double df = double(observationCount) - regressorCount;
    for (int e = 0; e < n; ++e) {
        const double ssr = equationSums != nullptr ? *equationSums->cellAddress(e, 2) : NA;
        bands.cells()[e] = df > 0 && !isNA(ssr) ? std::sqrt(ssr / df) : 0.0;
    }
    return keptUnlessError(new MultipleResidGraph(group, endogenousText, &bands, over.get(), 0));
}

series_list* VAR::endogenousGroup() {
    if (errorPending()) return nullptr;
    auto* group = new series_list(VarEndogenousLimit);
    group->addNames(endogenousText, 0, 1, 1, 0, 0);
    if (!errorPending() && group->count() == 0) raiseError(err::InvalidEndogenousSpecification);
    return keptUnlessError(group);
}

nobject* VAR::endogenousTable() {
    series_list* group = endogenousGroup();
    if (group == nullptr) return nullptr;
    // The sheet owns the group (orientation 1).
    return keptUnlessError(new GroupSpreadSheet(group, currentWorkfile(), 1));
}

nobject* VAR::endogenousGraph() {
    series_list* group = endogenousGroup();
    if (group == nullptr) return nullptr;
    // The page owns the group and follows the workfile's current sample.
    return keptUnlessError(new DynamicMultipleGraph(group, GraphTypeLine, nullptr, nullptr, 1));
}

void VAR::makeResiduals(const vstring& names, const vstring* options) {
    if (errorPending()) return;
    if (!estimated) {
        notValid("VAR");
        return;
    }
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return;
    }
    std::vector<std::vector<double>> residuals;
    int first = 0, last = -1;
    if (!residualColumns(residuals, first, last)) return;
    const int n = equationCount;
    std::vector<std::string> wanted = blankWords(names.text());
    std::vector<series*> targets;
    for (int e = 0; e < n && !errorPending(); ++e) {
        std::string name;
        if (e < int(wanted.size())) {
            name = wanted[std::size_t(e)];
            for (char& c : name)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        } else {
            vstring base("RESID");
            name = wf->newUniqueName(base, nullptr).text();
        }
        nobject* found = wf->findObject(name.c_str(), 0, false);
        if (found != nullptr && found->typeCode() != TypeSeries) {
            raiseErrorArgs(err::ExistsWithDifferentType, vstring(name.c_str()), vstring());
            return;
        }
        auto* s = static_cast<series*>(found);
        if (s == nullptr) s = new series(vstring(name.c_str()), 1, 1);
        if (errorPending()) return;
        targets.push_back(s);
    }
    for (int e = 0; e < n; ++e) {
        series* s = targets[std::size_t(e)];
        const int count = s->observationCount();
        for (int t = first; t <= last && t < count; ++t) {
            const double v = residuals[std::size_t(e)][std::size_t(t - first)];
            if (!isNA(v)) s->values()[t] = v;
        }
        s->markModified();
    }
    // A group named with N= keeps the residual series together.
    vstring groupName;
    for (int i = 0; options != nullptr && i < 20; ++i) {
        const std::string o(options[i].text());
        if (!o.empty() && std::toupper(static_cast<unsigned char>(o[0])) == 'N') {
            const std::size_t eq = o.find('=');
            if (eq != std::string::npos) groupName = o.substr(eq + 1).c_str();
            break;
        }
    }
    if (!groupName.empty()) {
        auto* group = new series_list(n);
        for (series* s : targets)
            group->addMember(s, 0, 0, -1, 1, nullptr);
        if (errorPending() || !group->rename(groupName, 1, 1)) delete group;
    }
}

void VAR::makeEndogenousGroup(const vstring& name) {
    series_list* group = endogenousGroup();
    if (group == nullptr) return;
    keepMadeGroup(group, name);
}

// ---------------------------------------------------------------------------
// Members

EvalValue VAR::evalMember(const vstring& word) {
    if (errorPending()) return {};
    vstring text;
    text.assignUpper(word.text());
    vstring bare(text);
    std::vector<vstring> options;
    member_list_detail::splitTrailingOptions(bare, options, 20);
    if (errorPending()) return {};
    trimTextBlanks(bare);
    int value = 0;
    const int token = lookupKeyword(VarMembers, bare, &value);
    if (token == 0) {
        raiseErrorArgs(err::NotMemberOrProcedure, text, vstring(nameText()));
        return {};
    }
    const bool hasOption = !options.empty() && !options[0].empty();
    int index = -1;
    if (hasOption && value != 29) {
        index = evalIntegerExpression(options[0]) - 1;
        if (errorPending()) return {};
    }
    const int n = equationCount;
    const int k = regressorCount;
    const double T = observationCount;
    vstring inText("in ");
    inText.append(text);

    if ((value >= 0 && value <= 9) || value == 15 || value == 16 || value == 34) {
        if (!estimated || equationSums == nullptr) {
            notValid("VAR");
            return {};
        }
        if (index < 0 || index >= n) {
            raiseErrorArgs(err::InvalidEquationNumber, vstring(), inText);
            return {};
        }
        const double s0 = *equationSums->cellAddress(index, 0);
        const double s1 = *equationSums->cellAddress(index, 1);
        const double ssr = *equationSums->cellAddress(index, 2);
        const double df = T - k;
        const double mean = s0 / T;
        const double tss = s1 - mean * s0;
        const double pi2 = 2 * 3.14159265358979323846;
        const double logL =
            ssr > 1e-22 && T > 0 ? -T / 2 * (std::log(ssr / T) + std::log(pi2) + 1) : NA;
        double r = NA;
        switch (value) {
        case 0: if (tss > 0) r = 1 - ssr / tss; break;
        case 1: r = mean; break;
        case 2: if (T > 1 && df > 0) r = 1 - (ssr / df) / (tss / (T - 1)); break;
        case 3: if (T > 1) r = std::sqrt(tss / (T - 1)); break;
        case 4: if (df > 0) r = std::sqrt(ssr / df); break;
        case 5: if (T > 0 && !isNA(logL)) r = (-2 * logL + 2 * k) / T; break;
        case 6: r = ssr; break;
        case 7: if (T > 0 && !isNA(logL)) r = (-2 * logL + k * std::log(T)) / T; break;
        case 8: r = logL; break;
        case 9:
            if (k > 1 && !isNA(tss) && !isNA(ssr)) {
                r = df * (tss - ssr) / ssr / (k - 1);
                if (r < 0) r = NA;
            }
            break;
        case 15: r = k; break;
        case 16: r = T; break;
        case 34:
            if (T > 0 && !isNA(logL)) r = (-2 * logL + 2 * k * std::log(std::log(T))) / T;
            break;
        default: break;
        }
        return scalarValue(r);
    }
    if (value == 25 || value == 28 || value == 36 || value == 37 || value == 27 || value == 30 ||
        value == 31 || value == 32 || value == 35) {
        const bool system = value == 27 || (value >= 30 && value <= 35 && value != 34);
        if (!estimated || (system && residualCovariance == nullptr)) {
            notValid("VAR");
            return {};
        }
        if (hasOption) {
            raiseErrorArgs(err::NoEquationIndexOrOption, bare, vstring());
            return {};
        }
        switch (value) {
        case 25: return scalarValue(n);
        case 28: return scalarValue(double(k) * n);
        case 36: return scalarValue(T);
        case 37: return scalarValue(T * n);
        default: break;
        }
        const double d = residualCovariance->determinant();
        const double pi2 = 2 * 3.14159265358979323846;
        const double L = d > 0 ? -T / 2 * (n * std::log(pi2) + std::log(d) + n) : NA;
        double c = double(k) * n;
        if (varType == 1 && cointRank > 0) {
            c += double(cointRank) * n;
            if (trendCase == 1 || trendCase == 4) c += cointRank;
        }
        const double w = c / T;
        switch (value) {
        case 27: return scalarValue(d);
        case 32: return scalarValue(L);
        case 30: return scalarValue(isNA(L) ? NA : -2 * L / T + 2 * w);
        case 31: return scalarValue(isNA(L) ? NA : -2 * L / T + w * std::log(T));
        default: return scalarValue(isNA(L) ? NA : -2 * L / T + 2 * w * std::log(std::log(T)));
        }
    }
    if (value == 29) {
        if (!estimated || coefficients == nullptr) {
            notValid("VAR");
            return {};
        }
        const int r = varType == 1 ? cointRank : 0;
        const char which = bare.text()[0];
        if (which != 'C' && r == 0) {
            raiseErrorArgs(err::OnlyInVecModels, text, vstring());
            return {};
        }
        int i = -1, j = -1;
        if (options.size() >= 2) {
            i = evalIntegerExpression(options[0]) - 1;
            if (!errorPending()) j = evalIntegerExpression(options[1]) - 1;
            if (errorPending()) return {};
        }
        auto refuse = [&]() {
            raiseErrorArgs(err::InvalidCoefficientOrMatrixIndex, vstring(), inText);
            return EvalValue{};
        };
        if (i < 0 || j < 0) return refuse();
        if (which == 'A') {
            if (i >= n || j >= r) return refuse();
            return scalarValue(*coefficients->cellAddress(i, j));
        }
        if (which == 'B') {
            if (normalizedRelations == nullptr || i >= r || j >= normalizedRelations->rowCount())
                return refuse();
            return scalarValue(*normalizedRelations->cellAddress(i, j));
        }
        if (i >= n || j + r >= k) return refuse();
        return scalarValue(*coefficients->cellAddress(i, j + r));
    }
    switch (value) {
    case 1327:
        return {new vstring(nameText()), true};
    case 39:
    case 23:
    case 22: {
        const bool have = value == 39   ? coefficients != nullptr
                          : value == 23 ? standardErrors != nullptr
                                        : residualCovariance != nullptr;
        if (!estimated || !have) {
            notValid("VAR");
            return {};
        }
        if (value == 39) return copyValue(coefficients.get());
        if (value == 23) return copyValue(standardErrors.get());
        return copyValue(residualCovariance.get());
    }
    case 48:
    case 49: {
        const Matrix* m = value == 48 ? normalizedRelations.get() : normalizedRelationSE.get();
        if (!estimated || m == nullptr) {
            notValid("VEC");
            return {};
        }
        return copyValue(m);
    }
    case 40:
    case 41:
    case 42: {
        if (!estimated || (value == 41 ? coefficients == nullptr : residualCovariance == nullptr)) {
            notValid("VAR");
            return {};
        }
        if (varType == 1 && value != 42) {
            raiseErrorArgs(err::MessageInArgument,
                           vstring(value == 40 ? "@LRRSP is not available for VECs."
                                               : "@LRRSPSE is not available for VECs."),
                           vstring());
            return {};
        }
        auto* m = new Matrix(n, n);
        if (impulseSettings != nullptr) {
            impulseSettings->owner = this;
            if (value == 42) impulseSettings->impactMember(*m);
            else if (value == 41) impulseSettings->longRunResponseSEMember(*m);
            else impulseSettings->longRunResponseMember(*m);
            // A user vector gives one shock: one column.
            if (!errorPending() && impulseSettings->factorization == 3 &&
                blankWords(impulseSettings->impulses.text()).size() == 1)
                m->resize(1, n, 0.0, 1);
            if (errorPending()) {
                delete m;
                return {};
            }
            return {m, true};
        }
        // Without impulse settings every cell is NA.
        for (int c = 0; c < n; ++c)
            for (int rr = 0; rr < n; ++rr)
                *m->cellAddress(c, rr) = NA;
        return {m, true};
    }
    case 43:
    case 44:
    case 45:
    case 46:
    case 47: {
        const SVARresults* s = svarResults.get();
        if (!estimated || s == nullptr || !s->valid()) {
            notValid("Structural VAR");
            return {};
        }
        if (value == 43) return copyValue(s->aMatrix.get());
        if (value == 44) return copyValue(s->bMatrix.get());
        if (value == 46) return copyValue(s->abCovariance.get());
        if (value == 47) return scalarValue(s->overidDegrees < 1 ? NA : s->overidLR);
        // F F'.
        auto* m = new TriangularMatrix(n);
        const Matrix& f = *s->factorMatrix;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j <= i; ++j) {
                double x = 0.0;
                for (int c = 0; c < n; ++c)
                    x += *f.cellAddress(c, i) * *f.cellAddress(c, j);
                *m->cellAddress(j, i) = x;
            }
        return {m, true};
    }
    case 50:
        return scalarValue(svarResults != nullptr ? svarResults->convergenceStatus : 4);
    default:
        raiseErrorArgs(err::NotMemberOrProcedure, text, vstring(nameText()));
        return {};
    }
}
