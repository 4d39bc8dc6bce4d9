// report_spec.cpp - defaults and records of the group report settings.
//
// The readers check what they read before a report lays itself out by it:
// a file (or a database blob) with kinds, modes, counts or digits outside
// what the settings can hold is error 51, never a report built from them.
#include "workfile/report_spec.h"

#include "core/kept_unless_error.h"
#include "core/disk_buffer.h"
#include "core/error_codes.h"
#include "core/pending_error.h"
#include "core/work_io_file.h"

namespace {

constexpr int StoredRowCount = 2;
constexpr int StoredColumnKindCount = 2;

// A text that may be absent: its string record's link, or an empty link
// for none (an empty text keeps the string class, so it stays present).
void putOptionalText(diskBuffer& record, const std::optional<vstring>& text) {
    if (text)
        record.putString(*text);
    else
        record.putLink(DiskLink{});
}

std::optional<vstring> getOptionalText(diskBuffer& record) {
    const std::int64_t at = record.position();
    const DiskLink link = record.getLink();
    if (errorPending() || link.isEmpty()) return std::nullopt;
    record.setPosition(at);
    vstring text = record.getString();
    if (errorPending()) return std::nullopt;
    return text;
}

void putRows(diskBuffer& record, const ReportEntrySpec& spec) {
    record.putShort(StoredRowCount);
    for (int r = 0; r < StoredRowCount && !errorPending(); ++r) {
        record.putInt(static_cast<std::int32_t>(spec.rowFormat[r]));
        record.putInt(spec.rowDigits[r]);
        putOptionalText(record, spec.rowLabels[r]);
    }
}

bool getRows(diskBuffer& record, ReportEntrySpec& spec) {
    const int rows = record.getShort();
    if (errorPending()) return false;
    if (rows != StoredRowCount) {
        raiseError(err::NotWorkfileFormat);
        return false;
    }
    for (int r = 0; r < StoredRowCount && !errorPending(); ++r) {
        spec.rowFormat[r] = static_cast<std::uint32_t>(record.getInt());
        spec.rowDigits[r] = record.getInt();
        spec.rowLabels[r] = getOptionalText(record);
    }
    return !errorPending();
}

// Settings a report can work with: a transformation of one kind (or none),
// a frequency conversion of one kind (or none), and digits that are
// automatic, the table default, 0 to 12 decimals or a width of 1 to 15.
bool plausibleRows(const ReportEntrySpec& spec) {
    namespace rf = reportformat;
    constexpr std::uint32_t conversions = rf::transformThenAverage | rf::sumThenTransform | rf::firstPeriod |
                                          rf::lastPeriod | rf::averageThenTransform | rf::conversionDefault;
    for (int r = 0; r < StoredRowCount; ++r) {
        const std::uint32_t format = spec.rowFormat[r];
        const std::uint32_t transform = format & rf::transformMask;
        const std::uint32_t conversion = format & ~rf::transformMask;
        if ((transform & (transform - 1)) != 0) return false;
        if ((conversion & ~conversions) != 0 || (conversion & (conversion - 1)) != 0) return false;
        const int d = spec.rowDigits[r];
        if (d != ReportDigitsAuto && d != ReportDigitsDefault && (d < -15 || d > 12)) return false;
    }
    return true;
}

bool plausibleColumnKind(int kind) {
    return kind == ReportColumnsAnnual || kind == ReportColumnsQuarterly || kind == ReportColumnsMonthly ||
           kind == ReportColumnsNone || kind == ReportColumnsNative;
}

object* entryReader(diskBuffer& record, workIOFile& file, object*) {
    return ReportEntrySpec::read(record, file);
}

object* groupReader(diskBuffer& record, workIOFile& file, object*) {
    return GrpReportSpec::read(record, file);
}

} // namespace

ReportEntrySpec::ReportEntrySpec() {
    const std::uint32_t tableDefault = reportformat::conversionDefault | reportformat::transformDefault;
    rowFormat[0] = rowFormat[1] = tableDefault;
    rowDigits[0] = rowDigits[1] = ReportDigitsDefault;
}

int ReportEntrySpec::save(workIOFile& file) {
    if (errorPending()) return 0;
    diskBuffer record(file, RecordClassReportEntrySpec, ReportEntryRecordSize);
    putRows(record, *this);
    putOptionalText(record, heading);
    if (errorPending()) return 0;
    record.writeRecord(file.saveTarget());
    return errorPending() ? 0 : 1;
}

ReportEntrySpec* ReportEntrySpec::read(diskBuffer& record, workIOFile& file) {
    if (errorPending()) return nullptr;
    record.setPosition(0);
    auto* made = new ReportEntrySpec();
    if (getRows(record, *made) && file.version() >= FirstVersionWithReportHeadings)
        made->heading = getOptionalText(record);
    if (!errorPending() && !plausibleRows(*made)) raiseError(err::NotWorkfileFormat);
    return keptUnlessError(made);
}

GrpReportSpec::GrpReportSpec(int periodsPerYear) : font(tableFont), naLabel("-- ") {
    rowFormat[0] = reportformat::averageThenTransform | reportformat::level;
    rowFormat[1] = reportformat::averageThenTransform | reportformat::noRow;
    rowDigits[0] = rowDigits[1] = ReportDigitsAuto;
    obsPerRow = periodsPerYear > 0 ? periodsPerYear : 1;
    yearsPerRow = periodsPerYear == 1 ? 5 : 1;
}

int GrpReportSpec::save(workIOFile& file) {
    if (errorPending()) return 0;
    diskBuffer record(file, RecordClassGroupReportSpec, GroupReportRecordSize);
    putRows(record, *this);
    record.putShort(StoredColumnKindCount);
    for (int i = 0; i < StoredColumnKindCount; ++i)
        record.putShort(static_cast<std::int16_t>(columnKinds[i]));
    record.putShort(static_cast<std::int16_t>(sampleMode));
    record.putShort(static_cast<std::int16_t>(yearsPerRow));
    record.putShort(static_cast<std::int16_t>(obsPerRow));
    record.putShort(static_cast<std::int16_t>(useDisplayNames));
    record.putFont(font.height != 0 ? &font : nullptr);
    record.putString(naLabel);
    if (errorPending()) return 0;
    record.writeRecord(file.saveTarget());
    return errorPending() ? 0 : 1;
}

GrpReportSpec* GrpReportSpec::read(diskBuffer& record, workIOFile& file) {
    (void)file;
    if (errorPending()) return nullptr;
    record.setPosition(0);
    auto* made = new GrpReportSpec(1);
    if (getRows(record, *made)) {
        const int kinds = record.getShort();
        if (!errorPending() && (kinds < 0 || kinds > StoredColumnKindCount)) raiseError(err::NotWorkfileFormat);
        for (int i = 0; i < kinds && !errorPending(); ++i)
            made->columnKinds[i] = record.getShort();
        made->sampleMode = record.getShort();
        made->yearsPerRow = record.getShort();
        made->obsPerRow = record.getShort();
        made->useDisplayNames = record.getShort();
        LogFont stored;
        made->font = record.getFont(stored) ? stored : tableFont;
        made->naLabel = record.getString();
    }
    // Checked before any report lays itself out by them.
    if (!errorPending() &&
        (!plausibleRows(*made) || !plausibleColumnKind(made->columnKinds[0]) ||
         !plausibleColumnKind(made->columnKinds[1]) || made->sampleMode < 0 || made->sampleMode > 2 ||
         made->yearsPerRow < 1 || made->obsPerRow < 1 || made->useDisplayNames < 0 ||
         made->useDisplayNames > 1))
        raiseError(err::NotWorkfileFormat);
    return keptUnlessError(made);
}

void installReportSpecReaders() {
    setRecordReader(RecordClassGroupReportSpec, groupReader);
    setRecordReader(RecordClassReportEntrySpec, entryReader);
}
