// transfer_dialogs.cpp - the text import dialog and the import/export dialog of READ and WRITE.
//
// Both fill their record from the description when they are made and give
// it back with `takeDialogValues` after OK; the caption says what the
// dialog is for. What the buttons of the windows do (Custom switching its
// edit, the sample buttons) belongs to the window layer's form of the
// dialog; the engine only fills and reads the record.
#include "foreign/transfer_dialogs.h"

#include "core/dates.h"
#include "core/na.h"
#include "core/number_text.h"
#include "core/object.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/shell_services.h"
#include "foreign/file_info.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

AsciiImportTransfer asciiImportTransfer;
ImportExportTransfer importExportTransfer;
int (*transferDialogHook)(const char* resource) = nullptr;

namespace {

const char* asciiTemplate(int objectType) {
    if (objectType == TypePool) return "AsciiImportPanel";
    if (objectType == TypeGroup) return "AsciiImport";
    return "AsciiImportMatrix";
}

const char* importExportTemplate(int objectType) {
    if (objectType == TypePool) return "PoolFileIO";
    if (objectType == TypeGroup) return "Import_Export";
    return "MatrixFileIO";
}

vstring dialogCase(const std::string& text) {
    vstring out(text.c_str());
    out.toDialogCase();
    return out;
}

vstring numberText(int value) {
    return vstring(std::to_string(value).c_str());
}

// The sample a dialog starts with: the description's, or from the first
// word of the current sample to the workfile's last observation.
vstring startingSample(const FileInfo& info, bool complete) {
    if (!info.sampleText.empty() || !complete) return dialogCase(info.sampleText);
    const workfile* wf = currentWorkfile();
    if (wf == nullptr || wf->currentSample() == nullptr || wf->dateBase() == nullptr)
        return vstring();
    const std::string text(sample::formatText(*wf->currentSample(), 0, nullptr).text());
    const std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos) return vstring();
    const std::string first = text.substr(begin, text.find(' ', begin) - begin);
    std::string range = first + " " + wf->dateBase()->formatObs(wf->observationCount() - 1).text();
    return dialogCase(range);
}

std::string upperText(const vstring& text) {
    std::string out(text.text());
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// An edit that holds a whole number; 0 for anything else.
int integerOf(const vstring& text) {
    const char* begin = text.text();
    while (*begin == ' ')
        ++begin;
    const char* end = begin;
    const double value = readDouble(begin, &end);
    if (end == begin || !std::isfinite(value) || std::fabs(value) > 1e9) return 0;
    return static_cast<int>(std::trunc(value));
}

bool isListNumber(const std::string& text) {
    return !text.empty() && isNumberText(text.c_str());
}

int runDialogResource(const vstring& resource) {
    if (transferDialogHook != nullptr) return transferDialogHook(resource.text());
    return ui::current().runDialog(resource.text());
}

} // namespace

// ---------------------------------------------------------------------------
// AsciiImportDialog

AsciiImportDialog::AsciiImportDialog(int objectType, const FileInfo& info)
    : ResourceDialog(ui::NoWindow, asciiTemplate(objectType)) {
    title = vstring("ASCII Text Import");
    AsciiImportTransfer& r = asciiImportTransfer;
    r = AsciiImportTransfer{};
    r.seriesInColumns = info.byObservation != 0;
    r.byCrossSection = info.byCrossSection != 0;
    r.argumentText = dialogCase(info.argumentText);
    r.sampleText = startingSample(info, true);
    const AsciiOptions& a = info.ascii;
    r.rectangle = a.rectangle;
    r.parensNegative = a.parensNegative;
    r.allowCommas = a.allowCommas;
    r.singleQuote = a.singleQuote;
    r.dropStrings = a.dropStrings;
    r.multipleAsOne = a.multipleAsOne;
    r.alphaDelimiter = a.alphaDelimiter;
    r.commaDelimiter = a.commaDelimiter;
    r.customDelimiter = a.customDelimiter;
    r.spaceDelimiter = a.spaceDelimiter;
    r.tabDelimiter = a.tabDelimiter;
    r.naText = vstring(a.naText.c_str());
    r.customChars = vstring(a.customChars.c_str());
    r.commentChars = vstring(a.commentChars.c_str());
    r.skipColumns = numberText(a.skipColumns);
    r.skipRows = numberText(a.skipRows);
    r.nameLines = numberText(info.nameLines);
    r.currencyChars = vstring(a.currencyChars.c_str());
    r.preview = vstring(a.preview.c_str());
}

int AsciiImportDialog::execute() {
    setupWindow();
    return runDialogResource(resource_);
}

void AsciiImportDialog::takeDialogValues(FileInfo& info) {
    const AsciiImportTransfer& r = asciiImportTransfer;
    info.byObservation = r.seriesInColumns != 0 ? 1 : 0;
    info.byCrossSection = r.byCrossSection != 0 ? 1 : 0;
    info.argumentText = upperText(r.argumentText);
    info.sampleText = upperText(r.sampleText);
    info.nameLines = std::abs(integerOf(r.nameLines));
    info.namesFromFile = info.nameLines != 0 && isListNumber(info.argumentText) ? 1 : 0;
    AsciiOptions& a = info.ascii;
    a.multipleAsOne = r.multipleAsOne;
    a.alphaDelimiter = r.alphaDelimiter;
    a.commaDelimiter = r.commaDelimiter;
    a.customDelimiter = r.customDelimiter;
    a.spaceDelimiter = r.spaceDelimiter;
    a.tabDelimiter = r.tabDelimiter;
    a.rectangle = r.rectangle;
    a.parensNegative = r.parensNegative;
    a.allowCommas = r.allowCommas;
    a.singleQuote = r.singleQuote;
    a.dropStrings = r.dropStrings;
    a.naText = upperText(r.naText);
    a.customChars = r.customChars.text();
    a.skipColumns = integerOf(r.skipColumns);
    a.skipRows = integerOf(r.skipRows);
    a.commentChars = r.commentChars.text();
    a.currencyChars = r.currencyChars.text();
}

// ---------------------------------------------------------------------------
// ImportExportDialog

ImportExportDialog::ImportExportDialog(int objectType, const FileInfo& info)
    : ResourceDialog(ui::NoWindow, importExportTemplate(objectType)) {
    std::string caption;
    if (info.fileType == FileTypeExcel || info.fileType == FileTypeExcel5)
        caption = "Excel Spreadsheet";
    else if (info.isSpreadsheet)
        caption = "Lotus Spreadsheet";
    else
        caption = "ASCII Text";
    caption += info.isWrite ? " Export" : " Import";
    title = vstring(caption.c_str());

    ImportExportTransfer& r = importExportTransfer;
    r = ImportExportTransfer{};
    r.seriesInColumns = info.byObservation != 0;
    r.byCrossSection = info.byCrossSection != 0;
    r.cellOrNAText =
        vstring(info.isSpreadsheet ? info.dataCell.c_str() : info.ascii.naText.c_str());
    r.sheetName = vstring(info.sheetName.c_str());
    r.argumentText = dialogCase(info.argumentText.substr(0, 2047));
    r.sampleText = startingSample(info, info.isWrite == 0);
    if (info.isWrite) {
        r.seriesCaption = vstring(" &Series to write");
        r.sampleCaption = vstring(" S&ample to export");
        r.writeDates = info.writeDates != 0;
        r.writeNames = info.nameLines != 0;
        if (!info.isSpreadsheet)
            r.delimiter = info.ascii.spaceDelimiter   ? WriteDelimiter::Space
                          : info.ascii.commaDelimiter ? WriteDelimiter::Comma
                                                      : WriteDelimiter::Tab;
        const bool excel = info.fileType == FileTypeExcel || info.fileType == FileTypeExcel5;
        r.dateMode = excel && (info.dateMode == 1 || info.dateMode == 2) ? info.dateMode : 0;
    }
}

int ImportExportDialog::execute() {
    setupWindow();
    return runDialogResource(resource_);
}

void ImportExportDialog::takeDialogValues(FileInfo& info) {
    const ImportExportTransfer& r = importExportTransfer;
    info.argumentText = r.argumentText.text();
    info.sampleText = r.sampleText.text();
    if (info.isSpreadsheet)
        info.dataCell = r.cellOrNAText.text();
    else
        info.ascii.naText = r.cellOrNAText.text();
    if (info.fileType == FileTypeExcel5) info.sheetName = r.sheetName.text();
    info.byObservation = r.seriesInColumns != 0 ? 1 : 0;
    info.byCrossSection = r.byCrossSection != 0 ? 1 : 0;
    if (info.isWrite) {
        info.nameLines = r.writeNames != 0 ? 1 : 0;
        info.writeDates = r.writeDates != 0 ? 1 : 0;
    } else {
        info.namesFromFile = isListNumber(info.argumentText) ? 1 : 0;
        info.nameLines = 1;
    }
    info.dateMode = r.dateMode == 1 || r.dateMode == 2 ? r.dateMode : 0;
    info.ascii.tabDelimiter = r.delimiter == WriteDelimiter::Tab ? 1 : 0;
    info.ascii.spaceDelimiter = r.delimiter == WriteDelimiter::Space ? 1 : 0;
    info.ascii.commaDelimiter = r.delimiter == WriteDelimiter::Comma ? 1 : 0;
}

// ---------------------------------------------------------------------------

int runTransferDialog(FileInfo& info) {
    if (errorPending()) return ui::IdCancel;
    const bool textRead = !info.isWrite && !info.isSpreadsheet;
    int answer;
    if (textRead)
        answer = runModalDialog(new AsciiImportDialog(info.objectType, info), false);
    else
        answer = runModalDialog(new ImportExportDialog(info.objectType, info), false);
    if (answer != ui::IdOk) return answer;
    clearStatusLine();
    if (textRead)
        AsciiImportDialog::takeDialogValues(info);
    else
        ImportExportDialog::takeDialogValues(info);
    return answer;
}
