// var_spec_sheet.cpp - the "VAR Specification" sheet: the record to and from the VAR, the page
// behaviour and the loop that runs the sheet and checks what comes back.
#include "var/var_spec_sheet.h"

#include "core/dialog_fields.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "core/text_object.h"
#include "core/text_utils.h"
#include "core/vstring.h"
#include "estimation/estimation_options.h"
#include "ui/ui.h"
#include "var/var.h"
#include "var/var_johansen_spec.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

VarSpecSheetFunction installedSheet = nullptr;

// The words upper-cased without "C", each followed by one blank.
std::string withoutConstant(const std::string& text) {
    std::string out;
    for (const std::string& w : blankSeparatedWords(upperCased(text))) {
        if (w == "C") continue;
        out += w;
        out += ' ';
    }
    return out;
}

// The integer at the start of a field as the C library reads it.
template <std::size_t N> long fieldInteger(const char (&field)[N]) {
    return std::strtol(fieldText(field).c_str(), nullptr, 10);
}

std::string convergenceText(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    return buffer;
}

} // namespace

void installVarSpecSheet(VarSpecSheetFunction sheet) {
    installedSheet = sheet;
}

bool varSpecSheetInstalled() {
    return installedSheet != nullptr;
}

void varSpecSyncType(VarSpecRecord& record) {
    const std::string rest = withoutConstant(fieldText(record.exogenousText));
    putDialogField(record.exogenousText, record.vectorErrorCorrection != 0 ? rest : "C " + rest);
}

VarDialogLayout varSpecSheetLayout(const VarSpecRecord& record, const VAR& v) {
    using namespace varspec;
    VarDialogLayout out;
    const bool vec = record.vectorErrorCorrection != 0;
    out.texts[LagLabel] = vec ? "&Lag Intervals for D( Endogenous ):" : "&Lag Intervals for Endogenous:";
    out.texts[ExogenousNote] = vec ? "Do NOT include C or Trend in VEC's" : "";
    if (record.unrestrictedVar != 0) {
        out.texts[CointNotice] = "Options do not apply to Unrestricted VAR";
        out.hidden = {RankGroup, Rank, RankLabel};
        for (int id = TrendFirst; id <= RankGroup; ++id)
            out.disabled.insert(id);
    } else {
        out.hidden.insert(CointNotice);
    }
    const int rest[] = {OptimGroup, Restrictions, MaxIterations, Convergence,
                        RestrictLabel, MaxIterationsLabel, ConvergenceLabel};
    if (vec) {
        const std::vector<std::string> words =
            blankSeparatedWords(upperCased(fieldText(record.endogenousText)));
        std::string names;
        for (const std::string& w : words)
            names += (names.empty() ? "" : " ") + w;
        TextObject guide;
        guide.windowOwned = 0;
        writeVecRestrictionGuide(guide, record.restrictFlag != 0, vstring(names.c_str()),
                                 int(words.size()));
        (void)v;
        out.texts[Guide] = std::string(guide.text(), guide.textLength());
        if (record.restrictFlag == 0)
            for (int id : rest)
                out.disabled.insert(id);
    } else {
        out.texts[Guide] = "\r\n      Options do not apply to Unrestricted VARs";
        out.disabled.insert(Restrict);
        out.disabled.insert(RestrictGroup);
        for (int id : rest)
            out.disabled.insert(id);
    }
    return out;
}

bool VAR::fillSpecificationRecord(VarSpecRecord& record) const {
    if (errorPending()) return false;
    record = VarSpecRecord{};
    const bool vec = varType == 1;
    if (cointRestrictionText != nullptr &&
        cointRestrictionText->textLength() >= sizeof record.restrictionText) {
        // Cut, the text would lose lines when the sheet hands it back.
        raiseErrorArgs(err::MessageInArgument,
                       vstring("The VEC restriction text is too long for the dialog. Edit it with "
                               "CLEARTEXT and APPEND from a program."),
                       vstring());
        return false;
    }
    (vec ? record.vectorErrorCorrection : record.unrestrictedVar) = 1;
    putDialogField(record.endogenousText, endogenousText.text());
    putDialogField(record.exogenousText,
                   vec ? withoutConstant(exogenousText.text()) : std::string(exogenousText.text()));
    putField(record.lagText, lagText.text());
    putField(record.sampleText, sampleText.text());
    if (johansenSpec != nullptr) {
        switch (johansenSpec->trendCase) {
        case 3: record.trendA = 1; break;
        case 4: record.trendB = 1; break;
        case 1: record.trendD = 1; break;
        case 2: record.trendE = 1; break;
        default: record.trendC = 1; break;
        }
        record.restrictFlag = johansenSpec->restrict != 0 ? 1 : 0;
        putField(record.maxIterationsText, std::to_string(johansenSpec->maxIterations));
        putField(record.convergenceText, convergenceText(johansenSpec->convergence));
    } else {
        record.trendC = 1;
        putField(record.maxIterationsText, std::to_string(defaultIterationLimit()));
        putField(record.convergenceText, convergenceText(defaultConvergence()));
    }
    putField(record.rankText, std::to_string(cointRank));
    if (cointRestrictionText != nullptr)
        std::memcpy(record.restrictionText, cointRestrictionText->text(),
                    cointRestrictionText->textLength());
    return true;
}

int VAR::applySpecificationRecord(const VarSpecRecord& record) {
    if (errorPending()) return 0;
    const bool vec = record.vectorErrorCorrection != 0;
    const std::string endogenous = upperCased(fieldText(record.endogenousText));
    const std::string lags = fieldText(record.lagText);
    const std::string exogenous = vec ? withoutConstant(fieldText(record.exogenousText))
                                      : upperCased(fieldText(record.exogenousText));
    const std::string sampleWords = fieldText(record.sampleText);
    int trend = trendCase, rank = cointRank;
    if (vec) {
        if (johansenSpec == nullptr) johansenSpec = std::make_unique<JohansenSpec>(this);
        if (errorPending()) return 0;
        trend = record.trendA != 0   ? 3
                : record.trendB != 0 ? 4
                : record.trendD != 0 ? 1
                : record.trendE != 0 ? 2
                                     : 0;
        rank = int(fieldInteger(record.rankText));
        JohansenSpec& spec = *johansenSpec;
        spec.trendCase = trend;
        spec.cointRank = rank;
        spec.restrict = record.restrictFlag != 0 ? 1 : 0;
        if (cointRestrictionText == nullptr) {
            cointRestrictionText = std::make_unique<TextObject>();
            cointRestrictionText->windowOwned = 0;
        }
        const std::string restrictions = fieldText(record.restrictionText);
        cointRestrictionText->setText(restrictions.data(), std::uint32_t(restrictions.size()));
        // Unreadable iteration settings take the defaults, as the options do.
        spec.maxIterations = int(fieldInteger(record.maxIterationsText));
        if (spec.maxIterations < 1) spec.maxIterations = defaultIterationLimit();
        const double convergence = vstring(fieldText(record.convergenceText).c_str()).toDouble();
        spec.convergence = convergence > 0 ? convergence : defaultConvergence();
        trendCase = trend;
        cointRank = rank;
    }
    const vstring exogenousWords(exogenous.c_str());
    const vstring sampleGiven(sampleWords.c_str());
    setSpecification(vstring(endogenous.c_str()), vstring(lags.c_str()), vec ? 1 : 0,
                     &exogenousWords, vec ? trend : 0, vec ? rank : 1,
                     sampleWords.find_first_not_of(' ') == std::string::npos ? nullptr
                                                                             : &sampleGiven);
    return errorPending() ? 0 : 1;
}

int VAR::runSpecificationDialog() {
    if (errorPending()) return 0;
    if (installedSheet == nullptr) {
        raiseError(err::NotYetImplemented);
        return 0;
    }
    auto record = std::make_unique<VarSpecRecord>();
    if (!fillSpecificationRecord(*record)) return 0;
    for (;;) {
        if (installedSheet(*record, *this) != ui::IdOk) return 0;
        if (record->vectorErrorCorrection != 0) {
            // Words as typed: a group name counts as one.
            const std::size_t n = blankSeparatedWords(fieldText(record->endogenousText)).size();
            const long rank = fieldInteger(record->rankText);
            if (n < 2)
                raiseErrorArgs(err::MessageInArgument,
                               vstring("VEC specification requires at least 2 series."),
                               vstring());
            else if (rank < 1 || rank >= long(n))
                raiseError(err::InvalidCointegratingCount);
        }
        if (!errorPending()) return applySpecificationRecord(*record);
        // The sheet comes back with what the user typed.
        reportError();
    }
}
