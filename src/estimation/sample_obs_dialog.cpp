// sample_obs_dialog.cpp - the "SampleSingleObs" dialog and date text read in the active workfile.
#include "estimation/sample_obs_dialog.h"

#include "core/dates.h"
#include "core/error_codes.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

SampleObsTransfer sampleObsTransfer;

SampleObsDialog::SampleObsDialog(ui::WindowRef parent, int observation)
    : ResourceDialog(parent, "SampleSingleObs") {
    title = "Observation";
    sampleObsTransfer.text.clear();
    workfile* wf = currentWorkfile();
    const basedate* base = wf != nullptr ? wf->dateBase() : nullptr;
    if (base != nullptr && !errorPending()) sampleObsTransfer.text = base->formatObs(observation);
}

int SampleObsDialog::execute() {
    return executeKeeping(sampleObsTransfer, sampleObsTransfer.text, SampleObsTransfer::TextLimit);
}

int parseWorkfileDate(const vstring& text) {
    if (errorPending()) return 0;
    workfile* wf = currentWorkfile();
    const basedate* base = wf != nullptr ? wf->dateBase() : nullptr;
    if (base == nullptr) {
        raiseError(err::NoWorkfile);
        return 0;
    }
    const int obs = base->parseDate(text);
    if (errorPending()) return 0;
    const sample* range = wf->currentSample();
    if (range != nullptr && (obs < 0 || obs >= range->obsCount)) {
        raiseErrorArgs(err::IllegalDate, text, vstring());
        return 0;
    }
    return obs;
}
