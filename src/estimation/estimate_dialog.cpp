// estimate_dialog.cpp - the equation specification dialog loop.
#include "estimation/estimate_dialog.h"

#include "estimation/eq_options_dialog.h"
#include "estimation/equation.h"
#include "estimation/method_codes.h"

#include "core/pending_error.h"
#include "core/sample.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"
#include "ui/ui.h"

#include <cstring>
#include <memory>

EstimateDialog::EstimateDialog(Equation& equation, EqSpecRecord& record, EqOpTransfer& options)
    : ResourceDialog(ui::NoWindow, estimationDialogResource(record.family)), equation_(equation),
      record_(record), options_(options) {
    title = "Equation Specification";
}

int EstimateDialog::execute() {
    setupWindow();
    record_.methodChanged = 0;
    const int answer = ui::current().runDialog(resource().text());
    if (record_.methodChanged &&
        record_.comboIndex != comboIndexFromFamily(record_.family))
        return EstimateMethodChanged;
    return answer;
}

int EstimateDialog::CmOptions() {
    EqOptionsDialog dialog(options_, estimationOptionsResource(record_.family));
    return dialog.execute();
}

bool runEquationSpecDialog(Equation& e, const vstring& activeSample) {
    if (errorPending()) return false;
    // What a cancelled loop puts back: an equation keeps the texts, codes
    // and options it was estimated with.
    const int method = e.methodCode, family = e.familyCode;
    const vstring spec = e.specText, sampleText = e.sampleText;
    std::unique_ptr<vstring> instruments, variance;
    if (e.instrumentText) instruments = std::make_unique<vstring>(*e.instrumentText);
    if (e.varianceText) variance = std::make_unique<vstring>(*e.varianceText);
    EqOpTransfer options(&e);
    readDialogOptions(e);
    int result = EstimateMethodChanged;
    while (result == EstimateMethodChanged && !errorPending()) {
        EqSpecRecord record;
        openEqSpecRecord(e, activeSample, record);
        EstimateDialog dialog(e, record, options);
        result = dialog.execute();
        closeEqSpecRecord(e, record);
        if (result == EstimateMethodChanged) {
            e.methodCode = methodFromComboIndex(record.comboIndex);
            e.familyCode = methodFamily(e.methodCode);
        }
    }
    if (result != ui::IdOk || errorPending()) {
        e.methodCode = method;
        e.familyCode = family;
        e.specText = spec;
        e.sampleText = sampleText;
        e.instrumentText = std::move(instruments);
        e.varianceText = std::move(variance);
        return false;
    }
    writeDialogOptions(e);
    int used = 0;
    while (used < EquationOptionCount && !e.options[used].empty()) ++used;
    used = options.writeEquationOptions(e.options, used);
    options.writeOptions(e.options, used);
    e.newEstimator(0, 1, 1);
    e.releaseHandler();
    return true;
}

bool optionsAskForDialog(const vstring* options) {
    for (int i = 0; options != nullptr && i < EquationOptionCount; ++i)
        if (std::strcmp(options[i].text(), "?") == 0) return true;
    return false;
}

bool estimateEquationFromDialog(Equation& e, int method) {
    if (errorPending()) return false;
    const int oldMethod = e.methodCode, oldFamily = e.familyCode;
    e.methodCode = method;
    e.familyCode = methodFamily(method);
    workfile* wf = currentWorkfile();
    const vstring active =
        wf != nullptr && wf->currentSample() != nullptr ? wf->currentSample()->text : vstring();
    while (runEquationSpecDialog(e, active)) {
        e.estimate(nullptr, 1);
        if (!errorPending()) return true;
        reportError();
        clearError();
    }
    if (errorPending()) return false;
    e.methodCode = oldMethod;
    e.familyCode = oldFamily;
    return false;
}
