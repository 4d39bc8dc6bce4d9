// tramo_options.cpp - TRAMO/SEATS options, sample checks and the input and regressor files.
#include "seasonal/tramo_options.h"

#include "seasonal/run_files.h"
#include "seasonal/run_folder.h"
#include "seasonal/x12_adjuster.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/file_names.h"
#include "core/pending_error.h"
#include "core/registry_access.h"
#include "core/sample.h"
#include "core/settings.h"
#include "core/views.h"
#include "core/text_utils.h"
#include "platform/files.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace tramo {

const char* const SaveSuffixes[SaveCount] = {"_HAT", "_LIN", "_POL", "_SA", "_TRD", "_IR", "_SF", "_CYC"};
const char* const SaveWords[SaveCount] = {"HAT", "LIN", "POL", "SA", "TRD", "IR", "SF", "CYC"};

const char* const RunFolders[15] = {
    "TRAMO/",          "TRAMO/OUTPUT/",         "TRAMO/GRAPH/",         "TRAMO/GRAPH/SERIES/",
    "TRAMO/GRAPH/REGOUTSE/", "TRAMO/GRAPH/FORECAST/", "TRAMO/GRAPH/ACF/", "SEATS/",
    "SEATS/OUTPUT/",   "SEATS/GRAPH/",          "SEATS/GRAPH/SPECTRA/", "SEATS/GRAPH/SERIES/",
    "SEATS/GRAPH/FORECAST/", "SEATS/GRAPH/FILTERS/", "SEATS/GRAPH/ACF/"};

namespace {

constexpr const char* LineEnd = "\r\n";

std::string withoutQuotes(const std::string& text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    return text;
}

void appendDouble(std::string& out, double v) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.12g", v);
    out += buffer;
}

} // namespace

long namelistIntValue(std::string_view text, std::string_view key) {
    if (text.empty() || key.empty()) return NoValue;
    const std::string wanted = upperCased(key);
    for (const std::string& word : blankSeparatedWords(text)) {
        const std::size_t eq = word.find('=');
        if (eq == std::string::npos) continue;
        if (upperCased(word.substr(0, eq)) != wanted) continue;
        const std::string value = word.substr(eq + 1);
        errno = 0;
        const long read = std::strtol(value.c_str(), nullptr, 10);
        if (errno == ERANGE) return NoValue;
        return read;
    }
    return NoValue;
}

bool checkTramoSeatsSample(const sample& smpl) {
    if (errorPending()) return false;
    const int f = smpl.frequency;
    if (f != FreqAnnual && f != FreqQuarterly && f != FreqMonthly && f != FreqSemiannual) {
        raiseError(err::TramoInvalidFrequency);
        return false;
    }
    if (smpl.gaps != 0) {
        raiseError(err::BreaksInSampleNotAllowed);
        return false;
    }
    const int span = smpl.last - smpl.first + 1;
    if (span > MaxObservations) {
        raiseError(err::TramoTooManyObservations);
        return false;
    }
    const int periods = frequencyPeriods(f);
    int minimum = periods >= 12 ? 36 : 4 * periods;
    if (minimum < 12) minimum = 12;
    if (span < minimum) {
        const std::string detail = "TRAMO/SEATS requires at least " + std::to_string(minimum) + " observations.";
        raiseErrorTexts(err::InsufficientObservations, "", detail.c_str());
        return false;
    }
    return true;
}

SeriesBlockFacts sampleHeaderValues(const sample& smpl) {
    SeriesBlockFacts facts;
    facts.count = smpl.last - smpl.first + 1;
    facts.firstYear = smpl.dateOfObs(smpl.first).year;
    facts.periodsPerYear = frequencyPeriods(smpl.frequency);
    if (smpl.frequency == FreqAnnual) facts.firstPeriod = 1;
    else if (smpl.frequency == FreqSemiannual) facts.firstPeriod = (smpl.obsQuarter(smpl.first) + 1) / 2;
    else facts.firstPeriod = smpl.obsQuarter(smpl.first);
    return facts;
}

std::string seriesBlockText(const SeriesBlockFacts& facts) {
    std::string out = "qxtramo";
    out += LineEnd;
    out += std::to_string(facts.count) + " " + std::to_string(facts.firstYear) + " " +
           std::to_string(facts.firstPeriod) + " " + std::to_string(facts.periodsPerYear);
    out += LineEnd;
    out.reserve(out.size() + static_cast<std::size_t>(facts.count) * 16);
    for (int i = 0; i < facts.count; ++i) {
        const double v = facts.values[i];
        out += ' ';
        if (isNA(v)) out += "-99999";
        else appendDouble(out, v);
        out += LineEnd;
    }
    return out;
}

std::string inputLineText(const InputLineFacts& f) {
    std::string out = "$INPUT ";
    switch (f.periodsPerYear) {
    case 1: out += "mq=1,"; break;
    case 2: out += "mq=2,"; break;
    case 4: out += "mq=4,"; break;
    case 12: out += "mq=12,"; break;
    default: raiseError(err::TramoInvalidFrequency); return std::string();
    }
    out += f.transformation == 0 ? "lam=1," : f.transformation == 1 ? "lam=0," : "lam=-1,";
    out += (f.runType == 1 ? "fh=" : "npred=") + std::to_string(f.forecastHorizon) + ",";
    if (f.runType == 0 || f.runType == 2) {
        static const char* const searches[] = {"inic=0,idif=0", "inic=3,idif=2", "inic=3,idif=3",
                                               "inic=3,idif=4", "inic=-1,idif=0"};
        out += f.arimaSearch >= 0 && f.arimaSearch <= 4 ? searches[f.arimaSearch] : "inic=3,idif=3";
        out += ',';
        static const char* const outliers[] = {"iatip=1,aio=0", "iatip=1,aio=1", "iatip=1,aio=2",
                                               "iatip=1,aio=3"};
        out += f.outlierChoice >= 1 && f.outlierChoice <= 4 ? outliers[f.outlierChoice - 1] : "iatip=0";
        out += ',';
        out += f.easterChoice == 1 ? "ieast=1," : f.easterChoice == 2 ? "ieast=-1," : "ieast=0,";
        static const char digits[] = {'1', '2', '6', '7'};
        if (f.tradingDayChoice >= 1 && f.tradingDayChoice <= 4) {
            out += "itrad=";
            if (f.holidayAdjust != 0) out += '-';
            out += digits[f.tradingDayChoice - 1];
            out += ',';
        } else {
            out += "itrad=0,";
        }
    }
    if (f.runType == 2) out += "seats=2,";
    if (f.arimaSearch == 0 || f.arimaSearch == 1) {
        out += "d=" + std::to_string(f.d) + ",bd=" + std::to_string(f.bd) + ",";
        if (f.arimaSearch == 0)
            out += "p=" + std::to_string(f.p) + ",q=" + std::to_string(f.q) + ",bp=" + std::to_string(f.bp) +
                   ",bq=" + std::to_string(f.bq) + ",";
    }
    if (f.regressionSeries > 0) out += "ireg=" + std::to_string(f.regressionSeries) + ",";
    out += '$';
    out += LineEnd;
    return out;
}

std::string userRegressorBlockText(int k, int ilong, int regeff, bool holiday, const std::string& path) {
    std::string out = holiday ? "$REG iuser=-2, nser=" : "$REG iuser=-1, nser=";
    out += std::to_string(k) + ", ilong=" + std::to_string(ilong);
    if (!holiday && regeff > 0) out += ", regeff=" + std::to_string(regeff);
    out += '$';
    out += LineEnd;
    out += path;
    out += LineEnd;
    return out;
}

std::string outlierBlockText(int position, const std::string& type, int regeff) {
    std::string out = "$REG iuser=2, nser=1";
    if (regeff > 0) out += ", regeff=" + std::to_string(regeff);
    out += '$';
    out += LineEnd;
    out += std::to_string(position) + " " + type;
    out += LineEnd;
    return out;
}

int regressorAllocationCode(std::string_view word) {
    static const char* const words[] = {"add", "trd", "sf", "irr", "sa", "cyc"};
    for (int i = 0; i < 6; ++i)
        if (word == words[i]) return i;
    return -1;
}

int outlierAllocationCode(std::string_view word) {
    static const char* const words[] = {"add", "trd", "cyc", "sf", "irr", "sa"};
    for (int i = 0; i < 6; ++i)
        if (word == words[i]) return i;
    return -1;
}

std::string commandNamelistText(const std::string& optText, const std::vector<std::string>& extra,
                                const std::vector<std::string>* regPairs) {
    std::string out;
    if (!optText.empty() || !extra.empty()) {
        out = "$INPUT ";
        if (!optText.empty()) out += optText + ", ";
        for (const std::string& item : extra) out += item + ", ";
        out += '$';
        out += LineEnd;
    }
    if (regPairs != nullptr)
        for (std::size_t i = 0; i + 1 < regPairs->size(); i += 2) {
            out += "$REG " + (*regPairs)[i] + "$" + LineEnd;
            out += (*regPairs)[i + 1] + LineEnd;
        }
    return out;
}

bool regressorRowsText(const std::vector<const double*>& members, int first, int last, std::string& out) {
    for (int t = first; t <= last; ++t) {
        // A row is written whole or not at all.
        for (const double* values : members)
            if (isNA(values[t])) {
                raiseErrorTexts(err::MissingDataNotAllowed, "", " in user provided exogenous series");
                return false;
            }
        for (const double* values : members) {
            out += ' ';
            appendDouble(out, values[t]);
        }
        out += LineEnd;
    }
    return true;
}

} // namespace tramo

using namespace tramo;

namespace {

// Input files of the library are written plainly, replacing an older one:
// they are remade by every run, so a save that survives a crash (and its
// wait for the disk) buys nothing.
bool writeTextFile(const std::string& path, const std::string& text) {
    platform::File file;
    const bool written = file.open(path, platform::OpenMode::Create) && file.write(text) && file.close();
    if (!written) {
        raiseErrorTexts(err::UnableToOpenFile, path.c_str(), "");
        return false;
    }
    return true;
}

std::string withSeparator(std::string path) {
    while (path.size() > 1 && (path.back() == ' ' || path.back() == '\t')) path.pop_back();
    if (!path.empty() && !isPathSeparator(path.back())) path += '/';
    return path;
}

nobject* workfileObject(const std::string& name) {
    workfile* wf = currentWorkfile();
    if (wf == nullptr) return nullptr;
    nobject* found = wf->findObject(upperCased(name).c_str(), 0, false);
    clearError();
    return found;
}

bool isSeriesOrGroup(const nobject* item) {
    return item != nullptr && (item->typeCode() == TypeSeries || item->typeCode() == TypeGroup);
}

// The data of a series, or of each member of a group, in order.
std::vector<const double*> memberData(nobject& item) {
    std::vector<const double*> out;
    if (auto* s = dynamic_cast<series*>(&item)) {
        out.push_back(s->values());
    } else if (auto* g = dynamic_cast<series_list*>(&item)) {
        for (int i = 0; i < g->count(); ++i)
            if (auto* m = dynamic_cast<series*>(g->memberAt(i))) out.push_back(m->values());
    }
    return out;
}

int memberCount(nobject& item) {
    if (dynamic_cast<series*>(&item) != nullptr) return 1;
    if (auto* g = dynamic_cast<series_list*>(&item)) return g->count();
    return 0;
}

void copyText(char* target, std::size_t size, const std::string& text) {
    const std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
    text.copy(target, n);
    target[n] = 0;
}

std::string fieldText(const char* field, std::size_t size) {
    std::size_t n = 0;
    while (n < size && field[n] != 0) ++n;
    return std::string(field, n);
}

int longOfText(const char* field, std::size_t size) {
    const std::string text = trimmedText(fieldText(field, size));
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

} // namespace

std::string tramoProgramFolder() {
    vstring value;
    if (readRegistrySetting("TramoPath", value) && !value.empty() && platform::isDirectory(value.text()))
        return withSeparator(platform::resolveFileName(value.text()));
    return withSeparator(programFolder);
}

qxTramoSeatsOptions& tramoSeatsOptions() {
    static qxTramoSeatsOptions options;
    return options;
}

bool qxTramoSeatsOptions::prepareFolders() {
    if (errorPending()) return false;
    std::string temp = x12TemporaryFolder();
    if (temp.size() >= 2 && isPathSeparator(temp[0]) && isPathSeparator(temp[1])) {
        raiseErrorTexts(err::MessageInArgument,
                        "Cannot run TRAMO/SEATS from a server which has not been mapped to a drive letter.", "");
        return false;
    }
    temp = platform::resolveFileName(temp);
    if (temp.empty() || !platform::isDirectory(temp)) {
        raiseErrorTexts(err::InternalError, ("No temporary folder " + temp).c_str(), "");
        return false;
    }
    releaseFolders();
    programFolder = tramoProgramFolder();
    // The library takes paths of at most 180 characters; the longest it is
    // given is the SEATS input TRAMO writes, in the run's own folder.
    const std::string longest =
        withSeparator(temp) + std::string(seasonal::RunFolderNameLength, 'X') + "/TRAMO/SEATS.ITR";
    if (longest.size() > 180) {
        raiseErrorTexts(err::UnableToOpenFile, longest.c_str(), "");
        return false;
    }
    auto owner = std::make_shared<seasonal::RunFolder>();
    if (!owner->create(temp)) return false;
    runFolderOwner = std::move(owner);
    runFolder = withSeparator(runFolderOwner->path());
    for (const char* folder : RunFolders) {
        const std::string path = runFolder + folder;
        const platform::FileError made = platform::makeFolder(path);
        if (made != platform::FileError::None && made != platform::FileError::AlreadyExists) {
            const std::string detail = path + " GetLastError() = " + std::to_string(static_cast<int>(made));
            raiseErrorTexts(err::CannotCreateTemporaryFolder, "", detail.c_str());
            return false;
        }
    }
    return true;
}

void qxTramoSeatsOptions::releaseFolders() {
    runFolderOwner.reset();
    runFolder.clear();
}

bool qxTramoSeatsOptions::setBaseName(const vstring& argument, const char* seriesName) {
    if (errorPending() || seriesName == nullptr || *seriesName == 0) return false;
    baseName = seriesName;
    const std::vector<std::string> words = blankSeparatedWords(argument.text());
    if (!words.empty()) baseName = words[0];
    baseName = upperCased(baseName);
    return true;
}

void qxTramoSeatsOptions::resetForCommand() {
    regFileNumber = 1;
    if (!runFolder.empty()) {
        std::vector<platform::FolderEntry> entries;
        const std::string folder = runFolder + "TRAMO/";
        if (platform::listFolder(folder, entries) == platform::FileError::None)
            for (const platform::FolderEntry& e : entries) {
                const std::string upper = upperCased(e.name);
                if (!e.isFolder && upper.rfind("QXREG", 0) == 0 && upper.size() > 9 &&
                    upper.compare(upper.size() - 4, 4, ".DAT") == 0)
                    platform::deleteFile(folder + e.name);
            }
    }
    save.fill(0);
    runType = 2;
    optText.clear();
    regList.clear();
    tramoExtraInput.clear();
    seatsExtraInput.clear();
}

bool qxTramoSeatsOptions::parseCommandOptions(const vstring* options) {
    if (errorPending()) return false;
    resetForCommand();
    // The command line splits options at every comma, also inside a quoted
    // value ("iuser=-1, nser=1"), and trims the pieces: those of one quoted
    // value are joined again by a comma and a blank, so that its words stay
    // apart.
    std::vector<std::string> joined;
    bool open = false;
    for (int i = 0; options != nullptr && i < CommandOptionCount; ++i) {
        const std::string piece = options[i].text();
        if (open) joined.back() += ", " + piece;
        else joined.push_back(piece);
        for (char c : piece)
            if (c == '"') open = !open;
    }
    for (std::size_t i = 0; i < joined.size() && !errorPending(); ++i) {
        const std::string& text = joined[i];
        const std::size_t eq = text.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = trimmedText(text.substr(0, eq));
        const std::string value = trimmedText(text.substr(eq + 1));
        if (key == "RUNTYPE" || key == "RUN") {
            if (value == "TS") runType = 2;
            else if (value == "T") runType = 0;
            else if (value == "S") runType = 1;
        } else if (key == "OPT") {
            optText = withoutQuotes(value);
        } else if (key == "REG") {
            regList.push_back(withoutQuotes(value));
        } else if (key == "REGNAME") {
            addRegressorByName(value);
        } else if (key == "SAVE") {
            parseSaveList(withoutQuotes(value));
        }
    }
    if (errorPending()) return false;
    fromCommand = 1;
    return checkBaseName();
}

void qxTramoSeatsOptions::parseSaveList(const std::string& value) {
    if (value == "*") {
        save.fill(1);
        return;
    }
    for (const std::string& word : blankSeparatedWords(value)) {
        const std::string upper = upperCased(word);
        for (int i = 0; i < SaveCount; ++i)
            if (upper == SaveWords[i]) save[static_cast<std::size_t>(i)] = 1;
    }
}

bool qxTramoSeatsOptions::addRegressorByName(const std::string& name) {
    if (errorPending()) return false;
    nobject* item = workfileObject(name);
    if (!isSeriesOrGroup(item)) {
        raiseError(err::RegnameNotSeriesOrGroup);
        return false;
    }
    // A REGNAME without a REG before it has no namelist to take its counts
    // from: it is told to give one with NSER=.
    if (regList.empty()) {
        raiseError(err::RegnameNeedsNser);
        return false;
    }
    const std::string& text = regList.back();
    const long iuser = namelistIntValue(text, "IUSER");
    const long ilong = namelistIntValue(text, "ILONG");
    const long nser = namelistIntValue(text, "NSER");
    if (iuser == 1) {
        raiseError(err::IuserNotSupported);
        return false;
    }
    if (ilong == NoValue && (iuser == -1 || iuser == -2)) {
        raiseError(err::RegnameNeedsIlong);
        return false;
    }
    const sample* smpl = activeSample();
    const workfile* wf = currentWorkfile();
    if (smpl == nullptr || wf == nullptr) {
        raiseError(err::NoWorkfile);
        return false;
    }
    const long count = smpl->last - smpl->first + 1;
    if (ilong == NoValue || ilong < count || smpl->first + ilong - 1 >= wf->observationCount()) {
        raiseError(err::IlongOutOfRange);
        return false;
    }
    if (nser == NoValue || nser < 0) {
        raiseError(err::RegnameNeedsNser);
        return false;
    }
    if (nser != memberCount(*item)) {
        raiseError(err::RegnameCountMismatch);
        return false;
    }
    return writeRegressorFile(*item, static_cast<int>(smpl->first + ilong - 1));
}

std::string qxTramoSeatsOptions::nextRegressorPath() {
    const std::string path = runFolder + "TRAMO/QXREG" + std::to_string(regFileNumber) + ".DAT";
    ++regFileNumber;
    return path;
}

bool qxTramoSeatsOptions::writeRegressorFile(nobject& item, int lastObs) {
    if (errorPending()) return false;
    const sample* smpl = activeSample();
    if (smpl == nullptr) {
        raiseError(err::NoWorkfile);
        return false;
    }
    if (lastObs < smpl->first) return true;
    const std::string path = nextRegressorPath();
    regList.push_back(path);
    std::string rows;
    // Rows stop at the sample's end: the library has no data past it.
    const int last = lastObs < smpl->last ? lastObs : smpl->last;
    const bool complete = regressorRowsText(memberData(item), smpl->first, last, rows);
    if (!writeTextFile(path, rows)) return false;
    return complete;
}

bool qxTramoSeatsOptions::checkBaseName() {
    if (errorPending() || baseName.empty()) return false;
    if (baseName.size() > MaxBaseNameLength) {
        const std::string text = "Base name for TRAMO/SEATS output series cannot exceed " +
                                 std::to_string(MaxBaseNameLength) + " characters.";
        raiseErrorTexts(err::MessageInArgument, text.c_str(), "");
        return false;
    }
    for (const char* suffix : SaveSuffixes) {
        const std::string name = upperCased(baseName) + suffix;
        const nobject* item = workfileObject(name);
        if (item != nullptr && item->typeCode() != TypeSeries) {
            raiseErrorTexts(err::ExistsWithDifferentType, name.c_str(), "");
            return false;
        }
    }
    return true;
}

bool qxTramoSeatsOptions::validate() {
    if (!checkBaseName()) return false;
    if (regList.size() % 2 != 0) {
        raiseError(err::RegOptionNotPaired);
        return false;
    }
    const int orders[] = {arOrder, maOrder, diffOrder, seasonalArOrder, seasonalMaOrder, seasonalDiffOrder};
    for (int o : orders)
        if (o < 0) {
            raiseError(err::NegativeOrders);
            return false;
        }
    if ((runType == 1 || runType == 2) &&
        (arOrder > 3 || maOrder > 3 || diffOrder > 3 || seasonalArOrder > 1 || seasonalMaOrder > 1 ||
         seasonalDiffOrder > 2)) {
        raiseError(err::SeatsOrderLimit);
        return false;
    }
    if (forecastHorizon < 0) {
        raiseError(err::ForecastPeriodNegative);
        return false;
    }
    if (runType == 0)
        for (int i = 3; i < SaveCount; ++i) save[static_cast<std::size_t>(i)] = 0;
    return true;
}

int qxTramoSeatsOptions::saveCount() const {
    int n = 0;
    for (std::uint8_t flag : save) n += flag != 0 ? 1 : 0;
    return n;
}

void qxTramoSeatsOptions::toTransfer(TramoSeatsTransfer& r, const series* s) {
    r = TramoSeatsTransfer{};
    copyText(r.baseName, sizeof r.baseName, baseName);
    for (int i = 0; i < SaveCount; ++i) r.save[i] = save[static_cast<std::size_t>(i)] != 0 ? 1 : 0;
    r.runSeats = runType == 1 || runType == 2 ? 1 : 0;
    copyText(r.horizon, sizeof r.horizon, std::to_string(forecastHorizon));
    const int orders[] = {arOrder, maOrder, diffOrder, seasonalArOrder, seasonalMaOrder, seasonalDiffOrder};
    for (int i = 0; i < 6; ++i) copyText(r.orders[i], sizeof r.orders[i], std::to_string(orders[i]));
    r.holiday = holidayAdjust != 0 ? 1 : 0;
    r.userHoliday = userHoliday != 0 ? 1 : 0;
    copyText(r.holidaySeries, sizeof r.holidaySeries, holidaySeriesName);
    r.transformation = transformation;
    r.arimaSearch = arimaSearch;
    r.outlierChoice = outlierChoice;
    r.easterChoice = easterChoice;
    r.tradingDayChoice = tradingDayChoice;
    // Outlier dates belong to one series of one workfile.
    const std::string name = s != nullptr ? std::string(s->nameText()) : std::string();
    if (name != listSeries || currentWorkfile() != listWorkfile) outliers.clear();
}

void qxTramoSeatsOptions::fromTransfer(const TramoSeatsTransfer& r, const series* s) {
    baseName = upperCased(trimmedText(fieldText(r.baseName, sizeof r.baseName)));
    holidaySeriesName = upperCased(trimmedText(fieldText(r.holidaySeries, sizeof r.holidaySeries)));
    for (int i = 0; i < SaveCount; ++i) save[static_cast<std::size_t>(i)] = r.save[i] != 0 ? 1 : 0;
    holidayAdjust = r.holiday != 0 ? 1 : 0;
    userHoliday = r.userHoliday != 0 ? 1 : 0;
    runType = r.runSeats != 0 ? 2 : 0;
    transformation = r.transformation;
    arimaSearch = r.arimaSearch;
    outlierChoice = r.outlierChoice;
    easterChoice = r.easterChoice;
    tradingDayChoice = r.tradingDayChoice;
    forecastHorizon = longOfText(r.horizon, sizeof r.horizon);
    int* orders[] = {&arOrder, &maOrder, &diffOrder, &seasonalArOrder, &seasonalMaOrder, &seasonalDiffOrder};
    for (int i = 0; i < 6; ++i) *orders[i] = longOfText(r.orders[i], sizeof r.orders[i]);
    listSeries = s != nullptr ? std::string(s->nameText()) : std::string();
    listWorkfile = currentWorkfile();
}

bool qxTramoSeatsOptions::checkAfterDialog() {
    if (errorPending()) return false;
    if (userHoliday != 0 && !holidaySeriesName.empty()) {
        const nobject* item = workfileObject(holidaySeriesName);
        if (item == nullptr || item->typeCode() != TypeSeries) {
            const std::string text = "User holiday series " + holidaySeriesName +
                                     " does not exist or is not a series in the current workfile";
            raiseErrorTexts(err::MessageInArgument, text.c_str(), "");
            return false;
        }
    }
    if (!checkBaseName()) return false;
    fromCommand = 0;
    return true;
}

bool qxTramoSeatsOptions::userRegressorBlocks(const sample& smpl, std::string& out, int& announced) {
    announced = 0;
    regFileNumber = 1;
    std::vector<std::string> entries = userRegressors;
    // A holiday series is written even when it is the only regressor.
    if (userHoliday != 0 && !holidaySeriesName.empty())
        entries.push_back(holidaySeriesName + "(holiday, regeff=add)");
    const int ilong = smpl.last - smpl.first + 1 + forecastHorizon;
    for (const std::string& entry : entries) {
        const std::size_t open = entry.find('(');
        const std::string name = trimmedText(entry.substr(0, open));
        std::string inner = open == std::string::npos ? std::string() : entry.substr(open + 1);
        const std::size_t close = inner.rfind(')');
        if (close != std::string::npos) inner.resize(close);
        std::vector<std::string> parts;
        std::size_t start = 0;
        for (;;) {
            const std::size_t comma = inner.find(',', start);
            parts.push_back(trimmedText(inner.substr(start, comma - start)));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        const bool holiday = !parts.empty() && lowerCased(parts[0]) == "holiday";
        const std::string allocation = parts.size() > (holiday ? 1u : 0u) ? parts[holiday ? 1 : 0] : "";
        const std::size_t eq = allocation.find('=');
        const int regeff =
            regressorAllocationCode(lowerCased(trimmedText(eq == std::string::npos ? "" : allocation.substr(eq + 1))));
        if (regeff < 0) {
            raiseErrorTexts(err::InternalError, ("unknown allocation in " + entry).c_str(), "");
            return false;
        }
        nobject* item = workfileObject(name);
        if (!isSeriesOrGroup(item)) {
            raiseErrorTexts(err::NotSeriesOrGroup, upperCased(name).c_str(), "");
            return false;
        }
        int k = memberCount(*item);
        if (holiday) {
            if (tradingDayChoice == 0) {
                raiseErrorTexts(err::MessageInArgument,
                                "Holiday option must be used with trading day adjustment option", "");
                return false;
            }
            k = tradingDayChoice >= 3 ? 6 : 1;
        }
        const std::string path = nextRegressorPath();
        std::string rows;
        const int last = smpl.first + ilong - 1 < smpl.last ? smpl.first + ilong - 1 : smpl.last;
        const bool complete = regressorRowsText(memberData(*item), smpl.first, last, rows);
        if (!writeTextFile(path, rows) || !complete) return false;
        out += userRegressorBlockText(k, ilong, regeff, holiday, path);
        announced += k;
    }
    return true;
}

bool qxTramoSeatsOptions::outlierBlocks(const sample& smpl, std::string& out, int& count) {
    count = 0;
    for (const std::string& entry : outliers) {
        const std::vector<std::string> words = blankSeparatedWords(entry);
        const std::string first = words.empty() ? std::string() : lowerCased(words[0]);
        const std::string type = first.substr(0, 2);
        if (first.size() < 3 || first[2] != '=' || (type != "ao" && type != "ls" && type != "tc" && type != "io")) {
            raiseErrorTexts(err::InternalError, "unknown TRAMO outlier type", "");
            return false;
        }
        std::string date = first.substr(3);
        if (!date.empty() && date.back() == ',') date.pop_back();
        const int obs = smpl.parseDateText(date.c_str());
        if (errorPending()) return false;
        const std::size_t at = lowerCased(entry).find("regeff=");
        std::string word = at == std::string::npos ? std::string() : lowerCased(entry.substr(at + 7));
        const std::size_t comma = word.find(',');
        if (comma != std::string::npos) word.resize(comma);
        const int regeff = outlierAllocationCode(trimmedText(word));
        if (regeff < 0) {
            raiseErrorTexts(err::InternalError, ("unknown allocation in " + entry).c_str(), "");
            return false;
        }
        out += outlierBlockText(obs - smpl.first + 1, type, regeff);
        ++count;
    }
    return true;
}

bool qxTramoSeatsOptions::inputNamelistText(const sample& smpl, std::string& out) {
    if (errorPending()) return false;
    std::string regressors, outlierText;
    int announced = 0, outlierCount = 0;
    if (!userRegressorBlocks(smpl, regressors, announced)) return false;
    if (!outlierBlocks(smpl, outlierText, outlierCount)) return false;
    InputLineFacts f;
    f.periodsPerYear = frequencyPeriods(smpl.frequency);
    if (smpl.frequency == FreqWeekly) f.periodsPerYear = 0;
    f.runType = runType;
    f.transformation = transformation;
    f.arimaSearch = arimaSearch;
    f.outlierChoice = outlierChoice;
    f.easterChoice = easterChoice;
    f.tradingDayChoice = tradingDayChoice;
    f.holidayAdjust = holidayAdjust;
    f.forecastHorizon = forecastHorizon;
    f.p = arOrder;
    f.q = maOrder;
    f.d = diffOrder;
    f.bp = seasonalArOrder;
    f.bq = seasonalMaOrder;
    f.bd = seasonalDiffOrder;
    f.regressionSeries = announced + outlierCount;
    const std::string line = inputLineText(f);
    if (errorPending()) return false;
    out += line + regressors + outlierText;
    return true;
}

bool qxTramoSeatsOptions::writeSeriesAndNamelists(const sample& smpl, const series& s, const std::string& path,
                                                  bool seats) {
    SeriesBlockFacts facts = sampleHeaderValues(smpl);
    facts.values = s.values() + smpl.first;
    std::string text = seriesBlockText(facts);
    if (fromCommand != 0) {
        text += seats ? commandNamelistText(optText, seatsExtraInput, nullptr)
                      : commandNamelistText(optText, tramoExtraInput, &regList);
    } else if (!inputNamelistText(smpl, text)) {
        return false;
    }
    return writeTextFile(path, text);
}

bool qxTramoSeatsOptions::writeTramoInput(const sample& smpl, const series& s) {
    if (errorPending()) return false;
    return writeSeriesAndNamelists(smpl, s, runFolder + "TRAMO/SERIE", false);
}

bool qxTramoSeatsOptions::writeSeatsInput(const sample& smpl, const series& s) {
    if (errorPending()) return false;
    const std::string path = runFolder + "SEATS/SERIE2";
    if (runType == 1) return writeSeriesAndNamelists(smpl, s, path, true);
    const std::string itr = runFolder + "TRAMO/SEATS.ITR";
    if (!platform::fileExists(itr)) {
        raiseErrorTexts(err::NotFoundOnDisk, itr.c_str(), "");
        return false;
    }
    std::string bytes;
    if (platform::readWholeFile(itr, bytes, 64u << 20) != platform::FileError::None) {
        raiseErrorTexts(err::ErrorReadingFile, itr.c_str(), "");
        return false;
    }
    if (bytes.empty()) {
        raiseErrorTexts(err::UnexpectedEndOfFile, itr.c_str(), "");
        return false;
    }
    std::string copy;
    copy.reserve(bytes.size() + bytes.size() / 8);
    std::size_t start = 0;
    while (start < bytes.size()) {
        copy.append(seasonal::nextTextLine(bytes, start));
        copy += "\r\n";
    }
    return writeTextFile(path, copy);
}
