// workfile_commands.cpp - the workfile commands and the Range and Sort dialogs.
//
// CREATE and LOAD follow one pattern: the new workfile becomes current
// before it is filled (objects being made or read look for the active
// workfile), then it is shown, which opens its window, and the pair goes
// into the list of open workfiles. Every failure on the way deletes the new
// workfile and makes the previous workfile and window current again; while
// the window opens `workfileSwitchHold` is raised, so that no window
// activation in between switches the current workfile.
//
// The dialogs run through the interpreter's modal dialog runner, which
// answers Cancel at once while an error is pending. A creation that fails
// outside programs is reported and the Range dialog asked again with the
// last entries, until it succeeds or the dialog is cancelled (the silent
// error 999).
#include "command/workfile_commands.h"
#include "command/option_words.h"
#include "command/record_dialog.h"

#include "core/dates.h"
#include "core/dependency.h"
#include "core/na.h"
#include "core/file_names.h"
#include "core/pending_error.h"
#include "core/settings.h"
#include "shell/base_window.h"
#include "core/dialogs.h"
#include "shell/object_window.h"
#include "core/shell_services.h"
#include "workfile/series_group.h"
#include "workfile/workfile_list.h"
#include "ui/ui.h"
#include "numeric/sort_index.h"
#include "workfile/earlier_workfiles.h"
#include "workfile/member_list.h"
#include "workfile/object_records.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_io.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

RangeDialogRecord rangeDialogRecord = [] {
    RangeDialogRecord record;
    initRangeDialogRecord(record);
    return record;
}();

SortDialogRecord sortDialogRecord;

int frequencyOfToken(const vstring& token) {
    if (token.length() != 1) return -1;
    switch (token.text()[0]) {
    case 'A':
        return 0;
    case 'S':
        return 7;
    case 'Q':
        return 1;
    case 'M':
        return 2;
    case 'W':
        return 3;
    case 'D':
        return 4;
    case '7':
        return 5;
    case 'U':
        return 6;
    default:
        return -1;
    }
}

// ---------------------------------------------------------------------------
// The dialog records

void RangeDialogRecord::clearButtons() {
    for (auto& state : buttons)
        state = 0;
}

void RangeDialogRecord::clearAll() {
    clearButtons();
    startText.clear();
    endText.clear();
    startLabel.clear();
    endLabel.clear();
}

void RangeDialogRecord::checkFrequency(int frequency) {
    int slot = 0;
    for (int i = 0; i < RangeButtonCount; ++i)
        if (RangeButtonCodes[i] == frequency) slot = i;
    buttons[slot] = 1;
}

int RangeDialogRecord::checkedFrequency(int fallback) const {
    int frequency = fallback;
    for (int i = 0; i < RangeButtonCount; ++i)
        if (buttons[i] != 0) frequency = RangeButtonCodes[i];
    return frequency;
}

void initRangeDialogRecord(RangeDialogRecord& record) {
    record.clearAll();
    record.buttons[0] = 1;
    record.startLabel = "&Start date";
    record.endLabel = "&End date";
}

// ---------------------------------------------------------------------------
// The dialogs

namespace {
RangeDialog* activeRangeDialog = nullptr;
} // namespace

RangeDialog::RangeDialog(const char* resource) : resource_(resource) {}

RangeDialog::~RangeDialog() = default;

const char* RangeDialog::caption() const {
    return compareText(resource_, "Expand") == 0 ? "Change Workfile Range" : "Workfile Range";
}

int RangeDialog::execute() {
    return runRecordDialog(resource_, rangeDialogRecord, this, activeRangeDialog, outer_);
}

void RangeDialog::controlNotified(int controlId) {
    if (controlId == RangeUndatedButton)
        undatedChosen();
    else if (controlId == RangeFrequencyGroup)
        datedChosen();
    else
        for (int i = 0; i < RangeButtonCount - 1; ++i)
            if (RangeButtonIds[i] == controlId) datedChosen();
}

void RangeDialog::undatedChosen() {
    rangeDialogRecord.startText = "1";
    rangeDialogRecord.startLabel = "&Start observation";
    rangeDialogRecord.endLabel = "&End observation";
}

void RangeDialog::datedChosen() {
    rangeDialogRecord.startLabel = "&Start date";
    rangeDialogRecord.endLabel = "&End date";
}

RangeDialog* RangeDialog::active() {
    return activeRangeDialog;
}

SortDialog::SortDialog() {
    sortDialogRecord = SortDialogRecord{};
}

int SortDialog::execute() {
    return ui::current().runDialog("Sort");
}

// ---------------------------------------------------------------------------
// WORKFILE and CREATE

namespace {

// The settings' "OneUnWorkfile", switched off for the lifetime of the scope.
// LOAD opens the window of a workfile that gets its file name only after
// the window is up; a workfile read from a file that holds no name counts
// as untitled meanwhile, and must not close another untitled workfile,
// which may never have been saved. A run without a settings object (the
// headless runner, tests) reads the setting's default, which is on; it gets
// a settings object of defaults with the switch off for the time being.
class OneUntitledWorkfileOff {
  public:
    OneUntitledWorkfileOff() {
        if (quarixIni == nullptr) {
            standIn_.emplace();
            standIn_->oneUntitledWorkfile = 0;
            quarixIni = &*standIn_;
            return;
        }
        saved_ = quarixIni->oneUntitledWorkfile;
        quarixIni->oneUntitledWorkfile = 0;
    }
    ~OneUntitledWorkfileOff() {
        if (standIn_) {
            if (quarixIni == &*standIn_) quarixIni = nullptr;
        } else if (quarixIni != nullptr && saved_) {
            quarixIni->oneUntitledWorkfile = *saved_;
        }
    }
    OneUntitledWorkfileOff(const OneUntitledWorkfileOff&) = delete;
    OneUntitledWorkfileOff& operator=(const OneUntitledWorkfileOff&) = delete;

  private:
    std::optional<int> saved_;
    std::optional<TQuarixIni> standIn_;
};

// Deletes a workfile that did not make it into the list and makes the
// remembered workfile and window current again; a pending error stays. The
// remembered ones may have gone meanwhile (a new untitled workfile window
// closes the untitled one before it, and the window may still fail to
// open): then the first open workfile with its window takes their place.
void dropNewWorkfile(workfile* wf, workfile* previous, TBaseWindow* previousWindow) {
    GlobalErrorHolder hold;
    delete wf;
    if (previous != nullptr && !WorkfileList::contains(previous)) {
        previous = WorkfileList::count() > 0 ? WorkfileList::at(0) : nullptr;
        previousWindow = WorkfileList::windowOf(previous);
    } else if (previousWindow != nullptr && !isOpenWindow(previousWindow)) {
        previousWindow = WorkfileList::windowOf(previous);
    }
    setCurrentWorkfile(previous);
    setCurrentWorkfileWindow(previousWindow);
}

} // namespace

void CommandInterpreter::execWORKFILE() {
    if (errorPending()) return;
    if (currentWorkfile() != nullptr && !args.empty()) {
        const vstring name(args.nextToken());
        WorkfileList::activateByName(name);
        if (!errorPending()) return;
        if (pendingErrorCode() != err::WorkfileNotLoaded) return;
        // Not open: the line describes a workfile to create.
        clearError();
        args.rewind();
    }
    createWorkfile(vstring());
}

void CommandInterpreter::createWorkfile(const vstring& givenName) {
    if (!WorkfileList::hasRoom()) return;
    RangeDialogRecord& record = rangeDialogRecord;
    record.clearButtons();
    int frequency = 0;
    bool ask = false;
    vstring name(givenName);
    // The window's file name keeps the letter case the name was typed in.
    vstring typedName(givenName);

    const vstring first(args.nextToken());
    const vstring second(args.nextToken());
    const int firstCode = frequencyOfToken(first);
    const int secondCode = frequencyOfToken(second);
    vstring start;
    bool named = true;
    if (secondCode >= 0) {
        name = first;
        command typed(rawArgs);
        typed.rewind();
        typedName = typed.nextToken();
        frequency = secondCode;
        start = args.nextToken();
    } else if (firstCode >= 0) {
        frequency = firstCode;
        start = second;
    } else {
        ask = true;
        named = false;
        record.clearAll();
    }
    if (named) {
        vstring end(args.nextToken());
        if (end.empty() && frequency == UndatedFrequency) {
            end = start;
            start = "1";
        }
        record.startText = start;
        record.endText = end;
        if (end.empty()) ask = true;
    }
    record.checkFrequency(frequency);

    if (!errorPending() && ask && programRunning()) raiseError(err::IncompleteCommandInBatch);
    if (hasOption("?")) ask = true;
    workfile* previous = currentWorkfile();
    TBaseWindow* previousWindow = currentWorkfileWindow();
    if (errorPending()) return;

    workfile* wf = nullptr;
    for (;;) {
        if (ask && runModalDialog(new RangeDialog("Range"), true) != ui::IdOk) {
            raiseError(err::SilentStop);
            return;
        }
        wf = new workfile();
        setCurrentWorkfile(wf);
        const int code = record.checkedFrequency(frequency);
        if (wf->create(code, record.startText, record.endText) && !name.empty()) wf->setName(name);
        if (!errorPending()) break;
        dropNewWorkfile(wf, previous, previousWindow);
        wf = nullptr;
        if (programRunning()) return;
        reportError();
        ask = true;
    }

    ++workfileSwitchHold;
    TBaseWindow* window = showObject(*wf, nullptr, 1);
    setCurrentWorkfileWindow(window);
    setCurrentWorkfile(wf);
    if (window != nullptr) {
        WorkfileList::add(wf, window);
        if (!name.empty()) {
            vstring path(typedName);
            makeFullFileName(path, ".wf1");
            window->setTitleName(path);
        }
    } else {
        dropNewWorkfile(wf, previous, previousWindow);
    }
    updateStatusAndFrame();
    --workfileSwitchHold;
}

// ---------------------------------------------------------------------------
// LOAD

namespace {

enum class LoadForm { Native, Dos, Mac };

} // namespace

void CommandInterpreter::execLOAD() {
    if (!WorkfileList::hasRoom()) return;
    vstring path(rawArgs.nextToken());
    path.unquote();
    int kind = FileKindWorkfile;
    if (path.empty()) {
        path = showOpenFileDialog(WorkfileFilterResource);
        if (errorPending() || path.empty()) return;
        kind = fileTypeOf(path);
    }

    LoadForm form = LoadForm::Native;
    vstring extension;
    const vstring& first = options[0];
    if (std::strcmp(first.text(), "M") == 0 || kind == FileKindMacWorkfile) {
        form = LoadForm::Mac;
        extension = extensionPart(path);
    } else if (std::strcmp(first.text(), "D") == 0 || kind == FileKindDosWorkfile) {
        form = LoadForm::Dos;
        extension = ".wf";
    } else if (!extensionPart(path).empty()) {
        const int named = fileTypeOf(path);
        if (named == FileKindDosWorkfile) {
            form = LoadForm::Dos;
        } else if (named != FileKindWorkfile) {
            raiseErrorArgs(err::CannotLoad, path, vstring());
            return;
        }
    } else {
        extension = ".wf1";
    }
    if (errorPending()) return;
    makeFullFileName(path, extension.text());
    if (errorPending()) return;

    WorkfileFocusPreserver hold;
    workfile* previous = currentWorkfile();
    TBaseWindow* previousWindow = currentWorkfileWindow();
    auto* wf = new workfile();
    setCurrentWorkfile(wf);

    BusyCursor::push();
    if (form == LoadForm::Native)
        readNative(*wf, path);
    else if (form == LoadForm::Dos)
        readDosFile(*wf, path);
    else
        readMacFile(*wf, path);
    // The earlier layouts' refusals of a damaged file are the native one's.
    if (form != LoadForm::Native) refuseDamagedWorkfile(path);
    BusyCursor::pop();

    bool partial = false;
    if (pendingErrorCode() == err::PartialLoad) {
        clearError();
        partial = true;
    }

    {
        OneUntitledWorkfileOff oneUntitledOff;
        TBaseWindow* window = nullptr;
        if (!errorPending()) window = showObject(*wf, nullptr, 1);
        if (!errorPending() && window != nullptr) {
            setCurrentWorkfileWindow(window);
            setCurrentWorkfile(wf);
            if (!partial) window->setTitleName(path);
            WorkfileList::add(wf, window);
        } else {
            dropNewWorkfile(wf, previous, previousWindow);
            updateStatusAndFrame();
        }
    }
    if (partial && !errorPending()) {
        raiseError(err::PartialLoad);
        reportError();
    }
    if (quarixIni != nullptr && !errorPending()) quarixIni->addRecentFile(path.text(), true);
}

// ---------------------------------------------------------------------------
// SAVE

void CommandInterpreter::execSAVE() {
    if (requireWorkfile()) return;
    {
        // D and M choose the extension as the first word; 1 anywhere.
        vstring others[MaxOptions];
        for (int i = 0; i < MaxOptions; ++i)
            others[i] = options[i];
        if (std::strcmp(others[0].text(), "D") == 0 || std::strcmp(others[0].text(), "M") == 0)
            others[0].clear();
        if (!refuseOtherOptions(others, "SAVE", {"1"})) return;
    }
    vstring path(rawArgs.nextToken());
    path.unquote();
    // "dir/" names no file: with the extension added it would be a hidden ".wf1".
    if (!path.empty() && !hasBaseName(path)) {
        raiseErrorArgs(err::IllegalPath, vstring(), path);
        return;
    }
    if (!path.empty() && extensionPart(path).empty()) {
        const vstring& first = options[0];
        if (std::strcmp(first.text(), "D") == 0)
            path.appendText(".wf");
        else if (std::strcmp(first.text(), "M") == 0)
            path.appendText(".mac");
        else
            path.appendText(".wf1");
    }
    if (errorPending()) return;
    std::optional<SinglePrecisionSeriesRecords> singles;
    if (hasOption("1")) singles.emplace();

    TBaseWindow* window = currentWorkfileWindow();
    if (window == nullptr) {
        // A workfile made without its window (a test fixture, a helper of
        // another command) is saved directly under the name given.
        if (path.empty()) {
            raiseError(err::NotYetImplemented);
            return;
        }
        // The name has its extension already (".wf1", or the one D or M asks for).
        makeFullPath(path);
        saveToFile(*currentWorkfile(), path);
        return;
    }
    if (path.empty())
        window->save();
    else
        window->saveAs(path);
}

// ---------------------------------------------------------------------------
// RANGE and EXPAND

void CommandInterpreter::execRANGE() {
    if (requireWorkfile()) return;
    workfile* wf = currentWorkfile();
    vstring start(args.nextToken());
    vstring end(args.nextToken());
    if (errorPending()) return;
    const basedate* base = wf->dateBase();
    const int frequency = base != nullptr ? base->frequency : 0;
    if (frequency == UndatedFrequency && end.empty() && !start.empty()) {
        end = start;
        start = "1";
    }
    if (end.empty()) {
        RangeDialogRecord& record = rangeDialogRecord;
        record.clearButtons();
        record.checkFrequency(frequency);
        if (base != nullptr) {
            record.startText = base->formatObs(0);
            record.endText = base->formatObs(wf->observationCount() - 1);
        }
        if (runModalDialog(new RangeDialog("Expand"), true) != ui::IdOk) {
            raiseError(err::SilentStop);
            return;
        }
        // The frequency buttons are not read: a range change keeps the
        // workfile's frequency.
        start = record.startText;
        end = record.endText;
    }
    if (errorPending()) return;
    if (std::strcmp(word.text(), "RANGE") == 0)
        wf->changeRange(start, end, 1);
    else
        wf->extendRange(start, end);
    // The workfile's windows adjust to the new range.
    if (!errorPending()) updateWorkfileViews(wf);
}

// ---------------------------------------------------------------------------
// SORT

void CommandInterpreter::execSORT() {
    if (requireWorkfile()) return;
    bool descending = std::strcmp(options[0].text(), "D") == 0;
    while (args.empty() && !programRunning()) {
        if (runModalDialog(new SortDialog(), true) != ui::IdOk) return;
        vstring keys;
        keys.assignUpper(sortDialogRecord.keys.text());
        args = keys;
        descending = sortDialogRecord.descending != 0;
    }
    if (args.empty()) {
        raiseError(err::IncompleteCommandInBatch);
        return;
    }
    workfile* wf = currentWorkfile();
    const sample* all = wf->currentSample();
    const int n = all != nullptr ? all->obsCount : wf->observationCount();
    sortObservations(*wf, n, args, descending);
}

// ---------------------------------------------------------------------------
// Sorting the observations of a workfile

namespace {

// The values of key member i at every observation t: the series' own for a
// member without lag, else the value at t + lag (NA outside the range).
const double* keyValues(const series_list& keys, int i, int n, std::vector<double>& shifted) {
    const auto* s = dynamic_cast<const series*>(keys.memberAt(i));
    if (s == nullptr || s->observationCount() != n) {
        raiseErrorIfNone(err::InternalError);
        return nullptr;
    }
    const int lag = keys.entryAt(i).offset;
    if (lag == 0) return s->values();
    shifted.assign(std::size_t(n), NA);
    for (int t = std::max(0, -lag); t < n && t + lag < n; ++t)
        shifted[std::size_t(t)] = s->values()[t + lag];
    return shifted.data();
}

} // namespace

void sortObservations(workfile& wf, int n, const vstring& keyNames, bool descending) {
    if (errorPending()) return;
    Index index(n);
    if (errorPending() || index.size() == 0) return;
    series_list keys(30);
    keys.addNames(keyNames, 0, 0, 0, 0, 0);
    if (errorPending()) return;
    std::vector<double> shifted;
    for (int i = 0; i < keys.count() && !errorPending(); ++i) {
        const double* values = keyValues(keys, i, n, shifted);
        if (values != nullptr) index.sortByKey(values, descending ? 1 : 0, TieMode::AsSorted);
    }
    if (errorPending()) return;

    // Every series but the hidden constant takes its values in index order.
    std::vector<series*> moved;
    std::vector<double*> columns;
    objectList* objects = wf.objects();
    try {
        for (int i = 0; objects != nullptr && i < objects->count; ++i) {
            object* item = objects->at(i);
            if (item == nullptr || item->typeCode() != TypeSeries) continue;
            auto* s = static_cast<series*>(item);
            if (s->isConstantSeries() || s->observationCount() != n) continue;
            moved.push_back(s);
            columns.push_back(s->values());
        }
    } catch (const std::bad_alloc&) {
        raiseError(err::OutOfMemory);
        return;
    }
    if (!reorderByIndex(columns.data(), int(columns.size()), index.order(), n)) return;
    series_list changed(30);
    for (std::size_t i = 0; i < moved.size() && !errorPending(); ++i)
        changed.addMember(moved[i], 0, 0, AtListEnd, 1, nullptr);
    // Formula series hear that their sources changed, so that their
    // records compute them again from the formula.
    objectList* formulas = wf.formulas();
    for (int i = 0; formulas != nullptr && i < formulas->count && !errorPending(); ++i) {
        auto* item = dynamic_cast<nobject*>(formulas->at(i));
        dependencySpec* record = item != nullptr ? dependencyRecord(*item) : nullptr;
        if (record != nullptr && !record->text.empty())
            record->sourceChanged(item->modificationStamp(), 1);
    }
    if (errorPending()) return;
    changed.markMembersModified();
    TBaseWindow::refreshViews(currentWorkfileWindow());
}
