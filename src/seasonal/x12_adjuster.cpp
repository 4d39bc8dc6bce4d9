// x12_adjuster.cpp - the folders, files, child process and result readers of an X12 run.
#include "seasonal/x12_adjuster.h"

#include "seasonal/run_files.h"
#include "seasonal/run_folder.h"
#include "seasonal/x12_files.h"
#include "seasonal/x12_graphs.h"
#include "seasonal/x12_options.h"

#include "core/error_codes.h"
#include "core/file_names.h"
#include "core/io_specification.h"
#include "core/labels.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/registry_access.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/shell_services.h"
#include "core/text_object.h"
#include "core/text_utils.h"
#include "numeric/matrix.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <cerrno>

namespace {

std::string withoutFinalSeparator(std::string path) {
    if (path.size() > 1 && isPathSeparator(path.back())) path.pop_back();
    return path;
}

bool readResultFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    return platform::readWholeFile(path, bytes, X12MaxResultFileBytes) == platform::FileError::None;
}

std::string dropLast(const std::string& text, std::size_t n) {
    return text.size() >= n ? text.substr(0, text.size() - n) : std::string();
}

} // namespace

std::string x12ProgramFolder() {
    vstring value;
    if (readRegistrySetting("X12Path", value) && !value.empty() && platform::isDirectory(value.text()))
        return withoutFinalSeparator(platform::resolveFileName(value.text()));
    return withoutFinalSeparator(programFolder);
}

std::string x12TemporaryFolder() {
    if (quarixIni != nullptr) return quarixIni->tempPath.text();
    // Without the settings object (a run without windows) the setting is
    // read as the settings would read it.
    vstring value;
    if (readRegistrySetting("TempPath", value) && platform::isDirectory(value.text())) return value.text();
    return platform::specialFolder(platform::SpecialFolder::Temporary);
}

X12Adjuster::X12Adjuster(series* s, X12Options& options, series_list* outputs)
    : options_(options), sample_(std::make_unique<sample>()) {
    if (errorPending()) return;
    programFolder_ = x12ProgramFolder();
    std::string temporary;
    if (!seasonal::prepareRunFolders(x12TemporaryFolder(), programFolder_, temporary)) return;
    if (!runFolder_.create(temporary)) return;
    temporaryFolder_ = runFolder_.path();
    if (s == nullptr) {
        raiseError(err::InternalError);
        return;
    }
    series_ = s;
    outputs_ = outputs;
    const sample* active = activeSample();
    if (active == nullptr) {
        raiseError(err::NoWorkfile);
        return;
    }
    sample_->copyFrom(*active);
    checkData();
    if (!errorPending()) ready_ = 1;
}

X12Adjuster::~X12Adjuster() = default;

void X12Adjuster::checkData() {
    if (errorPending()) return;
    sample_->excludeNAOfSeries(sampleMemberOf(*series_, 0));
    if (errorPending()) return;
    if (sample_->gaps != 0) {
        raiseError(err::MissingDataNotAllowed);
        return;
    }
    const double* values = series_->values();
    if (options_.adjustmentMode == 0 || options_.adjustmentMode == 3) {
        for (int t = sample_->first; t <= sample_->last; ++t)
            if (!(values[t] > 0)) {
                raiseError(err::AdjustmentNeedsPositiveData);
                return;
            }
    }
    const int n = sample_->includedCount;
    if (n > 600) {
        raiseError(err::X12TooManyObservations);
        return;
    }
    if ((sample_->frequency == FreqMonthly && n < 36) || (sample_->frequency == FreqQuarterly && n < 12))
        raiseError(err::X11NeedsThreeYears);
}

std::string X12Adjuster::filePath(int index) const {
    switch (index) {
    case X12SpecFile: return temporaryFolder_ + "/QXX12TMP.SPC";
    case X12DataFile: return temporaryFolder_ + "/QXX12TMP.DAT";
    case X12ErrorFile: return temporaryFolder_ + "/QXX12TMP.ERR";
    case X12ProgramFile: return seasonal::programFilePath(programFolder_, "X12A.EXE");
    case X12FileStem: return temporaryFolder_ + "/QXX12TMP.";
    case X12OutputFile: return temporaryFolder_ + "/QXX12TMP.OUT";
    case X12ConsoleLog: return temporaryFolder_ + "/QXX12LOG.TXT";
    default:
        raiseErrorTexts(err::InternalError, "Invalid X12 file type", "");
        return std::string();
    }
}

void X12Adjuster::deleteFile(const std::string& path) {
    if (errorPending()) return;
    if (platform::deleteFile(path) == platform::FileError::NoPermission)
        raiseErrorTexts(err::UnableToDelete, "", path.c_str());
}

void X12Adjuster::deleteWorkFiles() {
    for (int index : {X12SpecFile, X12DataFile, X12ErrorFile, X12OutputFile}) deleteFile(filePath(index));
    const std::string stem = filePath(X12FileStem);
    deleteFile(stem + "LOG");
    deleteFile(stem + "D11");
    for (const std::string& word : options_.saveWords()) deleteFile(stem + word);
}

void X12Adjuster::writeDataFile() {
    if (errorPending()) return;
    const int n = sample_->last - sample_->first + 1;
    const std::string text = x12DataText(series_->values() + sample_->first, n);
    seasonal::writeRunFile(filePath(X12DataFile), text);
}

void X12Adjuster::writeSpecFile() {
    if (errorPending()) return;
    if (!ready()) {
        raiseError(err::InvalidX11Adjustment);
        return;
    }
    deleteWorkFiles();
    writeDataFile();
    if (errorPending()) return;
    X12SeriesFacts facts;
    facts.displayName = displayName(*series_).text();
    facts.name = series_->nameText();
    facts.dataPath = filePath(X12DataFile);
    facts.startYear = sample_->dateOfObs(sample_->first).year;
    facts.startPeriod = sample_->obsQuarter(sample_->first);
    facts.quarterly = sample_->frequency == FreqQuarterly;
    if (const sample* span = options_.estimationSample.get()) {
        facts.hasModelSpan = true;
        facts.spanFirstYear = span->dateOfObs(span->first).year;
        facts.spanFirstPeriod = span->obsQuarter(span->first);
        facts.spanLastYear = span->dateOfObs(span->last).year;
        facts.spanLastPeriod = span->obsQuarter(span->last);
    }
    std::string text = x12SeriesBlock(facts);
    if (!options_.specFile.empty()) {
        std::string user;
        if (platform::readWholeFile(options_.specFile.text(), user, X12MaxResultFileBytes) !=
            platform::FileError::None) {
            raiseErrorArgs(err::NotFoundOnDisk, options_.specFile, vstring());
            return;
        }
        if (!x12UserSpecText(user, text)) {
            raiseErrorArgs(err::UnexpectedEndOfFile, options_.specFile, vstring());
            return;
        }
    } else {
        text += x12ModelBlocks(options_);
        text += x12X11Block(options_);
    }
    seasonal::writeRunFile(filePath(X12SpecFile), text);
}

void X12Adjuster::runProgram() {
    if (errorPending()) return;
    if (!ready()) {
        raiseError(err::InvalidX11Adjustment);
        return;
    }
    const std::string program = filePath(X12ProgramFile);
    if (!platform::fileExists(program)) {
        raiseErrorTexts(err::NotFoundOnDisk, program.c_str(), "");
        return;
    }
    platform::ProcessSpec spec;
    spec.program = program;
    spec.argument0 = dropLast(program, 4);
    spec.arguments.push_back(dropLast(filePath(X12SpecFile), 4));
    if (options_.graphFolderGiven != 0 && !options_.graphFolder.empty()) {
        std::string folder = options_.graphFolder.text();
        const std::size_t first = folder.find_first_not_of(' ');
        const std::size_t last = folder.find_last_not_of(' ');
        folder = first == std::string::npos ? std::string() : folder.substr(first, last - first + 1);
        if (!folder.empty() && !isPathSeparator(folder.back())) folder += '/';
        const platform::FileError made = platform::makeFolder(folder);
        if (made != platform::FileError::None && made != platform::FileError::AlreadyExists) {
            const std::string detail = folder + " GetLastError() = " + std::to_string(static_cast<int>(made));
            raiseErrorTexts(err::CannotCreateTemporaryFolder, "", detail.c_str());
            return;
        }
        graphicsFolder_ = folder;
        spec.arguments.push_back("-g");
        spec.arguments.push_back(folder);
    }
    spec.workingFolder = temporaryFolder_;
    // The program's console goes to the log, shown when it leaves no error file.
    spec.stdoutFile = filePath(X12ConsoleLog);
    std::string status = "Executing Census X12 program for series: ";
    status += series_->nameText();
    setStatusLineText(status.c_str());
    const platform::ProcessResult result =
        platform::runProcess(spec, [] { return pumpMessages() == 0; });
    clearStatusLine();
    if (result.outcome == platform::ProcessOutcome::StartFailed)
        raiseErrorTexts(err::MessageInArgument, "Unable to execute X12.EXE", "");
    else if (result.outcome == platform::ProcessOutcome::Stopped)
        raiseErrorIfNone(err::UserBreak);
}

bool X12Adjuster::readErrorFile(TextObject& text) {
    std::string bytes;
    if (readResultFile(filePath(X12ErrorFile), bytes)) {
        const X12ErrorReport report = readX12ErrorFile(bytes);
        if (!report.hasLines) return false;
        for (const std::string& line : report.lines) text.appendLine(vstring(line.c_str()));
        text.appendLine(vstring());
        return report.reportsError;
    }
    if (readResultFile(filePath(X12ConsoleLog), bytes))
        text.setText(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return true;
}

TextObject* X12Adjuster::readOutputText() {
    auto text = std::make_unique<TextObject>();
    text->wideLines = 1;
    text->fixedFont = 1;
    if (readErrorFile(*text)) {
        raiseError(err::X12ReturnedError);
        const GlobalErrorHolder held;
        TextObject* shown = text.release();
        shown->windowOwned = 1;
        if (shown->show(1, 1) == 0) shown->discard();
        return nullptr;
    }
    std::string bytes;
    if (errorPending() || !readResultFile(filePath(X12OutputFile), bytes)) return nullptr;
    std::string whole(text->text(), text->textLength());
    whole += bytes;
    text->setText(whole.data(), static_cast<std::uint32_t>(whole.size()));
    return text.release();
}

void X12Adjuster::readSavedSeries(const std::string& word, series* target, TextObject& text) {
    if (errorPending() || target == nullptr) return;
    double* values = target->values();
    const int first = sample_->first, last = sample_->last;
    const workfile* wf = currentWorkfile();
    const int range = wf != nullptr ? wf->observationCount() : last + 1;
    int extra = 0;
    if (options_.appendForecasts == 1 && (word == "B1" || word == "D10" || word == "D16")) {
        extra = sample_->frequency == FreqMonthly ? 12 : 4;
        if (extra > range - 1 - last) extra = range - 1 - last;
        if (extra < 0) extra = 0;
    }
    // A table the program did not write must not leave the last run's values.
    for (int t = first; t <= last + extra; ++t) values[t] = NA;
    target->markModified();
    const std::string path = filePath(X12FileStem) + word;
    std::string bytes;
    if (!platform::fileExists(path)) {
        text.appendLine(vstring(("Table " + word + " was not written by X12").c_str()));
        return;
    }
    if (!readResultFile(path, bytes)) {
        raiseErrorTexts(err::X12OutputNotFound, path.c_str(), "");
        return;
    }
    const int n = last - first + 1;
    std::vector<double> read;
    const int got = readX12Records(bytes, 1, n + extra, read);
    if (got < n) {
        raiseErrorTexts(err::UnexpectedEndOfFile, path.c_str(), "");
        return;
    }
    for (int i = 0; i < got; ++i) values[first + i] = read[static_cast<std::size_t>(i)];
}

void X12Adjuster::storeSpectrum(const std::string& word) {
    if (errorPending() || (word != "SP1" && word != "SP2")) return;
    const std::string path = filePath(X12FileStem) + word;
    std::string bytes;
    if (!platform::fileExists(path) || !readResultFile(path, bytes)) {
        raiseErrorTexts(err::X12OutputNotFound, path.c_str(), "");
        return;
    }
    std::vector<double> read;
    if (readX12Records(bytes, 2, X12SpectrumRows, read) < X12SpectrumRows) {
        raiseErrorTexts(err::UnexpectedEndOfFile, path.c_str(), "");
        return;
    }
    const vstring name((upperCased(options_.baseName.text()) + "_" + word).c_str());
    std::string remark = "Created by x12(";
    remark += options_.optionText().text();
    remark += ")";
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return;
    }
    Matrix* target = nullptr;
    if (nobject* found = wf->findObject(name.text(), 0, false)) {
        target = found->typeCode() == TypeMatrix ? dynamic_cast<Matrix*>(found) : nullptr;
        if (target == nullptr) {
            raiseErrorArgs(err::ExistsWithWrongType, name, vstring());
            return;
        }
        if (target->rowCount() != X12SpectrumRows || target->columnCount() != 2) {
            raiseError(err::MatrixSizeMismatch);
            return;
        }
    } else {
        target = new Matrix(name, 2, X12SpectrumRows, 1, 1);
        if (errorPending()) {
            delete target;
            return;
        }
    }
    for (int r = 0; r < X12SpectrumRows; ++r)
        for (int c = 0; c < 2; ++c) *target->cellAddress(c, r) = read[static_cast<std::size_t>(r * 2 + c)];
    addLabelRemark(*target, vstring(remark.c_str()));
    target->markModified();
    if (!programRunning()) target->show(0, 1);
}

TextObject* X12Adjuster::readResults() {
    if (errorPending()) return nullptr;
    std::unique_ptr<TextObject> text(readOutputText());
    if (errorPending() || text == nullptr) return text.release();
    int member = 0;
    for (const std::string& word : options_.saveWords()) {
        if (word == "SP1" || word == "SP2") {
            storeSpectrum(word);
        } else {
            series* target = outputs_ != nullptr && member < outputs_->count()
                                 ? dynamic_cast<series*>(outputs_->memberAt(member))
                                 : nullptr;
            readSavedSeries(word, target, *text);
            ++member;
        }
        if (errorPending()) break;
    }
    return text.release();
}

void X12Adjuster::makeGraphs(series_list* group) {
    if (errorPending() || group == nullptr || series_ == nullptr) return;
    makeX12Graphs(*sample_, *series_, *group, options_);
}
