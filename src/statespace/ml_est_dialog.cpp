// ml_est_dialog.cpp - "MLAdvEst", the estimation dialog of maximum likelihood objects.
#include "statespace/ml_est_dialog.h"

#include "core/na.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/shell_services.h"
#include "estimation/estimation_options.h"
#include "expr/scalar_expression.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <string>

namespace {

vstring clipped(const vstring& text, int limit) {
    if (text.length() < limit) return text;
    return vstring(std::string(text.text()).substr(0, std::size_t(limit - 1)).c_str());
}

} // namespace

MLE_estDialog::MLE_estDialog(MLEstRecord& record)
    : ResourceDialog(ui::NoWindow, "MLAdvEst"), record_(record) {
    title = "Estimation";
}

int MLE_estDialog::execute() {
    setupWindow();
    const int answer = ui::current().runDialog(resource().text());
    // The edits keep to their limits; a longer text is cut as they would.
    record_.sample = clipped(record_.sample, MLEstSampleLimit);
    record_.iterations = clipped(record_.iterations, MLEstNumberLimit);
    record_.convergence = clipped(record_.convergence, MLEstNumberLimit);
    return answer;
}

int MLE_estDialog::iterationValue(const vstring& text) {
    vstring upper;
    upper.assignUpper(text.text());
    const int value = evalIntegerExpression(upper);
    const bool failed = errorPending();
    clearError();
    return failed ? 0 : value;
}

double MLE_estDialog::convergenceValue(const vstring& text) {
    vstring upper;
    upper.assignUpper(text.text());
    const double value = evalScalarExpression(upper);
    const bool failed = errorPending();
    clearError();
    return failed ? NA : value;
}

int MLE_estDialog::validate(MLEstRecord& record) {
    if (errorPending()) return 0;
    int result = 1;
    if (iterationValue(record.iterations) <= 0) {
        setStatusLineText("Maximum number of iterations must be a positive integer");
        record.iterations = vstring(intToString(defaultIterationLimit()).text());
        result = 0;
    }
    const double c = convergenceValue(record.convergence);
    if (isNA(c) || !(c > 0)) {
        setStatusLineText("Convergence criterion must be positive number");
        record.convergence = vstring(numberToString(defaultConvergence()).text());
        result = 0;
    }
    vstring sampleText(record.sample);
    sampleText.trim();
    if (sampleText.empty()) {
        setStatusLineText("Please provide a valid estimation sample");
        workfile* wf = currentWorkfile();
        const sample* current = wf != nullptr ? wf->currentSample() : nullptr;
        if (current != nullptr) record.sample = vstring(displaySampleText(&current->text).text());
        result = 0;
    }
    return result;
}
