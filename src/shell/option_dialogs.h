// option_dialogs.h - the Options menu's dialogs: windows, file locations, programs, backups, spreadsheets, estimation, dates.
//
// Each menu command runs a modal dialog over a transfer record (the window
// layer shows and edits the record while the dialog is up; anything but OK
// puts it back) and, on OK, writes the settings it changed at once to the
// settings file through the settings object, so that they hold for the rest
// of the run and are read back at the next start-up. The window options'
// record is the settings object's own leading fields. File locations refuse
// a folder that does not exist (error 1035, the dialog shown again with the
// texts as left) and save nothing until all four exist; the estimation
// defaults clamp rather than refuse (iterations at least 1, convergence in
// [1e-24, 0.2]).
#pragma once

#include "core/dialogs.h"
#include "core/vstring.h"

#include <cstdint>

// "ProgOptions": radio 862 verbose, 863 quiet.
struct ProgramOptionsRecord {
    std::int32_t verbose = 1;
    std::int32_t quiet = 0;
};
extern ProgramOptionsRecord programOptionsRecord;

// "BackupOptions": check boxes 862 workfiles, 863 data banks, 866 programs.
struct BackupOptionsRecord {
    std::int32_t workfiles = 1;
    std::int32_t databases = 1;
    std::int32_t programs = 1;
};
extern BackupOptionsRecord backupOptionsRecord;

// "TXTPRINTOPT" ("Print Setup"): edit 1801 the printer ("PDF" writes a
// file), 1802 the output file of the printer "PDF", check 1803 the box
// around printed tables, radios 1805 portrait and 1806 landscape text.
struct PrintSetupRecord {
    vstring printer;
    vstring port;
    std::int32_t borderBox = 0;
    std::int32_t portrait = 1;
    std::int32_t landscape = 0;
};
extern PrintSetupRecord printSetupRecord;
// The print options dialog on the printer settings: 1 for OK (the settings
// are written), 2 for Cancel.
int runPrintSetup(const char* dialogResource);

// "TableDefaults": series radios 690 (one column within sample), 697 (one
// column, all data), 696 (several columns); 691 labels, 692 series edit
// mode, 693 group sample only, 698 transpose, 694 group edit mode, 695
// frozen tables' edit mode.
struct SpreadsheetDefaultsRecord {
    std::int32_t seriesSampleOnly = 0, seriesAllData = 1, seriesMultiColumn = 0;
    std::int32_t labels = 1, seriesEdit = 0;
    std::int32_t groupSampleOnly = 1, groupTranspose = 0, groupEdit = 0;
    std::int32_t tableEdit = 0;
};
extern SpreadsheetDefaultsRecord spreadsheetDefaultsRecord;

// "DefaultEqOptions": edits 613 maximum iterations and 614 convergence (16
// characters each), check box 619 numeric derivatives only, radios 618
// accuracy and 617 speed, check box 1714 display settings.
struct EstimationDefaultsRecord {
    static constexpr int EditLimit = 16;
    vstring maxIterations;
    vstring convergence;
    std::int32_t numericOnly = 0;
    std::int32_t accuracy = 1;
    std::int32_t speed = 0;
    std::int32_t displaySettings = 0;
};
extern EstimationDefaultsRecord estimationDefaultsRecord;

// "Paths": 2804 the data folder, 2801 the settings folder, 2803 the
// database registry folder, 2800 the temporary folder, 2802 the program
// folder (shown only); 256 characters each.
struct PathsRecord {
    static constexpr int EditLimit = 256;
    vstring dataPath, iniPath, registryPath, tempPath, programPath;
};
extern PathsRecord pathsRecord;

// A dialog over one record: the window layer edits it while it is up;
// anything but OK puts the record back as it was.
template <class Record> class OptionRecordDialog : public RecordResourceDialog<Record> {
  public:
    OptionRecordDialog(const char* resource, const char* caption, Record& record)
        : RecordResourceDialog<Record>(ui::CommandWindowRef, resource, caption, record) {}
    int execute() override { return this->executeKeeping(this->record_); }
};

// The commands of the Options menu: 234 window options, 233 file
// locations, 239 frequency conversion and dates, 265 backup files, 268
// estimation defaults, 245 graphics defaults, 269 spreadsheet defaults,
// 257 program execution;
// and the items that set one switch at once: 246 and 247 errors in a
// message box or in the status line ("Error Box"), 270 and 271 automatic
// series labels on or off ("Auto Label").
// True when the id is one of them (it ran, its errors reported).
bool runOptionCommand(int id);

// The global graph defaults in the "Graph Options" sheet (entry 2), over a
// sample graph whose attributes are the defaults themselves. After OK the
// metafile settings, the default text font ("GLableH", "GLabelW",
// "GLabelI", "GLabel Font") and the sample graph, as the single-object file
// "Graph.ini" of the settings folder, are written. 1 after OK.
int editGraphDefaults();
// The defaults of new graphs from "Graph.ini" in the settings folder, as the
// sheet of editGraphDefaults stored them; a missing or unreadable file
// leaves the built-in defaults, and no error of it stays pending.
void loadGraphDefaults();

// The settings the window options edit, in the dialog's order (the six
// warn flags and the six one-untitled flags alternating per kind, the two
// focus radios, the button-bar flag), as a record of their own for the
// window layer; OK writes them from this record.
struct WindowOptionsRecord {
    std::int32_t flags[12] = {};
    std::int32_t commandFocus = 0;
    std::int32_t activeFocus = 1;
    std::int32_t buttonBar = 1;
};
extern WindowOptionsRecord windowOptionsRecord;

struct LogFont;

// The font dialog for one of the four settings fonts (graphLabelFont,
// editorFont, workfileFont, tableFont of core/settings.h): the font's size
// goes to the dialog in tenths of a point (the graph label font's height
// is stored in hundredths of a point, negative; the others in points); on
// OK the chosen size s comes back as (s + 5) / 10 points, or -(s x 10) for
// the graph label font, with the weight, the italic flag and the face, and
// all four fonts are written to the settings file. False on Cancel
// (nothing changes).
bool chooseSettingsFont(LogFont& font);

// The window options' font buttons, which act at once whatever the dialog's
// answer: 1420 the editor font, 1421 the workfile window's, 1422 the
// tables' default, 1423 the graphs' default (the graph label font).
void windowOptionsFontButton(int id);
