// dialog_records.cpp - which control of each dialog form shows which field of its record.
//
// One exchange function a record serves both ways: filling the form's
// values from the record before the form shows, and the record from the
// values after OK (and around a button click that the engine's dialog
// answers, as the Range dialog's frequency buttons).
#include "app/dialog_records.h"

#include "coint/coint_group.h"
#include "command/cboc_config.h"
#include "command/citibase_dialog.h"
#include "command/haver_dialog.h"
#include "command/matrix_declarations.h"
#include "command/object_declaration.h"
#include "command/run_command.h"
#include "command/series_commands.h"
#include "command/workfile_commands.h"
#include "command/workfile_extract.h"
#include "core/dialogs.h"
#include "core/error_codes.h"
#include "core/pending_error.h"
#include "database/database_dialogs.h"
#include "database/database_object.h"
#include "database/store_fetch.h"
#include "distributions/edf_view.h"
#include "estimation/binary_dialogs.h"
#include "estimation/forecast_dialog.h"
#include "estimation/sample_obs_dialog.h"
#include "foreign/transfer_dialogs.h"
#include "shell/option_dialogs.h"
#include "seasonal/seas_dialog.h"
#include "statespace/ml_est_dialog.h"
#include "statespace/ss_dialogs.h"
#include "stats/seasonal_driver.h"
#include "stats/bds.h"
#include "stats/bystat.h"
#include "stats/equality.h"
#include "stats/correlogram_dialogs.h"
#include "stats/exp_smoothing.h"
#include "estimation/eq_options_dialog.h"
#include "estimation/estimate_dialog.h"
#include "estimation/make_resid_dialog.h"
#include "graph/metafile_dialog.h"
#include "estimation/recursive_ls.h"
#include "stats/hp_filter.h"
#include "stats/pcomp.h"
#include "stats/resample.h"
#include "stats/unitroot.h"
#include "stats/xtab.h"
#include "shell/table_window.h"
#include "table/group_report.h"
#include "table/spreadsheet.h"
#include "table/table_format.h"
#include "ui/qt/dialog_form.h"
#include "ui/qt/qt_text.h"
#include "ui/ui.h"
#include "var/var_impulse_dialogs.h"
#include "coint/coint_test_sheet.h"
#include "var/var_residual_dialogs.h"
#include "var/var_svar.h"
#include "var/var_svar_sheet.h"
#include "var/var_spec_sheet.h"
#include "workfile/conversion_dialog.h"
#include "workfile/workfile_io.h"

#include <QApplication>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

namespace {

using ui::qt::FormValues;

// Moves fields between a record and the form's values, one way.
class Exchange {
  public:
    Exchange(FormValues& values, bool toForm) : values_(values), toForm_(toForm) {}

    void text(int id, vstring& field) {
        if (toForm_)
            values_.texts[id] = field.text();
        else
            field = values_.text(id).c_str();
    }
    template <class State> void state(int id, State& field) {
        if (toForm_)
            values_.states[id] = field != 0 ? 1 : 0;
        else
            field = static_cast<State>(values_.state(id));
    }
    // A flag shown as a pair of radio buttons: on shows the first.
    template <class State> void pair(int onId, int offId, State& field) {
        if (toForm_) {
            values_.states[onId] = field != 0 ? 1 : 0;
            values_.states[offId] = field != 0 ? 0 : 1;
        } else {
            field = static_cast<State>(values_.state(onId));
        }
    }
    // A value shown as a set of radio buttons, one a value.
    template <class Value> void choice(std::initializer_list<std::pair<int, Value>> cases, Value& field) {
        if (toForm_) {
            for (const auto& [id, value] : cases)
                values_.states[id] = field == value ? 1 : 0;
            return;
        }
        for (const auto& [id, value] : cases)
            if (values_.state(id) != 0) field = value;
    }
    void disable(int id, bool off = true) {
        if (toForm_ && off) values_.disabled.insert(id);
    }
    FormValues& values() { return values_; }
    bool toForm() const { return toForm_; }

  private:
    FormValues& values_;
    bool toForm_;
};

struct Binding {
    const char* resource;
    void (*exchange)(Exchange&);
    std::string (*caption)(); // empty: the template's
    void (*notify)(int id);   // a click the engine's dialog answers; may be null
};

// The group report's two option dialogs: the lists come from the engine,
// their selections are list positions; choosing another member in the
// entry dialog's series list closes it so that it opens for that member.
void groupReportRowFields(Exchange& x, GroupReportDialogRecord& r) {
    const bool entry = r.entryDialog != 0;
    for (int row = 0; row < 2; ++row) {
        const int k = 30 * row;
        if (x.toForm()) {
            x.values().items[1602 + k] = reportTransformItems(entry, row);
            x.values().items[1603 + k] = reportConversionItems(entry);
            x.values().states[1602 + k] = r.transform[row];
            x.values().states[1603 + k] = r.conversion[row];
        } else {
            r.transform[row] = x.values().state(1602 + k);
            r.conversion[row] = x.values().state(1603 + k);
        }
        x.state(1609 + k, r.fixedDecimals[row]);
        x.state(1610 + k, r.fixedChars[row]);
        x.state(1611 + k, r.autoFormat[row]);
        if (entry) x.state(1615 + k, r.tableDefault[row]);
        x.text(1613 + k, r.decimals[row]);
        x.text(1614 + k, r.characters[row]);
    }
}

void groupReportTableFields(Exchange& x) {
    GroupReportDialogRecord& r = groupReportDialogRecord;
    groupReportRowFields(x, r);
    for (int set = 0; set < 2; ++set) {
        const int id = set == 0 ? 1601 : 1631;
        if (x.toForm()) {
            x.values().items[id] = reportColumnKindItems(set);
            x.values().states[id] = r.columnKind[set];
        } else {
            r.columnKind[set] = x.values().state(id);
        }
    }
    x.state(1666, r.allData);
    x.state(1667, r.annualOnly);
    x.text(1660, r.yearsPerRow);
    if (x.toForm()) {
        x.values().items[1670] = {" first", " last"};
        x.values().states[1670] = r.firstLast;
    } else {
        r.firstLast = x.values().state(1670);
    }
    x.text(1668, r.observations);
    x.text(1662, r.naLabel);
    x.state(1661, r.useDisplayNames);
}

void groupReportEntryFields(Exchange& x) {
    GroupReportDialogRecord& r = groupReportDialogRecord;
    groupReportRowFields(x, r);
    if (x.toForm()) {
        x.values().items[1665] = r.memberNames;
        x.values().states[1665] = r.member;
        if (r.switchMember != 0) x.values().close = 1;
    } else {
        r.member = x.values().state(1665);
    }
    x.state(1669, r.headingAbove);
}

void groupReportEntryNotify(int id) {
    if (id == 1665) groupReportDialogRecord.switchMember = 1;
}

std::string titleOfCurrent() {
    ResourceDialog* dialog = ResourceDialog::current();
    return dialog != nullptr ? std::string(dialog->title.text()) : std::string();
}

std::string noCaption() {
    return {};
}

void genrFields(Exchange& x) {
    x.text(778, genrDialogRecord.equation);
    x.text(779, genrDialogRecord.sampleText);
}

void sampleFields(Exchange& x) {
    x.text(400, sampleDialogRecord.range);
    x.text(401, sampleDialogRecord.condition);
    x.state(402, sampleDialogRecord.setWorkfileSample);
}

std::string sampleCaption() {
    SampleDialog* dialog = SampleDialog::active();
    return dialog != nullptr ? std::string(dialog->caption().text()) : std::string();
}

void rangeFields(Exchange& x) {
    RangeDialogRecord& r = rangeDialogRecord;
    for (int i = 0; i < RangeButtonCount; ++i)
        x.state(RangeButtonIds[i], r.buttons[i]);
    x.text(309, r.startText);
    x.text(310, r.endText);
    x.text(311, r.startLabel);
    x.text(312, r.endLabel);
}

std::string rangeCaption() {
    RangeDialog* dialog = RangeDialog::active();
    return dialog != nullptr ? std::string(dialog->caption()) : std::string();
}

void rangeNotify(int id) {
    if (RangeDialog* dialog = RangeDialog::active()) dialog->controlNotified(id);
}

void matrixFields(Exchange& x) {
    MatrixDialogRecord& r = matrixDialogRecord;
    x.state(770, r.matrix);
    x.state(772, r.symmetric);
    x.state(771, r.vector);
    x.state(773, r.coefficient);
    x.text(774, r.columns);
    x.text(775, r.rows);
}

void sortFields(Exchange& x) {
    x.text(854, sortDialogRecord.keys);
    x.state(855, sortDialogRecord.ascending);
    x.state(856, sortDialogRecord.descending);
}

void extractFields(Exchange& x) {
    ExtractSettings& r = extractTransfer;
    x.state(1140, r.series);
    x.state(1148, r.groupsAndSamples);
    x.state(1144, r.graphsTablesText);
    x.state(1141, r.estimation);
    x.state(1145, r.matrices);
    x.text(2551, r.sampleText);
    x.text(2552, r.keepList);
    x.text(2553, r.exceptList);
    x.text(2554, r.identifierName);
    auto* dialog = dynamic_cast<ExtractWFDialog*>(ResourceDialog::current());
    const bool listsOff = dialog != nullptr && !dialog->listFieldsEnabled();
    x.disable(2552, listsOff);
    x.disable(2553, listsOff);
}

void conversionFields(Exchange& x) {
    auto* dialog = dynamic_cast<FreqConvDialog*>(ResourceDialog::current());
    if (dialog == nullptr) return;
    FreqConvTransfer& s = dialog->state();
    for (int i = 0; i < 8; ++i) {
        x.state(674 + i, s.high[static_cast<std::size_t>(i)]);
        x.state(689 + i, s.low[static_cast<std::size_t>(i)]);
    }
    x.state(682, s.propagateNA);
    x.state(670, s.monthFirst);
    x.state(671, s.dayFirst);
    x.state(672, s.colonDelimiter);
    x.state(673, s.frequencyDelimiter);
}

void asciiImportFields(Exchange& x) {
    AsciiImportTransfer& r = asciiImportTransfer;
    x.pair(1795, 1794, r.seriesInColumns);
    x.pair(1790, 1791, r.byCrossSection);
    x.text(1854, r.customChars);
    x.text(1815, r.commentChars);
    x.text(1824, r.skipColumns);
    x.text(1822, r.skipRows);
    x.text(1826, r.nameLines);
    x.text(1817, r.currencyChars);
    x.text(1811, r.argumentText);
    x.text(1801, r.sampleText);
    x.text(1813, r.naText);
    x.state(1847, r.rectangle);
    x.state(1843, r.parensNegative);
    x.state(1842, r.allowCommas);
    x.state(1846, r.singleQuote);
    x.state(1845, r.dropStrings);
    x.state(1850, r.multipleAsOne);
    x.state(1851, r.alphaDelimiter);
    x.state(1852, r.commaDelimiter);
    x.state(1853, r.customDelimiter);
    x.state(1855, r.spaceDelimiter);
    x.state(1856, r.tabDelimiter);
    // The file's first part, to read the layout from; it is shown, not edited.
    if (x.toForm()) {
        x.values().texts[1857] = r.preview.text();
        x.values().readOnly.insert(1857);
    }
}

void importExportFields(Exchange& x) {
    ImportExportTransfer& r = importExportTransfer;
    x.pair(1795, 1794, r.seriesInColumns);
    x.pair(1790, 1791, r.byCrossSection);
    x.text(1798, r.argumentText);
    x.text(1801, r.sampleText);
    x.text(1797, r.cellOrNAText);
    x.text(1792, r.sheetName);
    x.state(1802, r.writeDates);
    x.state(1803, r.writeNames);
    x.choice({{1804, WriteDelimiter::Tab}, {1805, WriteDelimiter::Space}, {1806, WriteDelimiter::Comma}},
             r.delimiter);
    x.choice({{1809, 1}, {1810, 2}, {1811, 0}}, r.dateMode);
    if (x.toForm()) {
        x.values().texts[1799] = r.seriesCaption.text();
        x.values().texts[1793] = r.sampleCaption.text();
    }
    // A READ writes nothing: the controls of writing are off.
    const std::string title = titleOfCurrent();
    const bool reading = title.size() >= 6 && title.compare(title.size() - 6, 6, "Import") == 0;
    for (const int id : {1802, 1803, 1804, 1805, 1806, 1809, 1810})
        x.disable(id, reading);
}

void citibaseFields(Exchange& x) {
    CitibaseTransfer& r = citibaseTransfer;
    x.state(865, r.importToWorkfile);
    x.state(867, r.displayDescription);
    x.state(866, r.copyToDbFiles);
    x.text(868, r.seriesNames);
}

void haverFields(Exchange& x) {
    HaverTransfer& r = haverTransfer;
    x.state(975, r.importToWorkfile);
    x.state(976, r.displayDescription);
    x.text(977, r.databaseName);
    x.text(978, r.seriesNames);
}

void binaryPredictFields(Exchange& x) {
    x.text(645, binaryPredictTransfer.cutoff);
}

void binaryChiSquareFields(Exchange& x) {
    BinaryChiSquareTransfer& r = binaryChiSquareTransfer;
    x.state(646, r.riskGrouping);
    x.state(647, r.seriesGrouping);
    x.text(648, r.seriesText);
    x.state(649, r.quantileCells);
    x.state(652, r.distinctCells);
    x.state(651, r.randomizeTies);
    x.text(650, r.quantileCount);
    x.text(653, r.maxCells);
}

void sampleObsFields(Exchange& x) {
    x.text(SampleObsEditControl, sampleObsTransfer.text);
}

void fetchNameFields(Exchange& x) {
    x.text(1811, fetchNameTransfer.message);
    x.text(1810, fetchNameTransfer.name);
    x.state(1812, fetchNameTransfer.addAlias);
    x.disable(1812); // a database's alias list is not kept in this build
}

void groupStorageFields(Exchange& x) {
    for (int i = 0; i < 11; ++i)
        x.state(DBStorageOptionsRecord::Controls[i], dbStorageOptionsRecord.flags[i]);
}

// The store and fetch dialogs: the target list's items and choice, the
// captions the target sets, and the form closed by the engine's dialog
// when Yes to All, No or Browse was pressed.
void storeFetchFields(Exchange& x) {
    StoreFetchRecord& r = storeFetchRecord;
    if (x.toForm()) {
        x.values().items[1163] = r.targets;
        x.values().states[1163] = r.target;
        if (r.closeForm != 0) x.values().close = 1;
    } else {
        r.target = x.values().state(1163);
    }
    x.text(1164, r.databaseCaption);
    x.text(1161, r.database);
    x.text(1165, r.namesCaption);
    x.text(1160, r.names);
    x.disable(1161, r.searchChosen != 0);
}

void storeFetchNotify(int id) {
    if (StoreFetchDialog* dialog = StoreFetchDialog::active()) dialog->controlNotified(id);
}

// A text field of a fixed-size record: copied whole into the form, cut to
// the field's size on the way back.
template <std::size_t N> void fixedText(Exchange& x, int id, char (&field)[N]) {
    vstring text(field);
    x.text(id, text);
    if (x.toForm()) return;
    std::strncpy(field, text.text(), N - 1);
    field[N - 1] = '\0';
}

// The advanced query of a database listing.
void advancedQueryFields(Exchange& x) {
    AdvQueryTransfer& r = advQueryRecord;
    fixedText(x, 1170, r.select);
    fixedText(x, 1171, r.condition);
    fixedText(x, 1172, r.order);
    x.pair(1174, 1173, r.descending);
    if (!x.toForm()) r.ascending = r.descending != 0 ? 0 : 1;
}

// The description of a database: the record's fields, the format list of
// the dialog and the fields its format enables.
void databaseSpecFields(Exchange& x) {
    DBSpecDialog* dialog = DBSpecDialog::active();
    if (dialog == nullptr) return;
    DBSpecTransfer& r = dialog->record();
    DBSpecFormState& form = dialog->form();
    fixedText(x, 340, r.path);
    fixedText(x, 1180, r.server);
    fixedText(x, 1179, r.user);
    fixedText(x, 1176, r.password);
    fixedText(x, 1172, r.alias);
    x.state(1173, r.search);
    fixedText(x, 1171, r.databank);
    fixedText(x, 1175, r.connection);
    if (x.toForm()) {
        x.values().items[1177] = form.formatNames;
        x.values().states[1177] = form.formatPosition;
        if (form.closeWith != 0) x.values().close = 1;
    } else {
        form.formatPosition = x.values().state(1177);
    }
    x.disable(1180, !form.serverEnabled);
    x.disable(1179, !form.userEnabled);
    x.disable(1176, !form.passwordEnabled);
}

void databaseSpecNotify(int id) {
    if (DBSpecDialog* dialog = DBSpecDialog::active()) dialog->controlNotified(id);
}

void userIdFields(Exchange& x) {
    UserIdRecord& r = userIdRecord;
    fixedText(x, 1300, r.password);
    fixedText(x, 1301, r.user);
    x.text(1302, r.databaseLine);
}

// The remote data service's request, settings and identification.
void ftpFetchFields(Exchange& x) {
    FtpFetchRecord& r = ftpFetchRecord;
    x.state(1301, r.merge);
    x.state(1300, r.keep);
    x.state(1319, r.log);
    fixedText(x, 1302, r.names);
    fixedText(x, 1305, r.startYear);
    fixedText(x, 1306, r.endYear);
    fixedText(x, 1303, r.outputFile);
    if (x.toForm()) {
        x.values().items[1315] = r.databases;
        x.values().states[1315] = r.chosen;
    } else {
        r.chosen = x.values().state(1315);
    }
}

void ftpFetchNotify(int id) {
    if (FtpFetchDialog* dialog = FtpFetchDialog::active()) dialog->controlNotified(id);
}

void ftpConfigFields(Exchange& x) {
    FtpConfigRecord& r = ftpConfigRecord;
    fixedText(x, 1310, r.host);
    fixedText(x, 1311, r.ftpUser);
    fixedText(x, 1316, r.inputPath);
    fixedText(x, 1317, r.outputPath);
    fixedText(x, 1320, r.statusFile);
    fixedText(x, 1321, r.delay);
}

void ftpPasswordFields(Exchange& x) {
    FtpPasswordRecord& r = ftpPasswordRecord;
    fixedText(x, 1312, r.user);
    fixedText(x, 1314, r.project);
    fixedText(x, 1313, r.password);
}

void registryFields(Exchange& x) {
    RegistryDialogRecord& r = registryDialogRecord;
    if (x.toForm()) {
        x.values().items[1815] = r.lines;
        x.values().states[1815] = r.selected;
        if (r.closeWith != 0) x.values().close = 1;
    } else {
        r.selected = r.lines.empty() ? -1 : x.values().state(1815);
    }
    x.state(1818, r.search);
    x.state(1820, r.atStart);
    x.state(1821, r.atEnd);
    x.state(1822, r.notIncluded);
}

void registryNotify(int id) {
    if (qxDBRegDialog* dialog = qxDBRegDialog::active()) dialog->controlNotified(id);
}

// The object display of a database row: its heading and text, read only.
void objectDisplayFields(Exchange& x) {
    x.text(1801, objectDisplayRecord.heading);
    x.text(1800, objectDisplayRecord.text);
}

// The export of database rows: the open workfiles and "New Workfile".
void databaseExportFields(Exchange& x) {
    DatabaseExportRecord& r = databaseExportRecord;
    if (x.toForm()) {
        x.values().items[1163] = r.workfiles;
        x.values().states[1163] = r.position;
    } else {
        r.position = x.values().state(1163);
    }
}

void linkOptionsFields(Exchange& x) {
    LinkOptionsRecord& r = linkOptionsRecord;
    fixedText(x, 1850, r.days);
    fixedText(x, 1851, r.kilobytes);
    fixedText(x, 1854, r.connect);
    fixedText(x, 1855, r.conversation);
}

void linkOptionsNotify(int id) {
    if (LinkOptionsDialog* dialog = LinkOptionsDialog::active()) dialog->controlNotified(id);
}

void databaseExportNotify(int id) {
    if (id != 1163) return;
    if (QXDBexportDialog* dialog = QXDBexportDialog::active()) dialog->workfileSelectionChanged(1);
}

void windowOptionFields(Exchange& x) {
    WindowOptionsRecord& r = windowOptionsRecord;
    // The warn and one-untitled flags alternate per kind in the record.
    for (int kind = 0; kind < 6; ++kind) {
        x.state(400 + kind, r.flags[2 * kind]);
        x.state(406 + kind, r.flags[2 * kind + 1]);
    }
    x.state(412, r.commandFocus);
    x.state(413, r.activeFocus);
    x.state(415, r.buttonBar);
}

void pathFields(Exchange& x) {
    PathsRecord& r = pathsRecord;
    x.text(2804, r.dataPath);
    x.text(2801, r.iniPath);
    x.text(2803, r.registryPath);
    x.text(2800, r.tempPath);
    x.text(2802, r.programPath);
    x.disable(2802); // shown only
}

void programOptionFields(Exchange& x) {
    x.state(862, programOptionsRecord.verbose);
    x.state(863, programOptionsRecord.quiet);
}

void backupFields(Exchange& x) {
    x.state(862, backupOptionsRecord.workfiles);
    x.state(863, backupOptionsRecord.databases);
    x.state(866, backupOptionsRecord.programs);
}

void spreadsheetFields(Exchange& x) {
    SpreadsheetDefaultsRecord& r = spreadsheetDefaultsRecord;
    x.state(690, r.seriesSampleOnly);
    x.state(697, r.seriesAllData);
    x.state(696, r.seriesMultiColumn);
    x.state(691, r.labels);
    x.state(692, r.seriesEdit);
    x.state(693, r.groupSampleOnly);
    x.state(698, r.groupTranspose);
    x.state(694, r.groupEdit);
    x.state(695, r.tableEdit);
}

void estimationFields(Exchange& x) {
    EstimationDefaultsRecord& r = estimationDefaultsRecord;
    x.text(613, r.maxIterations);
    x.text(614, r.convergence);
    x.state(619, r.numericOnly);
    x.state(618, r.accuracy);
    x.state(617, r.speed);
    x.state(1714, r.displaySettings);
}

void insDelFields(Exchange& x) {
    x.state(870, insDelRecord.insert);
    x.state(871, insDelRecord.remove);
    x.text(872, insDelRecord.observation);
}

void columnWidthFields(Exchange& x) {
    ColumnWidthRecord& r = columnWidthRecord;
    x.state(878, r.all);
    x.state(879, r.selected);
    x.text(880, r.first);
    x.text(881, r.last);
    x.text(882, r.width);
}

void numberFormatFields(Exchange& x) {
    NumberFormatRecord& r = numberFormatRecord;
    x.state(878, r.all);
    x.state(879, r.selected);
    x.text(880, r.upperLeft);
    x.text(881, r.lowerRight);
    x.text(883, r.width);
    x.text(886, r.decimals);
    x.state(884, r.fixedCharacters);
    x.state(885, r.fixedDecimal);
    x.state(887, r.noChange);
    x.state(889, r.right);
    x.state(888, r.left);
    x.state(890, r.centre);
}

void tableInsDelFields(Exchange& x) {
    TableInsDelRecord& r = tableInsDelRecord;
    x.state(900, r.insert);
    x.state(901, r.remove);
    x.state(902, r.columns);
    x.state(903, r.rows);
    x.text(904, r.cellLabel);
    x.text(905, r.cell);
    x.text(906, r.secondLabel);
    x.text(907, r.second);
}

void tableLineFields(Exchange& x) {
    TableLineRecord& r = tableLineRecord;
    x.state(910, r.add);
    x.state(911, r.remove);
    x.text(912, r.row);
    x.text(905, r.first);
    x.text(907, r.last);
}

void printSetupFields(Exchange& x) {
    x.text(1801, printSetupRecord.printer);
    x.text(1802, printSetupRecord.port);
    x.state(1803, printSetupRecord.borderBox);
    x.state(1805, printSetupRecord.portrait);
    x.state(1806, printSetupRecord.landscape);
}

void tableTitleFields(Exchange& x) {
    x.text(1810, tableTitleRecord.title);
}

void copyFormatFields(Exchange& x) {
    x.state(870, copyFormatRecord.formatted);
    x.state(871, copyFormatRecord.unformatted);
}

void displayUnitsFields(Exchange& x) {
    x.choice<int>(
        {{FirstDisplayUnitsButton + TransformLevel, TransformLevel},
         {FirstDisplayUnitsButton + TransformDifference, TransformDifference},
         {FirstDisplayUnitsButton + TransformYearDifference, TransformYearDifference},
         {FirstDisplayUnitsButton + TransformPercentChange, TransformPercentChange},
         {FirstDisplayUnitsButton + TransformPercentChangeAnnual, TransformPercentChangeAnnual},
         {FirstDisplayUnitsButton + TransformYearPercentChange, TransformYearPercentChange}},
        displayUnitsRecord.transform);
}

// The New Object dialog: the types it offers in table order, and the name.
// A new choice of type is remembered at once, even when the dialog is then
// cancelled.
void newObjectFields(Exchange& x) {
    NewObDialogRecord& r = newObDialogRecord;
    if (x.toForm()) {
        x.values().items[332] = std::vector<std::string>(objectTypeWords,
                                                         objectTypeWords + NewObDialog::OfferedTypes);
        x.values().states[332] = r.typeIndex;
    } else {
        r.typeIndex = x.values().state(332);
    }
    x.text(333, r.name);
}

void newObjectNotify(int id) {
    if (id == 332 && NewObDialog::active() != nullptr)
        NewObDialog::active()->typeChanged(newObDialogRecord.typeIndex);
}

void runProgramFields(Exchange& x) {
    RunDialogRecord& r = runDialogRecord;
    x.state(862, r.verbose);
    x.state(863, r.quiet);
    x.state(864, r.makeDefault);
    x.text(860, r.name);
    x.text(861, r.arguments);
    x.text(869, r.maxErrors);
}

void forecastFields(Exchange& x) {
    namespace id = ForecastControl;
    ForecastDialogRecord& r = forecastDialogRecord;
    x.state(id::FirstChoice, r.firstChoice);
    x.state(id::SecondChoice, r.secondChoice);
    x.state(id::Dynamic, r.dynamic);
    x.state(id::Static, r.isStatic);
    x.state(id::Structural, r.structural);
    x.state(id::Graph, r.graph);
    x.state(id::Evaluation, r.evaluation);
    x.state(id::InsertActuals, r.insertActuals);
    x.state(id::Adjust, r.adjust);
    x.text(id::Name, r.name);
    x.text(id::SeName, r.seName);
    x.text(id::VarianceName, r.varianceName);
    x.text(id::Sample, r.sampleText);
    x.text(id::FirstChoice, r.firstText);
    x.text(id::SecondChoice, r.secondText);
    x.text(id::ForecastOfText, r.forecastOfText);
    x.disable(id::Dynamic, r.dynamicOff);
    x.disable(id::Adjust, r.adjustOff);
    x.disable(id::Structural, r.structuralOff);
    x.disable(id::StructuralLabel, r.structuralOff);
    x.disable(id::Evaluation, r.evaluationOff);
    x.disable(id::EvaluationLabel, r.evaluationOff);
    x.disable(id::VarianceName, r.varianceOff);
    x.disable(id::SeName, r.seOff);
}

void forecastNotify(int id) {
    if (ForecastDialog* dialog = ForecastDialog::active()) dialog->controlNotified(id);
}

// The correlogram dialogs edit their own fields (stats/correlogram_dialogs.h).
void lagSpecFields(Exchange& x) {
    auto* dialog = dynamic_cast<CorrelogramDialog*>(ResourceDialog::current());
    if (dialog != nullptr) x.text(340, dialog->lagText);
}

void identSpecFields(Exchange& x) {
    auto* dialog = dynamic_cast<IdentDialog*>(ResourceDialog::current());
    if (dialog == nullptr) return;
    x.state(685, dialog->order[0]);
    x.state(686, dialog->order[1]);
    x.state(687, dialog->order[2]);
    x.text(701, dialog->lagText);
}

// The Hodrick-Prescott filter edits the caller's record (stats/hp_filter.h).
void hpFilterFields(Exchange& x) {
    auto* dialog = dynamic_cast<HPfilterDialog*>(ResourceDialog::current());
    if (dialog == nullptr) return;
    x.text(481, dialog->record().name);
    x.text(482, dialog->record().parameterText);
}

// MAKERESID's dialog edits the caller's record (estimation/make_resid_dialog.h);
// the kinds the equation's family does not offer are greyed.
void makeResidFields(Exchange& x) {
    auto* dialog = dynamic_cast<MResidDialog*>(ResourceDialog::current());
    if (dialog == nullptr) return;
    MakeResidRecord& r = dialog->record();
    x.state(1330, r.ordinary);
    x.state(1331, r.standardized);
    x.state(1332, r.generalized);
    x.text(1333, r.name);
    x.disable(1330, (r.mask & ResidMaskOrdinary) != 0);
    x.disable(1331, (r.mask & ResidMaskStandardized) != 0);
    x.disable(1332, (r.mask & ResidMaskGeneralized) != 0);
}

// "MLAdvEst" edits the caller's record (statespace/ml_est_dialog.h), for the
// likelihood and the state space objects alike.
void mlEstimationFields(Exchange& x) {
    auto* dialog = dynamic_cast<MLE_estDialog*>(ResourceDialog::current());
    if (dialog == nullptr) return;
    MLEstRecord& r = dialog->record();
    x.text(1715, r.sample);
    x.text(1713, r.iterations);
    x.text(1712, r.convergence);
    x.state(1711, r.marquardt);
    x.state(1710, r.bhhh);
    x.state(619, r.numericOnly);
    x.state(618, r.accuracy);
    x.state(617, r.speed);
    x.state(1714, r.displaySettings);
}

// The four series-type dialogs of a state space object edit the caller's
// record (statespace/ss_series.h): the twelve radio buttons and the names;
// a resource shows only some of the buttons, the others keep their state.
void ssSelectFields(Exchange& x) {
    auto* dialog = dynamic_cast<SSelectDialog*>(ResourceDialog::current());
    if (dialog == nullptr) return;
    SSelectTransfer& r = dialog->record();
    for (int i = 0; i < SelChoiceCount; ++i) x.state(785 + i, r.flags[std::size_t(i)]);
    x.text(797, r.names);
}

// "SSForecast" edits the caller's record (statespace/ss_forecast.h); the
// record says which controls are greyed.
void ssForecastFields(Exchange& x) {
    auto* dialog = dynamic_cast<SSForecastDialog*>(ResourceDialog::current());
    if (dialog == nullptr) return;
    SSForecastTransfer& r = dialog->record();
    x.text(652, r.forecastSample);
    x.state(667, r.insertActuals);
    x.text(770, r.outSignalNames);
    x.text(771, r.outSignalSENames);
    x.text(772, r.outStateNames);
    x.text(773, r.outStateSENames);
    x.state(655, r.makeGraph);
    x.state(657, r.makeEvaluation);
    x.state(774, r.wantSignals);
    x.state(775, r.wantSignalSEs);
    x.state(776, r.wantStates);
    x.state(777, r.wantStateSEs);
    x.state(789, r.initSmoothed);
    x.state(778, r.initOneStep);
    x.state(782, r.initComputed);
    x.state(781, r.initUser);
    x.text(779, r.userMeanName);
    x.text(780, r.userVarName);
    x.state(653, r.methodDynamic);
    x.state(654, r.methodNStep);
    x.text(784, r.nStepPeriods);
    x.state(783, r.methodSmoothed);
    for (int id : {784, 770, 771, 772, 773, 779, 780})
        x.disable(id, SSForecastDialog::controlDisabled(r, id));
}

// The equation specification dialogs edit the loop's record
// (estimation/estimate_dialog_state.h): the method list, the texts, and
// the radio sets of the family; choosing another method closes the form
// (the engine reopens the new method's dialog).
void equationSpecFields(Exchange& x) {
    auto* dialog = dynamic_cast<EstimateDialog*>(ResourceDialog::current());
    if (dialog == nullptr) return;
    EqSpecRecord& r = dialog->record();
    if (x.toForm()) {
        x.values().items[635] =
            std::vector<std::string>(EstimationMethodNames, EstimationMethodNames + EstimationMethodCount);
        x.values().states[635] = r.comboIndex;
        if (r.methodChanged) x.values().close = 1;
    } else {
        const int chosen = x.values().state(635);
        if (chosen != r.comboIndex) r.methodChanged = 1;
        r.comboIndex = chosen;
    }
    x.text(604, r.spec);
    x.text(607, r.sampleText);
    switch (r.family) {
    case 2:
        x.text(605, r.instruments);
        break;
    case 6:
        x.text(605, r.instruments);
        x.choice<int>({{756, 756}, {759, 759}}, r.gmmWeighting);
        x.state(760, r.prewhitening);
        x.choice<int>({{761, 761}, {762, 762}}, r.kernel);
        x.choice<int>({{763, 763}, {764, 764}, {765, 765}}, r.bandwidthButton);
        x.text(767, r.bandwidthText);
        for (int id : {760, 761, 762, 763, 764, 765, 774, 775}) x.disable(id, !gmmHacEnabled(r));
        for (int id : {767, 776, 777}) x.disable(id, !gmmBandwidthEnabled(r));
        break;
    case 5:
        x.text(624, r.archOrderText);
        x.text(625, r.garchOrderText);
        x.choice<int>({{621, 621}, {622, 622}, {623, 623}, {629, 629}, {630, 630}}, r.archModelButton);
        x.choice<int>({{626, 626}, {631, 631}, {632, 632}}, r.archInMeanButton);
        x.text(620, r.variance);
        break;
    case 12:
        x.text(638, r.leftText);
        x.text(639, r.rightText);
        x.choice<int>({{640, 640}, {641, 641}}, r.censorKind);
        x.state(1484, r.truncated);
        [[fallthrough]];
    case 13:
    case 15:
        x.choice<int>({{602, 602}, {603, 603}, {636, 636}}, r.distribution);
        break;
    case 14:
        x.choice<int>({{654, 654}, {658, 658}, {655, 655}, {656, 656}, {657, 657}}, r.countMethod);
        x.text(659, r.countVarianceText);
        x.disable(659, !countVarianceEnabled(r));
        x.disable(669, !countVarianceEnabled(r));
        break;
    default:
        break;
    }
}

// The Options button opens the family's estimation options dialog on the
// loop's options record.
void equationSpecNotify(int id) {
    auto* dialog = dynamic_cast<EstimateDialog*>(ResourceDialog::current());
    if (dialog == nullptr || id != 159) return;
    dialog->CmOptions();
}

template <std::size_t N> void copyText(char (&field)[N], const std::string& text);
template <std::size_t N> void textField(Exchange& x, int id, char (&field)[N]);

// The estimation options dialogs edit the dialog's working copy of the
// options record (estimation/eq_options_dialog.h) in the record's order;
// the starting-value list is the dialog's own choice, recorded at every
// change.
void eqOptionsFields(Exchange& x) {
    auto* dialog = dynamic_cast<EqOptionsDialog*>(ResourceDialog::current());
    if (dialog == nullptr) return;
    EqOpTransfer& r = dialog->shown();
    using namespace eqopt;
    x.state(Robust, r.robustCovariance);
    x.state(Weighted, r.weighted);
    if (x.toForm())
        x.values().texts[WeightName] = std::string(r.weightName, strnlen(r.weightName, sizeof r.weightName));
    else
        copyText(r.weightName, x.values().text(WeightName));
    if (x.toForm()) {
        x.values().texts[MaxIterations] =
            std::string(r.maxIterationsText, strnlen(r.maxIterationsText, sizeof r.maxIterationsText));
        x.values().texts[Convergence] =
            std::string(r.convergenceText, strnlen(r.convergenceText, sizeof r.convergenceText));
    } else {
        copyText(r.maxIterationsText, x.values().text(MaxIterations));
        copyText(r.convergenceText, x.values().text(Convergence));
    }
    x.state(Marquardt, r.marquardt);
    x.state(Bhhh, r.bhhh);
    x.state(NewtonRaphson, r.newtonRaphson);
    x.state(Glm, r.glmCovariance);
    x.state(White, r.whiteCovariance);
    x.state(NeweyWest, r.neweyWestCovariance);
    x.state(Backcast, r.backcastMA);
    x.state(NumericOnly, r.numericDerivatives);
    x.state(Accuracy, r.favourAccuracy);
    x.state(Speed, r.favourSpeed);
    x.state(ShowSettings, r.showSettings);
    if (x.toForm()) {
        x.values().items[StartValues] = startValueListTexts(dialog->programValueList());
        x.values().states[StartValues] = dialog->startChoice();
        for (int off : eqOptionsDisabled(r, dialog->archLayout())) x.disable(off);
    } else {
        dialog->chooseStart(x.values().state(StartValues));
    }
}

void eqOptionsNotify(int) {}

// CopyMeta edits the caller's record (graph/metafile_dialog.h) in the
// order of its controls.
void copyMetaFields(Exchange& x) {
    auto* dialog = dynamic_cast<CopyMetaDialog*>(ResourceDialog::current());
    if (dialog == nullptr) return;
    MetafileTransfer& r = dialog->record();
    x.state(575, r.toClipboard);
    x.state(576, r.toFile);
    x.state(578, r.colour);
    x.state(581, r.enhanced);
    x.state(580, r.standard);
    x.state(584, r.showDialog);
}

// RLS edits the caller's record (estimation/recursive_ls.h): the six graph
// switches, the save switch and the coefficient display list.
void rlsFields(Exchange& x) {
    auto* dialog = dynamic_cast<RLSDialog*>(ResourceDialog::current());
    if (dialog == nullptr) return;
    RLSOptions& r = dialog->record();
    x.state(830, r.residuals);
    x.state(831, r.cusum);
    x.state(832, r.cusumSquares);
    x.state(833, r.oneStep);
    x.state(834, r.nStep);
    x.state(835, r.coefficients);
    x.state(839, r.save);
    x.text(836, r.displayList);
}

// Exponential smoothing edits the caller's record (stats/exp_smoothing.h);
// the radios in the order of the method codes.
void smoothFields(Exchange& x) {
    auto* dialog = dynamic_cast<SmoothDialog*>(ResourceDialog::current());
    if (dialog == nullptr) return;
    SmoothRecord& r = dialog->record();
    const int radios[5] = {460, 462, 464, 463, 461};
    for (int k = 0; k < 5; ++k)
        x.state(radios[k], r.method[std::size_t(k)]);
    x.text(465, r.parameters[0]);
    x.text(466, r.parameters[1]);
    x.text(467, r.parameters[2]);
    x.text(469, r.name);
    x.text(468, r.cycle);
    x.text(470, r.sampleText);
}

// The seasonal adjustment dialog edits the caller's record
// (stats/seasonal_driver.h); what the data cannot take is greyed.
void seasFields(Exchange& x) {
    auto* dialog = dynamic_cast<SeasDialog*>(ResourceDialog::current());
    if (dialog == nullptr) return;
    SeasonalOptionsRecord& r = dialog->record();
    x.text(852, r.adjustedName);
    x.text(853, r.factorName);
    x.state(961, r.x11Multiplicative);
    x.state(960, r.x11Additive);
    x.state(851, r.ratioToMovingAverage);
    x.state(850, r.differenceFromMovingAverage);
    x.state(962, r.slidingSpans);
    x.state(963, r.holidayNever);
    x.state(964, r.holidayAlways);
    x.state(965, r.holidayIfSignificant);
    x.state(966, r.tradingNever);
    x.state(967, r.tradingAlways);
    x.state(968, r.tradingIfSignificant);
    for (int id : dialog->disabledControls())
        x.disable(id);
}

// RESAMPLE's dialog edits the caller's record (stats/resample.h); drawing
// without replacement turns off the weights, the blocks and the exclusions.
void bootStrapFields(Exchange& x) {
    BootStrapDialog* dialog = BootStrapDialog::active();
    if (dialog == nullptr) return;
    ResampleOptions& r = dialog->record();
    x.state(3558, r.withoutReplacement);
    x.state(3557, r.includeNA);
    x.state(3550, r.excludeNA);
    x.state(3551, r.excludeCopy);
    x.text(3552, r.weight);
    x.text(3553, r.pattern);
    x.text(3554, r.inputSample);
    x.text(3555, r.outputSample);
    x.text(3556, r.block);
    const bool off = !dialog->drawOptionsEnabled();
    for (int id : {3552, 3556, 3550, 3551})
        x.disable(id, off);
}

// PCOMP's dialog edits the caller's record (stats/pcomp.h).
void pcompFields(Exchange& x) {
    auto* dialog = dynamic_cast<PrincipalComponentsDialog*>(ResourceDialog::current());
    if (dialog == nullptr) return;
    PcompRecord& r = dialog->record();
    x.state(3601, r.correlation);
    x.state(3602, r.covariance);
    x.state(3603, r.dof);
    x.text(3604, r.names);
    x.text(3605, r.eigenvalueName);
    x.text(3606, r.eigenvectorName);
}

void bootStrapNotify(int id) {
    if (BootStrapDialog* dialog = BootStrapDialog::active()) dialog->controlNotified(id);
}

// The unit root dialog: the record's fields, and what the chosen test and
// method show (unitRootDialogControls), recomputed after every choice.
template <std::size_t N> void copyText(char (&field)[N], const std::string& text) {
    const std::size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// The cointegration test of a list edits its dialog's record
// (coint/coint_group.h).
void cointFields(Exchange& x) {
    COINTDialog* dialog = COINTDialog::active();
    if (dialog == nullptr) return;
    CointDialogRecord& r = dialog->record();
    FormValues& v = x.values();
    if (x.toForm()) {
        for (int c = 0; c < 6; ++c)
            v.states[CointCaseRadio[c]] = r.caseRadio[c] != 0 ? 1 : 0;
        v.texts[CointLagEdit] = r.lagText;
        v.texts[CointExogenousEdit] = r.exogenousText;
        return;
    }
    for (int c = 0; c < 6; ++c)
        r.caseRadio[c] = v.state(CointCaseRadio[c]);
    copyText(r.lagText, v.text(CointLagEdit));
    copyText(r.exogenousText, v.text(CointExogenousEdit));
}

// The VAR residual views' dialogs edit the caller's records
// (var/var_residual_dialogs.h); the structural factorisation is greyed
// without one, though a remembered structural choice stays selected.
void multCorrelFields(Exchange& x) {
    auto* dialog = dynamic_cast<MultCorrelDialog*>(ResourceDialog::current());
    if (dialog == nullptr) return;
    CorrelogramTransfer& r = dialog->record();
    x.state(3500, r.graph);
    x.state(3501, r.byLag);
    x.state(3502, r.byVariable);
    FormValues& v = x.values();
    if (x.toForm())
        v.texts[340] = std::string(r.lags, strnlen(r.lags, sizeof r.lags));
    else
        copyText(r.lags, v.text(340));
}

// The decomposition dialog edits the view's record
// (var/var_impulse_dialogs.h); what is greyed follows the record.
void vdecompFields(Exchange& x) {
    auto* dialog = dynamic_cast<VDecompDialog*>(ResourceDialog::current());
    if (dialog == nullptr) return;
    VDecompTransfer& r = dialog->record();
    using namespace vdecomp;
    textField(x, Periods, r.periods);
    textField(x, Ordering, r.ordering);
    x.state(Cholesky, r.cholesky);
    x.state(Structural, r.structural);
    x.state(SeNone, r.seNone);
    x.state(SeAnalytic, r.seAnalytic);
    x.state(SeMonteCarlo, r.seMonteCarlo);
    textField(x, Repetitions, r.repetitions);
    x.state(vdecomp::Table, r.table);
    x.state(MultipleGraphs, r.multipleGraphs);
    x.state(CombinedGraphs, r.combinedGraphs);
    textField(x, DecompositionsOf, r.decompositionsOf);
    if (x.toForm()) {
        const VarDialogLayout layout = decompDialogLayout(r, dialog->var());
        for (int id : layout.disabled) x.disable(id);
        x.values().hidden = layout.hidden;
    }
}

void vdecompNotify(int) {}

void multJBeraFields(Exchange& x) {
    auto* dialog = dynamic_cast<MultJBeraDialog*>(ResourceDialog::current());
    if (dialog == nullptr) return;
    NormalityTransfer& r = dialog->record();
    x.state(3401, r.cholesky);
    x.state(3402, r.correlation);
    x.state(3403, r.covariance);
    x.state(3404, r.structural);
    x.disable(3404, !dialog->structuralAllowed());
}

void urootFields(Exchange& x) {
    UnitRootDialogRecord& r = unitRootDialogWorking();
    FormValues& v = x.values();
    if (!x.toForm()) {
        r.level = v.state(685);
        r.firstDifference = v.state(686);
        r.secondDifference = v.state(687);
        r.intercept = v.state(691);
        r.trendAndIntercept = v.state(692);
        r.none = v.state(693);
        r.lagAutomatic = v.state(699);
        r.lagUser = v.state(700);
        r.truncationAutomatic = v.state(730);
        r.truncationUser = v.state(731);
        copyText(r.userLag, v.text(701));
        copyText(r.maxLags, v.text(702));
        copyText(r.truncationMaxLags, v.text(734));
        copyText(r.userBandwidth, v.text(732));
        r.testType = v.state(679);
        r.lagCriterion = v.state(680);
        r.spectralMethod = v.state(719);
        // List 733 holds criteria or bandwidth rules, as it was shown.
        auto shown = v.items.find(733);
        const bool criteria = shown != v.items.end() && shown->second.size() == 6;
        if (criteria) r.truncationCriterion = v.state(733);
        else r.truncationBandwidthRule = v.state(733);
        return;
    }
    const UnitRootDialogControls c = unitRootDialogControls(r);
    v.states[685] = r.level;
    v.states[686] = r.firstDifference;
    v.states[687] = r.secondDifference;
    v.states[691] = r.intercept;
    v.states[692] = r.trendAndIntercept;
    v.states[693] = r.none;
    v.states[699] = r.lagAutomatic;
    v.states[700] = r.lagUser;
    v.states[730] = r.truncationAutomatic;
    v.states[731] = r.truncationUser;
    v.texts[701] = r.userLag;
    v.texts[702] = r.maxLags;
    v.texts[734] = r.truncationMaxLags;
    v.texts[732] = r.userBandwidth;
    v.texts[718] = c.truncationTitle;
    v.items[679] = c.testItems;
    v.items[680] = c.criterionItems;
    v.items[719] = c.spectralItems;
    v.items[733] = c.truncationItems;
    v.states[679] = r.testType;
    v.states[680] = r.lagCriterion;
    v.states[719] = r.spectralMethod;
    v.states[733] = c.truncationSelection;
    v.disabled.clear();
    v.hidden.clear();
    if (!c.noneEnabled) v.disabled.insert(693);
    if (!c.criterionEnabled) v.disabled.insert(680);
    if (!c.maxLagsEnabled) {
        v.disabled.insert(698);
        v.disabled.insert(702);
    }
    if (!c.userLagEnabled) v.disabled.insert(701);
    if (!c.truncationComboEnabled) v.disabled.insert(733);
    if (!c.userBandwidthEnabled) v.disabled.insert(732);
    if (c.lagGroupShown) {
        v.hidden.insert(704);
        v.hidden.insert(718);
    } else {
        v.hidden.insert(695);
    }
    if (!c.truncationMaxShown) {
        v.hidden.insert(735);
        v.hidden.insert(734);
    }
}

// The controls a form holds; the record's other fields keep their values.
bool templateHas(const ResourceDialog& dialog, int id) {
    const ui::qt::DialogTemplate* form = ui::qt::findDialogTemplate(dialog.resource().text());
    if (form == nullptr) return false;
    for (const auto& c : form->controls)
        if (c.id == id) return true;
    return false;
}

template <std::size_t N> void textField(Exchange& x, int id, char (&field)[N]) {
    if (x.toForm())
        x.values().texts[id] = field;
    else
        copyText(field, x.values().text(id));
}

// TESTBY's "ByGroupTest" and TESTBTW's "BetweenSeriesTest" over the
// request record; the check boxes 1524 and 1526 enable their edits.
void byStatTestFields(Exchange& x) {
    auto* dialog = dynamic_cast<ByStatTestDialog*>(ResourceDialog::current());
    if (dialog == nullptr) return;
    ByStatTestOptions& r = dialog->record();
    auto has = [&](int id) { return templateHas(*dialog, id); };
    if (has(1497)) x.state(1497, r.mean);
    if (has(1498)) x.state(1498, r.median);
    if (has(1499)) x.state(1499, r.variance);
    if (has(1485)) textField(x, 1485, r.classifiers);
    if (has(1523)) x.state(1523, r.keepNA);
    if (has(1524)) x.state(1524, r.limitValues);
    if (has(1525)) textField(x, 1525, r.maxValues);
    if (has(1526)) x.state(1526, r.limitAverage);
    if (has(1527)) textField(x, 1527, r.minAverage);
    if (has(1528)) textField(x, 1528, r.maxBins);
    if (has(1500)) x.state(1500, r.commonSample);
    for (int id : {1525, 1527, 1528})
        if (has(id)) x.disable(id, !ByStatTestDialog::editEnabled(r, id));
}

// BDSTEST's "BDSSpec": the repetitions only with the bootstrap box.
void bdsFields(Exchange& x) {
    auto* dialog = dynamic_cast<BDSDialog*>(ResourceDialog::current());
    if (dialog == nullptr) return;
    BDSOptions& r = dialog->record();
    x.state(2530, r.pairsFraction);
    x.state(2531, r.standardDeviations);
    x.state(2532, r.rangeFraction);
    x.state(2533, r.fixedValue);
    textField(x, 2534, r.epsilonValue);
    textField(x, 2535, r.maxDimension);
    x.state(2537, r.bootstrap);
    textField(x, 2536, r.repetitions);
    x.disable(2536, !BDSDialog::repetitionsEnabled(r));
}

const Binding Bindings[] = {
    {"Forecast", forecastFields, noCaption, forecastNotify},
    {"ForecastNE", forecastFields, noCaption, forecastNotify},
    {"Uroot", urootFields, [] { return std::string("Unit Root Test"); }, [](int) {}},
    {"RunProg", runProgramFields, titleOfCurrent, nullptr},
    {"NewOb", newObjectFields, noCaption, newObjectNotify},
    {"InsDel", insDelFields, titleOfCurrent, nullptr},
    {"CopyFormat", copyFormatFields, titleOfCurrent, nullptr},
    {"ColumnWidth", columnWidthFields, titleOfCurrent, nullptr},
    {"NumericFormat", numberFormatFields, titleOfCurrent, nullptr},
    {"Justify", numberFormatFields, titleOfCurrent, nullptr},
    {"DenseInsDel", tableInsDelFields, titleOfCurrent, tableInsDelActionChosen},
    {"TableLine", tableLineFields, titleOfCurrent, nullptr},
    {"TableTitle", tableTitleFields, titleOfCurrent, nullptr},
    {"TXTPRINTOPT", printSetupFields, titleOfCurrent, nullptr},
    {"SeriesTransform", displayUnitsFields, titleOfCurrent, nullptr},
    {"GRS_Table", groupReportTableFields, titleOfCurrent, nullptr},
    {"GRS_Entry", groupReportEntryFields, titleOfCurrent, groupReportEntryNotify},
    {"WindowOptions", windowOptionFields, titleOfCurrent, windowOptionsFontButton},
    {"Paths", pathFields, titleOfCurrent, nullptr},
    {"ProgOptions", programOptionFields, titleOfCurrent, nullptr},
    {"BackupOptions", backupFields, titleOfCurrent, nullptr},
    {"TableDefaults", spreadsheetFields, titleOfCurrent, nullptr},
    {"DefaultEqOptions", estimationFields, titleOfCurrent, nullptr},
    {"FetchName", fetchNameFields, titleOfCurrent, nullptr},
    {"DBGroupStore", groupStorageFields, titleOfCurrent, nullptr},
    {"DBGroupFetch", groupStorageFields, titleOfCurrent, nullptr},
    {"DBDefaultOpt", groupStorageFields, titleOfCurrent, nullptr},
    {"QXDBStore", storeFetchFields, titleOfCurrent, storeFetchNotify},
    {"QXDBSingleStore", storeFetchFields, titleOfCurrent, storeFetchNotify},
    {"QXDBFetch", storeFetchFields, titleOfCurrent, storeFetchNotify},
    {"AdvancedQuery", advancedQueryFields, titleOfCurrent, nullptr},
    {"NewDBFile", databaseSpecFields, titleOfCurrent, databaseSpecNotify},
    {"NewDBServer", databaseSpecFields, titleOfCurrent, databaseSpecNotify},
    {"NewLink", databaseSpecFields, titleOfCurrent, databaseSpecNotify},
    {"qxdbRegEntry", databaseSpecFields, titleOfCurrent, databaseSpecNotify},
    {"UserIDDlg", userIdFields, titleOfCurrent, nullptr},
    {"PasswordDlg", userIdFields, titleOfCurrent, nullptr},
    {"FtpFetchDlg", ftpFetchFields, titleOfCurrent, ftpFetchNotify},
    {"FtpConfigDlg", ftpConfigFields, titleOfCurrent, nullptr},
    {"FtpPasswordDlg", ftpPasswordFields, titleOfCurrent, nullptr},
    {"qxdbReg", registryFields, titleOfCurrent, registryNotify},
    {"qxdbRegBrowse", registryFields, titleOfCurrent, registryNotify},
    {"ObjTextDisplay", objectDisplayFields, titleOfCurrent, nullptr},
    {"DBExport", databaseExportFields, titleOfCurrent, databaseExportNotify},
    {"LinkOptions", linkOptionsFields, titleOfCurrent, linkOptionsNotify},
    {"EqBinaryPredict", binaryPredictFields, titleOfCurrent, nullptr},
    {"EqBinaryChiSquare", binaryChiSquareFields, titleOfCurrent, nullptr},
    {"SampleSingleObs", sampleObsFields, titleOfCurrent, nullptr},
    {"Genr", genrFields, [] { return std::string(GenrDialog::caption()); }, nullptr},
    {"Sample", sampleFields, sampleCaption, nullptr},
    {"SampleOb", sampleFields, sampleCaption, nullptr},
    {"Range", rangeFields, rangeCaption, rangeNotify},
    {"Expand", rangeFields, rangeCaption, rangeNotify},
    {"NewMatrix", matrixFields, noCaption, nullptr},
    {"Sort", sortFields, noCaption, nullptr},
    {"WfExtract", extractFields, titleOfCurrent, nullptr},
    {"DateFormat", conversionFields, noCaption, nullptr},
    {"FreqConversion", conversionFields, noCaption, nullptr},
    {"AsciiImport", asciiImportFields, titleOfCurrent, nullptr},
    {"AsciiImportPanel", asciiImportFields, titleOfCurrent, nullptr},
    {"AsciiImportMatrix", asciiImportFields, titleOfCurrent, nullptr},
    {"Import_Export", importExportFields, titleOfCurrent, nullptr},
    {"PoolFileIO", importExportFields, titleOfCurrent, nullptr},
    {"MatrixFileIO", importExportFields, titleOfCurrent, nullptr},
    {"CITIBASE", citibaseFields, titleOfCurrent, nullptr},
    {"HAVER", haverFields, titleOfCurrent, nullptr},
    {"HPfilterSpec", hpFilterFields, titleOfCurrent, nullptr},
    {"RLS", rlsFields, titleOfCurrent, nullptr},
    {"MLAdvEst", mlEstimationFields, titleOfCurrent, nullptr},
    {"SSignalSelect", ssSelectFields, titleOfCurrent, nullptr},
    {"SStateSelect", ssSelectFields, titleOfCurrent, nullptr},
    {"SSignalSelectGraph", ssSelectFields, titleOfCurrent, nullptr},
    {"SStateSelectGraph", ssSelectFields, titleOfCurrent, nullptr},
    {"SSForecast", ssForecastFields, titleOfCurrent, [](int) {}},
    {"MakeResid", makeResidFields, titleOfCurrent, nullptr},
    {"CopyMeta", copyMetaFields, titleOfCurrent, nullptr},
    {"EqSpec", equationSpecFields, titleOfCurrent, equationSpecNotify},
    {"EqWithInst", equationSpecFields, titleOfCurrent, equationSpecNotify},
    {"EqGMM", equationSpecFields, titleOfCurrent, equationSpecNotify},
    {"EqARCHSpec", equationSpecFields, titleOfCurrent, equationSpecNotify},
    {"EqBinarySpec", equationSpecFields, titleOfCurrent, equationSpecNotify},
    {"EqOrderedSpec", equationSpecFields, titleOfCurrent, equationSpecNotify},
    {"EqTobitSpec", equationSpecFields, titleOfCurrent, equationSpecNotify},
    {"EqCountSpec", equationSpecFields, titleOfCurrent, equationSpecNotify},
    {"BootStrapGroup", bootStrapFields, titleOfCurrent, bootStrapNotify},
    {"PCompDialog", pcompFields, titleOfCurrent, nullptr},
    {"Johansen", cointFields, titleOfCurrent, nullptr},
    {"MultCorrelogram", multCorrelFields, titleOfCurrent, nullptr},
    {"LSOptions", eqOptionsFields, titleOfCurrent, eqOptionsNotify},
    {"BaseEqOptions", eqOptionsFields, titleOfCurrent, eqOptionsNotify},
    {"ARCHOptions", eqOptionsFields, titleOfCurrent, eqOptionsNotify},
    {"BinaryOptions", eqOptionsFields, titleOfCurrent, eqOptionsNotify},
    {"MultJBera", multJBeraFields, titleOfCurrent, nullptr},
    {"VDecomp", vdecompFields, titleOfCurrent, vdecompNotify},
    {"Smooth", smoothFields, titleOfCurrent, nullptr},
    {"SEASX11", seasFields, titleOfCurrent, nullptr},
    {"SEASXM", seasFields, titleOfCurrent, nullptr},
    {"LagSpec", lagSpecFields, titleOfCurrent, nullptr},
    {"IdentSpec", identSpecFields, titleOfCurrent, nullptr},
    {"ByGroupTest", byStatTestFields, titleOfCurrent, [](int) {}},
    {"BetweenSeriesTest", byStatTestFields, titleOfCurrent, [](int) {}},
    {"BDSSpec", bdsFields, titleOfCurrent, [](int) {}},
};

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

const Binding* bindingOf(std::string_view resource) {
    for (const Binding& b : Bindings)
        if (sameName(b.resource, resource)) return &b;
    return nullptr;
}

} // namespace

bool hasRecordForm(std::string_view resource) {
    return bindingOf(resource) != nullptr && ui::qt::findDialogTemplate(resource) != nullptr;
}

int runRecordForm(QWidget* parent, std::string_view resource) {
    const Binding* binding = bindingOf(resource);
    const ui::qt::DialogTemplate* form = ui::qt::findDialogTemplate(resource);
    if (binding == nullptr || form == nullptr) return -1;
    FormValues values;
    Exchange in(values, true);
    binding->exchange(in);
    ui::qt::FormNotify notify;
    if (binding->notify != nullptr)
        notify = [binding](int id, FormValues& shown) {
            // The engine's dialog answers the click on its record.
            Exchange out(shown, false);
            binding->exchange(out);
            binding->notify(id);
            // The record says afresh which controls are off.
            shown.disabled.clear();
            Exchange back(shown, true);
            binding->exchange(back);
        };
    const int answer = ui::qt::runDialogForm(parent, *form, ui::qt::fromEngine(binding->caption()),
                                             values, notify);
    if (answer != ui::IdOk) return answer;
    Exchange out(values, false);
    binding->exchange(out);
    return answer;
}

// The "EDF Test" sheet over the view's options record: the test page of
// the record's family and the estimation page.
namespace {

const char* const EdfTestPages[] = {"EdfNormalTest", "EdfExponentialTest", "EdfLogisticTest",
                                    "EdfUniformTest", "EdfExtrmaxTest",    "EdfExtrminTest",
                                    "EdfChisqTest",   "EdfParetoTest",     "EdfWeibullTest",
                                    "EdfGammaTest"};
const std::vector<std::string> EdfFamilyNames = {
    "Normal", "Chi-Square", "Exponential", "Extreme (Max)", "Extreme (Min)",
    "Gamma",  "Logistic",   "Pareto",      "Uniform",       "Weibull"};
constexpr int FamilyList = 2518;
constexpr int ParameterEdits[3] = {2501, 2502, 2503};

// Weibull and gamma take location 0: the sheet shows "0" and locks it.
bool zeroLocation(int family) {
    return family == EdfFamily::Weibull || family == EdfFamily::Gamma;
}

void copyText(char (&field)[256], const std::string& text) {
    const std::size_t n = std::min(text.size(), sizeof field - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

void edfToForm(const EdfTestOptions& record, FormValues& values) {
    values.items[FamilyList] = EdfFamilyNames;
    values.states[FamilyList] = record.family;
    values.disabled.clear();
    if (zeroLocation(record.family)) values.disabled.insert(ParameterEdits[0]);
    values.texts[ParameterEdits[0]] = record.p1;
    values.texts[ParameterEdits[1]] = record.p2;
    values.texts[ParameterEdits[2]] = record.p3;
    values.texts[613] = record.iterations;
    values.texts[614] = record.convergence;
    values.states[1714] = record.showSettings != 0;
    values.states[628] = record.marquardt != 0;
    values.states[627] = record.bhhh != 0;
    values.states[2520] = record.computedStart != 0;
    values.states[2519] = record.userStart != 0;
}

void edfFromForm(const FormValues& values, EdfTestOptions& record) {
    copyText(record.p1, values.text(ParameterEdits[0]));
    copyText(record.p2, values.text(ParameterEdits[1]));
    copyText(record.p3, values.text(ParameterEdits[2]));
    copyText(record.iterations, values.text(613));
    copyText(record.convergence, values.text(614));
    record.showSettings = values.state(1714);
    record.bhhh = values.state(627);
    record.marquardt = record.bhhh != 0 ? 0 : 1;
    record.userStart = values.state(2519);
    record.computedStart = record.userStart != 0 ? 0 : 1;
}

} // namespace

// The "VAR Specification" sheet over its record (var/var_spec_sheet.h):
// the type buttons and the restrictions box bring the pages in line with
// the record, as the engine lays them out.
namespace {

constexpr int VarSpecTrendIds[5] = {3159, 3160, 3161, 3162, 3163};

void varSpecToForm(const VarSpecRecord& r, FormValues& v) {
    auto text = [&v](int id, const char* field, std::size_t size) {
        v.texts[id] = std::string(field, strnlen(field, size));
    };
    v.states[varspec::Unrestricted] = r.unrestrictedVar != 0;
    v.states[varspec::Vec] = r.vectorErrorCorrection != 0;
    text(varspec::Endogenous, r.endogenousText, sizeof r.endogenousText);
    text(varspec::Exogenous, r.exogenousText, sizeof r.exogenousText);
    text(varspec::Lags, r.lagText, sizeof r.lagText);
    text(varspec::Sample, r.sampleText, sizeof r.sampleText);
    const std::int32_t trends[5] = {r.trendA, r.trendB, r.trendC, r.trendD, r.trendE};
    for (int k = 0; k < 5; ++k)
        v.states[VarSpecTrendIds[k]] = trends[k] != 0;
    text(varspec::Rank, r.rankText, sizeof r.rankText);
    v.states[varspec::Restrict] = r.restrictFlag != 0;
    text(varspec::Restrictions, r.restrictionText, sizeof r.restrictionText);
    text(varspec::MaxIterations, r.maxIterationsText, sizeof r.maxIterationsText);
    text(varspec::Convergence, r.convergenceText, sizeof r.convergenceText);
}

template <std::size_t N> void putVarSpecText(char (&field)[N], const std::string& text) {
    const std::size_t n = std::min(text.size(), N - 1);
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), n);
}

void varSpecFromForm(const FormValues& v, VarSpecRecord& r) {
    r.unrestrictedVar = v.state(varspec::Unrestricted);
    r.vectorErrorCorrection = v.state(varspec::Vec);
    putVarSpecText(r.endogenousText, v.text(varspec::Endogenous));
    putVarSpecText(r.exogenousText, v.text(varspec::Exogenous));
    putVarSpecText(r.lagText, v.text(varspec::Lags));
    putVarSpecText(r.sampleText, v.text(varspec::Sample));
    std::int32_t* trends[5] = {&r.trendA, &r.trendB, &r.trendC, &r.trendD, &r.trendE};
    for (int k = 0; k < 5; ++k)
        *trends[k] = v.state(VarSpecTrendIds[k]);
    putVarSpecText(r.rankText, v.text(varspec::Rank));
    r.restrictFlag = v.state(varspec::Restrict);
    putVarSpecText(r.restrictionText, v.text(varspec::Restrictions));
    putVarSpecText(r.maxIterationsText, v.text(varspec::MaxIterations));
    putVarSpecText(r.convergenceText, v.text(varspec::Convergence));
}

void varSpecLayoutToForm(const VarSpecRecord& r, const VAR& var, FormValues& v) {
    const VarDialogLayout layout = varSpecSheetLayout(r, var);
    for (const auto& [id, text] : layout.texts) {
        std::string shown;
        for (char c : text)
            if (c != '\r') shown += c;
        // An empty text would leave the label as it was: a blank clears it.
        v.texts[id] = shown.empty() ? std::string(" ") : shown;
    }
    v.disabled = layout.disabled;
    v.hidden = layout.hidden;
}

} // namespace

int runVarSpecSheet(QWidget* parent, VarSpecRecord& record, const VAR& var) {
    const ui::qt::DialogTemplate* basics = ui::qt::findDialogTemplate("VARVECSpecPage");
    const ui::qt::DialogTemplate* coint = ui::qt::findDialogTemplate("CointSpecPage");
    const ui::qt::DialogTemplate* restrict = ui::qt::findDialogTemplate("VARRestrictPage");
    if (basics == nullptr || coint == nullptr || restrict == nullptr) {
        raiseError(err::InternalError);
        return ui::IdCancel;
    }
    varSpecSyncType(record);
    FormValues values;
    varSpecToForm(record, values);
    varSpecLayoutToForm(record, var, values);
    auto notify = [&record, &var](int id, FormValues& now) {
        if (id != varspec::Unrestricted && id != varspec::Vec && id != varspec::Restrict) return;
        varSpecFromForm(now, record);
        if (id != varspec::Restrict) {
            record.vectorErrorCorrection = id == varspec::Vec ? 1 : 0;
            record.unrestrictedVar = id == varspec::Vec ? 0 : 1;
            varSpecSyncType(record);
        }
        varSpecToForm(record, now);
        varSpecLayoutToForm(record, var, now);
    };
    const int answer =
        ui::qt::runDialogSheet(parent, "VAR Specification", {basics, coint, restrict}, values, notify);
    if (answer == ui::IdOk) varSpecFromForm(values, record);
    return answer;
}

// The "Impulse Responses" sheet over its record (var/var_impulse_dialogs.h):
// the Display page first, then the Impulse Definition page; a choice of
// factorisation turns the impulses field between names and shock numbers.
namespace {

template <std::size_t N> void formText(FormValues& v, int id, const char (&field)[N]) {
    v.texts[id] = std::string(field, strnlen(field, N));
}
template <std::size_t N> void recordText(const FormValues& v, int id, char (&field)[N]) {
    const std::string text = v.text(id);
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

struct ImpulseFlag {
    int id;
    std::int32_t ImpRspTransfer::*field;
};
constexpr ImpulseFlag ImpulseFlags[] = {
    {imprsp::Structural, &ImpRspTransfer::structural},
    {imprsp::ResidualStdDev, &ImpRspTransfer::residualStdDev},
    {imprsp::ResidualUnit, &ImpRspTransfer::residualUnit},
    {imprsp::Generalized, &ImpRspTransfer::generalized},
    {imprsp::User, &ImpRspTransfer::user},
    {imprsp::Cholesky, &ImpRspTransfer::cholesky},
    {imprsp::CholeskyNoDof, &ImpRspTransfer::choleskyNoDof},
    {imprsp::SeNone, &ImpRspTransfer::seNone},
    {imprsp::SeAnalytic, &ImpRspTransfer::seAnalytic},
    {imprsp::SeMonteCarlo, &ImpRspTransfer::seMonteCarlo},
    {imprsp::Table, &ImpRspTransfer::table},
    {imprsp::MultipleGraphs, &ImpRspTransfer::multipleGraphs},
    {imprsp::CombinedGraphs, &ImpRspTransfer::combinedGraphs},
    {imprsp::Accumulated, &ImpRspTransfer::accumulated},
};

void impulseToForm(const ImpRspTransfer& r, const VAR& var, FormValues& v) {
    using namespace imprsp;
    for (const ImpulseFlag& f : ImpulseFlags) v.states[f.id] = r.*(f.field) != 0 ? 1 : 0;
    formText(v, UserMatrix, r.userMatrix);
    formText(v, Ordering, r.ordering);
    formText(v, Repetitions, r.repetitions);
    formText(v, Impulses, r.impulses);
    formText(v, Responses, r.responses);
    formText(v, Periods, r.periods);
    const VarDialogLayout layout = impulseSheetLayout(r, var);
    for (const auto& [id, text] : layout.texts) v.texts[id] = text.empty() ? std::string(" ") : text;
    v.disabled = layout.disabled;
    v.hidden = layout.hidden;
}

void impulseFromForm(const FormValues& v, ImpRspTransfer& r) {
    using namespace imprsp;
    for (const ImpulseFlag& f : ImpulseFlags) r.*(f.field) = v.state(f.id);
    recordText(v, UserMatrix, r.userMatrix);
    recordText(v, Ordering, r.ordering);
    recordText(v, Repetitions, r.repetitions);
    recordText(v, Impulses, r.impulses);
    recordText(v, Responses, r.responses);
    recordText(v, Periods, r.periods);
}

} // namespace

int runImpRspSheet(QWidget* parent, ImpRspTransfer& record, const VAR& var,
                   const std::vector<std::string>& names) {
    const ui::qt::DialogTemplate* display = ui::qt::findDialogTemplate("ImpRspDisplay");
    const ui::qt::DialogTemplate* impulse = ui::qt::findDialogTemplate("ImpRspImpulse");
    if (display == nullptr || impulse == nullptr) {
        raiseError(err::InternalError);
        return ui::IdCancel;
    }
    FormValues values;
    impulseToForm(record, var, values);
    auto notify = [&record, &var, &names](int id, FormValues& now) {
        impulseFromForm(now, record);
        using namespace imprsp;
        if (id == Structural || id == ResidualStdDev || id == ResidualUnit || id == Generalized ||
            id == User || id == Cholesky || id == CholeskyNoDof)
            impulseFieldForFactor(record, names);
        impulseToForm(record, var, now);
    };
    const int answer =
        ui::qt::runDialogSheet(parent, "Impulse Responses", {display, impulse}, values, notify);
    if (answer == ui::IdOk) impulseFromForm(values, record);
    return answer;
}

// The "SVAR Options" sheet over its record (var/var_svar_sheet.h): the
// restriction kind and pattern buttons lay the first page out again.
namespace {

// Labels show no CR (the several-line edits turn CR LF into lines themselves).
std::string withoutReturns(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

template <std::size_t N> void putSheetText(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

struct SvarFlag {
    int id;
    std::int32_t SVARTransfer::*field;
};
constexpr SvarFlag SvarFlags[] = {
    {svarsheet::Text, &SVARTransfer::textChosen},
    {svarsheet::Matrix, &SVARTransfer::patternChosen},
    {svarsheet::LongRun, &SVARTransfer::longRunPatternChosen},
    {svarsheet::ShortRun, &SVARTransfer::shortRunPatternChosen},
    {svarsheet::NormalizeSign, &SVARTransfer::normalizeSigns},
    {svarsheet::StartFixed, &SVARTransfer::startFixed},
    {svarsheet::StartCurrent, &SVARTransfer::startCurrent},
    {svarsheet::StartUniform, &SVARTransfer::startUniform},
    {svarsheet::StartNormal, &SVARTransfer::startNormal},
};

void svarToForm(const SVARTransfer& r, FormValues& v) {
    using namespace svarsheet;
    for (const SvarFlag& f : SvarFlags) v.states[f.id] = r.*(f.field) != 0 ? 1 : 0;
    auto text = [&v](int id, const char* field, std::size_t size) {
        v.texts[id] = withoutReturns(std::string(field, strnlen(field, size)));
    };
    text(RestrictionText, r.restrictionText, sizeof r.restrictionText);
    text(HelpText, r.helpText, sizeof r.helpText);
    text(AName, r.aPatternName, sizeof r.aPatternName);
    text(BName, r.bPatternName, sizeof r.bPatternName);
    text(LRName, r.lrPatternName, sizeof r.lrPatternName);
    text(MaxIterations, r.maxIterations, sizeof r.maxIterations);
    text(Convergence, r.convergence, sizeof r.convergence);
    text(FixedStart, r.fixedStart, sizeof r.fixedStart);
    const VarDialogLayout layout = svarSheetLayout(r);
    v.disabled = layout.disabled;
    v.disabled.insert(HelpText);
    v.hidden = layout.hidden;
}

void svarFromForm(const FormValues& v, SVARTransfer& r) {
    using namespace svarsheet;
    for (const SvarFlag& f : SvarFlags) r.*(f.field) = v.state(f.id);
    putSheetText(r.restrictionText, v.text(RestrictionText));
    putSheetText(r.aPatternName, v.text(AName));
    putSheetText(r.bPatternName, v.text(BName));
    putSheetText(r.lrPatternName, v.text(LRName));
    putSheetText(r.maxIterations, v.text(MaxIterations));
    putSheetText(r.convergence, v.text(Convergence));
    putSheetText(r.fixedStart, v.text(FixedStart));
}

} // namespace

int runSVARSheet(QWidget* parent, SVARTransfer& record) {
    const ui::qt::DialogTemplate* restrict = ui::qt::findDialogTemplate("SVARrestrict");
    const ui::qt::DialogTemplate* optim = ui::qt::findDialogTemplate("SVARoptim");
    if (restrict == nullptr || optim == nullptr) {
        raiseError(err::InternalError);
        return ui::IdCancel;
    }
    FormValues values;
    svarToForm(record, values);
    auto notify = [&record](int, FormValues& now) {
        svarFromForm(now, record);
        svarToForm(record, now);
    };
    const int answer =
        ui::qt::runDialogSheet(parent, "SVAR Options", {restrict, optim}, values, notify);
    if (answer == ui::IdOk) svarFromForm(values, record);
    return answer;
}

// A VAR's "Johansen Cointegration Test" sheet over its record
// (coint/coint_test_sheet.h): the restrictions box greys the restriction
// controls and rewrites the guide.
namespace {

constexpr int CointTestFlagIds[6] = {3159, 3160, 3161, 3162, 3163, 3150};

void cointTestToForm(const CointTestTransfer& r, const VAR& var, FormValues& v) {
    using namespace cointsheet;
    const std::int32_t flags[6] = {r.trendA, r.trendB, r.trendC, r.trendD, r.trendE, r.summary};
    for (int k = 0; k < 6; ++k) v.states[CointTestFlagIds[k]] = flags[k] != 0 ? 1 : 0;
    v.states[Restrict] = r.restrictFlag != 0 ? 1 : 0;
    auto text = [&v](int id, const char* field, std::size_t size) {
        v.texts[id] = withoutReturns(std::string(field, strnlen(field, size)));
    };
    text(Exogenous, r.exogenousText, sizeof r.exogenousText);
    text(Lags, r.lagText, sizeof r.lagText);
    text(Restrictions, r.restrictionText, sizeof r.restrictionText);
    text(MaxIterations, r.maxIterationsText, sizeof r.maxIterationsText);
    text(Convergence, r.convergenceText, sizeof r.convergenceText);
    const VarDialogLayout layout = cointTestSheetLayout(r, var);
    for (const auto& [id, shown] : layout.texts)
        v.texts[id] = shown.empty() ? std::string(" ") : withoutReturns(shown);
    v.disabled = layout.disabled;
}

void cointTestFromForm(const FormValues& v, CointTestTransfer& r) {
    using namespace cointsheet;
    std::int32_t* flags[6] = {&r.trendA, &r.trendB, &r.trendC, &r.trendD, &r.trendE, &r.summary};
    for (int k = 0; k < 6; ++k) *flags[k] = v.state(CointTestFlagIds[k]);
    r.restrictFlag = v.state(Restrict);
    putSheetText(r.exogenousText, v.text(Exogenous));
    putSheetText(r.lagText, v.text(Lags));
    putSheetText(r.restrictionText, v.text(Restrictions));
    putSheetText(r.maxIterationsText, v.text(MaxIterations));
    putSheetText(r.convergenceText, v.text(Convergence));
}

} // namespace

int runCointTestSheet(QWidget* parent, CointTestTransfer& record, int restrictionsAllowed,
                      const VAR& var) {
    const ui::qt::DialogTemplate* exog = ui::qt::findDialogTemplate("CointExog");
    const ui::qt::DialogTemplate* restrict = ui::qt::findDialogTemplate("VARRestrictPage");
    if (exog == nullptr || restrict == nullptr) {
        raiseError(err::InternalError);
        return ui::IdCancel;
    }
    std::vector<const ui::qt::DialogTemplate*> pages = {exog};
    if (restrictionsAllowed == 1) pages.push_back(restrict);
    FormValues values;
    cointTestToForm(record, var, values);
    auto notify = [&record, &var](int id, FormValues& now) {
        if (id != cointsheet::Restrict) return;
        cointTestFromForm(now, record);
        cointTestToForm(record, var, now);
    };
    const int answer =
        ui::qt::runDialogSheet(parent, "Johansen Cointegration Test", pages, values, notify);
    if (answer == ui::IdOk) cointTestFromForm(values, record);
    return answer;
}

int runEdfSheet(QWidget* parent, EdfTestOptions& record) {
    const int code = edfFamilyCode(record);
    if (code < 0 || code > 9) {
        if (!errorPending()) raiseError(err::InternalError);
        return ui::IdCancel;
    }
    const ui::qt::DialogTemplate* test = ui::qt::findDialogTemplate(EdfTestPages[code]);
    const ui::qt::DialogTemplate* estimation = ui::qt::findDialogTemplate("EdfEstOptions");
    if (test == nullptr || estimation == nullptr) {
        raiseError(err::InternalError);
        return ui::IdCancel;
    }
    FormValues values;
    edfToForm(record, values);
    const int family = record.family;
    auto notify = [family](int id, FormValues& now) {
        if (id != FamilyList) return;
        const int chosen = now.state(FamilyList);
        if (chosen == family) return;
        // The page of the new family replaces this one: the sheet closes
        // with OK and the view shows it again.
        if (zeroLocation(chosen))
            now.texts[ParameterEdits[0]] = "0";
        else if (zeroLocation(family))
            now.texts[ParameterEdits[0]].clear();
        now.close = ui::IdOk;
    };
    const int answer = ui::qt::runDialogSheet(parent, "EDF Test", {test, estimation}, values, notify);
    if (answer != ui::IdOk) return answer;
    edfFromForm(values, record);
    if (values.state(FamilyList) != family) {
        record.family = values.state(FamilyList);
        record.resultCode = 100;
    }
    return record.resultCode == 100 ? 100 : answer;
}

// The "ByGroupStats" dialog over the STATBY request, and the quantile
// definitions of its "O&ptions" button over the view's method record.
namespace {

struct ByStatFlag {
    int id;
    int StatByOptions::*field;
};
constexpr ByStatFlag ByStatFlags[] = {
    {1486, &StatByOptions::mean},          {1487, &StatByOptions::sum},
    {1488, &StatByOptions::median},        {1490, &StatByOptions::maximum},
    {1491, &StatByOptions::minimum},       {1492, &StatByOptions::stdDev},
    {1497, &StatByOptions::quantile},      {1494, &StatByOptions::skewness},
    {1493, &StatByOptions::kurtosis},      {1495, &StatByOptions::naCount},
    {1496, &StatByOptions::obsCount},      {1523, &StatByOptions::keepNA},
    {1524, &StatByOptions::valueLimitApplies}, {1526, &StatByOptions::averageLimitApplies},
    {1529, &StatByOptions::tableDisplay},  {1530, &StatByOptions::listDisplay},
    {1531, &StatByOptions::rowMargins},    {1532, &StatByOptions::columnMargins},
    {1533, &StatByOptions::tableMargins},  {1534, &StatByOptions::subMargins},
    {1535, &StatByOptions::sparseLabels},
};

template <std::size_t N> void copyField(char (&field)[N], const std::string& text) {
    const std::size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// Which controls are on follows the check boxes and radio buttons.
void byStatUpdateControls(FormValues& v) {
    v.disabled.clear();
    auto enable = [&](int id, bool on) {
        if (!on) v.disabled.insert(id);
    };
    const bool table = v.state(1529) == 1, list = v.state(1530) == 1;
    for (int id : {1531, 1532, 1533}) enable(id, table);
    for (int id : {1534, 1535}) enable(id, list);
    enable(1498, v.state(1497) == 1);
    enable(1525, v.state(1524) == 1);
    enable(1527, v.state(1526) == 1);
    enable(1528, v.state(1524) == 1 || v.state(1526) == 1);
}

void byStatToForm(const StatByOptions& r, FormValues& v) {
    for (const ByStatFlag& f : ByStatFlags) v.states[f.id] = r.*(f.field) != 0 ? 1 : 0;
    v.texts[1485] = r.classifiers;
    v.texts[1498] = r.quantileValue;
    v.texts[1525] = r.valueLimit;
    v.texts[1527] = r.averageLimit;
    v.texts[1528] = r.binCount;
    byStatUpdateControls(v);
}

void byStatFromForm(const FormValues& v, StatByOptions& r) {
    for (const ByStatFlag& f : ByStatFlags) r.*(f.field) = v.state(f.id);
    copyField(r.classifiers, v.text(1485));
    copyField(r.quantileValue, v.text(1498));
    copyField(r.valueLimit, v.text(1525));
    copyField(r.averageLimit, v.text(1527));
    copyField(r.binCount, v.text(1528));
}

constexpr int QuantButtons[5] = {1428, 1429, 1430, 1432, 1431}; // the record's order

void runQuantOptions(QuantileMethodRecord& method) {
    const ui::qt::DialogTemplate* form = ui::qt::findDialogTemplate("QuantOptions");
    if (form == nullptr) return;
    int* flags[5] = {&method.cleveland, &method.ordinary, &method.vanDerWaerden, &method.tukey,
                     &method.blom};
    FormValues values;
    for (int i = 0; i < 5; ++i) values.states[QuantButtons[i]] = *flags[i] != 0 ? 1 : 0;
    if (ui::qt::runDialogForm(QApplication::activeModalWidget(), *form, QString(), values) !=
        ui::IdOk)
        return;
    for (int i = 0; i < 5; ++i) *flags[i] = values.state(QuantButtons[i]);
}

} // namespace

int runByStatDialog(QWidget* parent, StatByOptions& record, QuantileMethodRecord& method) {
    const ui::qt::DialogTemplate* form = ui::qt::findDialogTemplate("ByGroupStats");
    if (form == nullptr) {
        raiseError(err::InternalError);
        return ui::IdCancel;
    }
    FormValues values;
    byStatToForm(record, values);
    auto notify = [&method](int id, FormValues& now) {
        if (id == 159) {
            runQuantOptions(method);
            return;
        }
        byStatUpdateControls(now);
    };
    const int answer = ui::qt::runDialogForm(parent, *form, QString(), values, notify);
    if (answer == ui::IdOk) byStatFromForm(values, record);
    return answer;
}

// The tabulation dialogs over the shared tabulation record, and the
// TESTSTAT dialog over its four texts.
namespace {

struct XTabFlag {
    int id;
    std::int32_t CrossTabOptions::*field;
};
constexpr XTabFlag XTabFlags[] = {
    {1515, &CrossTabOptions::showCount},       {1516, &CrossTabOptions::overallPercent},
    {1517, &CrossTabOptions::tablePercent},    {1518, &CrossTabOptions::rowPercent},
    {1519, &CrossTabOptions::columnPercent},   {1520, &CrossTabOptions::overallExpected},
    {1521, &CrossTabOptions::tableExpected},   {1522, &CrossTabOptions::chiSquareTests},
    {1523, &CrossTabOptions::keepNA},          {1524, &CrossTabOptions::limitValues},
    {1526, &CrossTabOptions::limitAverage},    {1529, &CrossTabOptions::tableForm},
    {1530, &CrossTabOptions::listForm},        {1531, &CrossTabOptions::rowMargins},
    {1532, &CrossTabOptions::columnMargins},   {1533, &CrossTabOptions::tableMargins},
    {1534, &CrossTabOptions::subMargins},      {1535, &CrossTabOptions::sparseLabels},
    {1536, &CrossTabOptions::cumulative},
};

// The controls a form does not hold keep the record's values.
bool formHas(const ui::qt::DialogTemplate& form, int id) {
    for (const auto& c : form.controls)
        if (c.id == id) return true;
    return false;
}

void xtabUpdateControls(FormValues& v) {
    v.disabled.clear();
    auto enable = [&](int id, bool on) {
        if (!on) v.disabled.insert(id);
    };
    const bool table = v.state(1529) == 1, list = v.state(1530) == 1;
    for (int id : {1531, 1532, 1533}) enable(id, table);
    for (int id : {1534, 1535}) enable(id, list);
    enable(1525, v.state(1524) == 1);
    enable(1527, v.state(1526) == 1);
    enable(1528, v.state(1524) == 1 || v.state(1526) == 1);
}

} // namespace

int runXTabDialog(QWidget* parent, CrossTabOptions& record, const char* resource) {
    const ui::qt::DialogTemplate* form = ui::qt::findDialogTemplate(resource);
    if (form == nullptr) {
        raiseError(err::InternalError);
        return ui::IdCancel;
    }
    FormValues values;
    for (const XTabFlag& f : XTabFlags) values.states[f.id] = record.*(f.field) != 0 ? 1 : 0;
    values.texts[1525] = record.maxValues;
    values.texts[1527] = record.minAverage;
    values.texts[1528] = record.maxBins;
    xtabUpdateControls(values);
    auto notify = [](int id, FormValues& now) {
        if (id == 1529 || id == 1530 || id == 1524 || id == 1526) xtabUpdateControls(now);
    };
    const int answer = ui::qt::runDialogForm(parent, *form, QString(), values, notify);
    if (answer != ui::IdOk) return answer;
    for (const XTabFlag& f : XTabFlags)
        if (formHas(*form, f.id)) record.*(f.field) = values.state(f.id);
    copyField(record.maxValues, values.text(1525));
    copyField(record.minAverage, values.text(1527));
    copyField(record.maxBins, values.text(1528));
    return answer;
}

int runHypothesisDialog(QWidget* parent, HypothesisTestOptions& record) {
    const ui::qt::DialogTemplate* form = ui::qt::findDialogTemplate("TestStatistics");
    if (form == nullptr) {
        raiseError(err::InternalError);
        return ui::IdCancel;
    }
    FormValues values;
    values.texts[1497] = record.mean;
    values.texts[1501] = record.stdDev;
    values.texts[1499] = record.variance;
    values.texts[1498] = record.median;
    const int answer = ui::qt::runDialogForm(parent, *form, QString(), values);
    if (answer != ui::IdOk) return answer;
    copyField(record.mean, values.text(1497));
    copyField(record.stdDev, values.text(1501));
    copyField(record.variance, values.text(1499));
    copyField(record.median, values.text(1498));
    return answer;
}
