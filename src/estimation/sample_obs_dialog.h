// sample_obs_dialog.h - the dialog that asks for one observation, and date text read in the active
// workfile.
//
// "SampleSingleObs" (captioned "Observation") holds one edit field of at
// most 16 characters inside the group "Date or ID". It starts with the date
// text of a proposed observation; on OK the text the user left in it stays
// in the shared record `sampleObsTransfer`, which any other answer leaves as
// it was. `parseWorkfileDate` turns such a text into an observation number
// of the active workfile. The Wald test asks with it for the observation at
// which restrictions that read series are evaluated.
#pragma once

#include "core/dialogs.h"
#include "core/vstring.h"

struct SampleObsTransfer {
    static constexpr int TextLimit = 16;
    vstring text;
};
extern SampleObsTransfer sampleObsTransfer;

// The edit control of the template.
constexpr int SampleObsEditControl = 340;

class SampleObsDialog : public ResourceDialog {
  public:
    // The record starts with the date text of the observation of the active
    // workfile (empty without one).
    SampleObsDialog(ui::WindowRef parent, int observation);
    int execute() override;
};

// The observation number of the date text in the active workfile; 0 with
// the date reader's error (39) pending when the text is no date of it, or
// error 20 without a workfile. The observation must lie in the workfile's
// range.
int parseWorkfileDate(const vstring& text);
