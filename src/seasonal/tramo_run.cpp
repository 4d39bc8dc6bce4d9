// tramo_run.cpp - the TRAMO/SEATS procedure, its run through the outside library and the saved series.
#include "seasonal/tramo_run.h"

#include "seasonal/run_folder.h"
#include "seasonal/tramo_options.h"
#include "seasonal/tramo_output.h"

#include "core/engine_services.h"
#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/text_object.h"
#include "core/views.h"
#include "core/vstring.h"
#include "platform/files.h"
#include "platform/shared_library.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/view_builders.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <cstring>
#include <memory>
#include <vector>

namespace tramo {

void toLibraryPath(const std::string& text, char* buffer) {
    std::memset(buffer, ' ', LibraryPathLength);
    const std::size_t n = text.size() < LibraryPathLength ? text.size() : LibraryPathLength;
    std::memcpy(buffer, text.data(), n);
    buffer[LibraryPathLength] = 0;
}

} // namespace tramo

namespace {

TramoSheetFunction installedSheet = nullptr;

const char* const CompanionFiles[] = {"tramo.dll", "seats.dll", "intramo.dll", "input.dll", "entry.dll"};

bool requireFile(const std::string& path) {
    if (platform::fileExists(path)) return true;
    raiseErrorTexts(err::NotFoundOnDisk, path.c_str(), "");
    return false;
}

enum class Step { Tramo, Seats };

class TramoSeats {
  public:
    TramoSeats(std::string runFolder, std::string programFolder)
        : runFolder_(std::move(runFolder)), programFolder_(std::move(programFolder)),
          tramoOutput_(std::make_unique<TramoOutput>(runFolder_)),
          seatsOutput_(std::make_unique<SeatsOutput>(runFolder_)) {}
    virtual ~TramoSeats() = default;

    TextObject* run(series& s, const sample& smpl, qxTramoSeatsOptions& options);

  private:
    void runStep(series& s, const sample& smpl, qxTramoSeatsOptions& options, Step step);
    bool loadLibrary();
    void callTramo();
    void callSeats();
    void removeInputFiles();
    TextObject* collectOutput(qxTramoSeatsOptions& options);
    TextObject* loadOutputText(Step step);
    void makeOutputSeries(qxTramoSeatsOptions& options);
    void readOutputSeries(int runType, int index, series& target, int horizon);

    std::string runFolder_;
    std::string programFolder_;
    std::unique_ptr<TramoOutput> tramoOutput_;
    std::unique_ptr<SeatsOutput> seatsOutput_;
    platform::SharedLibrary library_;
};

TextObject* TramoSeats::run(series& s, const sample& smpl, qxTramoSeatsOptions& options) {
    if (errorPending()) return nullptr;
    tramoOutput_->removeOldFiles();
    seatsOutput_->removeOldFiles();
    if (errorPending()) return nullptr;
    removeInputFiles();
    if (options.runType == 0 || options.runType == 2) runStep(s, smpl, options, Step::Tramo);
    if (errorPending()) return nullptr;
    if (options.runType == 2 || options.runType == 1) runStep(s, smpl, options, Step::Seats);
    if (errorPending()) return nullptr;
    return collectOutput(options);
}

void TramoSeats::removeInputFiles() {
    for (const char* name : {"TRAMO/SERIE", "TRAMO/SEATS.ITR", "SEATS/SERIE2"})
        platform::deleteFile(runFolder_ + name);
}

bool TramoSeats::loadLibrary() {
    if (library_.isOpen()) return true;
    const std::string path = seasonal::programFilePath(programFolder_, "tramseat.dll");
    if (!requireFile(path)) return false;
    if (!library_.open(path) || library_.symbol("tramo_borland") == nullptr ||
        library_.symbol("seats_borland") == nullptr) {
        const std::string text = "Unable to load the TRAMO/SEATS library " + path;
        raiseErrorTexts(err::MessageInArgument, text.c_str(), "");
        return false;
    }
    return true;
}

void TramoSeats::runStep(series& s, const sample& smpl, qxTramoSeatsOptions& options, Step step) {
    if (errorPending()) return;
    for (const char* name : CompanionFiles)
        if (!requireFile(seasonal::programFilePath(programFolder_, name))) return;
    if (!loadLibrary()) return;
    const bool written = step == Step::Tramo ? options.writeTramoInput(smpl, s) : options.writeSeatsInput(smpl, s);
    if (!written || errorPending()) return;
    platform::deleteFile(runFolder_ + "SEATS.ITR");
    if (step == Step::Tramo) callTramo();
    else callSeats();
}

// Runs the call with the current folder at the run folder; the folder the
// program had is restored, so later relative names keep their meaning.
template <class Call>
void inRunFolder(const std::string& runFolder, Call call) {
    const std::string before = platform::currentFolder();
    if (platform::setCurrentFolder(runFolder) != platform::FileError::None) {
        raiseErrorTexts(err::NotFoundOnDisk, runFolder.c_str(), "");
        return;
    }
    call();
    if (!before.empty()) platform::setCurrentFolder(before);
}

using PathBuffer = char[tramo::LibraryPathLength + 1];

void TramoSeats::callTramo() {
    auto entry = reinterpret_cast<TramoEntry>(library_.symbol("tramo_borland"));
    if (entry == nullptr) return;
    PathBuffer itr, output, graph, serie, name;
    tramo::toLibraryPath(runFolder_ + "TRAMO/SEATS.ITR", itr);
    tramo::toLibraryPath(runFolder_ + "TRAMO/OUTPUT", output);
    tramo::toLibraryPath(runFolder_ + "TRAMO/GRAPH", graph);
    tramo::toLibraryPath(runFolder_ + "TRAMO/SERIE", serie);
    tramo::toLibraryPath("QXTRAMO.OUT", name);
    int zero = 0, one = 1, length = tramo::LibraryPathLength;
    inRunFolder(runFolder_, [&] {
        entry(&zero, &zero, itr, &length, output, &length, &one, graph, &length, serie, &length, name, &length);
    });
}

void TramoSeats::callSeats() {
    auto entry = reinterpret_cast<SeatsEntry>(library_.symbol("seats_borland"));
    if (entry == nullptr) return;
    PathBuffer serie, name, output, graph;
    tramo::toLibraryPath(runFolder_ + "SEATS/SERIE2", serie);
    tramo::toLibraryPath("QXTRAMO.OUT", name);
    tramo::toLibraryPath(runFolder_ + "SEATS/OUTPUT", output);
    tramo::toLibraryPath(runFolder_ + "SEATS/GRAPH", graph);
    int zero = 0, one = 1, length = tramo::LibraryPathLength;
    inRunFolder(runFolder_, [&] {
        entry(serie, &length, name, &length, output, &length, graph, &length, &zero, &zero, &one);
    });
}

TextObject* TramoSeats::loadOutputText(Step step) {
    auto text = std::make_unique<TextObject>();
    const bool loaded =
        step == Step::Tramo ? tramoOutput_->loadMainText(*text) : seatsOutput_->loadMainText(*text);
    if (!loaded || errorPending()) return nullptr;
    return text.release();
}

TextObject* TramoSeats::collectOutput(qxTramoSeatsOptions& options) {
    std::unique_ptr<TextObject> text;
    if (options.runType == 0 || options.runType == 2) text.reset(loadOutputText(Step::Tramo));
    if (!errorPending() && (options.runType == 2 || options.runType == 1)) {
        std::unique_ptr<TextObject> seats(loadOutputText(Step::Seats));
        if (seats != nullptr) {
            if (text != nullptr) text->appendBuffer(seats.get());
            else text = std::move(seats);
        }
    }
    if (errorPending()) return nullptr;
    makeOutputSeries(options);
    if (errorPending()) return nullptr;
    return text.release();
}

void TramoSeats::readOutputSeries(int runType, int index, series& target, int horizon) {
    std::vector<std::string> headers;
    const bool seats = runType == 1 || runType == 2;
    // A forecast file fills the observations after the sample; they are
    // cleared first so that no value of an earlier run survives a missing file.
    auto clearForecasts = [&] {
        const sample* smpl = activeSample();
        const workfile* wf = currentWorkfile();
        if (smpl == nullptr || wf == nullptr) return;
        double* values = target.values();
        for (int t = smpl->last + 1; t < wf->observationCount() && t <= smpl->last + horizon; ++t) values[t] = NA;
        target.markModified();
    };
    static constexpr int seatsFirst[] = {106, 2, 0, 46, 47, 48, 49, 50};
    static constexpr int seatsSecond[] = {0, 0, 0, 107, 108, 109, 110, 111};
    if (index == 0) {
        clearForecasts();
        if (seats) seatsOutput_->readSeries(106, headers, &target, true);
        else tramoOutput_->readSeries(1, headers, &target, true);
        return;
    }
    if (index == 2 || (index == 1 && !seats)) {
        tramoOutput_->readSeries(index == 2 ? 13 : 14, headers, &target, true);
        return;
    }
    if (!seats) return;
    if (seatsOutput_->readSeries(seatsFirst[index], headers, &target, true) != 0 || errorPending()) return;
    if (seatsSecond[index] != 0) {
        clearForecasts();
        seatsOutput_->readSeries(seatsSecond[index], headers, &target, false);
    }
}

void TramoSeats::makeOutputSeries(qxTramoSeatsOptions& options) {
    if (errorPending() || options.saveCount() == 0) return;
    auto group = std::make_unique<series_list>(30);
    for (int i = 0; i < tramo::SaveCount && !errorPending(); ++i) {
        if (!options.saveFlag(i)) continue;
        const std::string name = options.baseName + tramo::SaveSuffixes[i];
        const int at = group->addSeries(vstring(name.c_str()), 1);
        if (errorPending()) break;
        auto* target = dynamic_cast<series*>(group->memberAt(at));
        if (target != nullptr) readOutputSeries(options.runType, i, *target, options.forecastHorizon);
    }
    if (errorPending() || programRunning()) return;
    series_list* shown = group.release();
    if (windowServices().showObject != nullptr) windowServices().showObject(*shown, 1, 1);
    else shown->discard();
}

bool runDialog(qxTramoSeatsOptions& options, series& s) {
    if (errorPending()) return false;
    if (installedSheet == nullptr) {
        // The menu run needs the options sheet, which this program lacks.
        raiseError(err::NotYetImplemented);
        return false;
    }
    for (;;) {
        TramoSeatsTransfer record{};
        options.toTransfer(record, &s);
        if (!installedSheet(record, options, s)) return false;
        options.fromTransfer(record, &s);
        if (options.checkAfterDialog()) return true;
        if (!errorPending()) return false;
        reportPendingError();
    }
}

nobject* tramoBuilder(const ViewRequest& request) {
    auto* s = dynamic_cast<series*>(request.object);
    if (s == nullptr) {
        raiseError(err::InternalError);
        return nullptr;
    }
    return runTramoSeatsProc(*s, request.options, request.arguments);
}

} // namespace

TextObject* runTramoSeatsProc(series& s, const vstring* options, const vstring* argument) {
    if (errorPending()) return nullptr;
    qxTramoSeatsOptions& o = tramoSeatsOptions();
    if (!o.prepareFolders()) return nullptr;
    // The run's folder goes when the procedure ends, whatever the outcome.
    struct Release {
        qxTramoSeatsOptions& options;
        ~Release() { options.releaseFolders(); }
    } release{o};
    const sample* smpl = activeSample();
    if (smpl == nullptr) {
        raiseError(err::NoWorkfile);
        return nullptr;
    }
    if (!tramo::checkTramoSeatsSample(*smpl)) return nullptr;
    if (!o.setBaseName(argument != nullptr ? *argument : vstring(), s.nameText())) return nullptr;
    const bool given = options != nullptr && !options[0].empty();
    bool parsed = false;
    if (given || programRunning()) parsed = o.parseCommandOptions(options);
    if (errorPending()) return nullptr;
    if (!parsed && !runDialog(o, s)) return nullptr;
    if (!o.validate()) return nullptr;
    return runTramoSeatsOptions(s, *smpl, o);
}

TextObject* runTramoSeatsOptions(series& s, const sample& smpl, qxTramoSeatsOptions& options) {
    if (errorPending() || options.programFolder.empty()) return nullptr;
    TramoSeats runner(options.runFolder, options.programFolder);
    std::unique_ptr<TextObject> text(runner.run(s, smpl, options));
    if (errorPending()) return nullptr;
    return text.release();
}

void installTramoSheet(TramoSheetFunction sheet) { installedSheet = sheet; }

void installTramoSeatsServices() { installViewBuilder(ViewKind::TramoSeats, tramoBuilder); }
