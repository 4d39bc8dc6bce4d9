// file_info.h - the description of one READ or WRITE and the options that fill it.
//
// Every READ or WRITE of a foreign file is described by one `FileInfo`,
// made on the stack of the procedure (read_write.h) and thrown away when
// it returns. Its fields start at their defaults (`resetFileInfo`), the
// file type and its direction add their own (`prepareFileInfo`), and the
// option words of the command then override them (`parseAsciiOptions`,
// which serves every file type, not only text). The text-file settings are
// the member `ascii`, an `AsciiOptions`.
//
// This file also holds what decides the type of a file: the options that
// name a type (`applyTypeOptions`, which only choose the extension added
// to a name without one), the extension of the name (`detectFileType`,
// which decides), and the name completion (`completeFileName`); plus the
// worksheet cell test and the lines of the read report.
#pragma once

#include "core/text_utils.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class vstring;

// File types.
enum ForeignFileType : int {
    FileTypeText = 0,
    FileTypeLotus = 1,  // WKS and WK1
    FileTypeLotus3 = 2, // WK3
    FileTypeExcel = 3,  // a BIFF stream
    FileTypeExcel5 = 4, // a workbook inside a compound document
};

// What the delimiter scan of a READ has seen of its file. A large file is
// scanned only at its start (`scanDelimiters`); its reader then looks at
// every byte past `checkedTo` that it loads and the end of the read looks
// at the rest (`finishDelimiterScan`, ascii_file.h), so the delimiter is
// still the one of the whole file: when a later byte changes it, the read
// is done again with the whole file scanned first.
struct DelimiterScan {
    bool open = false;           // bytes from checkedTo on are still to be seen
    std::int64_t checkedTo = 0;  // every byte before this offset was seen
    bool comma = false;
    bool tab = false;
    bool blank = false;
    int applied = 0; // the decision the delimiters were set from
    // The delimiters of the file: 0 none, 1 the blank, 2 the tab, 3 the
    // comma, from what has been seen (a later byte can only raise it).
    int decision() const { return comma ? 3 : tab ? 2 : blank ? 1 : 0; }
    // True when a byte seen since changed the decision.
    bool changed() const { return decision() != applied; }
    // Notes the bytes at the offset; the checked range grows when they
    // join it.
    void note(std::int64_t offset, const unsigned char* bytes, std::size_t count);
    // The bytes from the offset to the end were seen by a reader, which
    // found none of those it was to watch (`watches`).
    void markChecked(std::int64_t offset, std::int64_t end) {
        if (open && offset <= checkedTo && end > checkedTo) checkedTo = end;
    }
    // The characters a later byte could still change the decision with.
    bool watches(unsigned char c) const {
        return (c == ',' && !comma) || (c == '\t' && !comma && !tab) ||
               (c == ' ' && !comma && !tab && !blank);
    }
};

// The settings of plain text files.
struct AsciiOptions {
    int scanFile = 0; // detect the delimiters at the next opening
    int multipleAsOne = 0;
    int alphaDelimiter = 0;
    int commaDelimiter = 0;
    int customDelimiter = 0;
    int spaceDelimiter = 0;
    int tabDelimiter = 0;
    int breakRowOnWrite = 0;
    int rectangle = 1;
    int parensNegative = 0;
    int allowCommas = 0;
    int singleQuote = 0;
    int dropStrings = 0;
    std::string naText = "NA";
    std::string customChars;
    std::string commentChars;
    int skipColumns = 0;
    int skipRows = 0;
    std::string currencyChars;
    // The first bytes of the file, for the text import dialog.
    std::string preview;
    int previewLength = 0;
    // The delimiter scan of a READ; `wholeScan` makes it read the whole
    // file at once.
    DelimiterScan scan;
    int wholeScan = 0;
};

// Sets the defaults above.
void resetAsciiOptions(AsciiOptions& options);

struct FileInfo {
    std::string fileName;     // made absolute before use
    std::string sheetName;    // S= (worksheets)
    std::string argumentText; // after the file name: series, or a number of series
    // The command's options, upper case; empty entries are unused.
    const std::vector<std::string>* options = nullptr;
    std::string dataCell; // upper-left data cell of a worksheet
    int byObservation = 1;
    int isSpreadsheet = 0;
    int isWrite = 0;
    int fileType = FileTypeText;
    int objectType = 0; // type code of the target
    std::string sampleText;
    int namesFromFile = 0;
    // WRITE: write the date (and a pool's identifier) columns; a pool's
    // READ: its file holds them (readHeaderColumns).
    int writeDates = 0;
    int report = 0;
    int debug = 0;
    int byCrossSection = 1;
    int dateMode = 0;
    int nameLines = 0;
    AsciiOptions ascii;
};

// The defaults of every field; the sample text is left as it is.
void resetFileInfo(FileInfo& info);

// Applies the option words to the description. Errors 267, 276 and 277;
// parsing goes on after one is raised. A word that READ or WRITE does not
// take (dates on a group's READ, a cell reference outside a worksheet, a file type
// T= that names none) raises error 1014 with the word and the command, the
// first error of the pass. Nothing while an error is pending.
void parseAsciiOptions(FileInfo& info);

// The columns (rows, for series in rows) at the start of each line of a
// READ's file that hold no data: the identifier and the date of a pool
// file written with dates (ID), 2; otherwise 0.
int readHeaderColumns(const FileInfo& info);

// True for a worksheet cell text (1 to 4 letters, then 1 to 6 characters
// none of which is a letter); the text is upper-cased in place.
bool isCellReference(std::string& text);

// The type named by the first option that names one (-1 when none does);
// it may set `byObservation`.
int applyTypeOptions(FileInfo& info);

// The type of a file by the extension of its name; an Excel name that is a
// compound document is a workbook (FileTypeExcel5).
int detectFileType(const std::string& name);

// True when the file exists and starts with the eight signature bytes of
// a compound document (a workbook of Excel 5 and later).
bool isCompoundDocumentFile(const std::string& name);

// Adds the extension of the type unless the name ends with it already.
void completeFileName(std::string& name, int type);

// The lines of the read report.
std::vector<std::string> readReportLines(const FileInfo& info);

// The file name's extension with its ".", when the "." lies within the
// last four characters and after the last folder separator; else "".
std::string extensionOf(const std::string& name);
