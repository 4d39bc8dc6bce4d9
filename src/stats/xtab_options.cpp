// xtab_options.cpp - the tabulation request: option words, validation, the dialog round and
// the layout fields it gives a mesh table.
//
// One shared record lives for the whole run as the dialogs' transfer
// record; every request clears it first, so nothing carries over. The
// number texts stay text: each use upper-cases a copy and evaluates it once
// (integers for the value limit and the bin count, a number for the average
// count), clearing any error the evaluation leaves, so a bad text counts as
// 0 or NA. Only the parser leaves the error of a V or B value pending, which
// ends the request.
#include "stats/xtab.h"
#include "stats/option_text.h"

#include "core/na.h"
#include "core/option_list.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "core/shell_services.h"
#include "core/text_utils.h"
#include "expr/scalar_expression.h"

#include <cstring>
#include <string>

namespace {

CrossTabOptions sharedRecord;
XTabDialogFunction xtabDialog = nullptr;

void setText(char* field, const char* text) {
    std::strncpy(field, text, CrossTabNumberSize - 1);
    field[CrossTabNumberSize - 1] = '\0';
}

// Handles a keyword=value option; false when none of V, A and B took it.
bool parseValueOption(CrossTabOptions& r, const std::string& key, const std::string& value) {
    if (value.empty()) return false;
    if (key == "V" || key == "VAL") {
        const int v = evalIntegerExpression(vstring(value.c_str()));
        if (!errorPending() && v > 0 && storeOptionText(r.maxValues, CrossTabNumberSize, value, "V")) r.limitValues = 1;
        return true;
    }
    if (key == "A" || key == "AVG") {
        const double v = evalScalarExpression(value.c_str());
        clearError();
        if (!isNA(v) && v > 0 && storeOptionText(r.minAverage, CrossTabNumberSize, value, "A")) r.limitAverage = 1;
        return true;
    }
    if (key == "B" || key == "BINS") {
        const int v = evalIntegerExpression(vstring(value.c_str()));
        if (!errorPending() && v > 0) storeOptionText(r.maxBins, CrossTabNumberSize, value, "B");
        return true;
    }
    return false;
}

void parseFlagWord(CrossTabOptions& r, const std::string& w) {
    struct Word {
        const char* text;
        std::int32_t CrossTabOptions::*field;
        int value;
    };
    static const Word words[] = {
        {"DROPNA", &CrossTabOptions::keepNA, 0},
        {"KEEPNA", &CrossTabOptions::keepNA, 1},
        {"NOV", &CrossTabOptions::limitValues, 0},
        {"NOA", &CrossTabOptions::limitAverage, 0},
        {"N", &CrossTabOptions::showCount, 1},
        {"COUNT", &CrossTabOptions::showCount, 1},
        {"OBS", &CrossTabOptions::showCount, 1},
        {"NOCOUNT", &CrossTabOptions::showCount, 0},
        {"ROWM", &CrossTabOptions::rowMargins, 1},
        {"NOROWM", &CrossTabOptions::rowMargins, 0},
        {"COLM", &CrossTabOptions::columnMargins, 1},
        {"NOCOLM", &CrossTabOptions::columnMargins, 0},
        {"TABM", &CrossTabOptions::tableMargins, 1},
        {"NOTABM", &CrossTabOptions::tableMargins, 0},
        {"SUBM", &CrossTabOptions::subMargins, 1},
        {"NOSUBM", &CrossTabOptions::subMargins, 0},
        {"FULL", &CrossTabOptions::sparseLabels, 0},
        {"SPARSE", &CrossTabOptions::sparseLabels, 1},
        {"TOTPCT", &CrossTabOptions::tablePercent, 1},
        {"NOTOTPCT", &CrossTabOptions::tablePercent, 0},
        {"ROWPCT", &CrossTabOptions::rowPercent, 1},
        {"NOROWPCT", &CrossTabOptions::rowPercent, 0},
        {"COLPCT", &CrossTabOptions::columnPercent, 1},
        {"NOCOLPCT", &CrossTabOptions::columnPercent, 0},
        {"EXP", &CrossTabOptions::overallExpected, 1},
        {"NOEXP", &CrossTabOptions::overallExpected, 0},
        {"TABEXP", &CrossTabOptions::tableExpected, 1},
        {"NOTABEXP", &CrossTabOptions::tableExpected, 0},
        {"TEST", &CrossTabOptions::chiSquareTests, 1},
        {"NOTEST", &CrossTabOptions::chiSquareTests, 0},
    };
    if (w == "TABLE") {
        r.tableForm = 1;
        r.listForm = 0;
        return;
    }
    if (w == "LIST") {
        r.listForm = 1;
        r.tableForm = 0;
        return;
    }
    for (const Word& word : words)
        if (w == word.text) {
            r.*word.field = word.value;
            return;
        }
}

// Asks until the shared record validates; false (error 999) when cancelled.
bool askWithDialog(const char* resource) {
    for (;;) {
        if (xtabDialog(sharedRecord, resource) != 1 || errorPending()) {
            if (!errorPending()) raiseError(err::SilentStop);
            clearStatusLine();
            return false;
        }
        if (validateCrossTabOptions(sharedRecord)) return true;
    }
}

void setNumberDefaults(CrossTabOptions& r) {
    setText(r.maxBins, "5");
    setText(r.maxValues, "100");
    setText(r.minAverage, "2");
    r.limitValues = r.limitAverage = 1;
    r.showCount = 1;
}

// The dialog round and the final check shared by both requests.
void finishRequest(CrossTabOptions& record, const vstring* options, const char* resource) {
    sharedRecord = record;
    if (xtabDialog != nullptr && isInteractiveMenuCall() &&
        (options == nullptr || !validateCrossTabOptions(record))) {
        if (!askWithDialog(resource)) return;
    }
    if (errorPending()) return;
    clearStatusLine();
    record = sharedRecord;
}

} // namespace

void parseCrossTabOptions(CrossTabOptions& r, const vstring* options) {
    if (options == nullptr) return;
    for (int i = 0; i < MaxOptions && !errorPending(); ++i) {
        const std::string text(options[i].text());
        const std::size_t eq = text.find('=');
        if (eq != std::string::npos) {
            parseValueOption(r, blankTrimmed(text.substr(0, eq)), blankTrimmed(text.substr(eq + 1)));
            continue;
        }
        parseFlagWord(r, text);
    }
}

bool validateCrossTabOptions(CrossTabOptions& r) {
    if (errorPending()) return false;
    bool usable = true;
    auto fail = [&](const char* message) {
        setStatusLineText(message);
        usable = false;
    };
    if (r.limitValues != 0 && evaluatedInteger(r.maxValues) <= 0) {
        fail("Maximum number of distinct values must be positive integer");
        setText(r.maxValues, "100");
    }
    if (r.limitAverage != 0) {
        const double v = evaluatedNumber(r.minAverage);
        if (isNA(v) || v <= 0) {
            fail("Minimum average category count must be positive number");
            setText(r.minAverage, "2");
        }
    }
    if ((r.limitValues != 0 || r.limitAverage != 0) && evaluatedInteger(r.maxBins) < 1) {
        fail("Bin count must be a positive integer");
        setText(r.maxBins, "5");
    }
    return usable;
}

void requestOneWayTabOptions(CrossTabOptions& record, const vstring* options) {
    if (errorPending()) return;
    sharedRecord = CrossTabOptions();
    record = sharedRecord;
    setNumberDefaults(record);
    record.listForm = record.subMargins = 1;
    record.tablePercent = record.cumulative = 1;
    if (options != nullptr) {
        parseCrossTabOptions(record, options);
        if (errorPending()) return;
        if (hasOptionWord("NOCT", options)) record.showCount = 0;
        if (hasOptionWord("NOPCT", options))
            record.columnPercent = record.overallPercent = record.tablePercent = 0;
        if (hasOptionWord("NOCUM", options)) record.cumulative = 0;
    }
    finishRequest(record, options, "OneWayXTab");
    if (errorPending()) return;
    // The one-way table has a single total row and a single percentage:
    // any margin asks for the row, any percentage for the column.
    record.subMargins =
        record.subMargins != 0 || record.tableMargins != 0 || record.columnMargins != 0;
    record.tablePercent =
        record.overallPercent != 0 || record.tablePercent != 0 || record.columnPercent != 0;
    if (!validateCrossTabOptions(record)) {
        raiseError(err::IncompleteCommandInBatch);
        addErrorDetailText("One-way crosstab options may be invalid.");
    }
}

void requestCrossTabOptions(CrossTabOptions& record, const vstring* options) {
    if (errorPending()) return;
    sharedRecord = CrossTabOptions();
    record = sharedRecord;
    setNumberDefaults(record);
    record.tableForm = record.subMargins = 1;
    record.rowMargins = record.columnMargins = record.tableMargins = 1;
    record.chiSquareTests = 1;
    if (options != nullptr) {
        parseCrossTabOptions(record, options);
        if (errorPending()) return;
    }
    finishRequest(record, options, "CXTab");
    if (errorPending()) return;
    // The list shows only the count, the total percentage and the overall
    // expected count.
    if (record.listForm != 0)
        record.tablePercent = record.rowPercent = record.columnPercent = record.tableExpected = 0;
    if (!validateCrossTabOptions(record)) {
        raiseError(err::IncompleteCommandInBatch);
        addErrorDetailText("N-way crosstab options may be invalid.");
    }
}

int countCellStatistics(const CrossTabOptions& r) {
    return r.showCount + r.overallPercent + r.tablePercent + r.rowPercent + r.columnPercent +
           r.overallExpected + r.tableExpected;
}

void setMeshLayoutFormat(const CrossTabOptions& r, MeshLayoutFormat& f) {
    f.totalColumn = r.rowMargins;
    f.totalRow = r.columnMargins;
    f.layerTotals = r.tableMargins;
    f.listTotals = r.subMargins;
    f.statCount = countCellStatistics(r);
    f.listLayout = r.tableForm == 0 ? 1 : 0;
    f.sparseLabels = r.sparseLabels != 0 ? 1 : 0;
}

int crossTabMaxValues(const CrossTabOptions& r) {
    return evaluatedInteger(r.maxValues);
}

double crossTabMinAverage(const CrossTabOptions& r) {
    return evaluatedNumber(r.minAverage);
}

int crossTabMaxBins(const CrossTabOptions& r) {
    return evaluatedInteger(r.maxBins);
}

void installXTabDialog(XTabDialogFunction dialog) {
    xtabDialog = dialog;
}
