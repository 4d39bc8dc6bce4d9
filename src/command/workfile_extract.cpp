// workfile_extract.cpp - the Workfile Extract dialog, the new workfile and the copies into it.
//
// The order matters: the keep and except patterns and the sample are read
// in the source workfile before anything is made (so a bad pattern, error 6,
// makes no workfile); the CREATE line then makes the new workfile active; the
// identifier series is made before the objects copy themselves, so that a
// series of the same name is not copied over it.
#include "command/workfile_extract.h"

#include "command/command_interpreter.h"
#include "core/engine_services.h"
#include "core/nobject.h"
#include "core/object_list.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/text_utils.h"
#include "shell/base_window.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <array>
#include <cctype>
#include <memory>

ExtractSettings extractTransfer;

namespace {

// Default list texts stop growing this far below the text scratch capacity.
constexpr int DefaultListCapacity = 65535 - 300;

vstring limited(const vstring& text, int limit) {
    if (text.length() <= limit) return text;
    vstring cut;
    cut.assignPart(text, 0, limit);
    return cut;
}

vstring upperText(const vstring& text) {
    vstring upper;
    upper.assignUpper(text.text());
    return upper;
}

// Type codes admitted by each kind of the settings.
constexpr int SeriesTypes[] = {44};
constexpr int GroupAndSampleTypes[] = {1, 38};
constexpr int GraphTableTextTypes[] = {4, 5, 6};
constexpr int EstimationTypes[] = {3, 9, 10, 12, 13, 14};
constexpr int MatrixTypes[] = {35, 40, 41, 42, 43};
constexpr int FilterTypeCount = 45;

std::array<bool, FilterTypeCount> typeFilter(const ExtractSettings& settings) {
    std::array<bool, FilterTypeCount> pass{};
    auto admit = [&](int flag, const auto& codes) {
        if (flag == 0) return;
        for (const int code : codes)
            pass[static_cast<std::size_t>(code)] = true;
    };
    admit(settings.series, SeriesTypes);
    admit(settings.groupsAndSamples, GroupAndSampleTypes);
    admit(settings.graphsTablesText, GraphTableTextTypes);
    admit(settings.estimation, EstimationTypes);
    admit(settings.matrices, MatrixTypes);
    return pass;
}

bool listHolds(const objectList& list, const object* item) {
    for (int i = 0; i < list.count; ++i)
        if (list.at(i) == item) return true;
    return false;
}

// The identifier series: the source observation numbers, counted from 1,
// of the observations taken.
void makeIdentifierSeries(const vstring& name, const sample& range, int includedOnly) {
    if (errorPending() || name.empty()) return;
    auto* id = new series(upperText(name), 1, 1);
    if (errorPending()) {
        delete id;
        return;
    }
    double* out = id->values();
    int next = 0;
    for (int obs = range.first; obs <= range.last && next < id->observationCount(); ++obs) {
        if (includedOnly != 0 && !range.isIncluded(obs)) continue;
        out[next++] = obs + 1;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// The dialog

ExtractWFDialog::ExtractWFDialog(ui::WindowRef parent, const vstring& defaultList)
    : ResourceDialog(parent, "WfExtract"), defaultList_(defaultList) {
    title = vstring("Workfile Extract");
}

void ExtractWFDialog::setupWindow() {
    setupCenteredDialog(*this);
    listFieldsEnabled_ = defaultList_.length() <= ExtractTextLimit;
}

int ExtractWFDialog::execute() {
    return executeKeeping(extractTransfer);
}

int askExtractSettings(ExtractSettings& settings, const vstring& defaultList) {
    if (errorPending()) return 0;
    extractTransfer = ExtractSettings{};
    const workfile* wf = currentWorkfile();
    if (wf != nullptr && wf->currentSample() != nullptr)
        extractTransfer.sampleText =
            limited(sample::formatText(*wf->currentSample(), 0, nullptr), ExtractTextLimit);
    extractTransfer.keepList =
        defaultList.empty() ? vstring("*") : limited(defaultList, ExtractTextLimit);
    if (runModalDialog(new ExtractWFDialog(ui::NoWindow, defaultList), false) != ui::IdOk) {
        raiseErrorIfNone(err::SilentStop);
        return 0;
    }
    settings = extractTransfer;
    return 1;
}

// ---------------------------------------------------------------------------
// The new workfile

vstring frequencyLetter(const basedate& base) {
    switch (base.frequency) {
    case FreqAnnual:
        return vstring("A");
    case FreqQuarterly:
        return vstring("Q");
    case FreqMonthly:
        return vstring("M");
    case FreqWeekly:
        return vstring("W");
    case FreqDaily5:
        return vstring("D");
    case FreqDaily7:
        return vstring("7");
    case FreqUndated:
        return vstring("U");
    case FreqSemiannual:
        return vstring("S");
    default:
        raiseError(err::InternalError);
        return vstring();
    }
}

workfile* createExtractWorkfile(workfile& source, const sample& range) {
    if (errorPending()) return nullptr;
    if (range.includedCount <= 0) {
        raiseErrorArgs(err::InsufficientObservations, vstring(),
                       vstring("for workfile extraction procedure"));
        return nullptr;
    }
    const basedate* base = source.currentSample();
    const bool gaps = range.includedCount != range.last - range.first + 1;
    vstring line("CREATE ");
    if (base == nullptr || !base->isDated() || gaps) {
        line.appendText("U ");
        line.appendText("1");
        line.appendChar(' ');
        line.append(vstring(std::to_string(range.includedCount).c_str()));
    } else {
        const vstring letter(frequencyLetter(*base));
        if (errorPending()) return nullptr;
        line.append(letter);
        line.appendChar(' ');
        line.append(vstring(range.formatObs(range.first)));
        line.appendChar(' ');
        line.append(vstring(range.formatObs(range.last)));
    }
    // The source's window must not count as the untitled workfile window
    // that a new untitled workfile replaces.
    if (TBaseWindow* window = WorkfileList::windowOf(&source);
        window != nullptr && window->untitledWindow() == window)
        window->setUntitledWindow(nullptr);
    executeCommandLine(line);
    reportPendingError();
    workfile* made = currentWorkfile();
    return made != nullptr && made != &source ? made : nullptr;
}

// ---------------------------------------------------------------------------
// The extraction

void extractWithSettings(workfile& wf, const ExtractSettings& settings, const objectList* selection,
                         bool selectionTooLong) {
    if (errorPending()) return;
    setCurrentWorkfile(&wf);
    objectList keep(0, false);
    objectList except(0, false);
    if (!selectionTooLong) {
        addMatchingObjects(keep, upperText(settings.keepList).text(), 0, false, true);
        if (!errorPending() && !settings.exceptList.empty())
            addMatchingObjects(except, upperText(settings.exceptList).text(), 0, false, true);
    } else if (selection != nullptr) {
        for (int i = 0; i < selection->count; ++i)
            keep.insert(selection->at(i), false);
    }
    if (errorPending()) return;
    auto range = std::make_unique<sample>(-1, nullptr);
    if (!range->setFromText(settings.sampleText, 0) || errorPending()) return;

    workfile* made = createExtractWorkfile(wf, *range);
    if (made == nullptr) return;
    TBaseWindow* window = WorkfileList::windowOf(made);
    if (window != nullptr) {
        window->bringToTop();
        window->makeCurrent();
    }
    const int includedOnly = range->last - range->first + 1 != made->observationCount() ? 1 : 0;
    makeIdentifierSeries(settings.identifierName, *range, includedOnly);

    const std::array<bool, FilterTypeCount> pass = typeFilter(settings);
    for (int i = 0; i < keep.count && !errorPending(); ++i) {
        auto* item = dynamic_cast<nobject*>(keep.at(i));
        if (item == nullptr || item->isNamedObject() == 0 || listHolds(except, item)) continue;
        const int code = item->typeCode();
        if (code < 0 || code >= FilterTypeCount || !pass[static_cast<std::size_t>(code)]) continue;
        item->extractCopy(*range, includedOnly);
    }
    if (window != nullptr) TBaseWindow::refreshViews(window);
}

void extractWorkfile(workfile& wf, const objectList* selection) {
    if (errorPending()) return;
    vstring defaultList;
    if (selection != nullptr) {
        for (int i = 0; i < selection->count; ++i) {
            const object* item = selection->at(i);
            if (item == nullptr || item->isNamedObject() == 0) continue;
            if (defaultList.length() >= DefaultListCapacity) break;
            defaultList.appendText("  ");
            defaultList.appendText(static_cast<const nobject*>(item)->nameText());
        }
    }
    const bool tooLong = defaultList.length() > ExtractTextLimit;
    vstring shown;
    if (defaultList.length() > 2) shown.assignPart(defaultList, 2, defaultList.length() - 2);
    for (int i = 0; i < shown.length(); ++i)
        shown[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(shown[i])));
    setCurrentWorkfile(&wf);
    ExtractSettings settings;
    if (askExtractSettings(settings, shown) == 0) return;
    extractWithSettings(wf, settings, selection, tooLong);
}

void installWorkfileExtractHook() {
    commandServices().extractWorkfile = [](nobject& item) {
        if (auto* wf = dynamic_cast<workfile*>(&item)) extractWorkfile(*wf);
    };
}
