// sspace_sheet.cpp - the state space "Auto-Specification" sheet on the Qt forms of its three
// pages.
#include "app/sspace_sheet.h"

#include "core/error_codes.h"
#include "core/pending_error.h"
#include "statespace/ss_autospec.h"
#include "ui/qt/dialog_form.h"
#include "ui/ui.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using ui::qt::FormValues;

struct TextField {
    int id;
    char* (*field)(AutoSpecTransfer&);
    std::size_t size;
};

#define AUTOSPEC_FIELD(id, member)                                                                 \
    TextField {                                                                                    \
        id, [](AutoSpecTransfer& r) { return r.member; }, sizeof(AutoSpecTransfer::member)         \
    }

const TextField TextFields[] = {
    AUTOSPEC_FIELD(autospec::Dependents, dependents),
    AUTOSPEC_FIELD(autospec::Fixed, fixed),
    AUTOSPEC_FIELD(autospec::Recursive, recursive),
    AUTOSPEC_FIELD(autospec::ArOrder, arOrder),
    AUTOSPEC_FIELD(autospec::MaOrder, maOrder),
    AUTOSPEC_FIELD(autospec::BaseName, baseName),
    AUTOSPEC_FIELD(autospec::ConstantMean, constantMean),
    AUTOSPEC_FIELD(autospec::Ar1, ar1),
    AUTOSPEC_FIELD(autospec::RandomWalk, randomWalk),
    AUTOSPEC_FIELD(autospec::Drift, drift),
};

struct FlagField {
    int id;
    std::int32_t AutoSpecTransfer::*flag;
};

const FlagField FlagFields[] = {
    {autospec::SignalIdentity, &AutoSpecTransfer::signalIdentity},
    {autospec::SignalCommon, &AutoSpecTransfer::signalCommon},
    {autospec::SignalDiagonal, &AutoSpecTransfer::signalDiagonal},
    {autospec::SignalUnrestricted, &AutoSpecTransfer::signalUnrestricted},
    {autospec::StateIdentity, &AutoSpecTransfer::stateIdentity},
    {autospec::StateCommon, &AutoSpecTransfer::stateCommon},
    {autospec::StateDiagonal, &AutoSpecTransfer::stateDiagonal},
    {autospec::StateUnrestricted, &AutoSpecTransfer::stateUnrestricted},
    {autospec::CovarianceNone, &AutoSpecTransfer::covarianceNone},
    {autospec::CovarianceUnrestricted, &AutoSpecTransfer::covarianceUnrestricted},
};

void toForm(AutoSpecTransfer& r, FormValues& v) {
    for (const TextField& f : TextFields) {
        const char* field = f.field(r);
        v.texts[f.id] = std::string(field, strnlen(field, f.size));
    }
    for (const FlagField& f : FlagFields)
        v.states[f.id] = r.*f.flag != 0 ? 1 : 0;
}

void fromForm(const FormValues& v, AutoSpecTransfer& r) {
    for (const TextField& f : TextFields) {
        char* field = f.field(r);
        const std::string text = v.text(f.id);
        std::memset(field, 0, f.size);
        std::memcpy(field, text.data(), std::min(text.size(), f.size - 1));
    }
    for (const FlagField& f : FlagFields)
        r.*f.flag = v.state(f.id) != 0 ? 1 : 0;
}

} // namespace

int runAutoSpecSheetForm(QWidget* parent, AutoSpecTransfer& record) {
    const ui::qt::DialogTemplate* basic = ui::qt::findDialogTemplate("SSpecRegression");
    const ui::qt::DialogTemplate* stochastic = ui::qt::findDialogTemplate("SSpecStochastic");
    const ui::qt::DialogTemplate* variance = ui::qt::findDialogTemplate("SSpecVariance");
    if (basic == nullptr || stochastic == nullptr || variance == nullptr) {
        raiseError(err::InternalError);
        return ui::IdCancel;
    }
    FormValues values;
    toForm(record, values);
    const int answer =
        ui::qt::runDialogSheet(parent, "Auto-Specification", {basic, stochastic, variance}, values);
    if (answer == ui::IdOk) fromForm(values, record);
    return answer;
}
