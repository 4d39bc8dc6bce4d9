// series_commands.cpp - the SMPL and GENR commands and the SERIES declaration.
//
// SMPL sets the workfile's current sample (or the sample object the command
// works on) from its text: date pairs, @ALL, @FIRST, @LAST, a sample name,
// each optionally with "IF" and a condition that the expression layer
// compiles. GENR compiles and evaluates a series assignment over the current
// sample (expr/series_generation.h). SERIES X makes an NA series, SERIES X =
// formula generates it. Without an argument text each command asks in its
// dialog (series_commands.h); in a program that is error 80. The SERIES
// and TEXT branches of the declaration handler live here; the handler
// itself is in object_declaration.cpp.
#include "command/series_commands.h"

#include "command/command_interpreter.h"
#include "command/option_words.h"
#include "command/record_dialog.h"
#include "core/labels.h"
#include "core/names.h"
#include "core/nobject.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/shell_services.h"
#include "core/text_object.h"
#include "expr/series_generation.h"
#include "shell/base_window.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"
#include "ui/ui.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <string>

namespace {

void refreshWorkfileViews() {
    if (TBaseWindow* window = currentWorkfileWindow()) TBaseWindow::refreshViews(window);
}

// The argument text, trimmed.
vstring argumentText(const CommandInterpreter& ci) {
    vstring text(ci.args.text());
    text.trim();
    return text;
}

} // namespace

// ---------------------------------------------------------------------------
// The Sample and Generate Series dialogs

SampleDialogRecord sampleDialogRecord;
GenrDialogRecord genrDialogRecord;

namespace {

SampleDialog* activeSampleDialog = nullptr;
GenrDialog* activeGenrDialog = nullptr;

// What an edit control of that many bytes holds of the text.
vstring cutToField(const vstring& text, int bytes) {
    if (text.length() < bytes) return text;
    vstring cut;
    cut.assignPart(text, 0, bytes - 1);
    return cut;
}

} // namespace

void splitSampleText(const vstring& text, vstring& range, vstring& condition) {
    const std::string all(text.text());
    std::string upper = all;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::size_t at = upper.find(" IF ");
    if (at == std::string::npos) {
        range = text;
        condition.clear();
        return;
    }
    range = all.substr(0, at).c_str();
    condition = all.substr(at + 4).c_str();
}

SampleDialog::SampleDialog(const char* resource, sample& target, const workfile* wf)
    : resource_(resource), target_(target), caption_("Sample") {
    sampleDialogRecord = SampleDialogRecord{};
    splitSampleText(sample::formatText(target, dialogLowerCase, nullptr), sampleDialogRecord.range,
                    sampleDialogRecord.condition);
    sampleDialogRecord.range = cutToField(sampleDialogRecord.range, SampleDialogRecord::RangeBytes);
    sampleDialogRecord.condition =
        cutToField(sampleDialogRecord.condition, SampleDialogRecord::ConditionBytes);
    sampleDialogRecord.setWorkfileSample = target.displayOption(0);
    if (wf != nullptr && wf->currentSample() != &target) {
        caption_ = "SAMPLE: ";
        caption_.appendText(target.nameText()[0] != '\0' ? target.nameText() : "UNTITLED");
        if (wf->nameText()[0] != '\0') {
            caption_.appendText("   WORKFILE: ");
            caption_.appendText(wf->nameText());
        }
    }
}

int SampleDialog::execute() {
    const int result =
        runRecordDialog(resource_, sampleDialogRecord, this, activeSampleDialog, outer_);
    if (result != ui::IdOk) return result;
    sampleDialogRecord.range = cutToField(sampleDialogRecord.range, SampleDialogRecord::RangeBytes);
    sampleDialogRecord.condition =
        cutToField(sampleDialogRecord.condition, SampleDialogRecord::ConditionBytes);
    return result;
}

SampleDialog* SampleDialog::active() {
    return activeSampleDialog;
}

GenrDialog::GenrDialog(const vstring& initialEquation) {
    genrDialogRecord = GenrDialogRecord{};
    genrDialogRecord.equation = cutToField(initialEquation, GenrDialogRecord::EquationBytes);
    genrDialogRecord.sampleText = cutToField(displaySampleText(nullptr), GenrDialogRecord::SampleBytes);
}

int GenrDialog::execute() {
    const int result = runRecordDialog("Genr", genrDialogRecord, this, activeGenrDialog, outer_);
    if (result != ui::IdOk) return result;
    genrDialogRecord.equation = cutToField(genrDialogRecord.equation, GenrDialogRecord::EquationBytes);
    genrDialogRecord.sampleText =
        cutToField(genrDialogRecord.sampleText, GenrDialogRecord::SampleBytes);
    return result;
}

bool GenrDialog::selectEquationText() {
    if (selected_) return false;
    selected_ = true;
    return true;
}

GenrDialog* GenrDialog::active() {
    return activeGenrDialog;
}

// ---------------------------------------------------------------------------
// SMPL and GENR

void CommandInterpreter::execSMPL() {
    if (currentWorkfile() == nullptr) {
        raiseError(err::NoWorkfile);
        return;
    }
    // A sample takes no option words.
    if (!refuseOtherOptions(options, "SMPL", {})) return;
    sample* onObject = currentObject != nullptr && currentObject->typeCode() == TypeSample
                           ? static_cast<sample*>(currentObject)
                           : nullptr;
    runSmpl(onObject, argumentText(*this));
}

void runSmpl(sample* onObject, vstring text) {
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return;
    }
    sample* target = onObject != nullptr ? onObject : wf->currentSample();
    if (target == nullptr) return;
    text.trim();
    bool copyToWorkfile = false;
    if (text.empty()) {
        if (programRunning()) {
            raiseError(err::IncompleteCommandInBatch);
            return;
        }
        const int answer = runModalDialog(
            new SampleDialog(onObject != nullptr ? "SampleOb" : "Sample", *target, wf), true);
        if (answer != ui::IdOk) return;
        target->setDisplayOption(0, sampleDialogRecord.setWorkfileSample != 0 ? 1 : 0);
        copyToWorkfile = sampleDialogRecord.setWorkfileSample != 0;
        text = sampleDialogRecord.range;
        vstring condition(sampleDialogRecord.condition);
        condition.trim();
        if (!condition.empty()) {
            text.appendText(" IF ");
            text.append(condition);
        }
        text.toUpperOutsideQuotes();
        text.trim();
    }
    target->setFromText(text, 0);
    if (!errorPending() && copyToWorkfile && onObject != nullptr && wf->currentSample() != target &&
        wf->currentSample() != nullptr)
        wf->currentSample()->copyFrom(*target);
    wf->markModified();
    refreshWorkfileViews();
}

namespace {

// The Generate Series dialog's first equation: the current object's latest
// history line from "name=" on, when it holds that text (blanks removed,
// lower case).
vstring initialGenrText(const nobject* current) {
    if (current == nullptr || current->nameText()[0] == '\0') return vstring();
    std::string key(current->nameText());
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    key += "=";
    std::string line;
    for (const char* p = lastHistoryLine(*current).text(); *p != '\0'; ++p)
        if (!isTextBlank(*p)) line += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    const std::size_t at = line.find(key);
    if (at == std::string::npos) return vstring();
    return vstring(line.substr(at).c_str());
}

} // namespace

void CommandInterpreter::execGENR() {
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return;
    }
    vstring initial = initialGenrText(currentObject);
    vstring text = argumentText(*this);
    for (;;) {
        vstring sampleText;
        bool fromDialog = false;
        if (text.empty()) {
            if (programRunning()) {
                raiseError(err::IncompleteCommandInBatch);
                return;
            }
            if (runModalDialog(new GenrDialog(initial), true) != ui::IdOk) return;
            text = genrDialogRecord.equation;
            text.trim();
            if (text.empty()) return;
            text.toUpperOutsideQuotes();
            sampleText = genrDialogRecord.sampleText;
            sampleText.trim();
            fromDialog = true;
        }
        if (errorPending()) return;
        std::unique_ptr<sample> over;
        if (!sampleText.empty()) {
            over = std::make_unique<sample>(wf->observationCount(), wf->dateBase());
            if (errorPending() || !over->setFromText(sampleText, 0)) return;
        }
        initial = text;
        vstring compiled;
        generateSeries(text, over.get(), &compiled);
        const int code = pendingErrorCode();
        if (code == 0 || (code >= 60 && code <= 70) || !fromDialog) {
            if (!screenUpdatesOn()) return;
            refreshWorkfileViews();
            if (!errorPending()) {
                compiled.appendText(" successfully computed.");
                setStatusLine(compiled, true);
            }
            return;
        }
        // An equation typed in the dialog failed: say why and ask again.
        reportError();
        text.clear();
    }
}

// TEXT [name]: a new text object that survives its window, named when a
// name is given and shown (also in a program).
void declareText(CommandInterpreter& ci) {
    if (currentWorkfile() == nullptr) {
        raiseError(err::NoWorkfile);
        return;
    }
    ci.splitObjectProc();
    if (errorPending()) return;
    auto* made = new TextObject;
    if (errorPending()) {
        delete made;
        return;
    }
    made->windowOwned = 0;
    vstring name(ci.objectName.text());
    name.trim();
    if (!name.empty() && !made->rename(name, 1, 1)) {
        made->discard();
        return;
    }
    made->show(0, 1);
}

// SERIES [name], SERIES name = formula.
void declareSeries(CommandInterpreter& ci) {
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return;
    }
    vstring text = argumentText(ci);
    // "SERIES X = formula" generates X.
    const char* equals = std::strchr(text.text(), '=');
    if (equals != nullptr) {
        ci.execGENR();
        return;
    }
    if (text.empty()) {
        auto* made = new series(vstring(""), 0, 0);
        if (errorPending()) {
            delete made;
            return;
        }
        ci.currentObject = made;
        made->show(0, 1);
        return;
    }
    if (checkObjectName(text, true) != 0) return;
    nobject* found = wf->findObject(text.text(), 0, false);
    if (found != nullptr) {
        if (found->typeCode() != TypeSeries) {
            raiseErrorArgs(err::ExistsWithWrongType, text, vstring());
            return;
        }
        ci.currentObject = found;
        return;
    }
    auto* made = new series(text, 1, 1);
    if (errorPending()) {
        delete made;
        return;
    }
    ci.currentObject = made;
    refreshWorkfileViews();
}
