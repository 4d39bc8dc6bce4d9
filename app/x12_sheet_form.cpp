// x12_sheet_form.cpp - moves the X12 sheet's record and the outlier date record in and out of their forms.
#include "app/x12_sheet_form.h"

#include "core/dialogs.h"
#include "core/error_codes.h"
#include "core/pending_error.h"
#include "seasonal/x12_outlier_page.h"
#include "seasonal/x12_sheet.h"
#include "ui/qt/dialog_form.h"
#include "ui/ui.h"

#include <QApplication>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using ui::qt::FormValues;
namespace id = x12id;

struct FlagControl {
    int id;
    std::int32_t X12DialogBuffer::*field;
};

constexpr FlagControl Flags[] = {
    {id::Multiplicative, &X12DialogBuffer::multiplicative},
    {id::Additive, &X12DialogBuffer::additive},
    {id::PseudoAdditive, &X12DialogBuffer::pseudoAdditive},
    {id::LogAdditive, &X12DialogBuffer::logAdditive},
    {id::SaveD10, &X12DialogBuffer::saveD10},
    {id::SaveD11, &X12DialogBuffer::saveD11},
    {id::SaveD12, &X12DialogBuffer::saveD12},
    {id::SaveD13, &X12DialogBuffer::saveD13},
    {id::SaveD16, &X12DialogBuffer::saveD16},
    {id::SaveD18, &X12DialogBuffer::saveD18},
    {id::HendersonAuto, &X12DialogBuffer::hendersonAuto},
    {id::HendersonFixed, &X12DialogBuffer::hendersonFixed},
    {id::NoStability, &X12DialogBuffer::noStability},
    {id::SlidingSpans, &X12DialogBuffer::slidingSpans},
    {id::History, &X12DialogBuffer::history},
    {id::Residuals, &X12DialogBuffer::residualDiagnostics},
    {id::OutlierDetection, &X12DialogBuffer::outlierDetection},
    {id::SpectralPlots, &X12DialogBuffer::spectralPlots},
    {id::Constant, &X12DialogBuffer::constant},
    {id::SeasonalDummies, &X12DialogBuffer::seasonalDummies},
    {id::NoArima, &X12DialogBuffer::noArima},
    {id::InlineArima, &X12DialogBuffer::inlineArima},
    {id::ArimaFromFile, &X12DialogBuffer::arimaFromFile},
    {id::OutOfSample, &X12DialogBuffer::outOfSample},
    {id::SelectBest, &X12DialogBuffer::selectBest},
    {id::NoTransform, &X12DialogBuffer::noTransform},
    {id::Logistic, &X12DialogBuffer::logistic},
    {id::AutoTransform, &X12DialogBuffer::autoTransform},
    {id::BoxCox, &X12DialogBuffer::boxCox},
    {id::CalendarNone, &X12DialogBuffer::calendarNone},
    {id::CalendarX11, &X12DialogBuffer::calendarX11},
    {id::CalendarArima, &X12DialogBuffer::calendarArima},
    {id::Aic, &X12DialogBuffer::aic},
    {id::NoTrading, &X12DialogBuffer::noTrading},
    {id::DayOfWeek, &X12DialogBuffer::dayOfWeek},
    {id::WeekdayWeekend, &X12DialogBuffer::weekdayWeekend},
    {id::StockTrading, &X12DialogBuffer::stockTrading},
    {id::Easter, &X12DialogBuffer::easter},
    {id::Labor, &X12DialogBuffer::labor},
    {id::Thanksgiving, &X12DialogBuffer::thanksgiving},
    {id::ScEaster, &X12DialogBuffer::scEaster},
};

// The lists the pages fill themselves; their selection is the index.
constexpr FlagControl Lists[] = {
    {id::SeasonalFilter, &X12DialogBuffer::seasonalFilterIndex},
    {id::StockDay, &X12DialogBuffer::stockDayIndex},
    {id::EasterDays, &X12DialogBuffer::easterIndex},
    {id::LaborDays, &X12DialogBuffer::laborIndex},
    {id::ThanksgivingDays, &X12DialogBuffer::thanksgivingIndex},
    {id::ScEasterDays, &X12DialogBuffer::scEasterIndex},
};

template <std::size_t N> std::string textOf(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

template <std::size_t N> void putText(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

void toForm(const X12DialogBuffer& b, const X12SheetContext& context, FormValues& v) {
    for (const FlagControl& f : Flags) v.states[f.id] = b.*(f.field) != 0 ? 1 : 0;
    for (const FlagControl& f : Lists) {
        v.items[f.id] = x12ListItems(f.id);
        v.states[f.id] = b.*(f.field);
    }
    v.texts[id::BaseName] = textOf(b.baseName);
    v.texts[id::HendersonLength] = textOf(b.hendersonText);
    v.texts[id::ArimaText] = textOf(b.arimaText);
    v.texts[id::SampleText] = textOf(b.sampleText);
    v.texts[id::ModelFile] = textOf(b.modelFileText);
    v.texts[id::BoxCoxPower] = textOf(b.powerText);
    if (X12OutlierPage* page = context.outliers) {
        v.items[id::X11List] = page->list(true);
        v.states[id::X11List] = page->selection(true);
        v.items[id::ArimaList] = page->list(false);
        v.states[id::ArimaList] = page->selection(false);
    }
    const X12SheetLayout layout = x12SheetLayout(b, context.monthly);
    v.disabled = layout.disabled;
    v.hidden = layout.hidden;
}

void fromForm(const FormValues& v, X12DialogBuffer& b) {
    for (const FlagControl& f : Flags) b.*(f.field) = v.state(f.id);
    for (const FlagControl& f : Lists) b.*(f.field) = v.state(f.id);
    putText(b.baseName, v.text(id::BaseName));
    putText(b.hendersonText, v.text(id::HendersonLength));
    putText(b.arimaText, v.text(id::ArimaText));
    putText(b.sampleText, v.text(id::SampleText));
    putText(b.modelFileText, v.text(id::ModelFile));
    putText(b.powerText, v.text(id::BoxCoxPower));
}

// The outlier date dialog over its record; 1 for OK.
int runDateForm(X12OutlierDate& record, bool x11Step, const X12OutlierSpan& span) {
    const ui::qt::DialogTemplate* form = ui::qt::findDialogTemplate("X12OptOutlierDate");
    if (form == nullptr) return ui::IdCancel;
    X12OutlierDate working = record;
    auto show = [&](FormValues& v) {
        v.states[id::DateAdditive] = working.additive;
        v.states[id::DateLevelShift] = working.levelShift;
        v.states[id::DateTemporary] = working.temporaryChange;
        v.states[id::DateRamp] = working.ramp;
        v.items[id::FirstYear] = v.items[id::SecondYear] = x12OutlierYears(span);
        v.items[id::FirstPeriod] = v.items[id::SecondPeriod] = x12OutlierPeriods(span);
        v.states[id::FirstYear] = working.firstYearIndex;
        v.states[id::SecondYear] = working.secondYearIndex;
        v.states[id::FirstPeriod] = working.firstPeriodIndex;
        v.states[id::SecondPeriod] = working.secondPeriodIndex;
        const X12OutlierDateLayout layout = x12OutlierDateLayout(working, x11Step, span);
        for (const auto& [label, text] : layout.labels) v.texts[label] = text;
        v.hidden = layout.hidden;
        v.disabled = layout.disabled;
    };
    auto take = [&](const FormValues& v) {
        working.additive = v.state(id::DateAdditive);
        working.levelShift = v.state(id::DateLevelShift);
        working.temporaryChange = v.state(id::DateTemporary);
        working.ramp = v.state(id::DateRamp);
        working.firstYearIndex = v.state(id::FirstYear);
        working.secondYearIndex = v.state(id::SecondYear);
        working.firstPeriodIndex = v.state(id::FirstPeriod);
        working.secondPeriodIndex = v.state(id::SecondPeriod);
    };
    FormValues values;
    show(values);
    auto notify = [&](int, FormValues& now) {
        take(now);
        show(now);
    };
    const int answer =
        ui::qt::runDialogForm(QApplication::activeModalWidget(), *form, QString(), values, notify);
    if (answer != ui::IdOk) return answer;
    take(values);
    record = working;
    return answer;
}

void browseModelFile(X12DialogBuffer& b) {
    const vstring name = showOpenFileDialog(809);
    if (!name.empty()) putText(b.modelFileText, name.text());
}

} // namespace

int runX12SheetForm(QWidget* parent, X12DialogBuffer& buffer, X12SheetContext& context) {
    const char* const resources[] = {"X12OptX11", "X12OptRegARIMA", "X12OptTrade", "X12OptOutlier",
                                     "X12OptDiag"};
    std::vector<const ui::qt::DialogTemplate*> pages;
    for (const char* resource : resources) {
        const ui::qt::DialogTemplate* page = ui::qt::findDialogTemplate(resource);
        if (page == nullptr) {
            raiseError(err::InternalError);
            return ui::IdCancel;
        }
        pages.push_back(page);
    }
    X12OutlierPage* outliers = context.outliers;
    if (outliers != nullptr)
        outliers->dateDialog = [outliers](X12OutlierDate& record, bool x11Step) {
            return runDateForm(record, x11Step, outliers->span());
        };
    // The clicks work on a copy, so that Cancel leaves the record as it came.
    X12DialogBuffer working = buffer;
    FormValues values;
    toForm(working, context, values);
    auto notify = [&](int control, FormValues& now) {
        fromForm(now, working);
        if (outliers != nullptr) {
            switch (control) {
            case id::X11List: outliers->select(true, now.state(control)); break;
            case id::ArimaList: outliers->select(false, now.state(control)); break;
            case id::X11Add: outliers->add(true); break;
            case id::X11Edit: outliers->edit(true); break;
            case id::X11Remove: outliers->remove(true); break;
            case id::ArimaAdd: outliers->add(false); break;
            case id::ArimaEdit: outliers->edit(false); break;
            case id::ArimaRemove: outliers->remove(false); break;
            default: break;
            }
            // An entry of an unknown kind: said at once, the page stays up.
            if (errorPending()) reportError();
        }
        if (control == id::Browse) browseModelFile(working);
        toForm(working, context, now);
    };
    const int answer = ui::qt::runDialogSheet(parent, "X12 Options", pages, values, notify);
    if (outliers != nullptr) outliers->dateDialog = nullptr;
    if (answer != ui::IdOk) return answer;
    fromForm(values, buffer);
    return answer;
}
