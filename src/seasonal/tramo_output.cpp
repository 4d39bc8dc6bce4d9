// tramo_output.cpp - the TRAMO and SEATS result file tables and readers.
#include "seasonal/tramo_output.h"

#include "seasonal/run_files.h"

#include "core/dependency.h"
#include "core/error_codes.h"
#include "core/na.h"
#include "core/labels.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/text_object.h"
#include "core/text_utils.h"
#include "core/vstring.h"
#include "platform/files.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <cerrno>
#include <cstdlib>

namespace {

// Larger result files are not the library's: they are refused unread.
constexpr std::size_t MaxResultBytes = 64u << 20;
// Most forecasts or skipped numbers a header may announce.
constexpr long MaxCount = 10'000'000;

struct TableEntry {
    const char* name;
    const char* folder;
    const char* description; // null: the file name
};

const char* const TramoSeries = "TRAMO/GRAPH/SERIES/";
const char* const TramoRegout = "TRAMO/GRAPH/REGOUTSE/";
const char* const TramoForecast = "TRAMO/GRAPH/FORECAST/";
const char* const TramoAcf = "TRAMO/GRAPH/ACF/";

const TableEntry tramoTable[TramoOutput::Count] = {
    {"QXTRAMO.OUT", "TRAMO/OUTPUT/", nullptr},
    {"PRED.T6", TramoForecast, "Forecast of series"},
    {"PREDL.T6", TramoForecast, "Forecast of log series"},
    {nullptr, nullptr, nullptr},
    {"AUTO.T2", TramoAcf, nullptr},
    {"PAUTO.T2", TramoAcf, nullptr},
    {"DAUTO.T2", TramoAcf, nullptr},
    {"AUTOS.T2", TramoAcf, nullptr},
    {nullptr, nullptr, nullptr},
    {"XORIGT.T", TramoSeries, "Original series"},
    {"RESIDT.T", TramoSeries, "White noise residuals"},
    {"FRESID.T", TramoSeries, nullptr},
    {"SERCOR.T", TramoSeries, nullptr},
    {"XINT.T", TramoSeries, "Interpolated series"},
    {"XLIN.T", TramoSeries, "Linearized series"},
    {"XCOUT.T", TramoSeries, "Outlier corrected series"},
    {"XCREG.T", TramoSeries, "Regression effect corrected series"},
    {"XCETD.T", TramoSeries, "Easter and trading day corrected series"},
    {nullptr, nullptr, nullptr},
    {"REG*.T", TramoRegout, nullptr},
    {"TRAD*.T", TramoRegout, nullptr},
    {"OUTL*.T", TramoRegout, nullptr},
    {"EAST.T", TramoRegout, nullptr},
    {"OUTSUM.T", TramoRegout, nullptr},
    {"TRADSUM.T", TramoRegout, nullptr},
    {"ETDSUM.T", TramoRegout, nullptr},
    {"REGSUM.T", TramoRegout, nullptr},
    {"TOTROSE.T", TramoRegout, nullptr},
};

const char* const seatsNames[SeatsOutput::Count] = {
    "QXTRAMO.OUT", "NOSERIE.OUT",
    // 2 to 50
    "SERIE.T", "TSERIE.T", "RSERIE.T", "DIFFER.T", "SEASADJO.T", "SEASADJT.T", "SARATE.T", "SEASFAC.T",
    "SEAS.T", "TRENDO.T", "TRENDT.T", "TRATE.T", "CYCLEFAC.T", "CYCLE.T", "IRREGFAC.T", "IRREG.T", "RESID.T",
    "PISA.T", "PITREND.T", "PISEAS.T", "PICYCLE.T", "XORIG.T", "PREADF.T", "PAOTRF.T", "PAOIRF.T",
    "PAEASF.T", "PATDF.T", "SREGF.T", "TREGF.T", "IREGF.T", "CYREGF.T", "SAREGF.T", "SPREGF.T", "PREADC.T",
    "PAOTRC.T", "PAOIRC.T", "PAEASC.T", "PATDC.T", "SREGC.T", "TREGC.T", "IREGC.T", "CYREGC.T", "SAREGC.T",
    "SPREGC.T", "SAFIN.T", "TRFIN.T", "IRFIN.T", "SFIN.T", "CFIN.T",
    nullptr,
    // 52 to 68
    "DAUTO.T2", "AUTORES.T2", "AUTOSRES.T2", "ACFTSADJ.T2", "ACFTSEAS.T2", "ACFTTRE.T2", "ACFTCYC.T2",
    "ACFRADJ.T2", "ACFRSEAS.T2", "ACFRTRE.T2", "ACFRCYC.T2", "ACFRIR.T2", "ACFESADJ.T2", "ACFESEAS.T2",
    "ACFETRE.T2", "ACFECYC.T2", "ACFEIR.T2",
    nullptr,
    // 70 to 79
    "SPECT.T3", "SPECTSA.T3", "SPECTS.T3", "SPECTT.T3", "SPECTC.T3", "SPECTESA.T3", "SPECTES.T3",
    "SPECTET.T3", "SPECTEC.T3", "SPECTEI.T3",
    nullptr,
    // 81 to 94
    "FILTADJ.T4", "FILTFADJ.T4F", "FILTS.T4", "FILTFS.T4F", "FILTT.T4", "FILTFT.T4F", "FILTC.T4",
    "FILTFC.T4F", "FILTI.T4", "FILTFI.T4F", "PSISA.T4", "PSISEAS.T4", "PSITRE.T4", "PSICYC.T4",
    nullptr,
    // 96 to 111
    "FORX.T5", "FORLX.T5", "FORSF.T5", "FORSC.T5", "FORT.T5", "FORTC.T5", "FORCF.T5", "FORCC.T5",
    "FDETF.T5", "FREG.T5", "FUNORIG.T5", "FSAFIN.T5", "FTRFIN.T5", "FIRFIN.T5", "FSFIN.T5", "FCYCFIN.T5"};

const char* const seatsDescriptions[49] = {
    "Linearized series from TRAMO",
    "Transformed series (logs)",
    "Rate of growth of series",
    "Differenced series",
    "Seasonally adjusted series",
    "Seasonally adjusted series (logs)",
    "Rate of growth Seasonally adjusted series",
    "Seasonal factors (levels)",
    "Seasonal component (logs)",
    "Trend (level)",
    "Trend component (logs)",
    "Rate of growth of trend",
    "Cyclical factors (levels)",
    "Cyclical component (logs)",
    "Irregular factors (levels)",
    "Irregular component (logs)",
    "ARIMA residuals",
    "Pseudo-innovations in seasonally adjusted series",
    "Pseudo-innovations in trend",
    "Pseudo-innovations in seasonal",
    "Pseudo-innovations in cycle",
    "Original series",
    "Aggregrate preadjustment factor",
    "Level shifts from TRAMO",
    "Transitory outliers from TRAMO",
    "Easter effect from TRAMO",
    "Trading day effect from TRAMO",
    "Regression effect allocated to seasonal factor",
    "Regression effect allocated to trend",
    "Regression effect allocated to irregular",
    "Regression effect allocated to cycle",
    "Regression effect allocated to seasonally adjusted series",
    "Regression effect factor",
    "Aggregrate preadjustment component",
    "Level shifts from TRAMO",
    "Transitory outliers from TRAMO",
    "Easter effect from TRAMO",
    "Trading day effect from TRAMO",
    "Regression effect allocated to seasonal component",
    "Regression effect allocated to trend",
    "Regression effect allocated to irregular",
    "Regression effect allocated to cycle",
    "Regression effect allocated to seasonally adjusted series",
    "Regression effect component",
    "Final seasonally adjusted series",
    "Final trend-cycle",
    "Final irregular component/factor",
    "Final seasonal component/factor",
    "Final transitory component/factor",
};

void internalError(const char* text) { raiseErrorTexts(err::InternalError, text, ""); }

std::string extensionOf(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.size() - dot > 4) return std::string();
    return upperCased(name.substr(dot));
}

int headerLinesOf(const std::string& ext) {
    if (ext == ".T" || ext == ".T2" || ext == ".T4" || ext == ".T5" || ext == ".T6") return 6;
    if (ext == ".T3" || ext == ".T4F") return 5;
    return -1;
}

// Skips blanks (bytes up to 32) and reads the next number; false at the
// end. A token that is not a number sets bad.
struct NumberScanner {
    std::string_view bytes;
    std::size_t at = 0;
    bool bad = false;

    bool atEnd() {
        while (at < bytes.size() && static_cast<unsigned char>(bytes[at]) <= 32) ++at;
        return at >= bytes.size();
    }
    bool next(double& value) {
        if (atEnd()) return false;
        std::size_t end = at;
        while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) > 32) ++end;
        char token[64];
        const std::size_t n = end - at;
        if (n >= sizeof token) {
            bad = true;
            return false;
        }
        bytes.copy(token, n, at);
        token[n] = 0;
        // Fortran writes exponents with a D.
        for (std::size_t i = 0; i < n; ++i)
            if (token[i] == 'D' || token[i] == 'd') token[i] = 'E';
        char* stop = nullptr;
        const double read = std::strtod(token, &stop);
        if (stop != token + n) {
            bad = true;
            return false;
        }
        value = isNA(read) ? NA : read;
        at = end;
        return true;
    }
};

long leadingInteger(const std::string& line, bool& found) {
    const std::string text = trimmedText(line);
    char* stop = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &stop, 10);
    found = stop != text.c_str() && errno != ERANGE;
    return found ? value : 0;
}

// The observations a file of the layout fills, set to NA before reading.
void clearSpan(tramo::ResultLayout layout, const tramo::ResultTarget& t, int forecasts) {
    if (layout == tramo::ResultLayout::PerObservation) {
        for (int i = t.first; i <= t.last; ++i) t.values[i] = NA;
        return;
    }
    for (int i = t.last + 1; i <= t.end && i <= t.last + forecasts; ++i) t.values[i] = NA;
}

bool currentTarget(const series& s, tramo::ResultTarget& t) {
    const sample* smpl = activeSample();
    const workfile* wf = currentWorkfile();
    if (smpl == nullptr || wf == nullptr) {
        raiseError(err::NoWorkfile);
        return false;
    }
    t.values = s.values();
    t.first = smpl->first;
    t.last = smpl->last;
    t.end = wf->observationCount() - 1;
    return true;
}

// Reads one result data file into the series; the labeller labels it when
// the read finishes it.
template <class Labeller>
int readDataFile(const std::string& path, const std::string& ext, bool seats, std::vector<std::string>& headers,
                 series* s, bool finish, int forecastSpan, Labeller label) {
    if (errorPending()) return 1;
    const int lines = headerLinesOf(ext);
    if (lines < 0) {
        raiseErrorTexts(err::InternalError, ("unknown data file extension in " + path).c_str(), "");
        return 1;
    }
    tramo::ResultLayout layout = tramo::ResultLayout::PerObservation;
    if (ext == ".T6" && !seats) layout = tramo::ResultLayout::TramoForecast;
    else if (ext == ".T5" && seats) layout = tramo::ResultLayout::SeatsForecast;
    else if (ext != ".T") {
        internalError("not yet implemented!\n");
        return 1;
    }
    if (s == nullptr) return 0;
    tramo::ResultTarget target;
    if (!currentTarget(*s, target)) return 1;
    clearSpan(layout, target, forecastSpan);
    s->markModified();
    if (!platform::fileExists(path)) return 0;
    std::string bytes;
    bool truncated = false;
    if (platform::readWholeFile(path, bytes, MaxResultBytes, &truncated) != platform::FileError::None ||
        truncated) {
        raiseErrorTexts(err::ErrorReadingFile, path.c_str(), "");
        return 1;
    }
    const int code = tramo::readResultBytes(bytes, lines, layout, target, headers);
    if (code != 0) {
        raiseErrorTexts(code, path.c_str(), "");
        return 1;
    }
    if (finish) {
        notifyDependents(*s, 1);
        if (autoLabelOn()) label(*s);
    }
    return 0;
}

} // namespace

namespace tramo {

int readResultBytes(std::string_view bytes, int headerLines, ResultLayout layout, const ResultTarget& target,
                    std::vector<std::string>& headers) {
    headers.clear();
    std::size_t at = 0;
    for (int i = 0; i < headerLines; ++i) {
        if (at >= bytes.size()) return err::UnexpectedEndOfFile;
        headers.emplace_back(seasonal::nextTextLine(bytes, at));
    }
    NumberScanner scan{bytes.substr(at)};
    double value = 0;
    if (layout == ResultLayout::PerObservation) {
        for (int t = target.first; t <= target.last; ++t) {
            if (!scan.next(value)) return scan.bad ? err::ErrorReadingFile : err::UnexpectedEndOfFile;
            target.values[t] = value;
        }
        return 0;
    }
    bool found = false;
    const long count = headers.empty() ? 0 : leadingInteger(headers[0], found);
    if (!found || count < 0 || count > MaxCount) return err::ErrorReadingFile;
    long forecasts = count;
    int width = 3;
    long skip = 3 * (count + 1);
    if (layout == ResultLayout::SeatsForecast) {
        forecasts = (count - 1) / 2;
        if (forecasts < 0) forecasts = 0;
        bool isInteger = false;
        const long flag = headers.size() > 2 ? leadingInteger(headers[2], isInteger) : 0;
        width = isInteger && flag != 0 ? 3 : 1;
        skip = (forecasts + 1) * width;
    }
    for (long i = 0; i < skip; ++i)
        if (!scan.next(value)) return scan.bad ? err::ErrorReadingFile : err::UnexpectedEndOfFile;
    for (long row = 0; row < forecasts; ++row) {
        const long obs = static_cast<long>(target.last) + 1 + row;
        if (obs > target.end) break;
        for (int k = 0; k < width; ++k)
            if (!scan.next(value)) return scan.bad ? err::ErrorReadingFile : err::UnexpectedEndOfFile;
        target.values[obs] = value;
    }
    return 0;
}

int deleteMatchingFiles(const std::string& folder, std::string_view pattern) {
    const std::string upper = upperCased(pattern);
    const std::size_t star = upper.find('*');
    const std::string head = upper.substr(0, star);
    const std::string tail = star == std::string::npos ? std::string() : upper.substr(star + 1);
    std::vector<platform::FolderEntry> entries;
    const platform::FileError listed = platform::listFolder(folder, entries);
    if (listed == platform::FileError::NotFound) return 0;
    if (listed != platform::FileError::None) return static_cast<int>(listed);
    int last = 0;
    for (const platform::FolderEntry& e : entries) {
        if (e.isFolder) continue;
        const std::string name = upperCased(e.name);
        const bool match = star == std::string::npos
                               ? name == upper
                               : name.size() >= head.size() + tail.size() && name.rfind(head, 0) == 0 &&
                                     name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
        if (!match) continue;
        const platform::FileError gone = platform::deleteFile(folder + e.name);
        if (gone != platform::FileError::None && gone != platform::FileError::NotFound)
            last = static_cast<int>(gone);
    }
    return last;
}

} // namespace tramo

namespace {

bool loadTextFile(TextObject& text, const std::string& path) {
    std::string bytes;
    if (platform::readWholeFile(path, bytes, MaxResultBytes) != platform::FileError::None) return false;
    for (char& c : bytes)
        if (c == 0) c = ' ';
    text.setText(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Both tables

tramo::ResultFiles::ResultFiles(std::string runFolder, const char* program, int count, const char* inputFile,
                                std::vector<std::string> mainFiles)
    : runFolder_(std::move(runFolder)), program_(program), count_(count), inputFile_(inputFile),
      mainFiles_(std::move(mainFiles)) {}

std::string tramo::ResultFiles::fileName(int index) const {
    if (index < 0 || index >= count_) {
        internalError("idx out of range!");
        return std::string();
    }
    const char* name = nameAt(index);
    return name != nullptr ? name : "";
}

std::string tramo::ResultFiles::fileDescription(int index) const {
    const std::string name = fileName(index);
    if (name.empty()) return name;
    const char* description = descriptionAt(index);
    return description != nullptr ? description : name;
}

bool tramo::ResultFiles::loadMainText(TextObject& text) const {
    text.wideLines = 1;
    text.fixedFont = 1;
    std::string tried;
    for (const std::string& file : mainFiles_) {
        const std::string path = runFolder_ + file;
        if (platform::fileExists(path) && loadTextFile(text, path)) return true;
        tried += (tried.empty() ? "" : " nor ") + path;
    }
    const std::string detail = tried + ". Check the " + program_ + " input file " + inputFile_ +
                               " for possible input error.";
    raiseErrorTexts(err::UnableToOpenFile, "", detail.c_str());
    return false;
}

void tramo::ResultFiles::labelSeries(series& s, int index) const {
    setLabelField(s, LabelSource, vstring((std::string(program_) + " output file " + fileName(index)).c_str()));
    setLabelField(s, LabelDisplayName, vstring(fileDescription(index).c_str()));
}

// ---------------------------------------------------------------------------
// TRAMO

TramoOutput::TramoOutput(std::string runFolder)
    : ResultFiles(std::move(runFolder), "TRAMO", Count, "serie", {"TRAMO/OUTPUT/QXTRAMO.OUT"}) {}

const char* TramoOutput::nameAt(int index) const { return tramoTable[index].name; }

const char* TramoOutput::descriptionAt(int index) const { return tramoTable[index].description; }

std::string TramoOutput::folderFor(int index, bool* several) const {
    if (several != nullptr) *several = false;
    if (index < 0 || index >= Count || tramoTable[index].folder == nullptr) {
        internalError("unknown output file!");
        return std::string();
    }
    if (several != nullptr) *several = index >= 19 && index <= 21;
    return runFolder_ + tramoTable[index].folder;
}

void TramoOutput::removeOldFiles() const {
    if (runFolder_.empty()) return;
    for (int i = 0; i < Count && !errorPending(); ++i) {
        if (tramoTable[i].name == nullptr) continue;
        bool several = false;
        const std::string folder = folderFor(i, &several);
        if (several) tramo::deleteMatchingFiles(folder, tramoTable[i].name);
        else platform::deleteFile(folder + tramoTable[i].name);
    }
}

int TramoOutput::readSeries(int index, std::vector<std::string>& headers, series* s, bool finish) const {
    if (errorPending()) return 1;
    const bool data = index == 1 || index == 2 || (index >= 4 && index <= 7) || (index >= 9 && index <= 17) ||
                      (index >= 19 && index <= 27);
    if (!data) {
        internalError("unknown output data file!");
        return 1;
    }
    bool several = false;
    const std::string folder = folderFor(index, &several);
    if (several) {
        internalError("cannot read multiple files!");
        return 1;
    }
    const std::string name = tramoTable[index].name;
    const int span = 0;
    return readDataFile(folder + name, extensionOf(name), false, headers, s, finish, span,
                        [&](series& target) { labelSeries(target, index); });
}

// ---------------------------------------------------------------------------
// SEATS

SeatsOutput::SeatsOutput(std::string runFolder)
    : ResultFiles(std::move(runFolder), "SEATS", Count, "serie2",
                  {"SEATS/OUTPUT/QXTRAMO.OUT", "SEATS/OUTPUT/NOSERIE.OUT"}) {}

const char* SeatsOutput::nameAt(int index) const { return seatsNames[index]; }

const char* SeatsOutput::descriptionAt(int index) const {
    if (index >= 2 && index <= 50) return seatsDescriptions[index - 2];
    if (index == 106) return "Forecast of original (uncorrected) series";
    return nullptr;
}

std::string SeatsOutput::folderFor(int index) const {
    const char* folder = nullptr;
    if (index == 0 || index == 1) folder = "SEATS/OUTPUT/";
    else if (index >= 2 && index <= 50) folder = "SEATS/GRAPH/SERIES/";
    else if (index >= 52 && index <= 68) folder = "SEATS/GRAPH/ACF/";
    else if (index >= 70 && index <= 79) folder = "SEATS/GRAPH/SPECTRA/";
    else if (index >= 81 && index <= 94) folder = "SEATS/GRAPH/FILTERS/";
    else if (index >= 96 && index <= 111) folder = "SEATS/GRAPH/FORECAST/";
    if (folder == nullptr) {
        internalError("unknown output file!");
        return std::string();
    }
    return runFolder_ + folder;
}

void SeatsOutput::removeOldFiles() const {
    if (runFolder_.empty()) return;
    for (int i = 0; i < Count; ++i)
        if (seatsNames[i] != nullptr) platform::deleteFile(folderFor(i) + seatsNames[i]);
}

int SeatsOutput::readSeries(int index, std::vector<std::string>& headers, series* s, bool finish) const {
    if (errorPending()) return 1;
    const bool data = (index >= 1 && index <= 50) || (index >= 52 && index <= 68) || (index >= 70 && index <= 79) ||
                      (index >= 81 && index <= 94) || (index >= 96 && index <= 111);
    if (!data) return 1;
    const std::string name = seatsNames[index];
    return readDataFile(folderFor(index) + name, extensionOf(name), true, headers, s, finish, 0,
                        [&](series& target) { labelSeries(target, index); });
}
