// read_write.cpp - the READ and WRITE procedure: description, opening, the steps of a transfer.
#include "foreign/read_write.h"
#include "foreign/tsd_database.h"

#include "core/engine_services.h"
#include "core/error_codes.h"
#include "core/file_dialog.h"
#include "core/file_names.h"
#include "core/io_specification.h"
#include "core/object.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "core/shell_services.h"
#include "core/vstring.h"
#include "foreign/ascii_file.h"
#include "foreign/excel_file.h"
#include "foreign/spreadsheet_file.h"
#include "foreign/transfer_dialogs.h"
#include "foreign/transfer_target.h"
#include "foreign/pool_target.h"
#include "numeric/numeric_container.h"
#include "platform/files.h"

#include <memory>

namespace {

// The first word of the typed text (a double-quoted word loses its
// quotes) and what follows it.
void splitFileName(const std::string& text, std::string& name, std::string& rest) {
    std::size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= 32)
        ++i;
    std::size_t end = i;
    if (i < text.size() && text[i] == '"') {
        end = text.find('"', i + 1);
        if (end == std::string::npos) end = text.size();
        name = text.substr(i + 1, end - i - 1);
        if (end < text.size()) ++end;
    } else {
        while (end < text.size() && static_cast<unsigned char>(text[end]) > 32)
            ++end;
        name = text.substr(i, end - i);
    }
    rest = text.substr(end);
    std::size_t b = 0;
    while (b < rest.size() && static_cast<unsigned char>(rest[b]) <= 32)
        ++b;
    rest.erase(0, b);
}

// The file types the file dialog offers a READ and a WRITE.
constexpr int ReadFileFilter = 815;
constexpr int WriteFileFilter = 816;

// Asks for the file of a READ or WRITE from a menu; false when cancelled.
bool askForeignFileName(FileInfo& info) {
    vstring chosen;
    if (info.isWrite) {
        vstring extension;
        chosen = showFileDialog(extension, WriteFileFilter, false, nullptr, false);
    } else {
        chosen = showFileDialogText(ReadFileFilter, true, nullptr, false);
    }
    if (errorPending() || chosen.empty()) return false;
    chosen.unquote();
    info.fileName = chosen.text();
    return !info.fileName.empty();
}

bool chooseForeignFile(FileInfo& info, int typeFromOptions) {
    if (errorPending()) return false;
    if (info.fileName.empty()) {
        // From a menu the file dialog asks for the name; a cancelled dialog
        // ends the procedure without an error.
        if (!isInteractiveMenuCall()) {
            raiseErrorIfNone(err::IncompleteFileDescription);
            return false;
        }
        if (!askForeignFileName(info)) return false;
    }
    completeFileName(info.fileName, typeFromOptions);
    vstring path(info.fileName.c_str());
    makeFullPath(path);
    if (errorPending()) return false;
    info.fileName = path.text();
    if (isDirectory(path)) {
        raiseErrorArgs(err::UnableToOpenFile, path, vstring());
        return false;
    }
    if (!info.isWrite) {
        if (!fileExists(path)) {
            raiseErrorIfNone(err::NotFoundOnDisk);
            if (pendingErrorCode() == err::NotFoundOnDisk) pendingError.argument1 = path;
            return false;
        }
    } else if (!confirmOverwrite(path)) {
        return false;
    }
    return !errorPending();
}

bool prepareFileInfo(TransferTarget& target, FileInfo& info) {
    if (!prepareFileName(info)) return false;
    parseAsciiOptions(info);
    target.applyDefaults(info);
    return !errorPending();
}

// The stream of a WRITE: a temporary file beside the target that replaces
// it only when the whole file has been written, so a WRITE that fails
// (a missing series, a full disk) leaves an existing file as it was.
class AtomicWriteStream : public IOSpecification {
  public:
    bool begin(const std::string& path) {
        path_ = vstring(path.c_str());
        file_.freeReplacedFileLater(true);
        if (file_.begin(path)) return true;
        if (file_.error() == platform::FileError::NotAFile)
            raiseUnableToWrite(path_, file_.error());
        else
            raiseErrorArgs(err::UnableToOpenFile, path_, vstring());
        return false;
    }
    void write(const void* bytes, std::size_t count) override {
        if (errorPending()) return;
        if (!file_.file().write(bytes, count))
            raiseErrorArgs(err::ErrorWritingFile, path_, vstring());
    }
    bool commit() {
        if (errorPending()) return false;
        if (file_.commit()) return true;
        raiseErrorArgs(err::ErrorWritingFile, path_, vstring());
        return false;
    }

  private:
    platform::AtomicFile file_;
};

// Opens the file of a READ; for a WRITE only checks the description (the
// file is made when the members are ready, `AtomicWriteStream`).
std::unique_ptr<FileSpecification> openForeignFile(TransferTarget& target, FileInfo& info) {
    if (errorPending() || !prepareFileInfo(target, info)) return nullptr;
    auto stream = std::make_unique<FileSpecification>();
    if (info.isWrite) return stream;
    const vstring path(info.fileName.c_str());
    stream->openNamedRead(path, true);
    if (errorPending() || !stream->isOpen()) {
        if (!errorPending()) raiseErrorArgs(err::UnableToOpenFile, path, vstring());
        return nullptr;
    }
    return stream;
}

// The dialogs that complete a description: needed when the file name was
// asked for (forced) or the description is incomplete. They are error 80
// unless the procedure runs from a menu; there the dialog asks again
// while the description stays incomplete, and anything but OK ends the
// procedure without an error.
bool runFileDialogs(TransferTarget& target, FileInfo& info, bool forced) {
    if (errorPending()) return false;
    bool needed = forced || !target.checkFileSpec(info, true);
    if (!needed) return true;
    if (!isInteractiveMenuCall()) {
        raiseError(err::IncompleteCommandInBatch);
        return false;
    }
    while (needed && !errorPending()) {
        target.applyDefaults(info);
        if (runTransferDialog(info) != ui::IdOk) return false;
        needed = !target.checkFileSpec(info, true);
    }
    return !errorPending();
}

void setupStatus(const FileInfo& info) {
    setStatusLineText(info.isWrite ? "Setting up series for export..."
                                   : "Setting up series for import...");
}

bool stepBreaks() {
    pumpMessages();
    return errorPending();
}

} // namespace

bool prepareFileName(FileInfo& info) {
    if (errorPending()) return false;
    const int typeFromOptions = applyTypeOptions(info);
    if (!chooseForeignFile(info, typeFromOptions)) return false;
    info.fileType = detectFileType(info.fileName);
    if (info.fileType != FileTypeText) {
        info.isSpreadsheet = 1;
        info.nameLines = 1;
        // A worksheet is written with dates, and a pool's READ expects the
        // identifier and date columns its WRITE put there (NOID: none).
        if (info.isWrite || info.objectType == TypePool) info.writeDates = 1;
    } else {
        info.isSpreadsheet = 0;
        if (info.isWrite) {
            info.ascii.tabDelimiter = 1;
            info.nameLines = 1;
        } else {
            scanDelimiters(info, info.fileName);
        }
    }
    return !errorPending();
}

namespace {

// After the first opening of a READ of a text file, which guessed the
// delimiters: the names line is guessed, and the second opening parses the
// options again, so explicit NAMES, NONAMES and LABEL= win over the guess.
void openTextRead(TransferTarget& target, FileInfo& info,
                  std::unique_ptr<FileSpecification>& stream) {
    if (stream == nullptr || info.isWrite || info.fileType != FileTypeText) return;
    info.nameLines = sniffNameLine(*stream, info);
    info.ascii.scanFile = 0;
    stream->close();
    stream.reset();
    if (!errorPending()) stream = openForeignFile(target, info);
}

// Opens the READ of a text file again from its description as typed, the
// whole file scanned for its delimiters first; the members stay as
// prepared.
void reopenWithWholeScan(TransferTarget& target, const FileInfo& described, FileInfo& info,
                         std::unique_ptr<FileSpecification>& stream) {
    FileInfo again = described;
    again.ascii.wholeScan = 1;
    again.namesFromFile = info.namesFromFile;
    if (stream != nullptr) stream->close();
    stream = openForeignFile(target, again);
    openTextRead(target, again, stream);
    if (stream == nullptr && !errorPending())
        raiseErrorArgs(err::UnableToOpenFile, vstring(again.fileName.c_str()), vstring());
    info = again;
}

// The procedure for the target of an object of the type.
void runTransfer(TransferTarget* target, int objectType, int direction,
                 const vstring& typedArguments, const vstring* options, int optionCount) {
    if (errorPending()) return;
    std::vector<std::string> optionWords;
    for (int i = 0; i < optionCount; ++i)
        optionWords.emplace_back(options[i].text());

    FileInfo info;
    info.isWrite = direction != 0 ? 1 : 0;
    info.options = &optionWords;
    splitFileName(typedArguments.text(), info.fileName, info.argumentText);
    const bool nameGiven = !info.fileName.empty();
    info.objectType = objectType;
    info.ascii.scanFile = 1;
    const FileInfo described = info;

    std::unique_ptr<FileSpecification> stream = openForeignFile(*target, info);
    openTextRead(*target, info, stream);
    // The delimiters of a text file scanned only at its start, settled now:
    // the whole file is scanned, and when that changes them the file is
    // opened again from the description as typed.
    const auto settleDelimiters = [&] {
        if (stream != nullptr && !info.isWrite && info.fileType == FileTypeText &&
            !finishDelimiterScan(info, *stream))
            reopenWithWholeScan(*target, described, info, stream);
    };
    // A dialog shows (and may change) the description, so it sees the
    // delimiters of the whole file. (The check of a text file's
    // description changes nothing in it.)
    if (stream != nullptr && !errorPending() && !info.isWrite && info.fileType == FileTypeText &&
        info.ascii.scan.open && isInteractiveMenuCall() &&
        (!nameGiven || !target->checkFileSpec(info, false)))
        settleDelimiters();
    if (stream == nullptr || errorPending() || info.fileName.empty()) return;
    if (!runFileDialogs(*target, info, !nameGiven)) return;

    setupStatus(info);
    if (stepBreaks()) return;
    if (!target->setSample(info)) return;
    target->prepareMembers(info);
    if (errorPending() || stepBreaks()) {
        if (!info.isWrite) target->abandonRead();
        return;
    }
    // A read that takes names from the file renames series as it goes,
    // and a report is written as the read begins: the delimiters of such a
    // read are settled before it starts.
    if (info.namesFromFile || info.report) settleDelimiters();
    if (stream == nullptr || errorPending()) {
        if (!info.isWrite) target->abandonRead();
        return;
    }

    const bool writable = info.fileType == FileTypeText || info.fileType == FileTypeLotus ||
                          info.fileType == FileTypeLotus3 || info.fileType == FileTypeExcel ||
                          info.fileType == FileTypeExcel5;
    if (info.isWrite && info.fileType == FileTypeExcel5) {
        // A workbook is never written over: the refusal comes before the
        // file is touched, so the user's workbook stays as it was.
        raiseError(err::ExcelWorkbookNotWritable);
        return;
    }
    AtomicWriteStream output;
    if (info.isWrite && writable && !output.begin(info.fileName)) return;
    IOSpecification& io = info.isWrite ? static_cast<IOSpecification&>(output) : *stream;
    std::unique_ptr<ForeignFile> file;
    if (info.fileType == FileTypeText) {
        file = std::make_unique<AsciiFile>(io, target, info);
    } else if (info.fileType == FileTypeLotus) {
        file = std::make_unique<LotusFile>(io, target, info);
    } else if (info.fileType == FileTypeLotus3) {
        file = std::make_unique<Lotus3File>(io, target, info);
    } else if (info.fileType == FileTypeExcel5) {
        file = std::make_unique<Excel5File>(io, target, info);
    } else if (info.fileType == FileTypeExcel) {
        file = std::make_unique<ExcelFile>(io, target, info);
    } else {
        raiseError(err::FileTypeNotRecognized);
    }
    if (errorPending()) file.reset();
    if (file == nullptr) {
        if (!info.isWrite) target->abandonRead();
        return;
    }

    if (info.isWrite) {
        file->write();
        output.commit();
    } else {
        file->read();
        if (!errorPending() && info.fileType == FileTypeText && !finishDelimiterScan(info, *stream)) {
            // A byte past the first piece of the file changed its
            // delimiters: the read is done again, from the whole file's
            // scan on, into the same members; the second read stages every
            // value anew, and only a read that ends well commits.
            file.reset();
            reopenWithWholeScan(*target, described, info, stream);
            if (stream != nullptr && !errorPending()) {
                file = std::make_unique<AsciiFile>(*stream, target, info);
                file->read();
            }
        }
        if (errorPending() || file == nullptr) {
            target->abandonRead();
        } else {
            target->commitRead();
            target->nameReadMembers();
            if (!file->storedAny() &&
                isIntegerText(trimString(vstring(info.argumentText.c_str())).text()))
                target->dropIfAllNA();
        }
    }
    file.reset();
    if (stream != nullptr) stream->close();
    clearStatusLine();
}

} // namespace

void readWriteFile(nvMatrix& object, int direction, const vstring& typedArguments,
                   const vstring* options, int optionCount) {
    if (errorPending()) return;
    std::unique_ptr<TransferTarget> target = makeTransferTarget(object, direction != 0);
    if (target == nullptr) {
        raiseError(err::FileTypeNotRecognized);
        return;
    }
    runTransfer(target.get(), object.typeCode(), direction, typedArguments, options, optionCount);
}

void readWritePool(PanelList& list, int direction, const vstring& typedArguments,
                   const vstring* options, int optionCount) {
    if (errorPending()) return;
    PoolTarget target(list, direction != 0);
    runTransfer(&target, TypePool, direction, typedArguments, options, optionCount);
}

void installForeignFileServices() {
    installTSDDatabaseFormat();
    foreignFileServices().readWrite = [](nobject& object, int direction,
                                         const vstring& typedArguments, const vstring* options,
                                         int optionCount) {
        readWriteFile(static_cast<nvMatrix&>(object), direction, typedArguments, options,
                      optionCount);
    };
}
