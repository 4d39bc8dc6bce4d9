// coint_group.h - the Johansen test of a list through a temporary VAR, and the dialog that asks
// for its settings.
//
// `cointTestForGroup` runs the test on the members of a list: it turns an
// option letter, a text holding the lag intervals and, after "@ ", the
// exogenous series, and the list's stored settings into the specification
// of a temporary VAR (type 2, the cointegration test of a list), and asks
// the Johansen code for its table. Its caller is the VAR's cointegration
// route, which uses it for the summary of the five trend cases (case 5);
// the group's own COINT view takes the road of coint_views.cpp.
//
// The list remembers its settings in its display options: option 2 modulo
// 7 is the trend case, option 3 the lag count plus 1 (0: none stored, so
// the default follows the sample).
//
// Trend cases, by option letter: A 3, B 4, C 0, D 1, E 2, F and S 5 (the
// summary of the five cases).
#pragma once

#include "core/dialogs.h"
#include "core/vstring.h"

#include <cstdint>

class DenseTable;
class sample;
class series_list;

// What cointTestForGroup makes of its arguments before any dialog.
struct CointGroupRequest {
    int trendCase = 0;
    bool caseGiven = false; // false: the dialog asks when dialogs may be shown
    vstring lagText;
    vstring exogenousText; // upper-cased, without the constant C
};

// The case from the first option (a letter of the table, compared as a
// whole upper-case word; any other first option takes the stored case and
// counts as not given; no options give case 0, not given); the text split
// at its first "@ " into the lag part and the exogenous list; the lag text:
// the lag part when its first word is an integer, else "1 d" or "0 0" from
// the second option d (0 < d < 100, or 0), else from the stored lag count
// (option 3 - 1) or the default of the current sample, which also makes the
// case not given.
CointGroupRequest resolveCointGroupRequest(const series_list& list, const vstring& text,
                                           const vstring* options, const sample& current);

// The test's output table, or null: with the error pending, or without one
// when the dialog was cancelled. The options are null or the command's
// twenty option strings; the sample is the one the test runs over.
DenseTable* cointTestForGroup(series_list& list, const vstring& text, const vstring* options,
                              const sample& over);

// ---- the dialog ("Johansen") ----

constexpr int CointLagFieldSize = 128;
constexpr int CointExogenousFieldSize = 360;
// Radio ids of the cases 0 to 5, the lag edit and the exogenous edit.
constexpr int CointCaseRadio[6] = {691, 692, 694, 693, 741, 740};
constexpr int CointLagEdit = 701;
constexpr int CointExogenousEdit = 690;

// The transfer record: one state per case, then the two texts.
struct CointDialogRecord {
    std::int32_t caseRadio[6] = {};
    char lagText[CointLagFieldSize] = {};
    char exogenousText[CointExogenousFieldSize] = {};
};

// The settings of the test of a list: the trend case (six radios), the lag
// intervals and the exogenous series. Made over the list and the caller's
// lag and exogenous texts (either may be null); after OK `execute` writes
// the settings back into the list's display options and the caller's
// texts. A cancelled dialog changes nothing.
class COINTDialog : public ResourceDialog {
  public:
    COINTDialog(ui::WindowRef parent, series_list& list, vstring* exogenous, vstring* lags,
                const sample& current);
    int execute() override;
    // The settings of the record into the list and the caller's texts.
    void storeSettings();

    CointDialogRecord& record() { return record_; }
    int defaultLags() const { return defaultLags_; }
    // The dialog showing now, or null.
    static COINTDialog* active();

  private:
    CointDialogRecord record_;
    series_list& list_;
    vstring* exogenous_;
    vstring* lags_;
    int defaultLags_ = 1;
};
