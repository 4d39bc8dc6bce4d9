// make_resid_dialog.cpp - MAKERESID's kinds of residuals by estimation family and its dialog.

#include "estimation/make_resid_dialog.h"

#include "core/option_list.h"
#include "estimation/equation.h"
#include "estimation/estimation_results.h"
#include "estimation/method_codes.h"
#include "ui/ui.h"

#include <string>

int residualKindMask(const Equation& eq) {
    switch (eq.familyCode) {
    case MethodCode::Arch:
        return ResidMaskGeneralized;
    case MethodCode::CensoredFamily:
        return hasOptionWord("I", eq.options) ? ResidMaskOrdinary | ResidMaskStandardized : 0;
    case MethodCode::OrderedFamily:
        return ResidMaskOrdinary | ResidMaskStandardized;
    case MethodCode::CountFamily:
    case MethodCode::BinaryFamily:
        return 0;
    default: {
        const bool weighted = eq.estimates != nullptr && eq.estimates->unweightedStatistics != nullptr;
        return ResidMaskGeneralized | (weighted ? 0 : ResidMaskStandardized);
    }
    }
}

int offeredResidualKind(const Equation& eq, int kind) {
    // A censored model with indicator limits keeps the kind asked for: its
    // ordinary and standardized residuals are refused (error 615).
    if (eq.familyCode == MethodCode::CensoredFamily) return kind;
    const int mask = residualKindMask(eq);
    if ((mask & (1 << kind)) == 0) return kind;
    return (mask & ResidMaskGeneralized) == 0 ? ResidGeneralized : ResidOrdinary;
}

MResidDialog::MResidDialog(MakeResidRecord& record)
    : ResourceDialog(ui::NoWindow, "MakeResid"), record_(record) {
    title = "Make Residuals";
}

int MResidDialog::execute() {
    setupWindow();
    const int answer = ui::current().runDialog(resource().text());
    // One kind, and only one the family offers.
    int kind = record_.kind();
    if ((record_.mask & (1 << kind)) != 0) kind = (record_.mask & ResidMaskGeneralized) == 0 ? 2 : 0;
    record_.ordinary = kind == 0;
    record_.standardized = kind == 1;
    record_.generalized = kind == 2;
    if (record_.name.length() >= MakeResidNameLimit)
        record_.name =
            vstring(std::string(record_.name.text()).substr(0, MakeResidNameLimit - 1).c_str());
    return answer;
}
