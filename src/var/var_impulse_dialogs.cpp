// var_impulse_dialogs.cpp - the impulse response sheet and the variance decomposition dialog.
#include "var/var_impulse_dialogs.h"

#include "core/dialog_fields.h"
#include "core/text_utils.h"
#include "core/pending_error.h"
#include "core/vstring.h"
#include "var/lag_text.h"
#include "var/var.h"
#include "var/var_impulse.h"
#include "var/var_svar.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

ImpulseSheetFunction installedSheet = nullptr;

// The integer at the start of a field as the C library reads it.
template <std::size_t N> long fieldInteger(const char (&field)[N]) {
    return std::strtol(fieldText(field).c_str(), nullptr, 10);
}

bool isNumberWord(const std::string& w) {
    if (w.empty()) return false;
    char* end = nullptr;
    std::strtod(w.c_str(), &end);
    return end != nullptr && *end == '\0';
}

// The repetitions and the output form (table, multiple or combined
// graphs), controls that the impulse sheet and the decomposition dialog
// share under the same names.
template <class Record> void putOutputForm(Record& r, const ImpRsp& s) {
    putField(r.repetitions, std::to_string(s.repetitions));
    if (s.displayForm == 2) r.table = 1;
    else if (s.displayForm == 0) r.combinedGraphs = 1;
    else r.multipleGraphs = 1;
}

// The standard error method, the repetitions and the output form of either
// record.
template <class Record> void readOutputForm(const Record& r, ImpRsp& s) {
    s.seMethod = r.seAnalytic != 0 ? 1 : r.seMonteCarlo != 0 ? 2 : 0;
    s.repetitions = int(fieldInteger(r.repetitions));
    s.displayForm = r.table != 0 ? 2 : r.combinedGraphs != 0 ? 0 : 1;
}

} // namespace

bool structuralImpulsesOffered(const VAR& v) {
    return v.svarResults != nullptr && v.svarResults->convergenceStatus != 4;
}

void fillImpulseTransfer(ImpRspTransfer& r, const ImpRsp& s, const VAR& v) {
    r = ImpRspTransfer{};
    switch (s.factorization) {
    case 1: r.residualStdDev = 1; break;
    case 2: r.generalized = 1; break;
    case 3: r.user = 1; break;
    case 4: r.residualUnit = 1; break;
    case 5:
        if (structuralImpulsesOffered(v)) r.structural = 1;
        else r.cholesky = 1;
        break;
    case 6: r.choleskyNoDof = 1; break;
    default: r.cholesky = 1; break;
    }
    putDialogField(r.userMatrix, s.userMatrixName.text());
    putDialogField(r.ordering, s.order.text());
    const bool noErrors = s.displayForm == 0 || v.varType != 0;
    if (noErrors || s.seMethod == 0) r.seNone = 1;
    else if (s.seMethod == 1) r.seAnalytic = 1;
    else r.seMonteCarlo = 1;
    putOutputForm(r, s);
    putDialogField(r.impulses, s.impulses.text());
    putDialogField(r.responses, s.responses.text());
    putField(r.periods, std::to_string(s.periods));
    r.accumulated = s.accumulate != 0 ? 1 : 0;
}

void readImpulseTransfer(const ImpRspTransfer& r, ImpRsp& s) {
    s.factorization = r.structural != 0       ? 5
                      : r.residualStdDev != 0 ? 1
                      : r.residualUnit != 0   ? 4
                      : r.generalized != 0    ? 2
                      : r.user != 0           ? 3
                      : r.choleskyNoDof != 0  ? 6
                                              : 0;
    if (s.factorization == 0 || s.factorization == 6)
        s.order = upperCased(fieldText(r.ordering)).c_str();
    if (s.factorization == 3) s.userMatrixName = upperCased(fieldText(r.userMatrix)).c_str();
    readOutputForm(r, s);
    s.impulses = upperCased(fieldText(r.impulses)).c_str();
    s.responses = upperCased(fieldText(r.responses)).c_str();
    s.periods = int(fieldInteger(r.periods));
    s.accumulate = r.accumulated != 0 ? 1 : 0;
    s.viewKind = 0;
}

void fillDecompTransfer(VDecompTransfer& r, const ImpRsp& s, const VAR& v) {
    r = VDecompTransfer{};
    putField(r.periods, std::to_string(s.periods));
    putDialogField(r.ordering, s.order.text());
    const bool structural = s.factorization == 5 && structuralImpulsesOffered(v);
    (structural ? r.structural : r.cholesky) = 1;
    if (!structural && (s.seMethod == 2 || s.seMethod == 3)) r.seMonteCarlo = 1;
    else r.seNone = 1;
    putOutputForm(r, s);
    putDialogField(r.decompositionsOf, s.responses.text());
}

void readDecompTransfer(const VDecompTransfer& r, ImpRsp& s) {
    s.periods = int(fieldInteger(r.periods));
    s.order = upperCased(fieldText(r.ordering)).c_str();
    s.factorization = r.structural != 0 ? 5 : 0;
    readOutputForm(r, s);
    s.responses = upperCased(fieldText(r.decompositionsOf)).c_str();
    s.viewKind = 1;
}

void impulseFieldForFactor(ImpRspTransfer& r, const std::vector<std::string>& names) {
    const std::vector<std::string> words = blankWords(fieldText(r.impulses).c_str());
    if (words.empty()) return;
    const bool numbers = isNumberWord(words[0]);
    std::string out;
    if (r.structural != 0) {
        if (numbers) return;
        for (const std::string& w : words)
            for (std::size_t k = 0; k < names.size(); ++k)
                if (matchesSeriesName(names[k].c_str(), upperCased(w).c_str())) {
                    out += std::to_string(k + 1) + " ";
                    break;
                }
    } else {
        if (!numbers) return;
        for (const std::string& w : words) {
            char* end = nullptr;
            const long k = std::strtol(w.c_str(), &end, 10);
            if (end == nullptr || *end != '\0' || k < 1 || k > long(names.size())) continue;
            out += names[std::size_t(k - 1)] + " ";
        }
    }
    putDialogField(r.impulses, out);
}

VarDialogLayout impulseSheetLayout(const ImpRspTransfer& r, const VAR& v) {
    using namespace imprsp;
    VarDialogLayout out;
    if (!structuralImpulsesOffered(v)) out.disabled.insert(Structural);
    if (r.user == 0) out.disabled.insert(UserMatrix);
    if (r.structural != 0 || r.residualStdDev != 0 || r.residualUnit != 0 || r.generalized != 0 ||
        r.user != 0)
        out.disabled.insert(Ordering);
    const int errorGroup[] = {SeGroup, SeNone, SeAnalytic, SeMonteCarlo, Repetitions,
                              RepetitionsLabel};
    if (v.varType != 0) {
        out.hidden.insert(std::begin(errorGroup), std::end(errorGroup));
        out.texts[VecNotice] = "Impulse response standard errors are not available for VECs";
    } else {
        out.hidden.insert(VecNotice);
        if (r.combinedGraphs != 0) out.disabled.insert(std::begin(errorGroup), std::end(errorGroup));
        else if (r.seMonteCarlo == 0) out.disabled.insert({Repetitions, RepetitionsLabel});
    }
    return out;
}

VarDialogLayout decompDialogLayout(const VDecompTransfer& r, const VAR& v) {
    using namespace vdecomp;
    VarDialogLayout out;
    out.hidden.insert(SeAnalytic);
    if (!structuralImpulsesOffered(v)) out.disabled.insert(Structural);
    if (r.combinedGraphs != 0 || r.structural != 0)
        out.disabled.insert({SeGroup, SeNone, SeMonteCarlo, Repetitions, RepetitionsLabel});
    else if (r.seMonteCarlo == 0)
        out.disabled.insert(Repetitions);
    return out;
}

void installImpulseSheet(ImpulseSheetFunction sheet) {
    installedSheet = sheet;
}

int runImpulseSheet(ImpRspTransfer& record, const VAR& v, const std::vector<std::string>& names) {
    if (errorPending()) return 0;
    if (installedSheet == nullptr) {
        raiseError(err::NotYetImplemented);
        return 0;
    }
    return installedSheet(record, v, names);
}

VDecompDialog::VDecompDialog(VDecompTransfer& record, const VAR& v)
    : ResourceDialog(ui::NoWindow, "VDecomp"), record_(record), var_(v) {
    title = "VAR Variance Decompositions";
}

int VDecompDialog::execute() {
    setupWindow();
    return ui::current().runDialog(resource().text());
}
