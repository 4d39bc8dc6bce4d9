// dialog_records.h - the engine's dialog records bound to the Qt forms of their templates.
//
// The engine runs a dialog that edits a record by asking the window layer
// for it by resource name (ui::UserInterface::runDialog) while the record
// is a process-wide transfer record of its class (`genrDialogRecord`,
// `sampleDialogRecord`, `rangeDialogRecord`, ...) or the state of the dialog
// object being shown (`ResourceDialog::current`). Each resource here has one
// binding: which control shows which field, the caption, and what a click
// on a button changes (the Range dialog relabels its fields). The form
// itself comes from the resource's template (ui/qt/dialog_form.h), so a new
// dialog needs its template and a binding of a few lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class QWidget;
struct EdfTestOptions;
struct QuantileMethodRecord;
struct StatByOptions;
struct CrossTabOptions;
struct HypothesisTestOptions;

// Runs the form of the resource over its record: the button (1 OK, 2
// Cancel), with the record changed only by OK; -1 when the resource has no
// binding or no template in this build.
int runRecordForm(QWidget* parent, std::string_view resource);

// Whether a resource has a form (a binding and a template).
bool hasRecordForm(std::string_view resource);

// The "EDF Test" property sheet over the EDFTEST view's options: 1 (OK), 2
// (Cancel) or 100 (the family changed: the view shows the sheet again with
// the page of the new family).
int runEdfSheet(QWidget* parent, EdfTestOptions& record);

// The "VAR Specification" sheet over its record: 1 (OK) or 2 (Cancel); on
// OK the record holds what the pages show.
struct VarSpecRecord;
class VAR;
int runVarSpecSheet(QWidget* parent, VarSpecRecord& record, const VAR& var);

// The "Impulse Responses" sheet over its record: 1 (OK) or 2 (Cancel);
// names: the VAR's series, for turning impulses into shock numbers and
// back.
struct ImpRspTransfer;
struct SVARTransfer;
struct CointTestTransfer;
// A VAR's "Johansen Cointegration Test" sheet: 1 (OK) or 2 (Cancel); the
// restrictions page only when restrictionsAllowed is 1.
int runCointTestSheet(QWidget* parent, CointTestTransfer& record, int restrictionsAllowed,
                      const VAR& var);
// The "SVAR Options" sheet over its record: 1 (OK) or 2 (Cancel).
int runSVARSheet(QWidget* parent, SVARTransfer& record);
int runImpRspSheet(QWidget* parent, ImpRspTransfer& record, const VAR& var,
                   const std::vector<std::string>& names);

// The "ByGroupStats" dialog over the STATBY request: 1 (OK) or 2 (Cancel).
// Its "O&ptions" button edits the quantile method in the "QuantOptions" form.
int runByStatDialog(QWidget* parent, StatByOptions& record, QuantileMethodRecord& method);

// The "OneWayXTab" and "CXTab" dialogs over a tabulation request, and the
// "TestStatistics" dialog over a TESTSTAT request: 1 (OK) or 2 (Cancel).
int runXTabDialog(QWidget* parent, CrossTabOptions& record, const char* resource);
int runHypothesisDialog(QWidget* parent, HypothesisTestOptions& record);
