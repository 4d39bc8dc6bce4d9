// logl_object.cpp - the likelihood object's life, copies, record 44, data members and the
// dispatch of its views and procedures.
#include "statespace/logl_object.h"

#include "statespace/logl_handler.h"

#include "statespace/model_object_support.h"

#include "core/button_bar.h"
#include "core/disk_buffer.h"
#include "core/engine_services.h"
#include "core/eval_value.h"
#include "core/keyword_table.h"
#include "core/na.h"
#include "core/option_list.h"
#include "core/pending_error.h"
#include "core/record_classes.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/shell_services.h"
#include "core/text_utils.h"
#include "core/views.h"
#include "core/work_io_file.h"
#include "estimation/estimation_options.h"
#include "expr/scalar_expression.h"
#include "numeric/matrix.h"
#include "numeric/maximizer.h"
#include "numeric/scalar.h"
#include "table/dense_table.h"
#include "ui/ui.h"
#include "workfile/member_list.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

const KeywordEntry LoglMembers[] = {
    {"@AIC", 263, 5},       {"@COEF", 264, 20},     {"@COEFCOV", 264, 21},  {"@COEFS", 264, 20},
    {"@COV", 264, 21},      {"@COVARIANCE", 264, 21}, {"@HQ", 263, 34},     {"@LOGL", 263, 8},
    {"@NAME", 264, 1327},   {"@NCOEF", 263, 15},    {"@NCOEFS", 263, 15},   {"@REGOBS", 263, 16},
    {"@SC", 263, 7},        {"@SCHWARZ", 263, 7},   {"@STDERR", 264, 23},   {"@STDERRS", 264, 23},
    {"@TSTAT", 264, 24},    {"@TSTATS", 264, 24},   {nullptr, 0, -1}};

const KeywordEntry LoglKeywords[] = {
    {"SPECIFICATION", 0, 0}, {"SPEC", 0, 0},          {"TEXT", 0, 0},
    {"RESULTS", 1, 1},       {"OUTPUT", 1, 1},        {"STATS", 1, 1},
    {"COVARIANCE", 2, 2},    {"COV", 2, 2},           {"COEFCOV", 2, 2},
    {"WALD", 3, 3},          {"CHECKDERIV", 4, 4},    {"CHECKDERIVS", 4, 4},
    {"GRAD", 5, 5},          {"GRADS", 5, 5},         {"UPDATECOEF", 9, 9},
    {"UPDATECOEFS", 9, 9},   {"EST", 101, 101},       {"ML", 101, 101},
    {"APPEND", 102, 102},    {"ADD", 102, 102},       {"MAKEGRADS", 103, 103},
    {"MAKEGRAD", 103, 103},  {"MAKEMODEL", 104, 104}, {"DEFAULT", 1, 1},
    {nullptr, -1, -1}};

using namespace modelobject;

} // namespace

// The window's strip: View, Procs, Objects, Print, Name, Freeze, MergeText,
// Estimate, Stats (view 1) and Spec (view 0).
const std::int16_t LoglButtons[] = {471, 1226, 274, ButtonSeparatorId, 229, 472, 418,
                                    ButtonSeparatorId, 225, 204, 1001, 1000, 0};
const ModelWindowConstants LoglWindow = {
    "LogL", TypeLogl, LoglKeywords, LoglMembers, LoglButtons, 874,
    &WindowServices::makeLoglWindow, 78, 79, 80, 81};

MLEobject::MLEobject() : logLikelihood(NA) {}

MLEobject::~MLEobject() {
    clearResults();
    if (isNamed()) removeFromWorkfile();
}

void MLEobject::clearResults() {
    messageCount = 0;
    coefs.reset();
    coefCov.reset();
    logLikelihood = NA;
    obsCount = 0;
    coefficientCount = 0;
    estimated = 0;
}

nobject* MLEobject::copy(const vstring& newName) {
    if (errorPending()) return nullptr;
    if (commitSpecEdits() == 0) {
        raiseError(err::SilentStop);
        return nullptr;
    }
    auto* made = new MLEobject;
    made->setText(text(), textLength());
    made->sampleText = sampleText;
    made->estOptions = estOptions;
    made->messageCount = messageCount;
    made->messages = messages;
    made->estimated = estimated;
    made->estimationTime = estimationTime;
    made->loglSeriesName = loglSeriesName;
    made->coefficientNames = coefficientNames;
    made->logLikelihood = logLikelihood;
    made->obsCount = obsCount;
    made->coefficientCount = coefficientCount;
    made->useBHHH = useBHHH;
    made->showOptions = showOptions;
    made->fastDerivs = fastDerivs;
    made->coefs = copyOf(coefs);
    made->coefCov = copyOf(coefCov);
    return modelobject::storeCopy(this, made, newName);
}

// ---------------------------------------------------------------------------
// Estimation

void MLEobject::applyEstimationOptions() {
    if (errorPending()) return;
    const vstring* options = estOptions.data();
    useBHHH = hasOptionLetter('B', options) ? 1 : 0;
    convergenceCriterion = defaultConvergence();
    const vstring c = getOptionValue('C', options);
    if (!c.empty()) {
        const double value = evalScalarExpression(c);
        if (errorPending()) return;
        if (!isNA(value)) convergenceCriterion = clampConvergenceCriterion(value);
    }
    iterationLimit = defaultIterationLimit();
    const vstring m = getOptionValue('M', options);
    if (!m.empty()) {
        const int value = evalIntegerExpression(m);
        if (errorPending()) return;
        if (value > 0) iterationLimit = value;
    }
    EqOpTransfer record;
    record.parseOptions(options);
    if (errorPending()) return;
    fastDerivs = record.favourSpeed != 0 ? 1 : 0;
    showOptions = record.showSettings != 0 ? 1 : 0;
}

void MLEobject::estimate(const vstring* options) {
    if (errorPending()) return;
    if (options != nullptr)
        for (int i = 0; i < LoglOptionCount; ++i)
            estOptions[std::size_t(i)] = options[i];
    commitEdits();
    clearResults();
    if (workfile* wf = currentWorkfile())
        sampleText = wf->currentSample()->text;
    {
        MLEobjHandler handler(*this);
        handler.run();
    }
    equations.clear();
}

// ---------------------------------------------------------------------------
// Views and procedures

nobject* MLEobject::makeView(int n, int report) {
    if (n < 0) n = currentViewNumber();
    const bool free = n == 0 || n == 4 || n == 5 || n == 10 || n == 11 || n == LabelViewCode;
    if (!errorPending() && estimated != 1 && !free) notValid();
    if (errorPending()) {
        // Reported at once; the specification is shown instead.
        reportError();
        n = 0;
    }
    const int recorded = estimated == 1 ? 1 : 0;
    switch (n) {
    case 0: {
        commitEdits();
        auto* spec = new TextObject;
        spec->setText(text(), textLength());
        return finishView(*this, 0, spec, nullptr, report);
    }
    case 1:
        return finishView(*this, 1, makeOutputTable(), nullptr, report);
    case 2:
        return finishView(*this, 2, covarianceView(), nullptr, report);
    case 3:
        return finishView(*this, 1, waldTest(vstring()), nullptr, report);
    case 4:
        return finishView(*this, recorded, checkDerivatives(), nullptr, report);
    case 5:
        return finishView(*this, recorded, gradientView(true), nullptr, report);
    case 10:
        return finishView(*this, recorded, gradientView(false), nullptr, report);
    case 11:
        return finishView(*this, recorded, gradientSummary(), nullptr, report);
    case 6:
        // The representation text puts the estimates in and takes them
        // out again itself: a second, outer use would lose the values the
        // coefficient vectors held.
        makeModel(vstring());
        return finishView(*this, n, nullptr, nullptr, report);
    case 8: {
        series_list* group = makeGradientGroup(vstring(), false, true);
        if (group != nullptr && !errorPending())
            group->show(0, 1);
        else
            delete group;
        return finishView(*this, n, nullptr, nullptr, report);
    }
    case 9:
        useEstimates(false);
        if (!errorPending()) setStatusLineText("Coefficient vector has been updated from LogL.");
        return finishView(*this, n, nullptr, nullptr, report);
    default:
        return finishView(*this, n, nullptr, nullptr, report);
    }
}

int MLEobject::runModelProc(int& code, const vstring* options, const vstring& arguments) {
    switch (code) {
    case 3: {
        nobject* view = waldTest(arguments);
        if (errorPending()) return 0;
        code = 1;
        if (view != nullptr) setProcedureView(view);
        return 1;
    }
    case 5: {
        code = estimated == 1 ? 1 : 0;
        nobject* view = gradientsAsked(options);
        if (errorPending()) {
            delete view;
            return 0;
        }
        if (view != nullptr) setProcedureView(finishView(*this, code, view, nullptr, 0));
        return 1;
    }
    case 101:
        estimate(options);
        if (errorPending()) return 0;
        if (estimated == 1) code = 1;
        return 1;
    case 102:
        return appendProc(code, arguments);
    case 103:
        makeGradientsProc(arguments, options);
        return errorPending() ? 0 : 1;
    case 104:
        if (estimated != 1) {
            notValid();
            return 0;
        }
        makeModel(arguments, options);
        return errorPending() ? 0 : 1;
    default:
        return -1;
    }
}

// ---------------------------------------------------------------------------
// Data members

EvalValue MLEobject::memberOf(vstring& upper) {
    trimTextBlanks(upper);
    int code = -1;
    if (lookupKeyword(LoglMembers, upper, &code) == 0) code = -1;
    const int k = coefficientCount;
    const double n = obsCount;
    const double L = logLikelihood;
    switch (code) {
    case 1327:
        return {new vstring(nameText()), true};
    case 5: case 7: case 8: case 15: case 16: case 34:
        if (estimated != 1) {
            notValid();
            return {};
        }
        switch (code) {
        case 5: return scalarValue(n > 0 ? (-2 * L + 2.0 * k) / n : NA);
        case 7: return scalarValue(n > 0 ? (k * std::log(n) - 2 * L) / n : NA);
        case 8: return scalarValue(L);
        case 15: return scalarValue(k);
        case 16: return scalarValue(n);
        default: return scalarValue(n > 0 ? (2.0 * k * std::log(std::log(n)) - 2 * L) / n : NA);
        }
    case 20:
        if (estimated != 1 || coefs == nullptr) break;
        return {new Vector(*static_cast<const nobject*>(coefs.get())), true};
    case 21:
        if (estimated != 1 || coefCov == nullptr) break;
        return {new TriangularMatrix(*static_cast<const nobject*>(coefCov.get())), true};
    case 23:
    case 24: {
        if (estimated != 1 || coefCov == nullptr || (code == 24 && coefs == nullptr)) break;
        const int size = coefCov->rowCount();
        auto* made = new Vector(size);
        for (int i = 0; i < size; ++i) {
            const double v = *coefCov->cellAddress(i, i);
            const double s = !isNA(v) && v >= 0 ? std::sqrt(v) : NA;
            if (code == 23) {
                made->elements()[i] = s;
            } else if (!isNA(s) && s > 0 && i < coefs->length()) {
                made->elements()[i] = coefs->elements()[i] / s;
            } else {
                made->elements()[i] = NA;
                raiseErrorIfNone(err::DivisionByZero);
            }
        }
        return {made, true};
    }
    default: {
        if (estimated != 1 || coefs == nullptr) break;
        const char* open = std::strchr(upper.text(), '(');
        if (open != nullptr) {
            // A coefficient reference: the index expression evaluated.
            const std::string text(upper.text());
            const std::size_t at = std::size_t(open - upper.text());
            const std::size_t close = text.rfind(')');
            if (close != std::string::npos && close > at) {
                const int i = evalIntegerExpression(vstring(text.substr(at + 1, close - at - 1).c_str()));
                if (errorPending()) return {};
                const std::string reference = text.substr(0, at) + "(" + std::to_string(i) + ")";
                const std::vector<std::string> names = blankSeparatedWords(coefficientNames.text());
                for (std::size_t j = 0; j < names.size(); ++j)
                    if (names[j] == reference && int(j) < coefs->length())
                        return scalarValue(coefs->elements()[j]);
            }
        }
        raiseErrorArgs(err::NotMemberOrProcedure, upper, vstring(nameText()));
        return {};
    }
    }
    notValid();
    return {};
}

// ---------------------------------------------------------------------------
// Record 44

int MLEobject::save(workIOFile& file) {
    return modelobject::saveWithText(
        *this, file, RecordClassLikelihood, LoglRecordBaseSize, LoglMessageLimit, "LogL",
        [this](diskBuffer& record, int m, bool& clipped) {
            record.putString(sampleText);
            record.putShort(LoglOptionCount);
            for (const vstring& option : estOptions)
                record.putString(option);
            record.putShort(static_cast<std::int16_t>(m));
            for (int i = 0; i < m; ++i)
                record.putString(messages[std::size_t(i)]);
            record.putShort(static_cast<std::int16_t>(estimated));
            record.putInt(estimationTime);
            record.putString(loglSeriesName);
            record.putString(coefficientNames, RecordClassCommandString);
            record.putDouble(logLikelihood);
            record.putShort(saturated(obsCount, clipped));
            record.putShort(saturated(coefficientCount, clipped));
            record.putObject(coefs.get());
            record.putObject(coefCov.get());
        });
}

MLEobject::MLEobject(diskBuffer& record, workIOFile& file) : MLEobject() {
    if (errorPending()) return;
    readRecord(record, file);
    if (!errorPending()) setCurrentView(estimated == 1 ? 1 : 0);
}

void MLEobject::readRecord(diskBuffer& record, workIOFile& file) {
    if (record.size() < LoglRecordBaseSize) {
        damaged();
        return;
    }
    record.setPosition(0);
    record.getShort();
    windowOwned = 0;
    const std::int32_t n = record.getInt();
    sampleText = record.getString();
    const int c = record.getShort();
    if (errorPending()) return;
    // The option links the record announces must fit in it with the rest.
    if (c < 0 || n < 0 ||
        record.size() < LoglRecordBaseSize + std::int64_t(RecordLinkSize) * (c - LoglOptionCount)) {
        damaged();
        return;
    }
    for (int i = 0; i < c && !errorPending(); ++i) {
        if (i < LoglOptionCount)
            estOptions[std::size_t(i)] = record.getString();
        else
            record.getLink();
    }
    const int m = record.getShort();
    if (errorPending()) return;
    if (m < 0 || record.size() < LoglRecordBaseSize +
                                     std::int64_t(RecordLinkSize) * (m + c - LoglOptionCount)) {
        damaged();
        return;
    }
    messageCount = modelobject::readMessages(record, messages, m);
    estimated = record.getShort();
    estimationTime = record.getInt();
    loglSeriesName = record.getString();
    coefficientNames = record.getString();
    logLikelihood = record.getDouble();
    obsCount = record.getShort();
    coefficientCount = record.getShort();
    coefs = takeAs<Vector>(record.getObject());
    coefCov = takeAs<TriangularMatrix>(record.getObject());
    if (errorPending()) return;
    bool shapes = (estimated == 0 || estimated == 1) && obsCount >= 0 && coefficientCount >= 0;
    if (shapes && coefs != nullptr)
        shapes = (coefficientCount == coefs->length() ||
                  (coefficientCount == LoglCountLimit && coefs->length() > coefficientCount)) &&
                 (coefCov == nullptr || coefCov->rowCount() == coefs->length());
    if (shapes && coefs == nullptr) shapes = coefCov == nullptr && estimated == 0;
    if (!shapes) {
        damaged();
        return;
    }
    if (coefs != nullptr) coefficientCount = coefs->length();
    modelobject::readTextBlock(record, file, *this, n);
}

void installLoglServices() {
    setRecordReader(RecordClassLikelihood, &modelobject::readModel<MLEobject>);
}
