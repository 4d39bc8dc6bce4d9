// haver_commands.cpp - Haver databases through the vendor's library: HFETCH, HLABEL and HCONVERT.
//
// The library is an outside component (platform/haver_library.h), looked
// for in the folder of the setting "HaverPath" (by default the program's
// folder) and loaded for each command; without it every command stops with
// error 249. `HaverData` is one open Haver database over the library: it
// reads a series' information record, turns the library's date numbers
// into date texts of the workfile's frequencies, and reads the values into
// a holding workfile of the series' own dates, from which HFETCH moves
// them into the active workfile (with frequency conversion) and HCONVERT
// stores them into a database of this system.
//
// Date numbers: annual year - 1900; quarterly (year - 1900) * 10 + quarter;
// monthly (year - 1900) * 100 + month; weekly and daily (year - 1900) *
// 10000 + month * 100 + day. A year of 1900 or less in a date text counts as
// reduced by 1900 already.
//
// What the library hands back is untrusted: the frequency code must be one
// of ours (250 with the code), the dates valid for it and in order, the
// reported observation count equal to the observations between the dates,
// a series name must end within its 12 bytes, and the value buffer, sized
// by the observation count, carries a guard after its end that the library
// must leave untouched. A record that breaks one of these is refused with
// an error naming the series; HCONVERT counts such series and goes on.
#include "command/command_interpreter.h"
#include "command/command_services.h"
#include "command/haver_dialog.h"
#include "core/dates.h"
#include "core/error_codes.h"
#include "core/file_names.h"
#include "core/labels.h"
#include "core/na.h"
#include "core/names.h"
#include "core/pending_error.h"
#include "core/record_classes.h"
#include "core/registry_access.h"
#include "core/settings.h"
#include "core/shell_services.h"
#include "core/text_utils.h"
#include "database/database_spec.h"
#include "database/store_fetch.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/haver_library.h"
#include "shell/base_window.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_io.h"
#include "workfile/workfile_list.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

HaverTransfer haverTransfer;
int (*haverDialogHook)(const char* resource) = nullptr;

namespace {

constexpr int AnswerCancel = 2;
constexpr int AnswerNone = 7;
constexpr int MaxHaverDatabases = 10;
constexpr int MaxConvertedSeries = 100000;
constexpr int MaxFailedSeries = 100;
constexpr double HaverNA = 1e9;
// Doubles after the last value that the library must not write.
constexpr std::size_t GuardValues = 4;
constexpr std::uint64_t GuardBits = 0x7FF4A5A5A5A5A5A5ULL;

std::int32_t get32(const unsigned char* p) {
    std::uint32_t v = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                      (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    std::int32_t out;
    std::memcpy(&out, &v, 4);
    return out;
}

// A text field of the information record: cut at its length (or at a zero
// byte before it) and trimmed.
std::string recordText(const unsigned char* p, std::size_t width) {
    std::size_t n = 0;
    while (n < width && p[n] != 0)
        ++n;
    return trimmedText(std::string(reinterpret_cast<const char*>(p), n));
}

std::string upperText(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

const char* frequencyName(int frequency) {
    switch (frequency) {
    case FreqAnnual:
        return "Annual";
    case FreqQuarterly:
        return "Quarterly";
    case FreqMonthly:
        return "Monthly";
    case FreqWeekly:
        return "Weekly";
    default:
        return "Daily5";
    }
}

// A file name given in double quotes (it may hold blanks or commas).
std::string unquotedText(std::string text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    return text;
}

// The folder the library is looked for in.
std::string haverLibraryFolder() {
    vstring value;
    if (readRegistrySetting("HaverPath", value) && !value.empty() && platform::isDirectory(value.text()))
        return platform::resolveFileName(value.text());
    return programFolder;
}

class HaverData {
  public:
    // Loads the library; error 249 (absent or not loadable) or 500 (an
    // entry point missing) leaves it unusable.
    HaverData(const vstring& path, int method) : method_(method) {
        if (errorPending()) return;
        switch (library_.load(haverLibraryFolder())) {
        case platform::HaverLibrary::Load::Loaded:
            break;
        case platform::HaverLibrary::Load::NotFound:
            raiseErrorArgs(err::HaverLibraryMissing, vstring(platform::HaverLibraryName), vstring());
            return;
        case platform::HaverLibrary::Load::MissingEntry: {
            const std::string text = std::string(platform::HaverLibraryName) + " lacks the entry point " +
                                     library_.missingEntry();
            raiseErrorArgs(err::InternalError, vstring(), vstring(text.c_str()));
            return;
        }
        }
        setPath(path);
    }

    bool usable() const { return library_.isLoaded(); }

    // The database: a full path, no extension added, in the letter case
    // the disk has it.
    void setPath(const vstring& path) {
        vstring full(path);
        makeFullFileName(full, "");
        path_ = platform::resolveFileName(full.text());
    }

    // True (with the error raised) when the call failed.
    bool checkStatus(std::int32_t status) {
        if (status == 0) return false;
        if (status == 1)
            raiseErrorArgs(err::UnableToAccessDatabase, vstring(), vstring(path_.c_str()));
        else
            raiseErrorArgs(err::NotFoundInDatabase, vstring(name_.c_str()), vstring(path_.c_str()));
        return true;
    }

    // The series' information, shown on the status line.
    bool readInfo(const std::string& name) {
        if (errorPending()) return false;
        name_ = name;
        unsigned char record[platform::HaverInfoRecordSize] = {};
        const std::int32_t status = library_.getInfo(path_, name_, record);
        library_.closeDatabase();
        std::string text;
        if (!checkStatus(status) && takeInfo(record)) {
            text = description_ + " Start: " + start_ + " End:" + end_ + " Number: " +
                   std::to_string(count_) + " " + frequencyName(frequency_);
        }
        setStatusLineText(text.c_str());
        return !errorPending();
    }

    // The current series in a holding workfile of its own dates; null with
    // an error pending.
    HelperWF* readSeries() {
        if (errorPending()) return nullptr;
        basedate base;
        vstring start(start_.c_str());
        if (!base.setFrequency(frequency_, start, 0)) return nullptr;
        const int last = base.parseDate(vstring(end_.c_str()));
        if (errorPending()) return nullptr;
        const std::int64_t n = static_cast<std::int64_t>(last) + 1;
        if (last < 0 || n != count_) {
            refuse(std::to_string(count_) + " observations reported, " + std::to_string(n) +
                   " between its dates");
            return nullptr;
        }
        if (n > MaxWorkfileObservations) {
            refuse(std::to_string(n) + " observations, more than the " +
                   std::to_string(MaxWorkfileObservations) + " of a workfile");
            return nullptr;
        }
        // The date numbers of the first and last observations, as the
        // holding workfile's base has them (a five-day start on a weekend
        // has moved to the Monday).
        const std::int32_t first = dateNumberOf(base.dateOfObs(0));
        const std::int32_t final = dateNumberOf(base.dateOfObs(last));
        std::vector<double> buffer;
        try {
            buffer.assign(static_cast<std::size_t>(n) + GuardValues, 0.0);
        } catch (const std::bad_alloc&) {
            raiseError(err::OutOfMemory);
            return nullptr;
        }
        for (std::size_t i = 0; i < GuardValues; ++i)
            std::memcpy(&buffer[static_cast<std::size_t>(n) + i], &GuardBits, sizeof(double));
        const std::int32_t status = library_.getData(path_, name_, first, final, haverCode_, buffer.data());
        library_.closeDatabase();
        if (checkStatus(status)) return nullptr;
        for (std::size_t i = 0; i < GuardValues; ++i)
            if (std::memcmp(&buffer[static_cast<std::size_t>(n) + i], &GuardBits, sizeof(double)) != 0) {
                refuse("the library wrote more values than its " + std::to_string(n) + " observations");
                return nullptr;
            }
        auto holding = std::make_unique<HelperWF>(base, static_cast<int>(n), 1);
        if (errorPending()) return nullptr;
        std::string objectName = name_;
        if (isInvalidOrReservedName(objectName.c_str())) objectName += "X";
        workfile* previous = currentWorkfile();
        setCurrentWorkfile(holding.get());
        auto* made = new series(false);
        holding->hold(made, vstring(objectName.c_str()));
        setCurrentWorkfile(previous);
        if (errorPending()) return nullptr;
        setLabelField(*made, LabelDescription, vstring(description_.c_str()));
        setLabelField(*made, LabelSource, vstring(source_.c_str()));
        setLabelField(*made, LabelUnits, vstring(units_.c_str()));
        made->markModified();
        double* x = made->values();
        for (std::int64_t t = 0; t < n; ++t) {
            const double v = buffer[static_cast<std::size_t>(t)];
            x[t] = v == HaverNA ? NA : v;
        }
        return holding.release();
    }

    void fetchSeries() {
        HelperWF* holding = readSeries();
        if (holding != nullptr) HelperWF::moveIntoWorkfile(holding, method_, vstring());
    }

    // Every series of the database into the destination database.
    void convertAll(const vstring& destination) {
        int failures = 0;
        std::string previous;
        for (int k = 0; k < MaxConvertedSeries && !errorPending(); ++k) {
            pumpMessages();
            if (errorPending()) break;
            char buffer[platform::HaverNameBufferSize] = {};
            const std::int32_t status =
                library_.getNextVar(path_, k == 0 ? nullptr : previous.c_str(), buffer);
            library_.closeDatabase();
            if (status != 0) break;
            const void* end = std::memchr(buffer, 0, sizeof buffer);
            if (end == nullptr || buffer[0] == 0) {
                name_ = std::string(buffer, end == nullptr ? sizeof buffer : std::strlen(buffer));
                raiseErrorTexts(err::MessageInArgument,
                                ("The Haver database " + path_ +
                                 " gave a series name that is empty or does not end within 12 bytes")
                                    .c_str(),
                                "");
                break;
            }
            previous = buffer;
            if (!readInfo(previous)) break;
            HelperWF* holding = readSeries();
            if (holding == nullptr) {
                if (failures < MaxFailedSeries) {
                    ++failures;
                    clearError();
                    continue;
                }
                break;
            }
            if (holding->heldCount() == 0) {
                delete holding;
                break;
            }
            storeHeldObjectToDatabase(*holding, destination, holding->heldAt(0)->name().text());
            GlobalErrorHolder hold;
            delete holding;
        }
        if (!errorPending() && failures > 0) {
            const std::string text = std::to_string(failures) +
                                     " series could not be converted due to non-standard records in the Haver database.";
            raiseErrorTexts(err::MessageInArgument, text.c_str(), "");
        }
    }

  private:
    // A record that breaks what the library promises.
    void refuse(const std::string& why) {
        const std::string text = "The Haver series " + name_ + " of " + path_ + " cannot be read: " + why;
        raiseErrorTexts(err::MessageInArgument, text.c_str(), "");
    }

    bool takeInfo(const unsigned char* record) {
        haverCode_ = get32(record + 24);
        if (haverCode_ == 10)
            frequency_ = FreqAnnual;
        else if (haverCode_ == 30)
            frequency_ = FreqQuarterly;
        else if (haverCode_ == 40)
            frequency_ = FreqMonthly;
        else if (haverCode_ >= 51 && haverCode_ <= 57)
            frequency_ = FreqWeekly;
        else if (haverCode_ == 60)
            frequency_ = FreqDaily5;
        else {
            raiseErrorArgs(err::FrequencyMismatch, vstring(), vstring(std::to_string(haverCode_).c_str()));
            return false;
        }
        units_ = recordText(record + 48, 8);
        source_ = recordText(record + 60, 6);
        description_ = recordText(record + 66, 84);
        count_ = get32(record + 20);
        const std::int32_t start = get32(record + 12);
        const std::int32_t end = get32(record + 16);
        if (!dateText(start, start_) || !dateText(end, end_) || end < start) {
            refuse("its date numbers " + std::to_string(start) + " and " + std::to_string(end) +
                   " do not give a range of its frequency");
            return false;
        }
        return true;
    }

    // The date text of a date number of the current frequency; false for a
    // number that is no date of it.
    bool dateText(std::int32_t number, std::string& out) const {
        if (number < 0) return false;
        switch (frequency_) {
        case FreqAnnual:
            out = std::to_string(number + 1900);
            return true;
        case FreqQuarterly: {
            const int quarter = number % 10;
            if (quarter < 1 || quarter > 4) return false;
            out = std::to_string(number / 10 + 1900) + "." + std::to_string(quarter);
            return true;
        }
        case FreqMonthly: {
            const int month = number % 100;
            if (month < 1 || month > 12) return false;
            out = std::to_string(number / 100 + 1900) + "." + (month < 10 ? "0" : "") + std::to_string(month);
            return true;
        }
        default: {
            const int year = number / 10000 + 1900;
            const int month = (number / 100) % 100;
            const int day = number % 100;
            if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return false;
            // Calendar dates go to the date parser in the order the
            // "DateFormat" setting reads them.
            const std::string m = std::to_string(month);
            const std::string d = std::to_string(day);
            out = (dayFirstSetting() != 0 ? d + "/" + m : m + "/" + d) + "/" + std::to_string(year);
            return true;
        }
        }
    }

    std::int32_t dateNumberOf(const CalendarDate& date) const {
        const int year = date.year - 1900;
        switch (frequency_) {
        case FreqAnnual:
            return year;
        case FreqQuarterly:
            return year * 10 + date.period;
        case FreqMonthly:
            return year * 100 + date.period;
        default:
            return year * 10000 + date.period * 100 + date.day;
        }
    }

    platform::HaverLibrary library_;
    std::string path_;
    std::string name_;
    int method_ = 0;
    std::string description_, start_, end_, source_, units_;
    std::int32_t count_ = 0;
    std::int32_t haverCode_ = 0;
    int frequency_ = FreqAnnual;
};

// The non-empty, trimmed lines of "HAVERDIR.ini" in the settings folder.
std::vector<std::string> listedDatabases() {
    std::string folder = quarixIni != nullptr ? quarixIni->iniPath.text()
                                              : platform::specialFolder(platform::SpecialFolder::ApplicationData);
    std::vector<std::string> out;
    if (folder.empty()) return out;
    if (folder.back() != '/') folder += '/';
    std::string text;
    if (platform::readWholeFile(platform::resolveFileName(folder + "HAVERDIR.ini"), text) !=
        platform::FileError::None)
        return out;
    std::size_t at = 0;
    while (at <= text.size() && out.size() < static_cast<std::size_t>(MaxHaverDatabases)) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = trimmedText(text.substr(at, end - at));
        if (!line.empty()) out.push_back(line);
        at = end + 1;
    }
    return out;
}

// Fetches (or labels) every word of the names from the first database of
// the list that holds it.
void fetchFromList(const std::vector<std::string>& databases, const std::string& names, bool fetch,
                   int method) {
    HaverData data(vstring(databases.front().c_str()), method);
    if (errorPending() || !data.usable()) return;
    command words(vstring(names.c_str()));
    for (;;) {
        if (errorPending() || storeFetchAnswer == AnswerCancel) break;
        const std::string word(words.nextToken().text());
        if (word.empty()) break;
        raiseError(err::NotFoundInDatabase);
        for (const std::string& database : databases) {
            if (pendingErrorCode() != err::NotFoundInDatabase) break;
            clearError();
            data.setPath(vstring(database.c_str()));
            if (data.readInfo(word) && fetch) data.fetchSeries();
        }
    }
    storeFetchAnswer = AnswerNone;
}

} // namespace

HaverDialog::HaverDialog(bool fetch, const vstring& database, const vstring& names)
    : ResourceDialog(ui::NoWindow, "HAVER") {
    title = vstring("Haver Database");
    HaverTransfer& r = haverTransfer;
    r = HaverTransfer{};
    r.importToWorkfile = fetch ? 1 : 0;
    r.displayDescription = fetch ? 0 : 1;
    r.databaseName = database;
    r.databaseName.toDialogCase();
    r.seriesNames = names;
    r.seriesNames.toDialogCase();
}

int HaverDialog::execute() {
    setupWindow();
    if (haverDialogHook != nullptr) return haverDialogHook(resource_.text());
    return ui::current().runDialog(resource_.text());
}

void HaverDialog::takeDialogValues(vstring& database, vstring& names, bool& fetch) {
    const HaverTransfer& r = haverTransfer;
    database = vstring(trimmedText(r.databaseName.text()).c_str());
    names = vstring(upperText(r.seriesNames.text()).c_str());
    fetch = r.importToWorkfile != 0;
}

void haverFetchCommand(CommandInterpreter& ci, int flag) {
    if (errorPending()) return;
    bool fetch = flag != 0;
    storeFetchAnswer = AnswerNone;
    if (fetch && requireWorkfile() != 0) return;
    // Options of more than one character that do not begin with "C=" name
    // databases (as typed: they are file names); the others are the
    // conversion method's.
    vstring conversion[MaxOptions];
    std::vector<std::string> databases;
    for (int i = 0, c = 0; i < MaxOptions; ++i) {
        const std::string option = ci.options[i].text();
        if (option.empty()) continue;
        if (option.size() > 1 && option.compare(0, 2, "C=") != 0) {
            if (databases.size() < static_cast<std::size_t>(MaxHaverDatabases))
                databases.push_back(unquotedText(trimmedText(ci.rawOptions[i].text())));
        } else {
            conversion[c++] = ci.options[i];
        }
    }
    const int method = parseConversionOption(conversion);
    if (errorPending()) return;
    if (databases.empty()) databases = listedDatabases();
    std::string names = trimmedText(ci.args.text());
    if (!databases.empty() && !databases.front().empty() && !names.empty()) {
        fetchFromList(databases, names, fetch, method);
    } else if (ci.programRunning()) {
        // Names but no database named and none listed: the library is still
        // what the command needs first (249 without it), then a database.
        if (!names.empty() && (databases.empty() || databases.front().empty())) {
            HaverData data(vstring(), method);
            if (!errorPending() && data.usable()) raiseError(err::NoDatabaseSpecified);
        }
    } else {
        vstring database(databases.empty() ? "" : databases.front().c_str());
        vstring typed(names.c_str());
        const int button = runModalDialog(new HaverDialog(fetch, database, typed), false);
        if (button != ui::IdOk) return;
        HaverDialog::takeDialogValues(database, typed, fetch);
        names = trimmedText(typed.text());
        if (database.empty() || names.empty()) return;
        if (fetch && requireWorkfile() != 0) return;
        fetchFromList({std::string(database.text())}, names, fetch, method);
    }
    if (!errorPending() && fetch) TBaseWindow::refreshViews(currentWorkfileWindow());
    storeFetchAnswer = AnswerNone;
}

void haverLabelCommand(CommandInterpreter& ci) {
    haverFetchCommand(ci, 0);
}

void haverConvertCommand(CommandInterpreter& ci) {
    if (errorPending()) return;
    command words(ci.rawArgs);
    const vstring haver(words.nextToken());
    const vstring destinationName(words.nextToken());
    if (destinationName.empty()) return;
    int optionCount = 0;
    while (optionCount < MaxOptions && !ci.rawOptions[optionCount].empty())
        ++optionCount;
    HaverData data(haver, 0);
    if (errorPending() || !data.usable()) return;
    const DBSpec* spec = resolveDatabaseSpec(destinationName, ci.rawOptions, optionCount);
    if (errorPending() || spec == nullptr) return;
    data.convertAll(vstring(spec->name));
    releaseTemporaryDatabases();
}
