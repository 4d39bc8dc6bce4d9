// var_svar_sheet.cpp - the "SVAR Options" sheet's setup and layout.
#include "var/var_svar_sheet.h"

#include "core/pending_error.h"
#include "var/var_svar.h"

namespace {
SvarSheetFunction installedSheet = nullptr;
} // namespace

void svarSheetSetup(SVARTransfer& r, int kind) {
    r.longRunPatternChosen = kind == 2 ? 1 : 0;
    r.shortRunPatternChosen = kind == 2 ? 0 : 1;
    if (kind == 1 || kind == 2) {
        r.textChosen = 0;
        r.patternChosen = 1;
    } else if (r.patternChosen == 0) {
        r.textChosen = 1;
    }
}

VarDialogLayout svarSheetLayout(const SVARTransfer& r) {
    using namespace svarsheet;
    VarDialogLayout out;
    if (r.textChosen != 0) {
        out.hidden = {PatternGroup, LongRun, ShortRun, AName, BName, LRName, ALabel, BLabel, LRLabel};
        return out;
    }
    out.hidden.insert(RestrictionText);
    if (r.longRunPatternChosen != 0) out.disabled = {AName, BName, ALabel, BLabel};
    else out.disabled = {LRName, LRLabel};
    return out;
}

void installSvarSheet(SvarSheetFunction sheet) {
    installedSheet = sheet;
}

int runSvarSheet(SVARTransfer& record, const VAR& var) {
    if (errorPending()) return 0;
    if (installedSheet == nullptr) {
        raiseError(err::NotYetImplemented);
        return 0;
    }
    return installedSheet(record, var);
}
