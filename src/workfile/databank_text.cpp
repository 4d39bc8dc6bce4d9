// databank_text.cpp - reads databank text files of one series into a holding workfile.
//
// The file is read as text; each value line is checked on its own, so a
// damaged file gives error 47 (a line that is no number and no NA) or 49 (a
// file that ends before its last observation), never a partial series. The
// holding workfile is the active workfile while the series is made in it,
// and the previous active workfile comes back on every road out.
#include "workfile/databank_text.h"

#include "core/dates.h"
#include "core/file_names.h"
#include "core/io_specification.h"
#include "core/labels.h"
#include "core/na.h"
#include "core/names.h"
#include "core/number_format.h"
#include "core/sample.h"
#include "core/nobject.h"
#include "core/pending_error.h"
#include "core/record_classes.h"
#include "core/session.h"
#include "core/text_utils.h"
#include "workfile/series.h"
#include "workfile/workfile_io.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <cstring>
#include <memory>

namespace {

// The frequency numbers of the files and the codes they stand for.
struct MarkerFrequency {
    std::int32_t marker;
    int frequency;
};
constexpr MarkerFrequency MarkerFrequencies[] = {
    {-1, FreqAnnual}, {-2, FreqSemiannual}, {-4, FreqQuarterly}, {-12, FreqMonthly},
    {-52, FreqWeekly}, {-5, FreqDaily5},   {-7, FreqDaily7},
};

// Opening a workfile's window while the fetch runs must not change the
// active workfile.
class SwitchHold {
  public:
    SwitchHold() { ++workfileSwitchHold; }
    ~SwitchHold() { --workfileSwitchHold; }
    SwitchHold(const SwitchHold&) = delete;
    SwitchHold& operator=(const SwitchHold&) = delete;
};

bool beginsWithUpper(const vstring& text, const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    if (static_cast<std::size_t>(text.length()) < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = text.text()[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != prefix[i]) return false;
    }
    return true;
}

// The line as a whole decimal number ("%ld": blanks before it, anything after it).
bool readLong(const vstring& line, std::int32_t& value) {
    const char* p = line.text();
    while (isTextBlank(*p) && *p != '\0')
        ++p;
    char* end = nullptr;
    const long v = std::strtol(p, &end, 10);
    if (end == p || v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

// Raises the error (closing the file puts its path into the message).
bool failWith(FileSpecification& file, int code) {
    raiseErrorIfNone(code);
    file.close();
    return false;
}

// The name the series takes: the file's base name when it is a legal name,
// else the stored name when there is one, else a name the user gives.
vstring seriesNameFor(const vstring& path, const dbFilePeek& peek) {
    vstring base(path);
    toBaseName(base);
    const vstring name(upperTrimmed(base));
    if (!isInvalidOrReservedName(name.text())) return name;
    if (!peek.storedName.empty() && !isInvalidOrReservedName(peek.storedName.text()))
        return peek.storedName;
    return askFetchName(name, nullptr);
}

} // namespace

std::int32_t dbMarkerOfFrequency(int frequency) {
    for (const MarkerFrequency& m : MarkerFrequencies)
        if (m.frequency == frequency) return m.marker;
    return 0;
}

bool writeDbTextFile(const series& s, const vstring& path, bool currentSampleOnly, const workfile& wf,
                     bool overwrite) {
    if (errorPending()) return false;
    const basedate* base = wf.dateBase();
    if (base == nullptr) {
        raiseError(err::NoWorkfile);
        return false;
    }
    const bool undated = base->frequency == FreqUndated;
    const std::int32_t marker = dbMarkerOfFrequency(base->frequency);
    if (!undated && marker == 0) {
        raiseError(err::WrongFrequencyInFile);
        return false;
    }
    const int count = std::min(wf.observationCount(), s.observationCount());
    int first = 0;
    int last = count - 1;
    if (currentSampleOnly && wf.currentSample() != nullptr) {
        first = std::max(first, wf.currentSample()->first);
        last = std::min(last, wf.currentSample()->last);
    }
    const double* x = s.values();
    while (first <= last && isNA(x[first]))
        ++first;
    while (last >= first && isNA(x[last]))
        --last;
    if (first > last) {
        first = 0;
        last = -1;
    }

    std::string text;
    auto quoted = [&text](const char* prefix, const char* body) {
        text += '"';
        text += prefix;
        // A line break inside a comment would end the comment line early.
        for (const char* c = body; *c != '\0'; ++c)
            text += (*c == '\n' || *c == '\r') ? ' ' : *c;
        text += "\"\n";
    };
    quoted("c", lastUpdatedText(static_cast<std::time_t>(s.modificationStamp().time)).text());
    vstring base_name(path);
    toBaseName(base_name);
    if (std::strcmp(upperTrimmed(base_name).text(), upperTrimmed(vstring(s.nameText())).text()) != 0) quoted("Name: ", s.nameText());
    if (!labelField(s, LabelDescription).empty()) {
        for (int n = 1;; ++n) {
            const vstring line(labelLine(s, n));
            if (line.empty()) break;
            quoted("c", line.text());
        }
    }
    if (undated) {
        // Undated: the first and the last observation numbers, from 1.
        text += std::to_string(last < first ? 0 : first + 1) + "\n";
        text += std::to_string(last < first ? -1 : last + 1) + "\n";
    } else {
        text += std::to_string(marker) + "\n";
        if (last < first) {
            text += "0\n-1\n";
        } else {
            text += std::string(base->formatObs(first, 0, '.', 0).text()) + "\n";
            text += std::string(base->formatObs(last, 0, '.', 0).text()) + "\n";
        }
    }
    for (int t = first; t <= last; ++t) {
        // Fifteen significant digits: the text reads back to the stored
        // value for every number typed or computed to that precision.
        text += isNA(x[t]) ? "NA" : formatValue(x[t], "%.15g").text();
        text += '\n';
    }

    FileSpecification file(path);
    file.create(false, overwrite);
    if (errorPending()) return false;
    file.write(text.data(), text.size());
    file.close();
    return !errorPending();
}

int frequencyOfDbMarker(std::int32_t marker) {
    for (const MarkerFrequency& m : MarkerFrequencies)
        if (m.marker == marker) return m.frequency;
    return -1;
}

std::int32_t lastUpdatedFromText(const vstring& text) {
    vstring rest(text);
    if (beginsWithUpper(rest, "LAST UPDATED")) rest.assignPart(text, 12, text.length() - 12);
    bool digits = false;
    for (const char* c = rest.text(); *c != '\0'; ++c)
        if (*c >= '0' && *c <= '9') digits = true;
    if (!digits) return 0;
    const std::time_t t = parseDateTime(rest);
    return t > 0 && t <= INT32_MAX ? static_cast<std::int32_t>(t) : 0;
}

bool readDbTextFileHeader(FileSpecification& file, dbFilePeek& peek, int mode) {
    if (errorPending()) return false;
    peek = dbFilePeek{};
    vstring line;
    readTextLine(file, line, false);
    int comments = 0;
    while (!errorPending() && line.length() > 0 &&
           (line.text()[0] == 'c' || line.text()[0] == '"')) {
        vstring text(line);
        if (text.text()[0] == '"') text.assignPart(line, 1, line.length() - 1);
        if (text.length() > 0 && text.text()[text.length() - 1] == '"') {
            const vstring whole(text);
            text.assignPart(whole, 0, whole.length() - 1);
        }
        if (text.length() > 0 && text.text()[0] == 'c') {
            const vstring whole(text);
            text.assignPart(whole, 1, whole.length() - 1);
            ++comments;
            const bool used = mode == 0 || (mode == 2 && comments > 1);
            if (!used) {
                // a comment line this mode leaves out
            } else if (std::strncmp(text.text(), "Last updated", 12) == 0) {
                peek.updateTime = lastUpdatedFromText(text);
            } else if (peek.description.empty()) {
                peek.description = text;
            } else {
                peek.description.appendChar('\t');
                peek.description.append(text);
            }
        } else if (beginsWithUpper(text, "NAME:")) {
            vstring name;
            if (text.length() > 6) name.assignPart(text, 6, text.length() - 6);
            peek.storedName = upperTrimmed(name);
        }
        readTextLine(file, line, false);
    }
    if (errorPending()) return failWith(file, err::ErrorReadingFile);
    if (!readLong(line, peek.marker)) return failWith(file, err::WrongFrequencyInFile);
    readTextLine(file, peek.startText, true);
    if (peek.marker < 0) readTextLine(file, peek.endText, true);
    trimTextBlanks(peek.startText);
    trimTextBlanks(peek.endText);
    if (errorPending()) return failWith(file, err::ErrorReadingFile);
    return true;
}

HelperWF* fetchDbTextFile(const vstring& givenPath) {
    if (errorPending()) return nullptr;
    vstring path(givenPath);
    makeFullFileName(path, ".DB");
    if (errorPending()) return nullptr;
    SwitchHold hold;
    FileSpecification file(path);
    file.openRead(false);
    if (errorPending()) return nullptr;

    dbFilePeek peek;
    if (!readDbTextFileHeader(file, peek)) return nullptr;
    basedate base;
    int first = 0;
    int last = 0;
    // A series without values: observation lines 0 and -1 (undated: the
    // frequency line 0, then -1). It is held over the active workfile's
    // first observation, NA, so that it enters the workfile without dates.
    const bool empty = (peek.marker == 0 && std::strcmp(peek.startText.text(), "-1") == 0) ||
                       (peek.marker < 0 && std::strcmp(peek.startText.text(), "0") == 0 &&
                        std::strcmp(peek.endText.text(), "-1") == 0);
    if (empty) {
        if (peek.marker < 0 && frequencyOfDbMarker(peek.marker) < 0) {
            failWith(file, err::WrongFrequencyInFile);
            return nullptr;
        }
        if (requireWorkfile() != 0) {
            file.close();
            return nullptr;
        }
        const workfile* active = currentWorkfile();
        if (active == nullptr || active->dateBase() == nullptr) {
            raiseErrorIfNone(err::NoWorkfile);
            file.close();
            return nullptr;
        }
        base = *active->dateBase();
        first = 0;
        last = -1;
    } else if (peek.marker > 0) {
        // Undated: observations marker to the number on the start line.
        vstring one("1");
        base.setFrequency(FreqUndated, one, 0);
        first = peek.marker - 1;
        last = base.parseDate(peek.startText);
    } else {
        const int frequency = frequencyOfDbMarker(peek.marker);
        if (frequency < 0) {
            failWith(file, err::WrongFrequencyInFile);
            return nullptr;
        }
        vstring start(peek.startText);
        base.setFrequency(frequency, start, 'S');
        if (!errorPending()) last = base.parseDate(peek.endText);
    }
    if (!errorPending() && !empty && last < first) raiseError(err::ErrorReadingFile);
    if (!errorPending() && last >= MaxWorkfileObservations) raiseError(err::WorkfileTooLarge);
    if (!errorPending() && !empty) {
        // One line a value: a span the rest of the file cannot hold is a
        // file that ends early, found before the series is made for it.
        const std::int64_t here = file.tell();
        file.seekRead(0, SeekFromEnd);
        const std::int64_t size = file.tell();
        file.seekRead(here, SeekFromStart);
        if (!errorPending() && std::int64_t(last) - first + 1 > size - here + 1)
            raiseError(err::UnexpectedEndOfFile);
    }
    if (errorPending() || requireWorkfile() != 0) {
        file.close();
        return nullptr;
    }

    auto holding = std::make_unique<HelperWF>(base, empty ? 1 : last + 1, 1);
    if (errorPending()) {
        file.close();
        return nullptr;
    }
    const vstring name(seriesNameFor(path, peek));
    if (errorPending()) {
        file.close();
        return nullptr;
    }
    {
        CurrentWorkfileScope active(holding.get());
        auto* made = new series(false);
        if (!peek.description.empty()) setLabelFromText(*made, peek.description);
        double* values = made->values();
        vstring line;
        for (int obs = first; obs <= last && !errorPending(); ++obs) {
            readTextLine(file, line, true);
            if (errorPending()) break;
            double value = 0;
            if (!parseDoubleOrNA(line.text(), value)) {
                raiseError(err::ErrorReadingFile);
                break;
            }
            values[obs] = value;
        }
        holding->hold(made, name);
        if (!errorPending()) made->setModifiedTime(static_cast<std::uint32_t>(peek.updateTime));
    }
    file.close();
    if (errorPending()) return nullptr;
    return holding.release();
}
