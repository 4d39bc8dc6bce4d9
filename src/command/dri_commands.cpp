// dri_commands.cpp - the DRI Basic Economics databank: CFETCH, CLABEL, CCOPY and DRICONVERT.
//
// The databank is a directory text file "TVXBSE.DIR" in the program's
// folder and numbered groups of binary files. Line 1 of the directory is
// the common stem of the group files, line k+1 the alphabetically last
// series name of group k (at most 23 lines, up to the first empty one).
// Group k is STEMk.KEY (15-byte records, the name in bytes 0-7), STEMk.IND
// (84-byte records: frequency code, start and end as (year - 1900) * 100 +
// period, the first value's 4-byte word number as a Microsoft Binary
// Format single, the description) and STEMk.DT (MBF singles).
//
// Every file is untrusted: a record past the end of its file, a data
// offset that is no whole word number and a value block past the end of
// the data file are read errors, an unknown frequency code is error 250
// with the code, and nothing is allocated before the sizes are checked.
#include "command/citibase_dialog.h"
#include "command/command_interpreter.h"
#include "command/command_services.h"
#include "core/dates.h"
#include "core/error_codes.h"
#include "core/file_names.h"
#include "core/io_specification.h"
#include "core/labels.h"
#include "core/names.h"
#include "core/pending_error.h"
#include "core/shell_services.h"
#include "core/text_utils.h"
#include "database/database_spec.h"
#include "database/store_fetch.h"
#include "shell/base_window.h"
#include "workfile/databank_text.h"
#include "workfile/earlier_workfiles.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_io.h"
#include "workfile/workfile_list.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int MaxDirectoryLines = 23;
constexpr std::size_t KeyRecord = 15;
constexpr std::size_t IndexRecord = 84;
constexpr int AnswerCancel = 2;
constexpr int AnswerNone = 7;

// The bytes of a whole binary file; false with a file error pending.
bool readWholeFile(const std::string& path, std::vector<unsigned char>& bytes) {
    FileSpecification file(vstring(path.c_str()));
    file.openRead(true);
    if (errorPending()) return false;
    const std::int64_t size = file.seekEnd();
    file.seekRead(0, SeekFromStart);
    bytes.assign(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)), 0);
    const std::size_t got = bytes.empty() ? 0 : file.read(bytes.data(), bytes.size());
    file.close();
    bytes.resize(got);
    return !errorPending();
}

std::uint32_t get32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The date text of a 16-bit databank date.
std::string driDateText(int frequency, std::int16_t value) {
    const int year = value / 100 + 1900;
    const int period = value % 100;
    if (frequency == FreqAnnual) return std::to_string(year);
    return std::to_string(year) + ":" + std::to_string(period);
}

const char* frequencyName(int frequency) {
    return frequency == FreqMonthly ? "Monthly" : frequency == FreqQuarterly ? "Quarterly" : "Annual";
}

class Citibase {
  public:
    // Reads the directory; fewer than 2 lines (or no file) is error 182
    // with "DRI Database".
    bool open() {
        const std::string path = programFolder + "/TVXBSE.DIR";
        FileSpecification file(vstring(path.c_str()));
        file.openRead(false);
        if (!errorPending()) {
            vstring line;
            while (static_cast<int>(lines_.size()) < MaxDirectoryLines) {
                const int next = readTextLine(file, line, false);
                if (errorPending()) break;
                const std::string text = trimmedText(line.text());
                if (text.empty()) break;
                lines_.push_back(text);
                if (next < 0) break;
            }
            file.close();
        }
        if (errorPending()) clearError();
        if (lines_.size() < 2) {
            raiseErrorArgs(err::WasNotFound, vstring("DRI Database"), vstring());
            return false;
        }
        return true;
    }

    // The stem of the group that holds the name (182 when it sorts after
    // the last directory line).
    bool findGroup(const std::string& name) {
        const int entries = static_cast<int>(lines_.size());
        int k = 1;
        while (k < entries && compareText(name.c_str(), lines_[static_cast<std::size_t>(k)].c_str()) > 0)
            ++k;
        if (k >= entries) {
            raiseErrorArgs(err::WasNotFound, vstring(name.c_str()), vstring());
            return false;
        }
        stem_ = lines_[0] + std::to_string(k);
        return true;
    }

    bool readHeader(const std::string& givenName, bool showRange) {
        const std::string name = upperCased(givenName);
        if (!findGroup(name)) return false;
        std::vector<unsigned char> keys;
        if (!readWholeFile(stem_ + ".KEY", keys)) return false;
        std::string padded = name;
        if (padded.size() < 8) padded.resize(8, ' ');
        std::size_t found = 0;
        for (std::size_t j = 0; (j + 1) * KeyRecord <= keys.size(); ++j)
            if (padded.size() == 8 && std::equal(padded.begin(), padded.end(), keys.begin() + static_cast<long>(j * KeyRecord))) {
                found = j + 1;
                break;
            }
        if (found == 0) {
            raiseErrorArgs(err::WasNotFound, vstring(name.c_str()), vstring());
            return false;
        }
        return readIndex(found, name, showRange);
    }

    // Index record j (1-based) of the current group.
    bool readIndex(std::size_t j, const std::string& name, bool showRange) {
        FileSpecification file(vstring((stem_ + ".IND").c_str()));
        file.openRead(true);
        if (errorPending()) return false;
        unsigned char r[IndexRecord];
        file.seekRead(static_cast<std::int64_t>((j - 1) * IndexRecord), SeekFromStart);
        const std::size_t got = errorPending() ? 0 : file.read(r, IndexRecord);
        file.close();
        if (errorPending()) return false;
        if (got != IndexRecord) {
            raiseErrorArgs(err::UnexpectedEndOfFile, vstring(), vstring((stem_ + ".IND").c_str()));
            return false;
        }
        return takeIndex(r, name, showRange);
    }

    bool takeIndex(const unsigned char* r, const std::string& name, bool showRange) {
        switch (r[0]) {
        case 3:
            frequency_ = FreqMonthly;
            break;
        case 4:
            frequency_ = FreqQuarterly;
            break;
        case 5:
            frequency_ = FreqAnnual;
            break;
        default:
            raiseErrorArgs(err::FrequencyMismatch, vstring(), vstring(std::to_string(r[0]).c_str()));
            return false;
        }
        start_ = driDateText(frequency_, static_cast<std::int16_t>(r[2] | (r[3] << 8)));
        end_ = driDateText(frequency_, static_cast<std::int16_t>(r[4] | (r[5] << 8)));
        const double word = mbfToDouble(get32(r + 8));
        if (!(word >= 1 && word < 1e12) || word != std::floor(word)) {
            raiseErrorArgs(err::ErrorReadingFile, vstring(), vstring((stem_ + ".IND").c_str()));
            return false;
        }
        dataOffset_ = (static_cast<std::int64_t>(word) - 1) * 4;
        description_ = std::string(reinterpret_cast<const char*>(r + 12), 72);
        while (!description_.empty() && static_cast<unsigned char>(description_.back()) <= 32)
            description_.pop_back();
        const std::string range = std::string(frequencyName(frequency_)) + " " + start_ + " to " + end_;
        rangeText_ = range;
        setStatusLineText((showRange ? range + "  " + description_ : name + "  " + description_).c_str());
        if (showRange) rangeText_ = "DRI Database Series: " + name + "  --  " + range;
        return true;
    }

    // The current series into a holding workfile of its own dates; the
    // name gets an "X" in front when it is no valid object name.
    HelperWF* readSeries(std::string& name) {
        basedate base;
        vstring start(start_.c_str());
        if (!base.setFrequency(frequency_, start, 'S')) return nullptr;
        const int last = base.parseDate(vstring(end_.c_str()));
        if (errorPending()) return nullptr;
        if (last < 0) {
            raiseErrorArgs(err::ErrorReadingFile, vstring(), vstring((stem_ + ".IND").c_str()));
            return nullptr;
        }
        const int n = last + 1;
        FileSpecification file(vstring((stem_ + ".DT").c_str()));
        file.openRead(true);
        if (errorPending()) return nullptr;
        const std::int64_t size = file.seekEnd();
        if (errorPending() || dataOffset_ + std::int64_t(n) * 4 > size) {
            file.close();
            raiseErrorIfNone(err::UnexpectedEndOfFile);
            return nullptr;
        }
        std::vector<unsigned char> bytes(static_cast<std::size_t>(n) * 4);
        file.seekRead(dataOffset_, SeekFromStart);
        const std::size_t got = errorPending() ? 0 : file.read(bytes.data(), bytes.size());
        file.close();
        if (errorPending()) return nullptr;
        if (got != bytes.size()) {
            raiseError(err::UnexpectedEndOfFile);
            return nullptr;
        }
        // A name that is no object name (one that begins with a digit)
        // gets an "X" in front: an "X" after it would leave it invalid.
        if (checkObjectName(name.c_str(), false) != 0) name = "X" + name;
        auto holding = std::make_unique<HelperWF>(base, n, 1);
        if (errorPending()) return nullptr;
        workfile* previous = currentWorkfile();
        setCurrentWorkfile(holding.get());
        auto* made = new series(false);
        holding->hold(made, vstring(name.c_str()));
        if (!errorPending()) {
            double* x = made->values();
            for (int t = 0; t < n; ++t)
                x[t] = mbfToDouble(get32(bytes.data() + 4 * static_cast<std::size_t>(t)));
            setLabelField(*made, LabelDescription, vstring(description_.c_str()));
            setLabelField(*made, LabelSource, vstring("DRI Basics"));
        }
        setCurrentWorkfile(previous);
        if (errorPending()) return nullptr;
        return holding.release();
    }

    // CFETCH and CCOPY of one word.
    void fetchSeries(const std::string& word, bool copy, int method) {
        vstring base(word.c_str());
        toBaseName(base);
        std::string name = upperCased(base.text());
        if (!readHeader(name, true)) return;
        const std::string before = name;
        HelperWF* holding = readSeries(name);
        if (holding == nullptr) return;
        if (!copy) {
            HelperWF::moveIntoWorkfile(holding, method, vstring());
            return;
        }
        vstring path(word.c_str());
        if (name != before) {
            vstring folder(directoryPart(vstring(word.c_str())));
            folder.appendText("X");
            folder.append(base);
            path = folder;
        }
        makeFullFileName(path, ".DB");
        auto* s = dynamic_cast<series*>(holding->heldCount() > 0 ? holding->heldAt(0) : nullptr);
        if (!errorPending() && s != nullptr) writeDbTextFile(*s, path, false, *holding, true);
        GlobalErrorHolder hold;
        delete holding;
    }

    // DRICONVERT: every series of every group into the database.
    void convertAll(const vstring& destination) {
        const int entries = static_cast<int>(lines_.size());
        for (int k = 1; k < entries && !errorPending(); ++k) {
            stem_ = lines_[0] + std::to_string(k);
            std::vector<unsigned char> keys;
            std::vector<unsigned char> index;
            if (!readWholeFile(stem_ + ".KEY", keys) || !readWholeFile(stem_ + ".IND", index)) break;
            for (std::size_t j = 0; (j + 1) * KeyRecord <= keys.size() && !errorPending(); ++j) {
                pumpMessages();
                if (errorPending()) break;
                std::string name = upperCased(trimmedText(std::string(
                    reinterpret_cast<const char*>(keys.data() + j * KeyRecord), 8)));
                if ((j + 1) * IndexRecord > index.size()) {
                    raiseErrorArgs(err::UnexpectedEndOfFile, vstring(), vstring((stem_ + ".IND").c_str()));
                    break;
                }
                if (!takeIndex(index.data() + j * IndexRecord, name, false)) break;
                HelperWF* holding = readSeries(name);
                if (holding == nullptr) break;
                // The series is stored over the holding workfile's dates.
                storeHeldObjectToDatabase(*holding, destination, name.c_str());
                GlobalErrorHolder hold;
                delete holding;
            }
            releaseTemporaryDatabases();
        }
    }

  private:
    std::vector<std::string> lines_;
    std::string stem_;
    std::string start_;
    std::string end_;
    std::string rangeText_;
    std::string description_;
    int frequency_ = FreqAnnual;
    std::int64_t dataOffset_ = 0;
};

} // namespace

void driFetchCommand(CommandInterpreter& ci) {
    if (errorPending()) return;
    Citibase bank;
    if (!bank.open()) return;
    const std::string word(ci.word.text());
    bool copy = word == "CCOPY";
    bool label = word == "CLABEL";
    vstring names = ci.args;
    if (trimmedText(names.text()).empty()) {
        if (ci.programRunning()) return;
        if (runModalDialog(new CitibaseDialog(), false) != ui::IdOk) return;
        const CitibaseTransfer& r = citibaseTransfer;
        copy = r.copyToDbFiles != 0;
        label = r.displayDescription != 0;
        names = vstring(upperCased(r.seriesNames.text()).c_str());
        if (trimmedText(names.text()).empty()) return;
    }
    if (!copy && !label && requireWorkfile() != 0) return;
    const int method = parseConversionOption(ci.options);
    if (errorPending()) return;
    storeFetchAnswer = AnswerNone;
    command words(names);
    for (;;) {
        if (errorPending() || storeFetchAnswer == AnswerCancel) break;
        const vstring next(words.nextToken());
        if (next.empty()) break;
        if (label)
            bank.readHeader(next.text(), true);
        else
            bank.fetchSeries(next.text(), copy, method);
    }
    if (!errorPending()) TBaseWindow::refreshViews(currentWorkfileWindow());
    storeFetchAnswer = AnswerNone;
}

CitibaseTransfer citibaseTransfer;
int (*citibaseDialogHook)(const char* resource) = nullptr;

CitibaseDialog::CitibaseDialog() : ResourceDialog(ui::NoWindow, "CITIBASE") {
    title = vstring("DRI Basic Economics Database");
    citibaseTransfer = CitibaseTransfer{};
}

int CitibaseDialog::execute() {
    setupWindow();
    if (citibaseDialogHook != nullptr) return citibaseDialogHook(resource_.text());
    return ui::current().runDialog(resource_.text());
}

void driConvertCommand(CommandInterpreter& ci) {
    if (errorPending()) return;
    command words(ci.rawArgs);
    const vstring name(words.nextToken());
    if (name.empty()) return;
    Citibase bank;
    if (!bank.open()) return;
    int optionCount = 0;
    while (optionCount < MaxOptions && !ci.rawOptions[optionCount].empty())
        ++optionCount;
    const DBSpec* spec = resolveDatabaseSpec(name, ci.rawOptions, optionCount);
    if (errorPending() || spec == nullptr) return;
    const vstring destination(spec->name);
    bank.convertAll(destination);
    if (!errorPending()) {
        std::string done = "DRI Basics has been copied to ";
        done += destination.text();
        setStatusLineText(done.c_str());
    }
}
