// x11_adjuster.cpp - the folders, checks, files, child process and table reader of an X11 run.
#include "seasonal/x11_adjuster.h"

#include "seasonal/run_files.h"
#include "seasonal/run_folder.h"
#include "seasonal/x11_files.h"
#include "seasonal/x12_adjuster.h"

#include "core/error_codes.h"
#include "core/file_names.h"
#include "core/io_specification.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/registry_access.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/shell_services.h"
#include "core/text_object.h"
#include "platform/files.h"
#include "platform/process.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <cmath>
#include <vector>

namespace {

// Largest error, results or table file read.
constexpr std::size_t X11MaxResultFileBytes = std::size_t(64) << 20;

std::string withoutFinalSeparator(std::string path) {
    if (path.size() > 1 && isPathSeparator(path.back())) path.pop_back();
    return path;
}

bool readResultFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    return platform::readWholeFile(path, bytes, X11MaxResultFileBytes) == platform::FileError::None;
}

void appendBytes(TextObject& text, const std::string& bytes) {
    std::string whole(text.text(), text.textLength());
    whole += bytes;
    text.setText(whole.data(), static_cast<std::uint32_t>(whole.size()));
}

} // namespace

std::string x11ProgramFolder() {
    vstring value;
    if (readRegistrySetting("X11Path", value) && !value.empty() && platform::isDirectory(value.text()))
        return withoutFinalSeparator(platform::resolveFileName(value.text()));
    return withoutFinalSeparator(programFolder);
}

X11ProgramAdjuster::X11ProgramAdjuster(series* source, series* adjusted, series* factors)
    : sample_(std::make_unique<sample>()) {
    if (errorPending()) return;
    programFolder_ = x11ProgramFolder();
    if (!seasonal::prepareRunFolders(x12TemporaryFolder(), programFolder_, temporaryFolder_)) return;
    if (source == nullptr || adjusted == nullptr) {
        raiseError(err::X11NeedsSourceAndDestination);
        return;
    }
    source_ = source;
    adjusted_ = adjusted;
    factors_ = factors;
    const sample* active = activeSample();
    if (active == nullptr) {
        raiseError(err::NoWorkfile);
        return;
    }
    sample_->copyFrom(*active);
}

X11ProgramAdjuster::~X11ProgramAdjuster() = default;

bool X11ProgramAdjuster::quarterly() const {
    return sample_->frequency == FreqQuarterly;
}

int X11ProgramAdjuster::lastYear() const {
    return sample_->dateOfObs(sample_->last).year;
}

std::string X11ProgramAdjuster::filePath(int index) const {
    switch (index) {
    case X11BatchFile: return temporaryFolder_ + "/QXX11TMP.BAT";
    case X11InputFile: return temporaryFolder_ + "/QXX11TMP.CTC";
    case X11ControlFile: return temporaryFolder_ + "/QXX11TMP.CTL";
    case X11DataFile: return temporaryFolder_ + "/QXX11TMP.DAT";
    case X11ErrorFile: return temporaryFolder_ + "/QXX11TMP.ERR";
    case X11MonthlyProgram: return seasonal::programFilePath(programFolder_, "X11SS.EXE");
    case X11MonthlyTable: return temporaryFolder_ + "/X11SS.TBL";
    case X11QuarterlyProgram: return seasonal::programFilePath(programFolder_, "X11Q2.EXE");
    case X11QuarterlyTable: return temporaryFolder_ + "/X11Q2.TBL";
    case X11ResultsFile: return temporaryFolder_ + "/QXX11TMP.RES";
    case X11ConsoleLog: return temporaryFolder_ + "/QXX11LOG.TXT";
    default: return std::string();
    }
}

void X11ProgramAdjuster::setOptions(int additive, int tradingDay, int holiday, int slidingSpans) {
    if (errorPending()) return;
    additive_ = additive;
    tradingDay_ = tradingDay;
    holiday_ = holiday;
    slidingSpans_ = slidingSpans;
    const bool monthly = sample_->frequency == FreqMonthly;
    if (monthly && additive_ != 0 && holiday_ != 0) raiseError(err::HolidayNeedsMultiplicative);
    else if (!monthly && (tradingDay_ != 0 || holiday_ != 0)) raiseError(err::X11HolidayMonthlyOnly);
    if (!errorPending() && holiday_ != 0 && lastYear() >= 2100)
        raiseErrorTexts(err::MessageInArgument,
                        "Holiday adjustments for samples beyond year 2100 are not available in X11.", "");
    validateData();
    optionsValid_ = errorPending() ? 0 : 1;
}

void X11ProgramAdjuster::validateData() {
    if (errorPending()) return;
    sample_->excludeNAOfSeries(sampleMemberOf(*source_, 0));
    if (errorPending()) return;
    if (sample_->gaps != 0) {
        raiseError(err::MissingDataNotAllowed);
        return;
    }
    const double* x = source_->values();
    for (int t = sample_->first; t <= sample_->last; ++t) {
        const double a = std::fabs(x[t]);
        if (additive_ == 0 && !(x[t] > 0)) {
            raiseError(err::AdjustmentNeedsPositiveData);
            return;
        }
        if (a > 1e26 || (a > 0 && a < 1e-14)) {
            raiseError(err::BadlyScaledData);
            return;
        }
    }
    const int n = sample_->last - sample_->first + 1;
    const bool monthly = sample_->frequency == FreqMonthly;
    if (n > (monthly ? 240 : 120)) {
        raiseError(err::X11TooMuchData);
        return;
    }
    if (slidingSpans_ != 0 && n < (monthly ? 108 : 36)) {
        raiseError(err::SlidingSpansNeedsNineYears);
        return;
    }
    if (n < (monthly ? 36 : 12)) raiseError(err::X11NeedsThreeYears);
}

void X11ProgramAdjuster::deleteFiles() {
    for (int index : {X11BatchFile, X11InputFile, X11ControlFile, X11DataFile, X11ErrorFile, X11ResultsFile,
                      X11MonthlyTable, X11QuarterlyTable}) {
        if (errorPending()) return;
        const std::string path = filePath(index);
        if (platform::deleteFile(path) == platform::FileError::NoPermission)
            raiseErrorTexts(err::UnableToDelete, "", path.c_str());
    }
}

void X11ProgramAdjuster::writeFile(int index, const std::string& text) {
    if (errorPending()) return;
    seasonal::writeRunFile(filePath(index), text);
}

void X11ProgramAdjuster::writeInputFiles() {
    if (errorPending()) return;
    if (!optionsValid()) {
        raiseError(err::InvalidX11Adjustment);
        return;
    }
    if (!shared_ && runFolder_.path().empty()) {
        sharedFolder_ = temporaryFolder_;
        if (!runFolder_.create(temporaryFolder_)) return;
        temporaryFolder_ = runFolder_.path();
    }
    deleteFiles();
    if (errorPending()) return;
    seriesCode_ = x11SeriesCode(source_->nameText());
    const int program = quarterly() ? X11QuarterlyProgram : X11MonthlyProgram;
    writeFile(X11BatchFile, x11BatchText(filePath(program), filePath(X11InputFile)));
    writeFile(X11InputFile, x11CtcText(filePath(X11ControlFile), filePath(X11ErrorFile)));
    const int first = sample_->first, last = sample_->last;
    writeFile(X11DataFile, x11DataText(source_->values() + first, last - first + 1));
    X11RunFacts facts;
    facts.quarterly = quarterly();
    facts.code = seriesCode_;
    facts.firstYear = sample_->dateOfObs(first).year;
    facts.firstPeriod = sample_->obsQuarter(first);
    facts.lastYear = lastYear();
    facts.lastPeriod = sample_->obsQuarter(last);
    facts.slidingSpans = slidingSpans_ != 0;
    facts.factors = factors_ != nullptr;
    facts.additive = additive_ != 0;
    facts.tradingDay = tradingDay_;
    facts.holiday = holiday_;
    facts.temporaryFolder = temporaryFolder_;
    facts.dataPath = filePath(X11DataFile);
    facts.resultsPath = filePath(X11ResultsFile);
    writeFile(X11ControlFile, x11ControlText(facts));
}

bool X11ProgramAdjuster::checkProgram() {
    const std::string program = filePath(quarterly() ? X11QuarterlyProgram : X11MonthlyProgram);
    if (!platform::fileExists(program)) {
        raiseErrorTexts(err::NotFoundOnDisk, program.c_str(), "");
        return false;
    }
    std::int64_t size = 0;
    if (platform::fileSize(program, size) != platform::FileError::None) return false;
    newProgram_ = size > X11NewProgramBytes ? 1 : 0;
    programChecked_ = true;
    if (newProgram_ == 0 && holiday_ != 0 && lastYear() >= 2000) {
        raiseErrorTexts(err::MessageInArgument,
                        "This version of X11 will not perform holiday adjustments beyond year 2000. "
                        "A newer X11 program is available from the Quarix web site.",
                        "");
        return false;
    }
    return true;
}

void X11ProgramAdjuster::runProgram() {
    if (errorPending()) return;
    if (!optionsValid()) {
        raiseError(err::InvalidX11Adjustment);
        return;
    }
    if (!checkProgram()) return;
    const std::string input = filePath(X11InputFile);
    if (!platform::fileExists(input)) {
        raiseErrorTexts(err::NotFoundOnDisk, input.c_str(), "");
        return;
    }
    platform::ProcessSpec spec;
    spec.program = filePath(quarterly() ? X11QuarterlyProgram : X11MonthlyProgram);
    spec.workingFolder = temporaryFolder_;
    spec.stdinFile = input;
    spec.stdoutFile = filePath(X11ConsoleLog);
    std::string status = "Executing Census X11 program for series: ";
    status += source_->nameText();
    setStatusLineText(status.c_str());
    const platform::ProcessResult result =
        platform::runProcess(spec, [] { return pumpMessages() == 0; }, timeLimitMs_);
    clearStatusLine();
    // The log of the program's console lives for the run only.
    platform::deleteFile(filePath(X11ConsoleLog));
    switch (result.outcome) {
    case platform::ProcessOutcome::StartFailed:
        raiseErrorTexts(err::X11RunFailed, "Unable to execute X11.EXE", "");
        break;
    case platform::ProcessOutcome::Stopped: raiseErrorIfNone(err::UserBreak); break;
    case platform::ProcessOutcome::TimedOut: raiseErrorIfNone(err::X11InternalError); break;
    default: break;
    }
}

TextObject* X11ProgramAdjuster::readOutputText() {
    // A read of an earlier run's results (no run now) still needs to know
    // the kind of program that wrote them; one that cannot be found is
    // taken for the newer kind, whose output is kept as it is.
    if (!programChecked_) {
        std::int64_t size = 0;
        const std::string program = filePath(quarterly() ? X11QuarterlyProgram : X11MonthlyProgram);
        const bool known = platform::fileSize(program, size) == platform::FileError::None;
        newProgram_ = !known || size > X11NewProgramBytes ? 1 : 0;
    }
    auto text = std::make_unique<TextObject>();
    text->wideLines = 1;
    text->fixedFont = 1;
    const bool oldYears = newProgram_ == 0 && lastYear() >= 2000;
    if (oldYears) {
        text->appendLine(vstring("You have run an old version of X11."));
        text->appendLine(vstring("A newer X11 program is available from the Quarix web site."));
    }
    std::string bytes;
    if (readResultFile(filePath(X11ErrorFile), bytes)) appendBytes(*text, bytes);
    if (readResultFile(filePath(X11ResultsFile), bytes)) {
        if (!oldYears) {
            appendBytes(*text, bytes);
        } else {
            // The old program prints the years of its tables as "19**".
            const int firstYear = sample_->dateOfObs(sample_->first).year;
            int year = firstYear;
            std::string mended;
            std::size_t at = 0;
            while (at < bytes.size()) {
                std::size_t end = bytes.find('\n', at);
                const std::size_t next = end == std::string::npos ? bytes.size() : end + 1;
                if (end == std::string::npos) end = bytes.size();
                std::string line = bytes.substr(at, end - at);
                const bool cr = !line.empty() && line.back() == '\r';
                if (cr) line.pop_back();
                if (line.find("YEAR") != std::string::npos) year = firstYear;
                if (line.find(" 19** ") != std::string::npos) line = x11MendedYearLine(line, year++);
                mended += line;
                mended += "\r\n";
                at = next;
            }
            appendBytes(*text, mended);
        }
    }
    return text.release();
}

void X11ProgramAdjuster::readTables() {
    if (errorPending()) return;
    const int first = sample_->first, last = sample_->last;
    const int n = last - first + 1;
    const int s = quarterly() ? 4 : 12;
    const int p1 = sample_->obsQuarter(first), p2 = sample_->obsQuarter(last);
    const int range = factors_ != nullptr ? factors_->observationCount() : 0;
    // A table the program did not write, or wrote short, must not leave the
    // values of the last run behind.
    if (factors_ != nullptr) {
        double* f = factors_->values();
        for (int t = first; t < range; ++t)
            f[t] = NA;
        factors_->markModified();
    }
    double* a = adjusted_->values();
    for (int t = first; t <= last && t < adjusted_->observationCount(); ++t)
        a[t] = NA;
    adjusted_->markModified();
    const std::string path = filePath(quarterly() ? X11QuarterlyTable : X11MonthlyTable);
    std::string bytes;
    if (!platform::fileExists(path) || !readResultFile(path, bytes)) {
        raiseErrorTexts(err::NotFoundOnDisk, path.c_str(), "");
        return;
    }
    X11NumberReader reader(bytes);
    auto damaged = [&] { raiseErrorTexts(err::UnexpectedEndOfFile, path.c_str(), ""); };
    std::vector<double> factorValues, ahead, adjustedValues(static_cast<std::size_t>(n));
    if (factors_ != nullptr) {
        factorValues.resize(static_cast<std::size_t>(n));
        ahead.resize(static_cast<std::size_t>(s));
        if (!reader.skip(p1 - 1)) return damaged();
        for (double& v : factorValues)
            if (!reader.next(v)) return damaged();
        for (double& v : ahead)
            if (!reader.next(v)) return damaged();
        if (!reader.skip(s - p2)) return damaged();
    }
    if (!reader.skip(p1 - 1)) return damaged();
    for (double& v : adjustedValues)
        if (!reader.next(v)) return damaged();
    if (factors_ != nullptr) {
        double* f = factors_->values();
        for (int i = 0; i < n && first + i < range; ++i)
            f[first + i] = factorValues[static_cast<std::size_t>(i)];
        for (int k = 0; k < s; ++k)
            for (int t = last + 1 + k; t < range; t += s)
                f[t] = ahead[static_cast<std::size_t>(k)];
    }
    for (int i = 0; i < n && first + i < adjusted_->observationCount(); ++i)
        a[first + i] = adjustedValues[static_cast<std::size_t>(i)];
}

void X11ProgramAdjuster::publishRun() {
    // A run read back in full leaves its files in the temporary folder
    // itself, where the R option reads the results of an earlier run. Each
    // file is renamed into place whole, so a reader sees one run's file or
    // another's, never a mixture; the live run itself shared nothing.
    if (runFolder_.path().empty()) return;
    std::vector<platform::FolderEntry> entries;
    if (platform::listFolder(runFolder_.path(), entries) != platform::FileError::None) return;
    for (const platform::FolderEntry& e : entries)
        if (!e.isFolder) platform::renameFile(runFolder_.path() + "/" + e.name, sharedFolder_ + "/" + e.name, true);
}

nobject* X11ProgramAdjuster::readResults() {
    if (errorPending()) return nullptr;
    std::unique_ptr<TextObject> text(readOutputText());
    if (!errorPending()) readTables();
    if (!errorPending()) {
        publishRun();
        return text.release();
    }
    if (text != nullptr && text->textLength() > 10) {
        const GlobalErrorHolder held;
        TextObject* shown = text.release();
        shown->windowOwned = 1;
        if (shown->show(1, 1) == 0) shown->discard();
    }
    return nullptr;
}
