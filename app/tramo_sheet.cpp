// tramo_sheet.cpp - the TRAMO/SEATS options sheet, its two entry dialogs and their bindings.
#include "app/tramo_sheet.h"

#include "seasonal/tramo_options.h"
#include "seasonal/tramo_run.h"

#include "core/dates.h"
#include "core/error_codes.h"
#include "core/object.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/text_utils.h"
#include "ui/qt/dialog_form.h"
#include "ui/ui.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using ui::qt::FormValues;

// Control ids.
constexpr int BaseName = 3099, RunSeats = 3114, Horizon = 3113, Transformation = 3101, Search = 3102;
constexpr int SaveBoxes[tramo::SaveCount] = {3115, 3116, 3117, 3118, 3119, 3120, 3121, 3122};
constexpr int OrderEdits[6] = {3107, 3108, 3109, 3110, 3111, 3112}; // p, q, d, bp, bq, bd
constexpr int Easter = 3105, TradingDays = 3106, Holiday = 3127, UserHoliday = 3150, HolidaySeries = 3151;
constexpr int RegressorList = 3131, RegressorAdd = 3128, RegressorEdit = 3129, RegressorRemove = 3130;
constexpr int OutlierChoice = 3104, OutlierGroup = 3149, OutlierList = 3139;
constexpr int OutlierAdd = 3136, OutlierEdit = 3137, OutlierRemove = 3138;
constexpr int ExogName = 3132, ExogHoliday = 3133, ExogAllocation = 3134, ExogAllocationLabel = 3135;
constexpr int OutlierTypes[4] = {3142, 3145, 3144, 3143}; // ao, ls, tc, io
constexpr int OutlierAllocation = 3140, OutlierAllocationLabel = 3141, OutlierYear = 3146;
constexpr int OutlierPeriod = 3147, OutlierPeriodLabel = 3148;

const char* const AllocationWords[6] = {"add", "trd", "cyc", "sf", "irr", "sa"};
const std::vector<std::string> AllocationTexts = {"Separate additional component", "Trend", "Cycle",
                                                  "Seasonal component", "Irregular component",
                                                  "Seasonally adjusted series"};
const char* const TypePrefixes[4] = {"ao=", "ls=", "tc=", "io="};

QWidget* (*sheetParent)() = nullptr;

template <std::size_t N> void putField(char (&field)[N], const std::string& text) {
    const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
    std::memcpy(field, text.data(), n);
    field[n] = 0;
}

template <std::size_t N> std::string fieldOf(const char (&field)[N]) {
    std::size_t n = 0;
    while (n < N && field[n] != 0) ++n;
    return std::string(field, n);
}

int allocationOf(const std::string& entry) {
    const std::string lower = lowerCased(entry);
    const std::size_t at = lower.find("regeff=");
    std::string word = at == std::string::npos ? std::string() : lower.substr(at + 7);
    const std::size_t end = word.find_first_of(",)");
    if (end != std::string::npos) word.resize(end);
    word = trimmedText(word);
    for (int i = 0; i < 6; ++i)
        if (word == AllocationWords[i]) return i;
    raiseErrorTexts(err::InternalError, "unknown allocation", "");
    return -1;
}

// ---- the pages ----

void recordToForm(const TramoSeatsTransfer& r, const qxTramoSeatsOptions& o, FormValues& v) {
    v.texts[BaseName] = fieldOf(r.baseName);
    for (int i = 0; i < tramo::SaveCount; ++i) v.states[SaveBoxes[i]] = r.save[i] != 0 ? 1 : 0;
    v.states[RunSeats] = r.runSeats != 0 ? 1 : 0;
    v.texts[Horizon] = fieldOf(r.horizon);
    for (int i = 0; i < 6; ++i) v.texts[OrderEdits[i]] = fieldOf(r.orders[i]);
    v.states[Holiday] = r.holiday != 0 ? 1 : 0;
    v.states[UserHoliday] = r.userHoliday != 0 ? 1 : 0;
    v.texts[HolidaySeries] = fieldOf(r.holidaySeries);
    v.items[Transformation] = {"None (level)", "Log", "Auto select level or log"};
    v.items[Search] = {"Fix order", "Fix only difference orders", "Search all",
                       "Search all and unit complex roots"};
    v.items[Easter] = {"None", "Always", "Only if significant"};
    v.items[TradingDays] = {"None", "Weekday/weekend", "Weekday/weekend and length-of-month", "5 day effect",
                            "5 day effect and length-of-month"};
    v.items[OutlierChoice] = {"None", "Auto detect all types", "Additive (AO) and Temporary Change (TC)",
                              "AO, TC, and Level Shift (LS)", "Additive (AO) and Level Shift (LS)"};
    v.states[Transformation] = r.transformation;
    v.states[Search] = r.arimaSearch;
    v.states[Easter] = r.easterChoice;
    v.states[TradingDays] = r.tradingDayChoice;
    v.states[OutlierChoice] = r.outlierChoice;
    v.items[RegressorList] = o.userRegressors;
    v.items[OutlierList] = o.outliers;
    v.states[RegressorList] = 0;
    v.states[OutlierList] = 0;
}

void formToRecord(const FormValues& v, TramoSeatsTransfer& r) {
    putField(r.baseName, v.text(BaseName));
    for (int i = 0; i < tramo::SaveCount; ++i) r.save[i] = v.state(SaveBoxes[i]);
    r.runSeats = v.state(RunSeats);
    putField(r.horizon, v.text(Horizon));
    for (int i = 0; i < 6; ++i) putField(r.orders[i], v.text(OrderEdits[i]));
    r.holiday = v.state(Holiday);
    r.userHoliday = v.state(UserHoliday);
    putField(r.holidaySeries, v.text(HolidaySeries));
    r.transformation = v.state(Transformation);
    r.arimaSearch = v.state(Search);
    r.easterChoice = v.state(Easter);
    r.tradingDayChoice = v.state(TradingDays);
    r.outlierChoice = v.state(OutlierChoice);
}

// Which controls are on follows the choices.
void sheetLayout(FormValues& v) {
    v.disabled.clear();
    if (v.state(RunSeats) == 0)
        for (int i = 3; i < tramo::SaveCount; ++i) v.disabled.insert(SaveBoxes[i]);
    const int search = v.state(Search);
    for (int i = 0; i < 6; ++i) {
        const bool difference = i == 2 || i == 5;
        if (search >= 2 || (search == 1 && !difference)) v.disabled.insert(OrderEdits[i]);
    }
    if (v.state(TradingDays) == 0) {
        for (int id : {Holiday, UserHoliday, HolidaySeries}) v.disabled.insert(id);
    } else if (v.state(UserHoliday) == 0) {
        v.disabled.insert(HolidaySeries);
    }
    if (v.state(OutlierChoice) != 0)
        for (int id : {OutlierGroup, OutlierList, OutlierAdd, OutlierEdit, OutlierRemove}) v.disabled.insert(id);
}

QWidget* parentWidget() { return sheetParent != nullptr ? sheetParent() : nullptr; }

bool reportAndRetry() {
    if (!errorPending()) return false;
    reportPendingError();
    return true;
}

// Stores the entry in the list: a duplicate changes nothing; an edit
// replaces the chosen entry, an add appends.
void storeEntry(std::vector<std::string>& list, const std::string& entry, bool edit, int chosen) {
    for (const std::string& e : list)
        if (e == entry) return;
    if (edit) list[static_cast<std::size_t>(chosen)] = entry;
    else list.push_back(entry);
}

void removeEntry(std::vector<std::string>& list, int chosen) {
    if (chosen < 0 || chosen >= static_cast<int>(list.size())) return;
    const QString question =
        QString("Remove %1 from list?").arg(QString::fromLatin1(list[static_cast<std::size_t>(chosen)].c_str()));
    if (QMessageBox::question(parentWidget(), "Quarix", question) == QMessageBox::Yes)
        list.erase(list.begin() + chosen);
}

void storeRegressor(qxTramoSeatsOptions& o, const FormValues& sheet, bool edit) {
    const int chosen = sheet.state(RegressorList);
    if (edit && (o.userRegressors.empty() || chosen >= static_cast<int>(o.userRegressors.size()))) return;
    const ui::qt::DialogTemplate* dialog = ui::qt::findDialogTemplate("TramoExogChild");
    if (dialog == nullptr) return;
    FormValues v;
    v.items[ExogAllocation] = AllocationTexts;
    if (edit) {
        const std::string& entry = o.userRegressors[static_cast<std::size_t>(chosen)];
        const std::size_t open = entry.find('(');
        v.texts[ExogName] = trimmedText(entry.substr(0, open));
        const std::string inner = open == std::string::npos ? std::string() : lowerCased(entry.substr(open + 1));
        v.states[ExogHoliday] = trimmedText(inner).rfind("holiday", 0) == 0 ? 1 : 0;
        const int allocation = allocationOf(entry);
        if (allocation < 0) return;
        v.states[ExogAllocation] = allocation;
    }
    if (sheet.state(TradingDays) == 0) v.disabled.insert(ExogHoliday);
    if (sheet.state(RunSeats) == 0) {
        v.disabled.insert(ExogAllocation);
        v.disabled.insert(ExogAllocationLabel);
    }
    for (;;) {
        if (ui::qt::runDialogForm(parentWidget(), *dialog, QString(), v) != ui::IdOk) return;
        const std::string name = upperCased(trimmedText(v.text(ExogName)));
        const workfile* wf = currentWorkfile();
        const nobject* item = wf != nullptr && !name.empty() ? wf->findObject(name.c_str(), 0, false) : nullptr;
        clearError();
        if (item != nullptr && (item->typeCode() == TypeSeries || item->typeCode() == TypeGroup)) {
            storeEntry(o.userRegressors, tramoRegressorEntry(name, v.state(ExogHoliday) != 0,
                                                             v.state(ExogAllocation)),
                       edit, chosen);
            return;
        }
        raiseErrorTexts(err::NotSeriesOrGroup, name.c_str(), "");
        if (!reportAndRetry()) return;
    }
}

void storeOutlier(qxTramoSeatsOptions& o, const FormValues& sheet, const TramoSheetSpan& span, bool edit) {
    const int chosen = sheet.state(OutlierList);
    if (edit && (o.outliers.empty() || chosen >= static_cast<int>(o.outliers.size()))) return;
    const ui::qt::DialogTemplate* dialog = ui::qt::findDialogTemplate("TramoOutlierChild");
    if (dialog == nullptr) return;
    const bool annual = span.frequency == FreqAnnual;
    FormValues v;
    v.items[OutlierAllocation] = AllocationTexts;
    for (int y = span.firstYear; y <= span.lastYear; ++y) v.items[OutlierYear].push_back(std::to_string(y));
    int periods = 0;
    switch (span.frequency) {
    case FreqAnnual: periods = 1; break;
    case FreqSemiannual: periods = 2; break;
    case FreqQuarterly: periods = 4; break;
    case FreqMonthly: periods = 12; break;
    default: break;
    }
    for (int p = 1; p <= periods; ++p) v.items[OutlierPeriod].push_back(std::to_string(p));
    int type = 0;
    v.states[OutlierPeriod] = span.firstPeriod - 1;
    if (edit) {
        const std::string& entry = o.outliers[static_cast<std::size_t>(chosen)];
        const std::string prefix = lowerCased(entry.substr(0, 3));
        type = -1;
        for (int i = 0; i < 4; ++i)
            if (prefix == TypePrefixes[i]) type = i;
        if (type < 0) {
            raiseErrorTexts(err::InternalError, "unknown TRAMO outlier type", "");
            return;
        }
        const std::string date = entry.substr(3, entry.find(',') - 3);
        v.states[OutlierYear] = std::atoi(date.substr(0, 4).c_str()) - span.firstYear;
        const std::size_t dot = date.find('.');
        v.states[OutlierPeriod] = dot == std::string::npos ? 0 : std::atoi(date.c_str() + dot + 1) - 1;
        const int allocation = allocationOf(entry);
        if (allocation < 0) return;
        v.states[OutlierAllocation] = allocation;
    }
    for (int i = 0; i < 4; ++i) v.states[OutlierTypes[i]] = i == type ? 1 : 0;
    if (sheet.state(RunSeats) == 0) {
        v.disabled.insert(OutlierAllocation);
        v.disabled.insert(OutlierAllocationLabel);
    }
    if (annual) {
        v.hidden.insert(OutlierPeriod);
        v.hidden.insert(OutlierPeriodLabel);
    }
    for (;;) {
        if (ui::qt::runDialogForm(parentWidget(), *dialog, QString(), v) != ui::IdOk) return;
        const int year = span.firstYear + v.state(OutlierYear);
        const int period = annual ? 1 : v.state(OutlierPeriod) + 1;
        const long at = year * 100L + period;
        const long from = span.firstYear * 100L + (annual ? 1 : span.firstPeriod);
        const long to = span.lastYear * 100L + (annual ? 1 : span.lastPeriod);
        if (at >= from && at <= to) {
            int chosenType = 0;
            for (int i = 3; i >= 0; --i)
                if (v.state(OutlierTypes[i]) != 0) chosenType = i;
            storeEntry(o.outliers, tramoOutlierEntry(chosenType, year, period, annual, v.state(OutlierAllocation)),
                       edit, chosen);
            return;
        }
        raiseError(err::OutlierOutsideSample);
        if (!reportAndRetry()) return;
    }
}

bool sheetDialog(TramoSeatsTransfer& record, qxTramoSeatsOptions& options, const series&) {
    const sample* smpl = activeSample();
    if (smpl == nullptr) {
        raiseError(err::NoWorkfile);
        return false;
    }
    TramoSheetSpan span;
    span.frequency = smpl->frequency;
    const tramo::SeriesBlockFacts first = tramo::sampleHeaderValues(*smpl);
    span.firstYear = first.firstYear;
    span.firstPeriod = first.firstPeriod;
    const CalendarDate last = smpl->dateOfObs(smpl->last);
    span.lastYear = last.year;
    span.lastPeriod = first.firstPeriod;
    if (smpl->frequency == FreqSemiannual) span.lastPeriod = (smpl->obsQuarter(smpl->last) + 1) / 2;
    else if (smpl->frequency != FreqAnnual) span.lastPeriod = smpl->obsQuarter(smpl->last);
    else span.lastPeriod = 1;
    return runTramoSeatsSheet(parentWidget(), record, options, span) == ui::IdOk;
}

} // namespace

std::string tramoRegressorEntry(const std::string& name, bool holiday, int allocation) {
    const int a = allocation >= 0 && allocation < 6 ? allocation : 0;
    return upperCased(name) + "(" + (holiday ? "holiday, " : "") + "regeff=" + AllocationWords[a] + ")";
}

std::string tramoOutlierEntry(int type, int year, int period, bool annual, int allocation) {
    const int a = allocation >= 0 && allocation < 6 ? allocation : 0;
    const int t = type >= 0 && type < 4 ? type : 0;
    char date[32];
    if (annual) std::snprintf(date, sizeof date, "%d", year);
    else std::snprintf(date, sizeof date, "%d.%02d", year, period);
    return std::string(TypePrefixes[t]) + date + ", regeff=" + AllocationWords[a];
}

int runTramoSeatsSheet(QWidget* parent, TramoSeatsTransfer& record, qxTramoSeatsOptions& options,
                       const TramoSheetSpan& span) {
    const ui::qt::DialogTemplate* main = ui::qt::findDialogTemplate("TramoTabMain");
    const ui::qt::DialogTemplate* exog = ui::qt::findDialogTemplate("TramoTabExog");
    const ui::qt::DialogTemplate* outliers = ui::qt::findDialogTemplate("TramoTabOutlier");
    if (main == nullptr || exog == nullptr || outliers == nullptr) {
        raiseError(err::InternalError);
        return ui::IdCancel;
    }
    FormValues values;
    recordToForm(record, options, values);
    sheetLayout(values);
    auto notify = [&](int id, FormValues& now) {
        switch (id) {
        case RegressorAdd:
        case RegressorEdit: storeRegressor(options, now, id == RegressorEdit); break;
        case RegressorRemove: removeEntry(options.userRegressors, now.state(RegressorList)); break;
        case OutlierAdd:
        case OutlierEdit: storeOutlier(options, now, span, id == OutlierEdit); break;
        case OutlierRemove: removeEntry(options.outliers, now.state(OutlierList)); break;
        default: break;
        }
        clearError();
        now.items[RegressorList] = options.userRegressors;
        now.items[OutlierList] = options.outliers;
        for (int list : {RegressorList, OutlierList})
            if (now.state(list) >= static_cast<int>(now.items[list].size())) now.states[list] = 0;
        sheetLayout(now);
    };
    const int answer = ui::qt::runDialogSheet(parent, "TRAMO/SEATS Options", {main, exog, outliers}, values, notify);
    if (answer == ui::IdOk) formToRecord(values, record);
    return answer;
}

void installTramoSeatsSheet(QWidget* (*parent)()) {
    sheetParent = parent;
    installTramoSheet(parent != nullptr ? sheetDialog : nullptr);
}
