// tsd_file.cpp - TSD headers, values, the scan of a file, reading and writing series blocks.
#include "foreign/tsd_file.h"

#include "core/dates.h"
#include "core/engine_clock.h"
#include "core/error_codes.h"
#include "core/file_names.h"
#include "core/io_specification.h"
#include "core/labels.h"
#include "core/na.h"
#include "core/value_span.h"
#include "core/names.h"
#include "core/pending_error.h"
#include "core/text_utils.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_io.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

constexpr int FieldWidth = 15;
constexpr int ValuesPerLine = 5;
constexpr int MaxObservations = 4000000;

// Columns from..to (1-based, inclusive) of a line, as far as it reaches.
std::string columns(const std::string& line, std::size_t from, std::size_t to) {
    if (line.size() < from) return std::string();
    return line.substr(from - 1, std::min(to, line.size()) - from + 1);
}

// One line without its line end; false at the end of the file (error 49
// raised when reportEnd).
bool readLine(FileSpecification& file, std::string& line, bool reportEnd) {
    vstring text;
    const int next = readTextLine(file, text, reportEnd);
    if (errorPending()) return false;
    line.assign(text.text(), static_cast<std::size_t>(text.length()));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return next >= 0 || !line.empty();
}

bool isBlank(const std::string& line) {
    return trimmedText(line).empty();
}

void skipBlankLines(FileSpecification& file) {
    std::string line;
    for (;;) {
        const std::int64_t here = file.tell();
        if (errorPending() || !readLine(file, line, false)) return;
        if (!isBlank(line)) {
            file.seekRead(here, SeekFromStart);
            return;
        }
    }
}

// Whether the file holds anything past the current position but blanks.
bool atEndOfBlocks(FileSpecification& file) {
    skipBlankLines(file);
    if (errorPending()) return true;
    const std::int64_t here = file.tell();
    std::string line;
    const bool more = readLine(file, line, false);
    file.seekRead(here, SeekFromStart);
    return !more;
}

// A base of the frequency starting at the date text; false with an error.
bool baseAt(basedate& base, int frequency, const std::string& start) {
    vstring text(start.c_str());
    return base.setFrequency(frequency, text, 'S');
}

int headerObservations(const TSDInfo& info) {
    return tsdObservationCount(info);
}

bool isTSDMissing(double value) {
    return value == 1e15 || value == 1e-37 || value == 999999920000000.0;
}

// The values of the current block: five 15-character fields a line; each
// series starts on a new line. nextLine(line) gives the next line without
// its line end, false at the end of the text.
class TSDValueReader {
  public:
    template <class NextLine> double next(NextLine& nextLine, bool last) {
        if (column_ == 1 && !nextLine(line_)) line_.clear();
        if (errorPending()) return NA;
        const std::size_t from = static_cast<std::size_t>(column_ - 1);
        if (from >= line_.size()) {
            raiseError(err::UnexpectedEndOfFile);
            return NA;
        }
        const std::string field = line_.substr(from, FieldWidth);
        column_ += FieldWidth;
        if (column_ >= 75 || last) column_ = 1;
        double value = NA;
        if (!parseDoubleOrNA(trimmedText(field).c_str(), value)) return NA;
        return isTSDMissing(value) ? NA : value;
    }

  private:
    std::string line_;
    int column_ = 1;
};

std::string padded(std::string text, std::size_t width) {
    if (text.size() > width) text.resize(width);
    text.resize(width, ' ');
    return text;
}

std::string twoDigits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

std::string frequencyTag(int frequency) {
    switch (frequency) {
    case FreqAnnual:
        return "A0 0";
    case FreqSemiannual:
        return "S0 0";
    case FreqQuarterly:
        return "Q0 0";
    case FreqMonthly:
        return "M0 0";
    case FreqWeekly:
        return "W0 0";
    case FreqDaily5:
        return "D0 0         0111110";
    case FreqDaily7:
        return "D0 0         1111111";
    default:
        return std::string();
    }
}

std::string timeStampText(std::uint32_t seconds) {
    const std::tm t = engineLocalTime(seconds);
    if (t.tm_mday == 0) return "01/01/000000";
    return twoDigits(t.tm_mon + 1) + "/" + twoDigits(t.tm_mday) + "/" + twoDigits(t.tm_year % 100) +
           twoDigits(t.tm_hour) + twoDigits(t.tm_min);
}

} // namespace

int tsdObservationCount(const TSDInfo& info) {
    basedate base;
    if (!baseAt(base, info.frequency, info.start)) return -1;
    const int last = base.parseDate(vstring(info.end.c_str()));
    if (errorPending()) return -1;
    return std::max(last + 1, 0);
}

bool nextTSDLine(const std::string& text, std::size_t& at, std::string& line) {
    line.clear();
    if (at >= text.size()) return false;
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    line.assign(text, at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    at = end < text.size() ? end + 1 : end;
    return true;
}

bool readTSDValues(const std::string& text, std::size_t at, int count, double* values) {
    if (errorPending()) return false;
    auto nextLine = [&](std::string& line) { return nextTSDLine(text, at, line); };
    TSDValueReader reader;
    for (int t = 0; t < count && !errorPending(); ++t)
        values[t] = reader.next(nextLine, t == count - 1);
    return !errorPending();
}

int tsdFrequencyOfLine(const std::string& line) {
    const char letter = line.size() >= 61 ? line[60] : ' ';
    switch (letter) {
    case 'A':
    case 'a':
        return FreqAnnual;
    case 'S':
    case 's':
        return FreqSemiannual;
    case 'Q':
    case 'q':
        return FreqQuarterly;
    case 'M':
    case 'm':
        return FreqMonthly;
    case 'W':
    case 'w':
        return FreqWeekly;
    case 'D':
    case 'd':
        break;
    default:
        raiseError(err::FrequencyMismatch);
        return -1;
    }
    if (line.size() < 80) {
        raiseError(err::NoDailySwitchesInTsd);
        return -1;
    }
    for (std::size_t c = 75; c <= 79; ++c)
        if (line[c - 1] != '1') {
            raiseError(err::GapsInWeekdayData);
            return -1;
        }
    if (line[73] == '1' && line[79] == '1') return FreqDaily7;
    if (line[73] == '0' && line[79] == '0') return FreqDaily5;
    raiseError(err::PartialWeekendData);
    return -1;
}

std::string tsdDateToText(const std::string& field, int frequency, int dayFirst) {
    const std::string year = columns(field, 1, 4);
    switch (frequency) {
    case FreqAnnual:
        return year;
    case FreqQuarterly:
    case FreqSemiannual:
        return year + "." + columns(field, 6, 6);
    case FreqMonthly:
        return year + "." + columns(field, 5, 6);
    case FreqWeekly:
    case FreqDaily5:
    case FreqDaily7:
        return dayFirst != 0 ? columns(field, 7, 8) + "/" + columns(field, 5, 6) + "/" + year
                             : columns(field, 5, 6) + "/" + columns(field, 7, 8) + "/" + year;
    default:
        raiseError(err::FrequencyMismatch);
        return std::string();
    }
}

bool readTSDHeader(FileSpecification& file, TSDInfo& info) {
    if (errorPending()) return false;
    info = TSDInfo();
    std::string line1;
    std::string line2;
    if (!readLine(file, line1, true)) return false;
    if (!readLine(file, line2, true)) {
        raiseErrorIfNone(err::UnexpectedEndOfFile);
        return false;
    }
    return parseTSDHeader(line1, line2, info);
}

bool parseTSDHeader(const std::string& line1, const std::string& line2, TSDInfo& info) {
    if (errorPending()) return false;
    info = TSDInfo();
    info.name = upperCased(trimmedText(columns(line1, 1, 16)));
    if (line1.size() > 16) info.description = trimmedText(columns(line1, 17, 80));
    if (line2.size() < 62) {
        raiseError(err::IllFormedTsdHeader);
        return false;
    }
    info.source = trimmedText(columns(line2, 17, 32));
    info.timeStamp = trimmedText(columns(line2, 33, 40));
    const std::string start = trimmedText(columns(line2, 45, 52));
    const std::string end = trimmedText(columns(line2, 53, 60));
    const int frequency = tsdFrequencyOfLine(line2);
    if (frequency < 0) return false;
    info.frequency = frequency;
    info.start = tsdDateToText(start, frequency, dayFirstSetting());
    info.end = tsdDateToText(end, frequency, dayFirstSetting());
    return !errorPending();
}

bool scanTSDFile(FileSpecification& file, bool mixedFrequencies, TSDBounds& bounds) {
    if (errorPending()) return false;
    bounds = TSDBounds();
    file.seekRead(0, SeekFromStart);
    basedate base;
    std::string line;
    skipBlankLines(file);
    while (!errorPending() && !atEndOfBlocks(file)) {
        TSDInfo info;
        if (!readTSDHeader(file, info)) break;
        const bool first = bounds.seriesCount == 0;
        if (first) {
            bounds.frequency = info.frequency;
        } else if (info.frequency != bounds.frequency && !mixedFrequencies) {
            raiseError(err::FrequencyMismatch);
            break;
        }
        if (first || (info.frequency == base.frequency &&
                      base.parseDate(vstring(info.start.c_str())) < 0)) {
            if (errorPending() || !baseAt(base, info.frequency, info.start)) break;
        }
        // The latest end is kept as its date text: the base may move to an
        // earlier start later, which renumbers every observation.
        if (info.frequency == base.frequency) {
            const int end = base.parseDate(vstring(info.end.c_str()));
            const int kept = first ? 0 : base.parseDate(vstring(bounds.end.c_str()));
            if (errorPending()) break;
            if (first || end > kept) bounds.end = info.end;
        }
        const int n = headerObservations(info);
        if (n < 0) break;
        const int lines = (n + ValuesPerLine - 1) / ValuesPerLine;
        for (int k = 0; k < lines && readLine(file, line, false); ++k) {
        }
        ++bounds.seriesCount;
    }
    if (errorPending()) return false;
    if (bounds.seriesCount == 0) {
        raiseError(err::UnexpectedEndOfFile);
        return false;
    }
    bounds.start = base.formatObs(0).text();
    const int endObs = base.parseDate(vstring(bounds.end.c_str()));
    if (errorPending()) return false;
    if (endObs + 1 > MaxObservations) {
        raiseError(err::WorkfileTooLarge);
        return false;
    }
    bounds.observations = endObs + 1;
    file.seekRead(0, SeekFromStart);
    return !errorPending();
}

series* readTSDSeries(workfile& wf, FileSpecification& file) {
    if (errorPending()) return nullptr;
    skipBlankLines(file);
    TSDInfo info;
    if (!readTSDHeader(file, info)) return nullptr;
    const basedate* base = wf.dateBase();
    if (base == nullptr) {
        raiseError(err::FrequencyMismatch);
        return nullptr;
    }
    const int first = base->parseDate(vstring(info.start.c_str()));
    const int last = base->parseDate(vstring(info.end.c_str()));
    if (errorPending()) return nullptr;

    vstring name(info.name.c_str());
    makeValidName(name);
    if (errorPending()) clearError();
    if (checkObjectName(name, false) != 0 || isInvalidOrReservedName(name.text()) ||
        wf.findObject(name.text(), 0, false) != nullptr) {
        vstring stem("SER");
        name = wf.newUniqueName(stem, nullptr);
    }
    // A holding workfile names and lists what it holds itself.
    auto* holding = dynamic_cast<HelperWF*>(&wf);
    auto* made = holding != nullptr ? new series(false) : new series(name, 1, 1);
    if (errorPending()) return nullptr;
    if (holding != nullptr) holding->hold(made, name);
    if (errorPending()) return nullptr;
    double* values = made->values();
    const int count = wf.observationCount();
    TSDValueReader reader;
    auto nextLine = [&](std::string& line) { return readLine(file, line, false); };
    for (int obs = first; obs <= last && !errorPending(); ++obs) {
        const double value = reader.next(nextLine, obs == last);
        if (obs >= 0 && obs < count) values[obs] = value;
    }
    if (errorPending()) return nullptr;
    if (!info.description.empty()) setLabelField(*made, LabelDescription, vstring(info.description.c_str()));
    if (!info.source.empty()) setLabelField(*made, LabelSource, vstring(info.source.c_str()));
    skipBlankLines(file);
    return made;
}

std::string formatTSDDate(const basedate& base, int obs) {
    const CalendarDate d = base.dateOfObs(obs);
    std::string text = std::to_string(d.year);
    switch (base.frequency) {
    case FreqAnnual:
        return text + "01";
    case FreqQuarterly:
    case FreqSemiannual:
        return text + twoDigits(d.period);
    case FreqMonthly:
        return text + twoDigits(d.period);
    default:
        return text + twoDigits(d.period) + twoDigits(d.day);
    }
}

std::string formatTSDValue(double value) {
    if (isNA(value)) value = 1e15;
    char text[64];
    const int n = std::snprintf(text, sizeof text, "% 15.8E", value);
    if (n > FieldWidth) std::snprintf(text, sizeof text, "% 15.7E", value);
    return text;
}

bool writeTSDSeries(const series& s, const workfile& wf, std::string& out) {
    if (errorPending()) return false;
    const basedate* base = wf.dateBase();
    if (base == nullptr || frequencyTag(base->frequency).empty()) {
        raiseError(err::FrequencyMismatch);
        return false;
    }
    int first = 0;
    int last = 0;
    if (!valueSpan(s.values(), std::min(wf.observationCount(), s.observationCount()), first, last)) return true;
    return writeTSDBlock(s, wf, s.nameText(), first, last, out);
}

TSDActiveWorkfile::TSDActiveWorkfile(workfile* wf) : previous_(currentWorkfile()) {
    setCurrentWorkfile(wf);
}

TSDActiveWorkfile::~TSDActiveWorkfile() {
    setCurrentWorkfile(previous_);
}

bool writeTSDBlock(const series& s, const workfile& wf, const std::string& name, int first, int last,
                   std::string& out) {
    if (errorPending()) return false;
    const basedate* base = wf.dateBase();
    if (base == nullptr || frequencyTag(base->frequency).empty()) {
        raiseError(err::FrequencyMismatch);
        return false;
    }
    const double* x = s.values();
    std::string description(labelField(s, LabelDescription).text());
    for (char& c : description)
        if (c == '\r' || c == '\n') c = ' ';
    out += padded(name, 16) + description.substr(0, 64) + "\r\n";
    out += std::string(16, ' ') + padded(labelField(s, LabelSource).text(), 16) +
           timeStampText(s.modificationStamp().time) + padded(formatTSDDate(*base, first), 8) +
           padded(formatTSDDate(*base, last), 8) + frequencyTag(base->frequency) + "\r\n";
    int inLine = 0;
    for (int t = first; t <= last; ++t) {
        out += formatTSDValue(x[t]);
        if (++inLine == ValuesPerLine || t == last) {
            out += "\r\n";
            inLine = 0;
        }
    }
    return true;
}

bool saveWorkfileTSD(const workfile& wf, std::string& out) {
    if (errorPending()) return false;
    const objectList* list = wf.objects();
    if (list == nullptr) return true;
    for (int i = 0; i < list->count && !errorPending(); ++i) {
        auto* s = dynamic_cast<const series*>(list->at(i));
        if (s == nullptr || s->isConstantSeries()) continue;
        if (upperCased(s->nameText()) == "RESID") continue;
        writeTSDSeries(*s, wf, out);
    }
    return !errorPending();
}

bool writeTSDText(const vstring& path, const std::string& text) {
    if (errorPending()) return false;
    FileSpecification file;
    file.createNamed(path, true, true);
    if (errorPending()) return false;
    file.write(text.data(), text.size());
    file.close();
    return !errorPending();
}

bool openScannedTSDFile(FileSpecification& file, bool mixedFrequencies, TSDBounds& bounds) {
    file.openRead(false);
    if (errorPending()) return false;
    if (scanTSDFile(file, mixedFrequencies, bounds)) return true;
    file.close();
    return false;
}

void fetchTSDFile(const vstring& path, int method) {
    if (errorPending()) return;
    FileSpecification file(path);
    TSDBounds bounds;
    if (!openScannedTSDFile(file, true, bounds)) return;
    std::string unconverted;
    for (int k = 0; k < bounds.seriesCount && !errorPending(); ++k) {
        skipBlankLines(file);
        const std::int64_t here = file.tell();
        TSDInfo info;
        if (!readTSDHeader(file, info)) break;
        file.seekRead(here, SeekFromStart);
        basedate base;
        if (!baseAt(base, info.frequency, info.start)) break;
        const int n = std::max(headerObservations(info), 1);
        if (errorPending()) break;
        auto* holding = new HelperWF(base, n, 1);
        if (errorPending()) {
            delete holding;
            break;
        }
        series* made = nullptr;
        {
            TSDActiveWorkfile active(holding);
            made = readTSDSeries(*holding, file);
        }
        if (made == nullptr || errorPending()) {
            GlobalErrorHolder hold;
            delete holding;
            break;
        }
        const vstring name(made->nameText());
        HelperWF::moveIntoWorkfile(holding, method, vstring());
        if (pendingErrorCode() == err::WrongFrequencyInFile) {
            clearError();
            unconverted += std::string(name.text()) + " ";
        }
    }
    file.close();
    if (!errorPending() && !unconverted.empty())
        raiseErrorArgs(err::FrequencyMismatch, vstring(), vstring(unconverted.c_str()));
}
