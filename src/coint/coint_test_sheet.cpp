// coint_test_sheet.cpp - the Johansen test sheet of a VAR: the record to and from a run, and the
// restrictions page's guide and greyed controls.
#include "coint/coint_test_sheet.h"

#include "core/dialog_fields.h"
#include "core/text_utils.h"
#include "coint/johansen.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/text_object.h"
#include "core/vstring.h"
#include "var/lag_text.h"
#include "var/var_johansen_spec.h"
#include "var/var.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

CointTestSheetFunction installedSheet = nullptr;

std::string withoutConstant(const std::string& text) {
    std::string out;
    for (const std::string& w : blankWords(upperCased(text).c_str())) {
        if (w == "C") continue;
        out += w;
        out += ' ';
    }
    return out;
}

} // namespace

bool Johansen::fillDialogRecord(CointTestTransfer& r, const TextObject* restrictions) const {
    if (errorPending()) return false;
    r = CointTestTransfer{};
    if (restrictions != nullptr) {
        if (restrictions->textLength() >= sizeof r.restrictionText) {
            // Cut, the text would lose lines when the sheet hands it back.
            raiseErrorArgs(err::MessageInArgument,
                           vstring("The VEC restriction text is too long for the dialog. Edit it "
                                   "with CLEARTEXT and APPEND from a program."),
                           vstring());
            return false;
        }
        std::memcpy(r.restrictionText, restrictions->text(), restrictions->textLength());
        r.restrictFlag = restrict == 1 ? 1 : 0;
    }
    putDialogField(r.exogenousText, withoutConstant(exogenousText.text()));
    putDialogField(r.lagText, lagText.text());
    switch (trendCase) {
    case 3: r.trendA = 1; break;
    case 4: r.trendB = 1; break;
    case 1: r.trendD = 1; break;
    case 2: r.trendE = 1; break;
    case 5: r.summary = 1; break;
    default: r.trendC = 1; break;
    }
    putField(r.maxIterationsText, std::to_string(maxIterations));
    if (isNA(convergence)) {
        putField(r.convergenceText, "NA");
    } else {
        char number[32];
        std::snprintf(number, sizeof number, "%.10g", convergence);
        putField(r.convergenceText, number);
    }
    return true;
}

void Johansen::readDialogRecord(const CointTestTransfer& r) {
    if (errorPending()) return;
    exogenousText = withoutConstant(fieldText(r.exogenousText)).c_str();
    lagText = fieldText(r.lagText).c_str();
    if (r.restrictFlag != 0) {
        if (var != nullptr) {
            if (var->cointRestrictionText == nullptr) {
                var->cointRestrictionText = std::make_unique<TextObject>();
                var->cointRestrictionText->windowOwned = 0;
            }
            const std::string text = fieldText(r.restrictionText);
            if (text.find_first_not_of(" \t\r\n") != std::string::npos) {
                var->cointRestrictionText->setText(text.data(), std::uint32_t(text.size()));
                restrict = 1;
            }
        }
    } else {
        restrict = 0;
    }
    const std::int32_t flags[6] = {r.trendA, r.trendB, r.trendC, r.trendD, r.trendE, r.summary};
    const int codes[6] = {TrendA, TrendB, TrendC, TrendD, TrendE, TrendSummary};
    int chosen = -1;
    for (int i = 0; i < 6 && chosen < 0; ++i)
        if (flags[i] != 0) chosen = codes[i];
    if (chosen < 0) {
        raiseError(err::InternalError);
        return;
    }
    trendCase = chosen;
    maxIterations = int(std::strtol(fieldText(r.maxIterationsText).c_str(), nullptr, 10));
    convergence = vstring(fieldText(r.convergenceText).c_str()).toDouble();
}

VarDialogLayout cointTestSheetLayout(const CointTestTransfer& r, const VAR& v) {
    using namespace cointsheet;
    VarDialogLayout out;
    TextObject guide;
    guide.windowOwned = 0;
    writeVecRestrictionGuide(guide, r.restrictFlag != 0,
                             vstring(upperCased(v.endogenousText.text()).c_str()), v.equationCount);
    out.texts[Guide] = std::string(guide.text(), guide.textLength());
    if (r.restrictFlag == 0)
        out.disabled = {Restrictions, MaxIterations, Convergence, OptimGroup, RestrictLabel,
                        MaxIterationsLabel, ConvergenceLabel};
    return out;
}

void installCointTestSheet(CointTestSheetFunction sheet) {
    installedSheet = sheet;
}

int runCointTestSheet(CointTestTransfer& record, int restrictionsAllowed, const VAR& v) {
    if (errorPending()) return 0;
    if (installedSheet == nullptr) {
        raiseError(err::NotYetImplemented);
        return 0;
    }
    return installedSheet(record, restrictionsAllowed, v);
}
