// logl_dialog.cpp - the likelihood object's estimation through the "MLAdvEst" dialog.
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
        MLE_estDialog dialog(record);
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
    m.append(intToString(MLE_estDialog::iterationValue(record.iterations)));
    estOptions[std::size_t(next++)] = m;
    vstring c("C=");
    c.append(numberToString(MLE_estDialog::convergenceValue(record.convergence)));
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
