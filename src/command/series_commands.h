// series_commands.h - the Sample and Generate Series dialogs of SMPL and GENR.
//
// SMPL and GENR without an argument text ask for it in a dialog (in a
// program that is error 80 instead). Each dialog edits a record of its
// fields, which the window layer shows and changes while the dialog is up;
// Cancel puts the record back as it was. The text fields hold as many bytes
// as their edit controls do, so what comes back is cut to that length.
#pragma once

#include "core/session.h"
#include "core/vstring.h"

#include <cstdint>

class CommandInterpreter;
class sample;
class workfile;

// The SERIES and TEXT branches of the declaration handler: SERIES X makes
// an NA series (an existing series stays as it is), SERIES X = formula
// generates X, SERIES alone shows a new untitled series; TEXT [name] makes
// a text object that survives its window and shows it.
void declareSeries(CommandInterpreter& ci);
void declareText(CommandInterpreter& ci);

// The Sample dialog's fields.
struct SampleDialogRecord {
    static constexpr int RangeBytes = 400;     // edit 400 "&Sample range pairs (or sample object to copy)"
    static constexpr int ConditionBytes = 500; // edit 401 "&IF condition (optional)"
    vstring range;
    vstring condition;
    std::int32_t setWorkfileSample = 0; // check box 402 "Set workfile sample equal to this."
};
extern SampleDialogRecord sampleDialogRecord;

// The Sample dialog on the resource "Sample", or "SampleOb" while a sample
// object is edited. Construction fills the record from the sample's display
// text, split at its IF, and the check box from the sample's display
// option 0.
class SampleDialog : public ModalDialog {
  public:
    SampleDialog(const char* resource, sample& target, const workfile* wf);
    ~SampleDialog() override = default;
    int execute() override;

    const char* resource() const { return resource_; }
    // "Sample", or for a sample other than the workfile's current one
    // "SAMPLE: NAME" (UNTITLED without a name) followed by
    // "   WORKFILE: NAME" when the workfile has a name.
    const vstring& caption() const { return caption_; }
    sample& target() const { return target_; }
    // The Sample dialog that is up, null when none.
    static SampleDialog* active();

  private:
    const char* resource_;
    sample& target_;
    vstring caption_;
    SampleDialog* outer_ = nullptr;
};

// SMPL over a sample object (null: the active workfile's current sample)
// with the argument text: the text sets the sample; an empty text asks in
// the Sample dialog ("SampleOb" for a sample object), or raises 80 while a
// program runs. The workfile is marked modified and its views refreshed.
// The sample's SET procedure and its showing run here.
void runSmpl(sample* onObject, vstring text);

// Splits a sample's display text at its first " IF ": the range before it,
// the condition after it; without one the whole text is the range.
void splitSampleText(const vstring& text, vstring& range, vstring& condition);

// The Generate Series dialog's fields.
struct GenrDialogRecord {
    static constexpr int EquationBytes = 24056; // edit 778 "&Enter equation"
    static constexpr int SampleBytes = 512;     // edit 779 "&Sample"
    vstring equation;
    vstring sampleText;
};
extern GenrDialogRecord genrDialogRecord;

// The Generate Series dialog (resource "Genr", caption "Generate Series by
// Equation"): the equation starts with the given text, the sample with the
// active workfile's sample as displayed.
class GenrDialog : public ModalDialog {
  public:
    explicit GenrDialog(const vstring& initialEquation);
    ~GenrDialog() override = default;
    int execute() override;

    static const char* caption() { return "Generate Series by Equation"; }
    // A notification of the equation field: the first one selects its whole
    // text (answers true), later ones do nothing.
    bool selectEquationText();
    // The Generate Series dialog that is up, null when none.
    static GenrDialog* active();

  private:
    bool selected_ = false;
    GenrDialog* outer_ = nullptr;
};
