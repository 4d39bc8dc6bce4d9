// workfile_extract.h - a new workfile over a sample of another, with a choice of its objects.
//
// The user names, in the dialog "WfExtract", the sample, the objects to keep
// and to leave out (name patterns), the kinds of objects, and optionally the
// name of an identifier series. The new workfile is made by a CREATE command
// line (dated over the sample's first and last dates, or undated over the
// included observations when the sample has gaps or the source is undated),
// which also makes it the active workfile; then every chosen object copies
// itself into it (`nobject::extractCopy`): series take only the sample's
// observations, packed together when the sample has gaps.
//
// `extractWorkfile` is the whole road with the dialog; `extractWithSettings`
// does the work from filled-in settings, so that the dialog's fields and the
// work can be tested apart.
#pragma once

#include "core/dialogs.h"
#include "core/vstring.h"

class basedate;
class objectList;
class sample;
class workfile;

// Field limits of the dialog.
constexpr int ExtractTextLimit = 2048;
constexpr int ExtractIdentifierLimit = 16;

// The settings record, which is also the dialog's transfer record.
struct ExtractSettings {
    int series = 1;           // check box 1140 "&Series"
    int groupsAndSamples = 1; // check box 1148 "&Groups - Samples"
    int graphsTablesText = 1; // check box 1144 "G&raphs - Tables - Text"
    int estimation = 1;       // check box 1141 "&Estimation objects"
    int matrices = 1;         // check box 1145 "&Matrix algebra objects"
    vstring sampleText;       // edit 2551
    vstring keepList;         // edit 2552 "&Keep in list: "
    vstring exceptList;       // edit 2553 "E&xcept for: "
    vstring identifierName;   // edit 2554 "Save &identifier/date series as: "
};

// The transfer record the dialog edits while it is up.
extern ExtractSettings extractTransfer;

// The dialog "Workfile Extract" over the transfer record. With a default
// list text longer than 2048 characters the keep and except fields are
// disabled (`listFieldsEnabled` false).
class ExtractWFDialog : public ResourceDialog {
  public:
    ExtractWFDialog(ui::WindowRef parent, const vstring& defaultList);
    void setupWindow() override;
    int execute() override;
    bool listFieldsEnabled() const { return listFieldsEnabled_; }

  private:
    vstring defaultList_;
    bool listFieldsEnabled_ = true;
};

// Fills the transfer record with the initial values (every kind, the active
// workfile's sample text, the default list or "*", no exceptions, no
// identifier) and shows the dialog; on OK the record is copied to the
// settings, on Cancel error 999 is raised. 1 on OK, else 0.
int askExtractSettings(ExtractSettings& settings, const vstring& defaultList);

// The CREATE letter of the base's frequency: A Q M W D 7 U S; error 500
// (and "") for any other code.
vstring frequencyLetter(const basedate& base);

// Runs "CREATE ..." over the sample of the source workfile and returns the
// new, active workfile, or null (the CREATE's errors are reported, error 29
// "for workfile extraction procedure" stays pending for a sample that
// includes nothing).
workfile* createExtractWorkfile(workfile& source, const sample& range);

// The extraction of the workfile with its dialog. The default keep list is
// the selection given (the objects selected in the workfile's window), or
// "*" without one.
void extractWorkfile(workfile& wf, const objectList* selection = nullptr);

// The extraction from settings. With the selection given as too long for the
// list fields, the selection itself is the keep list and the except field
// is not read. Keep or except patterns that match nothing raise 6 before
// any workfile is made. Stops at the first error; what was extracted before
// it stays.
void extractWithSettings(workfile& wf, const ExtractSettings& settings,
                         const objectList* selection = nullptr, bool selectionTooLong = false);

// Makes view 20 of a workfile run the extraction.
void installWorkfileExtractHook();
