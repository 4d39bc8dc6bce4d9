// transfer_dialogs.h - the dialogs that complete a READ or WRITE description.
//
// When a READ or WRITE from a menu lacks its file name or its description
// is incomplete, the procedure asks in one of two modal dialogs and copies
// the answer back into the `FileInfo`: `AsciiImportDialog` for the READ of
// a text file (series names, sample, headers, delimiters and the other
// text options), `ImportExportDialog` for every WRITE and for the READ of a
// worksheet (series, sample, upper-left cell or missing-value text, sheet
// name, and for a WRITE the dates, names and delimiter written). Each has
// three templates chosen by the type of the object (pool, group, matrix).
//
// The controls exchange their values through one transfer record per
// dialog, process-wide like every dialog's record: it is filled from the
// description before the dialog is shown and read back only when the
// dialog ends with OK. `transferDialogHook`, when set, answers in place of
// the window layer (a test edits the record there and returns the button).
#pragma once

#include "core/dialogs.h"
#include "core/vstring.h"

struct FileInfo;

// The record of AsciiImportDialog (controls in brackets).
struct AsciiImportTransfer {
    int seriesInColumns = 1; // radio 1795; 1794 "in rows"
    int byCrossSection = 1;  // radio 1790; 1791 "by date"
    vstring customChars;     // 1854
    vstring commentChars;    // 1815
    vstring skipColumns;     // 1824
    vstring skipRows;        // 1822
    vstring nameLines;       // 1826: header lines before the data, names included
    vstring currencyChars;   // 1817
    vstring argumentText;    // 1811: series names, or their number when the file names them
    vstring sampleText;      // 1801
    vstring naText;          // 1813
    int rectangle = 0;       // 1847
    int parensNegative = 0;  // 1843
    int allowCommas = 0;     // 1842
    int singleQuote = 0;     // 1846
    int dropStrings = 0;     // 1845
    int multipleAsOne = 0;   // 1850
    int alphaDelimiter = 0;  // 1851
    int commaDelimiter = 0;  // 1852
    int customDelimiter = 0; // 1853
    int spaceDelimiter = 0;  // 1855
    int tabDelimiter = 0;    // 1856
    vstring preview;         // 1857: the first part of the file, shown only
};
extern AsciiImportTransfer asciiImportTransfer;

// The delimiters a WRITE of a text file offers (radios 1804 to 1806).
enum class WriteDelimiter : int { Tab = 0, Space = 1, Comma = 2 };

// The record of ImportExportDialog.
struct ImportExportTransfer {
    int seriesInColumns = 1; // radio 1795; 1794 "in rows"
    int byCrossSection = 1;  // radio 1790; 1791 "by date"
    vstring argumentText;    // 1798
    vstring sampleText;      // 1801
    vstring cellOrNAText;    // 1797: upper-left data cell (worksheets), NA text (text files)
    vstring sheetName;       // 1792
    int writeDates = 0;      // 1802 (WRITE)
    int writeNames = 0;      // 1803 (WRITE)
    WriteDelimiter delimiter = WriteDelimiter::Tab;
    int dateMode = 0; // radios 1809 (1), 1810 (2), 1811 (0)
    // The frames' captions of the names and the sample (1799, 1793); empty
    // keeps the template's, which are the import's.
    vstring seriesCaption;
    vstring sampleCaption;
};
extern ImportExportTransfer importExportTransfer;

// Answers a transfer dialog in place of the window layer: the resource name
// in, the button out. Null: the window layer's dialog.
extern int (*transferDialogHook)(const char* resource);

// The text file READ dialog over asciiImportTransfer.
class AsciiImportDialog : public ResourceDialog {
  public:
    // Fills the record from the description; the template follows the
    // object's type code.
    AsciiImportDialog(int objectType, const FileInfo& info);
    int execute() override;
    // The answer into the description (after OK).
    static void takeDialogValues(FileInfo& info);
};

// The WRITE and worksheet READ dialog over importExportTransfer.
class ImportExportDialog : public ResourceDialog {
  public:
    ImportExportDialog(int objectType, const FileInfo& info);
    int execute() override;
    static void takeDialogValues(FileInfo& info);
};

// Runs the dialog the description needs (text READ: AsciiImportDialog;
// otherwise ImportExportDialog) and, on OK, takes its values into the
// description. The button that ended it.
int runTransferDialog(FileInfo& info);
