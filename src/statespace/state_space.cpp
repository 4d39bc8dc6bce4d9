// state_space.cpp - the state space object's life, copies, record 49, data members and the
// dispatch of its views and procedures.
#include "statespace/state_space.h"

#include "statespace/ml_est_dialog.h"
#include "statespace/ss_forecast.h"
#include "statespace/ss_graphs.h"
#include "statespace/ss_handler.h"
#include "statespace/ss_series.h"
#include "statespace/sspace_analysis.h"

#include "statespace/model_object_support.h"

#include "core/button_bar.h"
#include "core/engine_services.h"
#include "core/disk_buffer.h"
#include "core/engine_clock.h"
#include "core/text_utils.h"
#include "estimation/equation_representations.h"
#include "core/eval_value.h"
#include "core/keyword_table.h"
#include "core/na.h"
#include "core/number_format.h"
#include "core/sample.h"
#include "core/option_list.h"
#include "core/pending_error.h"
#include "core/record_classes.h"
#include "core/session.h"
#include "core/shell_services.h"
#include "core/views.h"
#include "core/work_io_file.h"
#include "estimation/estimation_options.h"
#include "expr/scalar_expression.h"
#include "numeric/maximizer.h"
#include "numeric/matrix.h"
#include "numeric/scalar.h"
#include "table/spreadsheet.h"
#include "ui/ui.h"
#include "workfile/member_list.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <cmath>
#include <ctime>
#include <cstring>
#include <string>
#include <utility>

namespace {

const KeywordEntry SspaceMembers[] = {
    {"@EQNCOEF", 263, 15},   {"@EQNCOEFS", 263, 15},    {"@EQREGOBS", 263, 16},
    {"@MEANDEP", 263, 1},    {"@SDDEP", 263, 3},        {"@SSR", 263, 6},
    {"@AIC", 263, 30},       {"@COEF", 264, 20},        {"@COEFS", 264, 20},
    {"@COEFCOV", 264, 21},   {"@COV", 264, 21},         {"@COVARIANCE", 264, 21},
    {"@HQ", 263, 35},        {"@LOGL", 263, 32},        {"@NAME", 264, 1327},
    {"@NCOEF", 263, 28},     {"@NCOEFS", 263, 28},      {"@NEQN", 263, 25},
    {"@NEQNS", 263, 25},     {"@REGOBS", 263, 36},      {"@RESIDCOV", 264, 22},
    {"@RESIDCOVA", 264, 22}, {"@SC", 263, 31},          {"@SCHWARZ", 263, 31},
    {"@STDERR", 264, 23},    {"@STDERRS", 264, 23},     {"@TSTAT", 264, 24},
    {"@TSTATS", 264, 24},    {"@TOTALOBS", 263, 37},
    {"@PRED_SIGNAL", 264, 51},     {"@PRED_SIGNALCOV", 264, 51}, {"@PRED_SIGNALSE", 264, 51},
    {"@PRED_ERRCOV", 264, 51},     {"@PRED_ERRCOVINV", 264, 51}, {"@PRED_ERR", 264, 51},
    {"@PRED_ERRSE", 264, 51},      {"@PRED_ERRSTD", 264, 51},    {"@CURR_ERR", 264, 51},
    {"@CURR_GAIN", 264, 51},       {"@PRED_STATEERR", 264, 51},  {"@CURR_STATE", 264, 51},
    {"@CURR_STATECOV", 264, 51},   {"@CURR_STATESE", 264, 51},   {"@PRED_STATE", 264, 51},
    {"@PRED_STATECOV", 264, 51},   {"@PRED_STATESE", 264, 51},   {"@SM_R", 264, 51},
    {"@SM_E", 264, 51},            {"@SM_N", 264, 51},           {"@SM_D", 264, 51},
    {"@SM_DERIV", 264, 51},        {"@SM_SIGNAL", 264, 51},      {"@SM_SIGNALCOV", 264, 51},
    {"@SM_SIGNALSE", 264, 51},     {"@SM_SIGNALERR", 264, 51},   {"@SM_SIGNALERRCOV", 264, 51},
    {"@SM_SIGNALERRSE", 264, 51},  {"@SM_SIGNALERRSTD", 264, 51}, {"@SM_STATE", 264, 51},
    {"@SM_STATECOV", 264, 51},     {"@SM_STATESE", 264, 51},     {"@SM_STATEERR", 264, 51},
    {"@SM_STATEERRCOV", 264, 51},  {"@SM_STATEERRSE", 264, 51},  {"@SM_STATEERRSTD", 264, 51},
    {"@SM_CROSSERRCOV", 264, 51},
    {nullptr, 0, -1}};

const KeywordEntry SspaceKeywords[] = {
    {"SPEC", 0, 0},           {"TEXT", 0, 0},           {"STATS", 1, 1},
    {"RESULTS", 1, 1},        {"OUTPUT", 1, 1},         {"STRUCTURE", 2, 2},
    {"COEFCOV", 6, 6},        {"WALD", 7, 7},           {"GRAD", 8, 8},
    {"GRADS", 8, 8},          {"RESIDS", 10, 10},       {"RESIDCOR", 11, 11},
    {"RESIDCOV", 12, 12},     {"ENDOG", 13, 13},        {"SIGNALGRAPH", 15, 15},
    {"SIGNALGRAPHS", 15, 15}, {"STATEFINAL", 16, 16},   {"STATEINIT", 17, 17},
    {"STATEGRAPH", 18, 18},   {"STATEGRAPHS", 18, 18},  {"UPDATECOEF", 33, 33},
    {"UPDATECOEFS", 33, 33},  {"ML", 101, 101},         {"MLE", 101, 101},
    {"MAKESIGNAL", 102, 102}, {"MAKESIGNALS", 102, 102}, {"MAKESTATE", 103, 103},
    {"MAKESTATES", 103, 103}, {"MAKERESIDS", 104, 104}, {"MAKERESID", 104, 104},
    {"MAKEENDOG", 105, 105},  {"MAKEFILTER", 106, 106}, {"APPEND", 107, 107},
    {"ADD", 107, 107},        {"FORECAST", 108, 108},   {"FORC", 108, 108},
    {"MAKEGRADS", 109, 109},  {"MAKEGRAD", 109, 109},   {"MAKEMODEL", 110, 110},
    {"DEFAULT", 1, 1},        {nullptr, -1, -1}};

using namespace modelobject;

// The cell of the coefficient vector that a reference such as C(2) names;
// null when the workfile holds no such coefficient element.
double* coefficientCellOf(const std::string& reference) {
    const std::size_t open = reference.find('(');
    if (open == std::string::npos || reference.back() != ')') return nullptr;
    workfile* wf = currentWorkfile();
    if (wf == nullptr) return nullptr;
    const std::string name = reference.substr(0, open);
    nobject* found = wf->findObject(name.c_str(), 0, false);
    if (found == nullptr || found->typeCode() != TypeCoef) return nullptr;
    auto* vector = static_cast<coefficient*>(found);
    char* end = nullptr;
    const std::string digits = reference.substr(open + 1, reference.size() - open - 2);
    const long i = std::strtol(digits.c_str(), &end, 10);
    if (end == digits.c_str() || *end != 0 || i < 1 || i > vector->length()) return nullptr;
    return vector->elements() + (i - 1);
}

// A size that a count read back from the record must match: equal, or,
// for a count saved saturated, at least as large.
bool agrees(int count, int size) {
    return count == size || (count == StateSpaceCountLimit && size > count);
}

} // namespace

// The window's strip: View, Procs, Objects, Print, Name, Freeze, Spec (view
// 0), Estimate, Stats (view 1) and Forecast (view 35).
const std::int16_t SspaceButtons[] = {471, 1226, 274, ButtonSeparatorId, 229, 472, 418,
                                      ButtonSeparatorId, 1000, 204, 1001, 1035, 0};
const ModelWindowConstants SspaceWindow = {
    "Sspace", TypeSspace, SspaceKeywords, SspaceMembers, SspaceButtons, 872,
    &WindowServices::makeSspaceWindow, 54, 55, 57, 58};

StateSpace::StateSpace() : logLikelihood(NA) {
    reset();
}

StateSpace::~StateSpace() {
    clearResults();
    if (isNamed()) removeFromWorkfile();
}

void StateSpace::clearParse() {
    specNames.clear();
    signalDependents.clear();
    stateNames.clear();
    laggedStateNames.clear();
    errorNames.clear();
    priorMeanName.clear();
    priorVarianceName.clear();
    varianceLineCount = 0;
    stateCount = 0;
    signalCount = 0;
    errorNameCount = 0;
    inlineErrorCount = 0;
    duplicateSignalDependents = 0;
    signalDependentIsExpression = 0;
    lineKinds.assign(1, -1);
    lineNumbers.assign(1, -1);
    lineKinds.reserve(100);
    lineNumbers.reserve(100);
}

void StateSpace::clearResults() {
    estimated = 0;
    logLikelihood = NA;
    coefficientCount = 0;
    sampleObs = 0;
    validObs = 0;
    partialObs = 0;
    diffuseCount = 0;
    messageCount = 0;
    for (vstring& m : messages)
        m.clear();
    coefs.reset();
    coefCov.reset();
    residCov.reset();
    equationStats.reset();
    initState.reset();
    initStateCov.reset();
    finalState.reset();
    finalStateCov.reset();
    savedCoefs.reset();
}

void StateSpace::reset() {
    sampleText.clear();
    coefficientNames.clear();
    clearParse();
    clearResults();
}

void StateSpace::copyFrom(StateSpace& source) {
    source.commitSpecEdits();
    setText(source.text(), source.textLength());
    sampleText = source.sampleText;
    specNames = source.specNames;
    signalDependents = source.signalDependents;
    stateNames = source.stateNames;
    laggedStateNames = source.laggedStateNames;
    coefficientNames = source.coefficientNames;
    priorMeanName = source.priorMeanName;
    priorVarianceName = source.priorVarianceName;
    sampleObs = source.sampleObs;
    validObs = source.validObs;
    partialObs = source.partialObs;
    coefficientCount = source.coefficientCount;
    stateCount = source.stateCount;
    signalCount = source.signalCount;
    varianceLineCount = source.varianceLineCount;
    diffuseCount = source.diffuseCount;
    duplicateSignalDependents = source.duplicateSignalDependents;
    signalDependentIsExpression = source.signalDependentIsExpression;
    messages = source.messages;
    messageCount = source.messageCount;
    estOptions = source.estOptions;
    estimated = source.estimated;
    estimationTime = source.estimationTime;
    logLikelihood = source.logLikelihood;
    equationStats = copyOf(source.equationStats);
    coefs = copyOf(source.coefs);
    initState = copyOf(source.initState);
    finalState = copyOf(source.finalState);
    coefCov = copyOf(source.coefCov);
    residCov = copyOf(source.residCov);
    initStateCov = copyOf(source.initStateCov);
    finalStateCov = copyOf(source.finalStateCov);
    savedCoefs = copyOf(source.savedCoefs);
}

nobject* StateSpace::copy(const vstring& newName) {
    if (errorPending()) return nullptr;
    auto* made = new StateSpace;
    made->copyFrom(*this);
    return modelobject::storeCopy(this, made, newName);
}

int StateSpace::installEstimatedCoefs(bool save) {
    if (errorPending()) return 0;
    if (estimated != 1 || coefs == nullptr) return 1;
    const std::vector<std::string> words = blankSeparatedWords(coefficientNames.text());
    const int k = std::min<int>(static_cast<int>(words.size()), coefs->length());
    if (save) {
        savedCoefs = std::make_unique<Vector>(k);
        for (int j = 0; j < k; ++j) {
            const double* cell = coefficientCellOf(words[std::size_t(j)]);
            savedCoefs->elements()[j] = cell != nullptr ? *cell : NA;
        }
    }
    for (int j = 0; j < k; ++j)
        if (double* cell = coefficientCellOf(words[std::size_t(j)]))
            *cell = coefs->elements()[j];
    return 1;
}

void StateSpace::restoreSavedCoefs() {
    if (savedCoefs == nullptr) return;
    const std::vector<std::string> words = blankSeparatedWords(coefficientNames.text());
    const int k = std::min<int>(static_cast<int>(words.size()), savedCoefs->length());
    for (int j = 0; j < k; ++j)
        if (double* cell = coefficientCellOf(words[std::size_t(j)]))
            *cell = savedCoefs->elements()[j];
    savedCoefs.reset();
}

StateSpace* StateSpace::makeFilter(const vstring& newName) {
    if (errorPending()) return nullptr;
    if (estimated != 1) {
        notValid();
        return nullptr;
    }
    commitEdits();
    installEstimatedCoefs(true);
    if (errorPending()) return nullptr;
    auto made = std::make_unique<StateSpace>();
    const std::time_t now = static_cast<std::time_t>(engineTimeSeconds());
    vstring head("' Created from Sspace ");
    head.append(nameText());
    head.append(" on ");
    head.append(formatDate(now));
    head.append(" at ");
    head.append(formatTime(now));
    made->appendLine(head);
    // Each line with the current coefficient values in place of the
    // coefficients; the PARAM lines go.
    const int lines = indexLines();
    for (int n = 0; n < lines && !errorPending(); ++n) {
        const vstring* read = lineAt(n);
        if (read == nullptr) break;
        vstring line;
        line.assignUpper(read->text());
        vstring replaced = substituteCoefficients(line, coefficientNames, false);
        trimTextBlanks(replaced);
        const std::vector<std::string> first = blankSeparatedWords(replaced.text());
        if (first.empty() || first[0] == "PARAM" || first[0] == "@PARAM") continue;
        made->appendLine(vstring());
        made->appendLine(replaced);
    }
    made->sampleText = sampleText;
    restoreSavedCoefs();
    if (errorPending()) return nullptr;
    StateSpace* result = made.release();
    if (!newName.empty()) {
        if (result->rename(newName, 1, 1)) return result;
        // The naming failed: said at once, and the object shown untitled.
        reportError();
    }
    result->show(0, 1);
    return result;
}

// ---------------------------------------------------------------------------
// Estimation

void StateSpace::estimate() {
    if (errorPending()) return;
    // ML estimates over the workfile's current sample.
    workfile* wf = currentWorkfile();
    runEstimation(wf != nullptr && wf->currentSample() != nullptr ? wf->currentSample()->text
                                                                  : vstring());
}

void StateSpace::runEstimation(const vstring& sampleSpec) {
    if (errorPending()) return;
    // Clearing the results empties the sample text too: it is set after.
    const vstring kept(sampleSpec);
    clearResults();
    sampleText = kept;
    {
        SSHandler handler(*this, 0);
        if (!errorPending()) handler.maximizeLikelihood();
    }
    markModified();
}

int StateSpace::estimateFromDialog() {
    if (errorPending()) return 0;
    // The settings of the stored options: the shared iteration limit and
    // convergence, BHHH, derivatives and the settings display.
    EqOpTransfer current;
    current.parseOptions(estOptions.data());
    if (errorPending()) return 0;
    MLEstRecord record;
    record.iterations = vstring(intToString(iterationLimit).text());
    record.convergence = vstring(numberToString(convergenceCriterion).text());
    const bool bhhh = hasOptionLetter('B', estOptions.data());
    record.marquardt = bhhh ? 0 : 1;
    record.bhhh = bhhh ? 1 : 0;
    record.displaySettings = current.showSettings != 0 ? 1 : 0;
    record.speed = current.favourSpeed != 0 ? 1 : 0;
    record.accuracy = 1 - record.speed;
    vstring shown(sampleText);
    workfile* wf = currentWorkfile();
    if (shown.empty() && wf != nullptr && wf->currentSample() != nullptr)
        shown = wf->currentSample()->text;
    record.sample = vstring(displaySampleText(&shown).text());
    if (programRunning()) {
        // Nothing to show: the stored settings must pass as they stand.
        if (MLE_estDialog::validate(record) == 0) {
            raiseErrorIfNone(err::InternalError);
            return 0;
        }
    } else {
        for (;;) {
            if (runModalDialog(new MLE_estDialog(record), false) != ui::IdOk) {
                clearStatusLine();
                return 0;
            }
            if (MLE_estDialog::validate(record) == 1) break;
        }
    }
    clearStatusLine();
    commitEdits();
    for (vstring& option : estOptions) option = vstring();
    std::size_t slot = 0;
    if (record.bhhh == 1) estOptions[slot++] = vstring("B");
    estOptions[slot++] = vstring(
        ("M=" + std::string(intToString(MLE_estDialog::iterationValue(record.iterations)).text()))
            .c_str());
    estOptions[slot++] = vstring(
        ("C=" +
         std::string(numberToString(MLE_estDialog::convergenceValue(record.convergence)).text()))
            .c_str());
    estOptions[slot++] = vstring(record.speed == 1 ? "DERIV=F" : "DERIV=A");
    estOptions[slot++] = vstring(record.displaySettings == 1 ? "+SHOWOPTS" : "-SHOWOPTS");
    runEstimation(record.sample);
    return errorPending() ? 0 : 1;
}

// ---------------------------------------------------------------------------
// Views and procedures

nobject* StateSpace::makeView(int n, int report) {
    if (errorPending()) return nullptr;
    if (n < 0) n = currentViewNumber();
    if (n == 34) {
        // The sheet rewrites the text, which is then shown.
        autoSpecify();
        if (errorPending()) return finishView(*this, 0, nullptr, nullptr, report);
        n = 0;
    }
    if (n == 0 || n == LabelViewCode) {
        // The specification, as a text of its own.
        nobject* shown = nullptr;
        if (n == 0) {
            commitEdits();
            auto* spec = new TextObject;
            spec->setText(text(), textLength());
            shown = spec;
        }
        return finishView(*this, n, shown, nullptr, report);
    }
    if (n == 1) return finishView(*this, n, makeOutputTable(), nullptr, report);
    if (n == 16) return finishView(*this, estimated == 1 ? 1 : 0, gradientSummary(), nullptr, report);
    if (n == 6 || n == 33) {
        if (estimated != 1) {
            notValid();
            return finishView(*this, n, nullptr, nullptr, report);
        }
        if (coefficientCount == 0 || coefs == nullptr) {
            raiseErrorArgs(err::NoCoefficientsSpecified, vstring(),
                           vstring(n == 6 ? "in state space" : "in state space specification"));
            return finishView(*this, n, nullptr, nullptr, report);
        }
        if (n == 33) {
            // UPDATECOEF: the estimates go into the coefficient vectors.
            if (installEstimatedCoefs(false) == 1 && !errorPending())
                setStatusLineText("Coefficient vector has been updated from Sspace object");
            return finishView(*this, 1, nullptr, nullptr, report);
        }
        nobject* shown = nullptr;
        if (coefCov != nullptr) {
            auto* copy = new TriangularMatrix(*static_cast<const nobject*>(coefCov.get()));
            shown = new LabeledMatrixTable(copy, currentWorkfile(), coefficientNames,
                                           coefficientNames,
                                           vstring("Coefficient Covariance Matrix"), 1);
        }
        return finishView(*this, n, shown, nullptr, report);
    }
    // The gradient views come back to the output or the specification.
    const int kept = estimated == 1 ? 1 : 0;
    if (n == 8 || n == 9) return finishView(*this, kept, gradientView(n == 8), nullptr, report);
    if (n == 37) {
        makeGradientSeries(vstring(), nullptr);
        return finishView(*this, kept, nullptr, nullptr, report);
    }
    if (n == 11 || n == 12) return finishView(*this, n, residualMatrixTable(n == 11), nullptr, report);
    if (n >= 20 && n <= 23)
        return finishView(*this, n, stateTable(n % 2 == 0, n < 22), nullptr, report);
    if (n == 36) {
        makeFilter(vstring());
        return finishView(*this, n, nullptr, nullptr, report);
    }
    if (n == 15 || n == 24)
        return finishView(*this, 1, stateSignalGraphs(*this, n == 24, nullptr), nullptr, report);
    if (n == 35) return finishView(*this, 1, forecastStateSpace(*this, nullptr, nullptr), nullptr, report);
    if (n == 30 || n == 31) {
        makeStateSignalSeries(*this, n == 31, nullptr, nullptr);
        return finishView(*this, 1, nullptr, nullptr, report);
    }
    if (n == 10) return finishView(*this, n, residualGraphs(), nullptr, report);
    if (n >= 2 && n <= 5)
        return finishView(*this, kept, structureTable(n % 2 == 0, n < 4, vstring()), nullptr, report);
    if (n == 7) {
        nobject* test = waldView(vstring());
        if (errorPending()) return nullptr;
        return finishView(*this, 1, test, nullptr, report);
    }
    if (n == 13 || n == 14)
        return finishView(*this, n, n == 13 ? endogSheet() : endogGraph(), nullptr, report);
    if (n == 32) {
        makeEndog(vstring());
        return finishView(*this, 1, nullptr, nullptr, report);
    }
    if (n == 38) {
        makeModel(vstring());
        return nullptr;
    }
    // What is left is the initial-state table (STATEINIT, 17) and the state
    // graphs (STATEGRAPH, 18), which are not built: refused once the
    // estimates are checked, never shown empty.
    if (n != 2 && n != 13 && estimated != 1) {
        notValid();
    } else {
        raiseError(err::NotYetImplemented);
    }
    return finishView(*this, n, nullptr, nullptr, report);
}

int StateSpace::runModelProc(int& code, const vstring* options, const vstring& arguments) {
    switch (code) {
    case 107:
        return appendProc(code, arguments);
    case 104:
        return 1;
    case 8:
        if (hasOptionWord("G", options) && hasOptionWord("T", options)) {
            raiseErrorArgs(err::SyntaxError, vstring(), vstring("in options"));
            return 0;
        }
        {
            nobject* view = gradientsAsked(options);
            if (view == nullptr) return 0;
            if (errorPending()) {
                delete view;
                return 0;
            }
            code = estimated == 1 ? 1 : 0;
            setProcedureView(view);
        }
        return 1;
    case 2:
    case 7:
    case 13: {
        nobject* view = nullptr;
        if (code == 2) {
            const bool covariance = hasOptionWord("C", options);
            const bool values = hasOptionWord("V", options);
            code = 2 + (covariance ? 1 : 0) + (values ? 2 : 0);
            view = structureTable(!covariance, !values, arguments);
        } else if (code == 7) {
            code = 1;
            view = waldView(arguments);
        } else if (hasOptionWord("G", options)) {
            code = 14;
            view = endogGraph();
        } else {
            view = endogSheet();
        }
        if (view == nullptr) return 0;
        setProcedureView(view);
        return 1;
    }
    case 16:
    case 17: {
        // The view number of the table, so that it is the one shown again.
        const bool vector = !hasOptionWord("C", options);
        nobject* view = stateTable(vector, code == 17);
        if (view == nullptr) return 0;
        code = (code == 17 ? 20 : 22) + (vector ? 0 : 1);
        setProcedureView(view);
        return 1;
    }
    case 101:
        if (commitSpecEdits() == 0) {
            raiseError(err::SilentStop);
            return 0;
        }
        if (options != nullptr)
            for (int i = 0; i < StateSpaceOptionCount; ++i)
                estOptions[std::size_t(i)] = options[i];
        estimate();
        if (errorPending()) return 0;
        code = 1;
        return 1;
    case 15:
    case 18: {
        nobject* view = stateSignalGraphs(*this, code == 18, options);
        if (view == nullptr) return 0;
        code = 1;
        setProcedureView(view);
        return 1;
    }
    case 102:
    case 103:
        makeStateSignalSeries(*this, code == 103, options, &arguments);
        return errorPending() ? 0 : 1;
    case 108: {
        // A graph comes only from the dialog, which a command outside a
        // program opens when its settings are refused.
        nobject* view = forecastStateSpace(*this, options, &arguments);
        if (errorPending()) {
            delete view;
            return 0;
        }
        if (view != nullptr) {
            code = 1;
            setProcedureView(view);
        }
        return 1;
    }
    case 109:
        makeGradientSeries(arguments, options);
        if (errorPending()) return 0;
        code = estimated == 1 ? 1 : 0;
        return 1;
    case 106: {
        vstring name(arguments);
        trimTextBlanks(name);
        makeFilter(name);
        return errorPending() ? 0 : 1;
    }
    case 105:
        makeEndog(arguments);
        return errorPending() ? 0 : 1;
    case 110:
        makeModel(arguments, options);
        return errorPending() ? 0 : 1;
    default:
        return -1;
    }
}

// ---------------------------------------------------------------------------
// Data members

EvalValue StateSpace::memberOf(vstring& upper) {
    vstring bare(upper);
    std::vector<vstring> groups;
    member_list_detail::splitTrailingOptions(bare, groups, 20);
    if (errorPending()) return {};
    trimTextBlanks(bare);
    const bool hasGroup = !groups.empty() && !groups[0].empty();
    int index = -1;
    if (hasGroup && isNumberText(groups[0].text())) {
        index = evalIntegerExpression(groups[0]) - 1;
        if (errorPending()) return {};
    }
    int value = -1;
    if (lookupKeyword(SspaceMembers, bare, &value) == 0) value = -1;
    if (value == 1327) return {new vstring(nameText()), true};
    return memberOfEstimates(value, index, hasGroup, value == -1 ? upper : bare);
}

EvalValue StateSpace::memberOfEstimates(int code, int index, bool hasIndex, const vstring& name) {
    if (estimated != 1) {
        notValid();
        return {};
    }
    const int k = coefficientCount;
    const double L = logLikelihood;
    const double T = validObs;
    const bool criteria = !isNA(L) && T >= 1;
    switch (code) {
    case 1:
    case 3:
    case 6:
    case 15:
    case 16: {
        if (equationStats == nullptr) {
            notValid();
            return {};
        }
        if (index < 0 || index >= signalCount || index >= equationStats->columnCount()) {
            vstring in("in ");
            in.append(name);
            raiseErrorArgs(err::InvalidEquationNumber, vstring(), in);
            return {};
        }
        if (code >= equationStats->rowCount()) return scalarValue(NA);
        return scalarValue(*equationStats->cellAddress(index, code));
    }
    case 25: case 28: case 30: case 31: case 32: case 35: case 36: case 37: {
        if (hasIndex) {
            raiseErrorArgs(err::NoEquationIndexOrOption, name, vstring());
            return {};
        }
        switch (code) {
        case 25: return scalarValue(varianceLineCount + stateCount + signalCount);
        case 28: return scalarValue(k);
        case 30: return scalarValue(criteria ? (2.0 * k - 2 * L) / T : NA);
        case 31: return scalarValue(criteria ? (-2 * L + k * std::log(T)) / T : NA);
        case 32: return scalarValue(L);
        case 35:
            return scalarValue(criteria ? (-2 * L + 2.0 * k * std::log(std::log(T))) / T : NA);
        case 36: return scalarValue(T);
        default: {
            if (equationStats == nullptr) {
                notValid();
                return {};
            }
            double sum = 0;
            const int n = std::min(signalCount, equationStats->columnCount());
            for (int i = 0; i < n && equationStats->rowCount() > 16; ++i)
                sum += *equationStats->cellAddress(i, 16);
            return scalarValue(sum);
        }
        }
    }
    case 20:
    case 23:
    case 24: {
        if (coefs == nullptr || (code != 20 && coefCov == nullptr)) {
            notValid();
            return {};
        }
        const int n = coefs->length();
        if (code == 20) return {new Vector(*static_cast<const nobject*>(coefs.get())), true};
        auto* made = new Vector(n);
        for (int j = 0; j < n; ++j) {
            const double v = j < coefCov->rowCount() ? *coefCov->cellAddress(j, j) : NA;
            double r = NA;
            if (code == 23) {
                if (!isNA(v) && v >= 0) r = std::sqrt(v);
            } else if (!isNA(v) && v > 0) {
                r = coefs->elements()[j] / std::sqrt(v);
            } else {
                raiseErrorIfNone(err::DivisionByZero);
            }
            made->elements()[j] = r;
        }
        return {made, true};
    }
    case 21:
    case 22: {
        const TriangularMatrix* m = code == 21 ? coefCov.get() : residCov.get();
        if (m == nullptr) {
            notValid();
            return {};
        }
        return {new TriangularMatrix(*static_cast<const nobject*>(m)), true};
    }
    case 51:
        return filterMember(name);
    default:
        break;
    }
    if (std::strchr(name.text(), '(') != nullptr && coefs != nullptr) {
        const std::vector<std::string> words = blankSeparatedWords(coefficientNames.text());
        for (std::size_t j = 0; j < words.size(); ++j)
            if (words[j] == name.text() && int(j) < coefs->length())
                return scalarValue(coefs->elements()[j]);
    }
    raiseErrorArgs(err::NotMemberOrProcedure, name, vstring(nameText()));
    return {};
}

// ---------------------------------------------------------------------------
// Record 49

int StateSpace::save(workIOFile& file) {
    return modelobject::saveWithText(
        *this, file, RecordClassStateSpaceNew, StateSpaceRecordBaseSize, StateSpaceMessageLimit,
        "Sspace", [this](diskBuffer& record, int m, bool& clipped) {
            record.putString(signalDependents, RecordClassCommandString);
            record.putString(stateNames, RecordClassCommandString);
            record.putString(sampleText, RecordClassCommandString);
            record.putInt(sampleObs);
            record.putShort(saturated(validObs, clipped));
            record.putShort(saturated(partialObs, clipped));
            record.putShort(saturated(signalCount, clipped));
            record.putShort(saturated(stateCount, clipped));
            record.putShort(static_cast<std::int16_t>(varianceLineCount));
            record.putShort(static_cast<std::int16_t>(diffuseCount));
            record.putShort(static_cast<std::int16_t>(duplicateSignalDependents));
            record.putShort(static_cast<std::int16_t>(signalDependentIsExpression));
            record.putShort(static_cast<std::int16_t>(estimated));
            record.putInt(estimationTime);
            record.putShort(static_cast<std::int16_t>(m));
            record.putShort(StateSpaceOptionCount);
            for (int i = 0; i < m; ++i)
                record.putString(messages[std::size_t(i)]);
            for (const vstring& option : estOptions)
                record.putString(option);
            record.putDouble(logLikelihood);
            record.putObject(equationStats.get());
            record.putObject(residCov.get());
            record.putObject(initState.get());
            record.putObject(initStateCov.get());
            record.putObject(finalState.get());
            record.putObject(finalStateCov.get());
            record.putString(coefficientNames, RecordClassCommandString);
            record.putShort(saturated(coefficientCount, clipped));
            record.putObject(coefs.get());
            record.putObject(coefCov.get());
        });
}

StateSpace::StateSpace(diskBuffer& record, workIOFile& file) : StateSpace() {
    if (errorPending()) return;
    const bool old = file.version() < FirstVersionWithCurrentSspace;
    if (old && record.recordClass() == RecordClassStateSpace)
        readVersion3Record(record, file);
    else
        readRecord(record, file);
    if (old && !errorPending()) {
        translateVersion3();
        dropLegacyResults();
    }
    if (!errorPending()) setCurrentView(estimated == 1 ? 1 : 0);
}

bool StateSpace::resultsFitCounts() const {
    const bool counts = validObs >= 0 && partialObs >= 0 && signalCount >= 0 && stateCount >= 0 &&
                        varianceLineCount >= 0 && diffuseCount >= 0 && coefficientCount >= 0 &&
                        sampleObs >= 0 && (estimated == 0 || estimated == 1);
    bool shapes = counts;
    if (shapes && coefs != nullptr)
        shapes = agrees(coefficientCount, coefs->length()) &&
                 (coefCov == nullptr || coefCov->rowCount() == coefs->length());
    if (shapes && coefs == nullptr) shapes = coefCov == nullptr;
    if (shapes && equationStats != nullptr)
        shapes = agrees(signalCount, equationStats->columnCount()) &&
                 equationStats->rowCount() == 20;
    if (shapes && residCov != nullptr)
        shapes = agrees(signalCount, residCov->rowCount());
    for (const Vector* v : {initState.get(), finalState.get()})
        if (shapes && v != nullptr) shapes = agrees(stateCount, v->length());
    for (const TriangularMatrix* v : {initStateCov.get(), finalStateCov.get()})
        if (shapes && v != nullptr) shapes = agrees(stateCount, v->rowCount());
    return shapes;
}

void StateSpace::readRecord(diskBuffer& record, workIOFile& file) {
    if (record.size() < StateSpaceRecordBaseSize) {
        damaged();
        return;
    }
    record.setPosition(0);
    record.getShort(); // a workfile's objects are never window-owned
    windowOwned = 0;
    const std::int32_t n = record.getInt();
    signalDependents = record.getString();
    stateNames = record.getString();
    sampleText = record.getString();
    sampleObs = record.getInt();
    validObs = record.getShort();
    partialObs = record.getShort();
    signalCount = record.getShort();
    stateCount = record.getShort();
    varianceLineCount = record.getShort();
    diffuseCount = record.getShort();
    duplicateSignalDependents = record.getShort();
    signalDependentIsExpression = record.getShort();
    estimated = record.getShort();
    estimationTime = record.getInt();
    const int m = record.getShort();
    const int c = record.getShort();
    if (errorPending()) return;
    // The fixed part holds m message links; more than the object keeps are
    // skipped, a count that runs past the record is damage.
    if (m < 0 || c < 0 || n < 0 ||
        record.size() < StateSpaceRecordBaseSize + std::int64_t(RecordLinkSize) * m) {
        damaged();
        return;
    }
    messageCount = modelobject::readMessages(record, messages, m);
    const int kept = std::min(c, StateSpaceOptionCount);
    for (int i = 0; i < StateSpaceOptionCount && !errorPending(); ++i) {
        if (i < kept)
            estOptions[std::size_t(i)] = record.getString();
        else
            record.getLink();
    }
    logLikelihood = record.getDouble();
    equationStats = takeAs<Matrix>(record.getObject());
    residCov = takeAs<TriangularMatrix>(record.getObject());
    initState = takeAs<Vector>(record.getObject());
    initStateCov = takeAs<TriangularMatrix>(record.getObject());
    finalState = takeAs<Vector>(record.getObject());
    finalStateCov = takeAs<TriangularMatrix>(record.getObject());
    coefficientNames = record.getString();
    coefficientCount = record.getShort();
    coefs = takeAs<Vector>(record.getObject());
    coefCov = takeAs<TriangularMatrix>(record.getObject());
    if (errorPending()) return;

    // Counts that the results contradict are damage: the members index the
    // results by them.
    if (!resultsFitCounts()) {
        damaged();
        return;
    }
    // A saturated count takes the size of the results back.
    if (coefs != nullptr) coefficientCount = coefs->length();
    if (equationStats != nullptr) signalCount = equationStats->columnCount();
    if (initState != nullptr) stateCount = initState->length();

    // The text is the trailing block: n bytes and a NUL.
    modelobject::readTextBlock(record, file, *this, n);
}

void installStateSpaceServices() {
    const RecordReader reader = &modelobject::readModel<StateSpace>;
    setRecordReader(RecordClassStateSpaceNew, reader);
    setRecordReader(RecordClassStateSpace, reader);
}
