// logl_dialog.cpp - "MLAdvEst": its record, validation and the likelihood object's use of it.
#include "statespace/logl_dialog.h"

#include "statespace/logl_handler.h"
#include "statespace/logl_object.h"

#include "core/na.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/shell_services.h"
#include "estimation/estimation_options.h"
#include "expr/scalar_expression.h"
#include "numeric/maximizer.h"
#include "ui/ui.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <string>

namespace {

vstring cut(const vstring& text, int limit) {
    if (text.length() < limit) return text;
    return vstring(std::string(text.text()).substr(0, std::size_t(limit - 1)).c_str());
}

// The value of an upper-cased integer expression; any error it raises is cleared.
int integerOf(const vstring& text) {
    vstring upper;
    upper.assignUpper(text.text());
    const int value = evalIntegerExpression(upper);
    clearError();
    return value;
}

double numberOf(const vstring& text) {
    vstring upper;
    upper.assignUpper(text.text());
    const double value = evalScalarExpression(upper);
    clearError();
    return value;
}

vstring currentSampleText() {
    workfile* wf = currentWorkfile();
    if (wf == nullptr || wf->currentSample() == nullptr) return vstring();
    return wf->currentSample()->text;
}

} // namespace

MLEEstRecord& mleTransferRecord() {
    static MLEEstRecord record;
    return record;
}

MLE_estDialog::MLE_estDialog(ui::WindowRef parent, const char* resource, MLEEstRecord& record)
    : ResourceDialog(parent, resource), record_(record) {
    title = "Estimation";
}

MLE_estDialog::~MLE_estDialog() = default;

int MLE_estDialog::execute() {
    setupCenteredDialog(*this);
    const int answer = ui::current().runDialog(resource().text());
    // The window layer keeps to the edit limits; a longer text is cut as the
    // edit would cut it.
    record_.sample = cut(record_.sample, MLESampleLimit);
    record_.iterations = cut(record_.iterations, MLENumberLimit);
    record_.convergence = cut(record_.convergence, MLENumberLimit);
    return answer;
}

int MLE_estDialog::validate(MLEEstRecord& record) {
    if (errorPending()) return 0;
    int result = 1;
    if (integerOf(record.iterations) <= 0) {
        setStatusLineText("Maximum number of iterations must be a positive integer");
        record.iterations = intToString(defaultIterationLimit());
        result = 0;
    }
    const double c = numberOf(record.convergence);
    if (isNA(c) || !(c > 0)) {
        setStatusLineText("Convergence criterion must be positive number");
        record.convergence = numberToString(defaultConvergence());
        result = 0;
    }
    if (record.sample.empty()) {
        setStatusLineText("Please provide a valid estimation sample");
        const vstring current = currentSampleText();
        record.sample = displaySampleText(&current);
        result = 0;
    }
    return result;
}

int MLEobject::estimateFromDialog() {
    if (errorPending()) return 0;
    MLEEstRecord& record = mleTransferRecord();
    record = MLEEstRecord();
    applyEstimationOptions();
    if (errorPending()) return 0;
    record.iterations = intToString(::iterationLimit);
    record.convergence = numberToString(::convergenceCriterion);
    record.marquardt = useBHHH != 1 ? 1 : 0;
    record.bhhh = useBHHH == 1 ? 1 : 0;
    record.displaySettings = showOptions == 1 ? 1 : 0;
    record.accuracy = fastDerivs != 1 ? 1 : 0;
    record.speed = fastDerivs == 1 ? 1 : 0;
    if (sampleText.empty()) sampleText = currentSampleText();
    record.sample = displaySampleText(&sampleText);
    for (;;) {
        MLE_estDialog dialog(ui::NoWindow, "MLAdvEst", record);
        const int answer = dialog.execute();
        if (answer != ui::IdOk) {
            clearStatusLine();
            return 0;
        }
        if (MLE_estDialog::validate(record) == 1) break;
        if (errorPending()) return 0;
    }
    clearStatusLine();
    commitEdits();
    clearResults();
    sampleText = record.sample;
    for (vstring& option : estOptions)
        option.clear();
    int next = 0;
    if (record.bhhh != 0) estOptions[std::size_t(next++)] = vstring("B");
    vstring m("M=");
    m.append(intToString(integerOf(record.iterations)));
    estOptions[std::size_t(next++)] = m;
    vstring c("C=");
    c.append(numberToString(numberOf(record.convergence)));
    estOptions[std::size_t(next++)] = c;
    estOptions[std::size_t(next++)] = vstring(record.speed != 0 ? "DERIV=F" : "DERIV=A");
    estOptions[std::size_t(next++)] = vstring(record.displaySettings != 0 ? "+SHOWOPTS" : "-SHOWOPTS");
    applyParamLines();
    if (!errorPending()) {
        MLEobjHandler handler(*this);
        if (!errorPending()) handler.run();
    }
    equations.clear();
    markModified();
    return errorPending() ? 0 : 1;
}
