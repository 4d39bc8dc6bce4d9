// group_report.cpp - layout, values, formats and editing of the group report.
//
// Rows: row 0 holds the column heads; then blocks of `entryCount` rows, one
// block per `blockYears` years. A block starts with a year row and ends with
// a blank row when there is more than one block. Columns: column 0 the row
// labels, then the first column set, a blank column and the second set.
#include "table/group_report.h"

#include "core/dates.h"
#include "core/dependency.h"
#include "core/dialogs.h"
#include "core/session.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/views.h"
#include "workfile/member_list.h"
#include "workfile/report_spec.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

namespace rf = reportformat;

constexpr int YearRow = -9;
constexpr int BlankRow = -1;
const char* const MonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

int columnsPerYear(int kind) {
    switch (kind) {
    case FreqAnnual: return 1;
    case FreqQuarterly: return 4;
    case FreqMonthly: return 12;
    case FreqSemiannual: return 2;
    default: return 0;
    }
}

int kindOfColumns(int perYear) {
    switch (perYear) {
    case 1: return FreqAnnual;
    case 4: return FreqQuarterly;
    case 12: return FreqMonthly;
    default: return FreqSemiannual;
    }
}

series* changeableSeries(nobject* member) {
    if (member == nullptr || member->typeCode() != TypeSeries) return nullptr;
    if (member->isRemovable() == 0) return nullptr;
    return static_cast<series*>(member);
}

bool isOneYear(std::uint32_t t) {
    return t == rf::yearDifference || t == rf::yearPercentChange;
}
bool isDifference(std::uint32_t t) {
    return t == rf::difference || t == rf::yearDifference;
}

} // namespace

GroupReport::GroupReport(var_list* shownGroup, workfile* wf, int ownsGroup)
    : SpreadSheet(shownGroup, 0, 0, wf, ownsGroup, 120) {
    if (errorPending()) return;
    tableKind = TableKindGroupReport;
    headerRuleRow = 0;
    spreadsheetStyle = 1;
    GrpReportSpec& s = *group().reportSpecCreating(std::max(frequencyPeriods(sheetSample->frequency), 1));
    if (s.rowLabels[0]) title_.assign(*s.rowLabels[0]);
    naText.assign(s.naLabel);
    displayNames = s.useDisplayNames;
    mode = s.sampleMode;
    observationsPerRow = std::max(s.obsPerRow, 1);
    const TableFont font = tableFontOf(s.font);
    Table::setFont(&font);
    headerColumns = 1;
    gridLines = 0;
    rebuild();
}

var_list& GroupReport::group() const {
    return *static_cast<var_list*>(source);
}

GrpReportSpec& GroupReport::spec() const {
    return *group().reportSpecCreating(periods);
}

void GroupReport::setTitle(const vstring& text) {
    Table::setTitle(text);
    spec().rowLabels[0] = vstring(text);
}

void GroupReport::listRows() {
    if (!errorPending()) {
        const sample* current = sheetWorkfile != nullptr ? sheetWorkfile->currentSample() : activeSample();
        if (current != nullptr) sheetSample = std::make_unique<sample>(*current);
        clearError();
    }
    rebuild();
}

void GroupReport::rebuild() {
    layout();
    if (errorPending()) return;
    int columns = 1 + sets[0].columns + (sets[1].columns > 0 ? 1 + sets[1].columns : 0);
    resize(columns, 1 + blockCount * entryCount - (blockCount > 1 ? 1 : 0), 100);
    if (errorPending()) return;
    layoutColumnCount = columnCount;
    fitFormats();
    changeState = 1;
}

void GroupReport::layout() {
    if (errorPending() || source == nullptr) return;
    const sample& s = *sheetSample;
    const int frequency = s.frequency;
    if (frequency != FreqAnnual && frequency != FreqQuarterly && frequency != FreqMonthly &&
        frequency != FreqSemiannual) {
        raiseError(err::ViewNeedsRegularFrequency);
        return;
    }
    periods = std::max(frequencyPeriods(frequency), 1);
    const CalendarDate first = s.dateOfObs(s.first);
    const CalendarDate last = s.dateOfObs(s.last);
    firstYear = first.year;
    lastYear = std::max(last.year, first.year);
    firstOffset = periods >= 2 ? std::max(first.period - 1, 0) : 0;
    GrpReportSpec& gs = spec();
    mode = gs.sampleMode >= 0 && gs.sampleMode <= 2 ? gs.sampleMode : 0;
    observationsPerRow = std::max(gs.obsPerRow, 1);
    displayNames = gs.useDisplayNames;
    naText.assign(gs.naLabel);
    const int years = lastYear - firstYear + 1;
    const int perRow = std::max(gs.yearsPerRow, 1);
    if (mode != 0) {
        blockYears = years;
        blockCount = 1;
        headerRuleRow = 0;
    } else {
        blockYears = std::min(perRow, years);
        blockCount = (lastYear - firstYear) / perRow + 1;
        headerRuleRow = -1;
    }

    // The rows of a block.
    entryMember.clear();
    entryDigits.clear();
    entryFormat.clear();
    if (blockCount > 1) {
        entryMember.push_back(YearRow);
        entryDigits.push_back(0);
        entryFormat.push_back(0);
    }
    const int n = group().count();
    for (int m = 0; m < n && !errorPending(); ++m) {
        const ReportEntrySpec& entry = *group().entryReportSpec(m);
        if (entry.heading) {
            entryMember.push_back(m);
            entryDigits.push_back(0);
            entryFormat.push_back(rf::headingRow);
        }
        for (int r = 0; r < 2; ++r) {
            std::uint32_t t = entry.rowFormat[r] & rf::transformMask;
            if (t == rf::transformDefault) t = gs.rowFormat[r] & rf::transformMask;
            std::uint32_t v = entry.rowFormat[r] & rf::conversionMask;
            if ((v & rf::conversionDefault) != 0) v = gs.rowFormat[r] & rf::conversionMask;
            v &= ~static_cast<std::uint32_t>(rf::conversionDefault | rf::secondRow);
            if (t == rf::noRow || t == 0) continue;
            int digits = entry.rowDigits[r];
            if (digits == ReportDigitsDefault) digits = gs.rowDigits[r];
            if (digits == ReportDigitsDefault) digits = ReportDigitsAuto;
            entryMember.push_back(m);
            entryDigits.push_back(digits);
            entryFormat.push_back(t | v | (r == 1 ? rf::secondRow : 0));
        }
    }
    if (blockCount > 1) {
        entryMember.push_back(BlankRow);
        entryDigits.push_back(0);
        entryFormat.push_back(0);
    }
    entryCount = static_cast<int>(entryMember.size());

    // The column sets.
    for (int i = 0; i < 2; ++i) {
        ColumnSet& set = sets[i];
        set = ColumnSet();
        int kind = gs.columnKinds[i];
        if (kind == ReportColumnsNone) continue;
        if (kind == ReportColumnsNative) kind = frequency;
        int c = columnsPerYear(kind);
        if (c == 0 || c > periods) c = periods;
        set.perYear = c;
        set.kind = kindOfColumns(c);
        set.perColumn = std::max(periods / c, 1);
    }
    if (sets[1].perYear != 0 && sets[1].kind == sets[0].kind) sets[1] = ColumnSet();
    for (ColumnSet& set : sets) {
        if (set.perYear == 0) continue;
        const bool annual = set.perYear == 1;
        if (mode != 0) {
            set.columns = annual ? blockYears : observationsPerRow;
        } else if (annual) {
            set.columns = blockYears;
        } else {
            set.separators = 1;
            set.columns = (set.perYear + 1) * blockYears - 1;
            headerRuleRow = 0;
        }
    }
    if (sets[0].perYear == 0 && sets[1].perYear != 0) {
        sets[0] = sets[1];
        sets[1] = ColumnSet();
    }
    sets[0].first = 1;
    sets[1].first = 1 + sets[0].columns + 1;
}

bool GroupReport::columnPosition(int column, int& set, int& q) const {
    for (int i = 0; i < 2; ++i) {
        if (sets[i].columns > 0 && column >= sets[i].first && column < sets[i].first + sets[i].columns) {
            set = i;
            q = column - sets[i].first;
            return true;
        }
    }
    return false;
}

bool GroupReport::columnObservation(int set, int q, int block, int& obs, int& year, int& period) const {
    const ColumnSet& cs = sets[set];
    const int c = cs.perYear, k = cs.perColumn;
    const sample& s = *sheetSample;
    if (cs.separators != 0 && q > 0 && q % (c + 1) == c) return false;
    if (mode != 0 && c != 1) {
        if (mode == 1) {
            const int lastPeriod = s.dateOfObs(s.last).period;
            obs = s.last - (std::max(lastPeriod, 1) - 1) % k - (cs.columns - q - 1) * k;
        } else {
            obs = firstOffset % k + s.first + q * k;
        }
        const CalendarDate d = s.dateOfObs(obs);
        year = d.year;
        period = (std::max(d.period, 1) - 1) / k + 1;
        return true;
    }
    const int g = cs.separators;
    period = q % (c + g) + 1;
    year = firstYear + q / (c + g) + block * blockYears;
    if (year > lastYear) return false;
    obs = (period - 1) * k + (year - firstYear) * periods + s.first - firstOffset;
    return true;
}

double GroupReport::memberValue(int member, std::uint32_t format, int set, int obs) {
    nobject* item = group().memberAt(member);
    if (item == nullptr || item->typeCode() != TypeSeries) return NA;
    const series& x = *static_cast<const series*>(item);
    const double* values = x.values();
    const int n = x.observationCount();
    const int lag = group().memberLag(member);
    const ColumnSet& cs = sets[set];
    const int k = cs.perColumn;
    const std::uint32_t t = format & rf::transformMask;
    const std::uint32_t v = format & (rf::conversionMask & ~rf::secondRow);
    const sample& s = *sheetSample;
    int from = obs, to = obs + k - 1;
    if (v == rf::firstPeriod) to = from;
    if (v == rf::lastPeriod) from = to;
    // Observations outside the sample belong to no column.
    from = std::max(from, s.first);
    to = std::min(to, s.last);
    if (from > to) return NA;
    const int L = isOneYear(t) ? periods : k;
    const bool average = v == rf::averageThenTransform || v == rf::transformThenAverage;
    auto at = [&](int j) { return j + lag >= 0 && j + lag < n ? values[j + lag] : NA; };
    auto aggregate = [&](int a, int b, auto&& value) {
        double sum = 0;
        int count = 0;
        for (int j = a; j <= b; ++j) {
            const double y = value(j);
            if (isNA(y)) continue;
            sum += y;
            ++count;
        }
        if (count == 0) return NA;
        return average && count > 1 ? sum / count : sum;
    };
    double result;
    if (t != rf::level && (v == rf::averageThenTransform || v == rf::sumThenTransform)) {
        const double now = aggregate(from, to, at);
        const double before = aggregate(from - L, to - L, at);
        if (isNA(now) || isNA(before)) return NA;
        if (isDifference(t)) {
            result = now - before;
        } else {
            if (before == 0) return NA;
            result = now / before - 1;
        }
    } else {
        auto transformed = [&](int j) {
            const double y = at(j);
            if (isNA(y) || t == rf::level) return y;
            const double b = at(j - L);
            if (j - L < 0 || isNA(b)) return NA;
            if (isDifference(t)) return y - b;
            return b != 0 ? y / b - 1 : NA;
        };
        result = aggregate(from, to, transformed);
        if (isNA(result)) return NA;
    }
    if (t == rf::percentChangeAnnual && cs.perYear > 1) result = std::pow(1 + result, cs.perYear) - 1;
    if (t == rf::percentChange || t == rf::yearPercentChange || t == rf::percentChangeAnnual)
        result *= 100;
    return result;
}

double GroupReport::cellValue(int column, int row) {
    if (row < 1 || row >= rowCount || entryCount == 0) return NA;
    const int block = (row - 1) / entryCount, e = (row - 1) % entryCount;
    const int member = entryMember[static_cast<std::size_t>(e)];
    const std::uint32_t format = entryFormat[static_cast<std::size_t>(e)];
    int set = 0, q = 0, obs = 0, year = 0, period = 0;
    if (member < 0 || (format & rf::headingRow) != 0) return NA;
    if (!columnPosition(column, set, q) || !columnObservation(set, q, block, obs, year, period)) return NA;
    return memberValue(member, format, set, obs);
}

std::string GroupReport::rowLabel(int e) const {
    const int member = entryMember[static_cast<std::size_t>(e)];
    if (member < 0) return std::string();
    const std::uint32_t format = entryFormat[static_cast<std::size_t>(e)];
    const ReportEntrySpec* entry = group().storedEntryReportSpec(member);
    if ((format & rf::headingRow) != 0)
        return entry != nullptr && entry->heading ? std::string(entry->heading->text()) : std::string();
    const int r = (format & rf::secondRow) != 0 ? 1 : 0;
    if (entry != nullptr && entry->rowLabels[r]) return entry->rowLabels[r]->text();
    const char* suffix = transformSuffix(static_cast<int>(format & rf::transformMask));
    if (r == 1) return std::string("   ") + suffix;
    std::string name = displayNames != 0 ? group().memberDisplayName(member).text()
                                         : group().memberName(member).text();
    nobject* item = group().memberAt(member);
    if (item != nullptr && item->isUnnamedDependent() != 0 && name.size() > 16) name.resize(16);
    return name + suffix;
}

void GroupReport::fitFormats() {
    // Digits of automatic rows, from all their values.
    int widest = 4;
    bool widestNegative = false;
    for (int e = 0; e < entryCount; ++e) {
        const int member = entryMember[static_cast<std::size_t>(e)];
        if (member < 0 || (entryFormat[static_cast<std::size_t>(e)] & rf::headingRow) != 0) continue;
        int& digits = entryDigits[static_cast<std::size_t>(e)];
        int high = -1000, low = 1000;
        bool any = false, integers = true, negative = false;
        if (digits == ReportDigitsAuto) {
            for (int b = 0; b < blockCount; ++b)
                for (int column = 1; column < columnCount; ++column) {
                    const double x = cellValue(column, 1 + b * entryCount + e);
                    if (isNA(x)) continue;
                    any = true;
                    if (x != std::floor(x)) integers = false;
                    if (x < 0) negative = true;
                    if (std::fabs(x) > 1e-10) {
                        const int exponent = static_cast<int>(std::log10(std::fabs(x)) + 2.5e-8);
                        high = std::max(high, exponent);
                        low = std::min(low, exponent);
                    }
                }
            if (high == -1000) high = low = 0;
            if (!any)
                digits = -5;
            else if (high > 7 || low < -4 || (high - low > 5 && !integers))
                digits = -7;
            else if (integers)
                digits = 0;
            else if (high > 1)
                digits = high == 2 || high == 3 ? 1 : 0;
            else
                digits = std::max(-low, 2 - high);
        } else {
            high = 0;
        }
        const int needed =
            digits < 0 ? 2 - digits : digits + (high >= 1 ? high : 0) + 2 + (negative ? 1 : 0);
        if (needed > widest) {
            widest = needed;
            widestNegative = negative;
        }
    }
    const int floorWidth = mode != 0 ? 6 : 5;
    const int w = std::max(widest, floorWidth) * 10;
    const int s = std::max((widestNegative ? 20 : 30) - 10 * std::max(floorWidth - widest, 0), 0);
    for (int column = 1; column < columnCount; ++column)
        setColumnWidth(column, s + 20);
    for (int i = 0; i < 2; ++i) {
        const ColumnSet& cs = sets[i];
        for (int q = 0; q < cs.columns; ++q) {
            const int column = cs.first + q;
            if (cs.separators != 0 && q > 0 && q % (cs.perYear + 1) == cs.perYear) continue;
            const bool firstOfYear = q == 0 || (cs.separators != 0 && q % (cs.perYear + 1) == 0);
            setColumnWidth(column, firstOfYear ? w : w + s);
        }
    }
    labelSpacing = s;
    fitLabelColumn(true);
}

void GroupReport::fitLabelColumn(bool screen) {
    ui::UserInterface& layer = ui::current();
    const ui::FontRequest font = tableFontRequest(tableFont());
    const int digit = std::max(1, layer.fontDigitWidth(font));
    int plain = 0, bold = 0;
    for (int e = 0; e < entryCount; ++e) {
        const std::string label = rowLabel(e);
        plain = std::max(plain, layer.fontTextWidth(font, false, label));
        if (screen) bold = std::max(bold, layer.fontTextWidth(font, true, label));
    }
    const int digits = static_cast<int>(std::lround(static_cast<double>(plain) / digit));
    int width = labelSpacing + 10 * (digits + 1);
    if (screen) width = std::max(width, 10 * ((bold + digit / 2 + 6) / digit + 1));
    setColumnWidth(0, width);
}

void GroupReport::setFont(const TableFont* font) {
    if (font == nullptr) return;
    Table::setFont(font);
    spec().font = logFontOf(*font);
    group().markModified();
    fitLabelColumn(true);
}

void GroupReport::print(const vstring& title, int ask, TBaseWindow* window) {
    fitLabelColumn(false);
    Table::print(title, ask, window);
    fitLabelColumn(true);
}

viewObject* GroupReport::freezeCopy() {
    fitLabelColumn(false);
    viewObject* frozen = Table::freezeCopy();
    fitLabelColumn(true);
    return frozen;
}

cell* GroupReport::cellAt(int column, int row) {
    if (column < 0 || row < 0 || column >= columnCount || row >= rowCount || source == nullptr)
        return nullptr;
    textCell.setText(vstring());
    if (row == 0) {
        textCell.flags = column == 0 ? 5 : 3;
        int set = 0, q = 0, obs = 0, year = 0, period = 0;
        if (column == 0 || !columnPosition(column, set, q)) return &textCell;
        const ColumnSet& cs = sets[set];
        std::string head;
        if (blockCount > 1) {
            if (!columnObservation(set, q, 0, obs, year, period)) return &textCell;
            if (cs.kind == FreqQuarterly)
                head = "Q" + std::to_string(period);
            else if (cs.kind == FreqMonthly)
                head = MonthNames[(period - 1) % 12];
            else if (cs.kind == FreqSemiannual)
                head = "P" + std::to_string(period);
            else if (set == 1 && q == cs.columns / 2) {
                if (blockYears > 1) {
                    head.assign(static_cast<std::size_t>(std::max(0, (columnWidth(column) - 80) / 15)), ' ');
                    head += "Year";
                    textCell.flags = 1;
                } else {
                    head = "Year";
                }
            }
        } else {
            if (!columnObservation(set, q, 0, obs, year, period)) return &textCell;
            head = std::to_string(year);
            if (cs.perYear != 1) head += ":" + std::to_string(period);
        }
        if (!head.empty() && static_cast<int>(head.size()) >= columnWidth(column) / 10)
            head.erase(0, std::min<std::size_t>(2, head.size()));
        textCell.setText(vstring(head.c_str()));
        return &textCell;
    }
    const int block = (row - 1) / entryCount, e = (row - 1) % entryCount;
    const int member = entryMember[static_cast<std::size_t>(e)];
    const std::uint32_t format = entryFormat[static_cast<std::size_t>(e)];
    if (column == 0) {
        textCell.flags = member < 0 ? 1 : 0;
        textCell.setText(vstring(rowLabel(e).c_str()));
        return &textCell;
    }
    int set = 0, q = 0, obs = 0, year = 0, period = 0;
    if (!columnPosition(column, set, q)) {
        textCell.flags = member == YearRow ? 0x11 : 1;
        return &textCell;
    }
    const ColumnSet& cs = sets[set];
    const bool located = columnObservation(set, q, block, obs, year, period);
    if (member == YearRow) {
        if (cs.perYear == 1) {
            textCell.flags = 0x23;
            if (located) textCell.setText(vstring(std::to_string(year).c_str()));
        } else {
            textCell.flags = 0x11;
            if (located && q % (cs.perYear + cs.separators) == cs.perYear / 2)
                textCell.setText(vstring(std::to_string(year).c_str()));
        }
        return &textCell;
    }
    if (member < 0 || (format & rf::headingRow) != 0) {
        textCell.flags = 1;
        return &textCell;
    }
    if (!located) {
        textCell.flags = 1;
        return &textCell;
    }
    const bool editable = cs.perColumn == 1 && (format & rf::transformMask) == rf::level &&
                          changeableSeries(group().memberAt(member)) != nullptr;
    const std::uint8_t flags = editable ? cellflag::cellRight : cellflag::cellRight | cellflag::cellProtected;
    const double x = memberValue(member, format, set, obs);
    if (isNA(x)) {
        textCell.setText(naText);
        textCell.flags = flags;
        return &textCell;
    }
    numberCell.number = x;
    numberCell.flags = flags;
    numberCell.setNumberFormat(entryDigits[static_cast<std::size_t>(e)]);
    return &numberCell;
}

int GroupReport::setCellTextC(int column, int row, const char* text) {
    if (errorPending() || row < 1 || column < 0 || column >= columnCount || row >= rowCount) return 0;
    const cell* shown = cellAt(column, row);
    if (shown == nullptr || (shown->flags & cellflag::cellProtected) != 0) return 0;
    const int block = (row - 1) / entryCount, e = (row - 1) % entryCount;
    const int member = entryMember[static_cast<std::size_t>(e)];
    const std::uint32_t format = entryFormat[static_cast<std::size_t>(e)];
    if (member < 0) return 0;
    if (column == 0) {
        ReportEntrySpec& entry = *group().entryReportSpec(member);
        if ((format & rf::headingRow) != 0)
            entry.heading = vstring(text != nullptr ? text : "");
        else
            entry.rowLabels[(format & rf::secondRow) != 0 ? 1 : 0] = vstring(text != nullptr ? text : "");
        group().markModified();
        fitFormats();
        changeState = 1;
        return 1;
    }
    int set = 0, q = 0, obs = 0, year = 0, period = 0;
    if (!columnPosition(column, set, q) || !columnObservation(set, q, block, obs, year, period)) return 0;
    series* target = changeableSeries(group().memberAt(member));
    if (target == nullptr) return 0;
    const int t = obs + group().memberLag(member);
    if (t < 0 || t >= target->observationCount()) return 0;
    target->values()[t] = parseNumberWithCommas(text != nullptr ? text : "");
    target->markModified();
    group().markModified();
    notifyValueChanged(*target, t, 1);
    changeState = 1;
    return errorPending() ? 0 : 1;
}

Table* makeGroupReportView(nobject& object) {
    if (errorPending()) return nullptr;
    auto* group = dynamic_cast<var_list*>(&object);
    if (group == nullptr) {
        raiseError(err::InternalError);
        return nullptr;
    }
    auto* made = new GroupReport(group, currentWorkfile(), 0);
    if (errorPending()) {
        delete made;
        return nullptr;
    }
    return made;
}

// ---------------------------------------------------------------------------
// The option dialogs

GroupReportDialogRecord groupReportDialogRecord;

namespace {

const std::uint32_t TransformCodes[] = {rf::level, rf::difference, rf::yearDifference,
                                        rf::percentChange, rf::percentChangeAnnual,
                                        rf::yearPercentChange};
const char* const TransformTexts[] = {"Level (no transformation)", "1 Period Difference",
                                      "1 Year Difference", "1 Period % Change",
                                      "1 Period % Chng-Annual Rate", "1 Year % Change"};
const std::uint32_t ConversionCodes[] = {rf::averageThenTransform, rf::transformThenAverage,
                                         rf::sumThenTransform, rf::firstPeriod, rf::lastPeriod};
const char* const ConversionTexts[] = {"Average then Transform", "Transform then Average",
                                       "Sum then Transform", "First period", "Last period"};
const int ColumnKindCodes[] = {ReportColumnsNative, ReportColumnsAnnual, ReportColumnsQuarterly,
                               ReportColumnsMonthly, ReportColumnsNone};
const char* const ColumnKindTexts[] = {"Native frequency", "Annual", "Quarterly", "Monthly", "None"};

std::vector<std::uint32_t> transformCodes(bool entry, int row) {
    std::vector<std::uint32_t> codes;
    if (entry) codes.push_back(rf::transformDefault);
    codes.insert(codes.end(), std::begin(TransformCodes), std::end(TransformCodes));
    if (row == 1) codes.push_back(rf::noRow);
    return codes;
}

std::vector<std::uint32_t> conversionCodes(bool entry) {
    std::vector<std::uint32_t> codes;
    if (entry) codes.push_back(rf::conversionDefault);
    codes.insert(codes.end(), std::begin(ConversionCodes), std::end(ConversionCodes));
    return codes;
}

int positionOf(const std::vector<std::uint32_t>& codes, std::uint32_t code) {
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (codes[i] == code) return static_cast<int>(i);
    return 0;
}

std::uint32_t codeAt(const std::vector<std::uint32_t>& codes, int position) {
    return position >= 0 && position < static_cast<int>(codes.size()) ? codes[std::size_t(position)]
                                                                      : codes.front();
}

int parsedInt(const vstring& text, int fallback) {
    const double v = parseNumberWithCommas(text.text());
    if (isNA(v) || !std::isfinite(v) || v < -1e6 || v > 1e6) return fallback;
    return static_cast<int>(std::lround(v));
}

// The rows of an entry (or of the whole report) into the record.
void loadRows(GroupReportDialogRecord& r, const ReportEntrySpec& spec, bool entry) {
    r.entryDialog = entry ? 1 : 0;
    for (int row = 0; row < 2; ++row) {
        r.transform[row] = positionOf(transformCodes(entry, row), spec.rowFormat[row] & rf::transformMask);
        std::uint32_t v = spec.rowFormat[row] & rf::conversionMask;
        if ((v & rf::conversionDefault) != 0) v = rf::conversionDefault;
        r.conversion[row] = positionOf(conversionCodes(entry), v);
        const int d = spec.rowDigits[row];
        r.fixedDecimals[row] = d >= 0 && d <= 12 ? 1 : 0;
        r.fixedChars[row] = d <= -1 && d >= -15 ? 1 : 0;
        r.tableDefault[row] = entry && d == ReportDigitsDefault ? 1 : 0;
        r.autoFormat[row] = r.fixedDecimals[row] + r.fixedChars[row] + r.tableDefault[row] == 0 ? 1 : 0;
        r.decimals[row] = vstring(std::to_string(r.fixedDecimals[row] != 0 ? d : 2).c_str());
        r.characters[row] = vstring(std::to_string(r.fixedChars[row] != 0 ? -d : 10).c_str());
    }
}

void storeRows(const GroupReportDialogRecord& r, ReportEntrySpec& spec, bool entry) {
    for (int row = 0; row < 2; ++row) {
        spec.rowFormat[row] = codeAt(transformCodes(entry, row), r.transform[row]) |
                              codeAt(conversionCodes(entry), r.conversion[row]);
        int digits = ReportDigitsAuto;
        if (entry && r.tableDefault[row] != 0) {
            digits = ReportDigitsDefault;
        } else if (r.fixedDecimals[row] != 0) {
            const int d = parsedInt(r.decimals[row], -1);
            digits = d >= 0 && d <= 12 ? d : ReportDigitsAuto;
        } else if (r.fixedChars[row] != 0) {
            const int c = parsedInt(r.characters[row], 0);
            digits = c >= 1 && c <= 15 ? -c : ReportDigitsAuto;
        }
        spec.rowDigits[row] = digits;
    }
}

bool runRecordDialog(const char* resource, const char* caption) {
    auto* dialog = new ResourceDialog(ui::CommandWindowRef, resource);
    dialog->title = caption;
    return runModalDialog(dialog, false) == ui::IdOk;
}

} // namespace

std::vector<std::string> reportTransformItems(bool entryDialog, int row) {
    std::vector<std::string> items;
    if (entryDialog) items.emplace_back("Table default");
    items.insert(items.end(), std::begin(TransformTexts), std::end(TransformTexts));
    if (row == 1) items.emplace_back("No second row");
    return items;
}

std::vector<std::string> reportConversionItems(bool entryDialog) {
    std::vector<std::string> items;
    if (entryDialog) items.emplace_back("Table default");
    items.insert(items.end(), std::begin(ConversionTexts), std::end(ConversionTexts));
    return items;
}

std::vector<std::string> reportColumnKindItems(int set) {
    return std::vector<std::string>(std::begin(ColumnKindTexts), std::end(ColumnKindTexts) - (set == 0 ? 1 : 0));
}

int GroupReport::memberOfRow(int row) const {
    if (entryCount == 0) return 0;
    const int e = (std::max(row, 1) - 1) % entryCount;
    for (int i = e; i < entryCount; ++i)
        if (entryMember[static_cast<std::size_t>(i)] >= 0) return entryMember[static_cast<std::size_t>(i)];
    return 0;
}

bool runGroupReportTableDialog(GroupReport& report) {
    if (errorPending() || report.source == nullptr) return false;
    GrpReportSpec& spec = report.spec();
    GroupReportDialogRecord& r = groupReportDialogRecord;
    const GroupReportDialogRecord before = r;
    loadRows(r, spec, false);
    for (int i = 0; i < 2; ++i) {
        r.columnKind[i] = 0;
        for (int k = 0; k < (i == 0 ? 4 : 5); ++k)
            if (ColumnKindCodes[k] == spec.columnKinds[i]) r.columnKind[i] = k;
    }
    r.allData = spec.sampleMode == 0 ? 1 : 0;
    r.annualOnly = 1 - r.allData;
    r.firstLast = spec.sampleMode == 2 ? 0 : 1;
    r.yearsPerRow = vstring(std::to_string(spec.yearsPerRow).c_str());
    r.observations = vstring(std::to_string(spec.obsPerRow).c_str());
    r.naLabel = spec.naLabel;
    r.useDisplayNames = spec.useDisplayNames != 0 ? 1 : 0;
    if (!runRecordDialog("GRS_Table", "Table Options")) {
        r = before;
        return false;
    }
    storeRows(r, spec, false);
    for (int i = 0; i < 2; ++i)
        spec.columnKinds[i] = ColumnKindCodes[std::clamp(r.columnKind[i], 0, i == 0 ? 3 : 4)];
    spec.sampleMode = r.allData != 0 ? 0 : (r.firstLast == 0 ? 2 : 1);
    spec.yearsPerRow = std::max(parsedInt(r.yearsPerRow, 1), 1);
    spec.obsPerRow = std::max(parsedInt(r.observations, 1), 1);
    spec.yearsPerRow = std::min(spec.yearsPerRow, 32767);
    spec.obsPerRow = std::min(spec.obsPerRow, 32767);
    std::string na = r.naLabel.text();
    if (na.size() > 10) na.resize(10);
    spec.naLabel = vstring(na.c_str());
    spec.useDisplayNames = r.useDisplayNames != 0 ? 1 : 0;
    report.group().markModified();
    report.rebuild();
    return true;
}

bool runGroupReportEntryDialog(GroupReport& report, int row) {
    if (errorPending() || report.source == nullptr || report.group().count() == 0) return false;
    GroupReportDialogRecord& r = groupReportDialogRecord;
    const GroupReportDialogRecord before = r;
    int member = report.memberOfRow(row);
    bool changed = false;
    // Each pass edits one member; choosing another one in the series list
    // ends the pass with its edits kept and starts one for that member.
    for (int pass = 0; pass < 1000; ++pass) {
        ReportEntrySpec& entry = *report.group().entryReportSpec(member);
        loadRows(r, entry, true);
        r.member = member;
        r.switchMember = 0;
        r.memberNames.clear();
        for (int i = 0; i < report.group().count(); ++i)
            r.memberNames.emplace_back(report.group().memberName(i).text());
        r.headingAbove = entry.heading ? 1 : 0;
        if (!runRecordDialog("GRS_Entry", "Series Table Row Description")) break;
        storeRows(r, entry, true);
        if (r.headingAbove == 0)
            entry.heading.reset();
        else if (!entry.heading)
            entry.heading = vstring("");
        changed = true;
        if (r.switchMember == 0 || r.member == member || r.member < 0 ||
            r.member >= report.group().count())
            break;
        member = r.member;
    }
    r = before;
    if (!changed) return false;
    report.group().markModified();
    report.rebuild();
    return true;
}
