// equation_commands.cpp - the EQUATION declaration and the bare estimation commands (LS, TSLS,
// ...).
//
// A bare estimation word ("LS Y C X") estimates into the current equation,
// or into a new untitled one that is shown and then let go; either becomes
// the workfile's default equation, which the equation view commands
// (FORECAST, WALD, ...) work on. The text
// after the first "@ " is the instrument list of TSLS and GMM and the
// variance regressors of ARCH; other methods drop it.
//
// "EQUATION EQ1" makes (or finds) the equation; "EQUATION EQ1.LS Y C X"
// also runs the estimation word on it, as the object line "EQ1.LS Y C X"
// would. "EQUATION" alone opens the estimation dialog for a new untitled
// equation, and an equation named in the New Object dialog opens it for
// that equation. An estimation that fails leaves the new equation in the workfile
// with its specification stored, so the user can correct and re-run it.
#include "command/equation_commands.h"

#include "command/command_interpreter.h"
#include "command/declaration_steps.h"
#include "core/names.h"
#include "core/sample.h"
#include "core/pending_error.h"
#include "core/views.h"
#include "estimation/equation.h"
#include "estimation/estimate_dialog.h"
#include "estimation/method_codes.h"
#include "shell/base_window.h"
#include "shell/window_list.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <memory>
#include <string>

namespace {
void estimateFromDialog(CommandInterpreter& ci, int method, const vstring& text, bool created);
} // namespace

void declareEquation(CommandInterpreter& ci, bool fromDialog) {
    vstring name;
    workfile* wf = beginDeclaration(ci, name, true);
    if (wf == nullptr) return;

    Equation* equation = nullptr;
    bool created = false;
    if (name.empty()) {
        // Without a name the estimation dialog asks for everything, for a
        // new untitled equation that is shown once estimated; a program
        // cannot ask (80).
        ci.word = ci.procWord;
        ci.currentObject = nullptr;
        ci.runEstimation();
        return;
    } else {
        if (checkObjectName(name, true) != 0) return;
        nobject* found = declaredObject(*wf, name, TypeEquation);
        if (errorPending()) return;
        if (found != nullptr) {
            // Declared again, an equation is the one the equation view
            // commands work on.
            equation = static_cast<Equation*>(found);
            wf->setDefaultEquation(equation);
        } else if (ci.procWord.empty() && !ci.args.empty() &&
                   methodCodeFromWord(name.text(), ci.options) != 0) {
            // "EQUATION LS Y C X": the name is the method of an untitled
            // equation.
            ci.word = name;
            ci.currentObject = nullptr;
            ci.runEstimation();
            return;
        } else {
            equation = new Equation;
            if (errorPending() || !equation->rename(name, 1, 1)) {
                delete equation;
                return;
            }
            created = true;
        }
    }
    if (errorPending()) {
        if (!equation->isNamed()) delete equation;
        return;
    }
    ci.currentObject = equation;
    if (fromDialog && ci.procWord.empty()) {
        estimateFromDialog(ci, 0, vstring(), created);
        return;
    }
    runDeclaredProcedure(ci, *equation);
    TBaseWindow::refreshViews(currentWorkfileWindow());
}

namespace {

// Prints view 1 (the estimation output) of the equation under its name.
void printEstimationOutput(Equation& equation) {
    equation.addRef();
    nobject* view = equation.view(1);
    equation.dropRef();
    if (errorPending()) return;
    auto* printable = dynamic_cast<viewObject*>(view);
    if (printable == nullptr) {
        raiseError(err::NotYetImplemented);
    } else {
        TWindowList windows;
        printable->print(vstring(equation.nameText()), 1,
                         windows.findObjectWindow(currentWorkfile(), &equation, WindowKindObject));
    }
    if (view != nullptr && view != &equation) view->discard();
}

// The equation an estimation works on: the current object when it is an
// equation, else a new untitled one (created is then set). Null when the new
// equation could not be made.
Equation* equationToEstimate(nobject* current, bool& created) {
    if (current != nullptr && current->typeCode() == TypeEquation)
        return static_cast<Equation*>(current);
    auto* equation = new Equation;
    created = true;
    if (errorPending()) {
        delete equation;
        return nullptr;
    }
    return equation;
}

// An estimation command without its specification: the equation (the
// current one, or a new untitled one) is specified in the estimation
// dialog and estimated; an estimation that fails shows its error and the
// dialog again, until it succeeds or the dialog is cancelled. created: the
// current equation was made for this dialog and goes when it is cancelled.
void estimateFromDialog(CommandInterpreter& ci, int method, const vstring& text, bool created) {
    workfile* wf = currentWorkfile();
    Equation* equation = equationToEstimate(ci.currentObject, created);
    if (equation == nullptr) return;
    if (!text.empty() && std::string(text.text()) != "?") equation->specText = text;
    const bool estimated = estimateEquationFromDialog(
        *equation, method != 0 ? method : equation->methodCode);
    if (!estimated) {
        if (created) {
            if (ci.currentObject == equation) ci.currentObject = nullptr;
            delete equation;
        }
        return;
    }
    equation->setCurrentView(1);
    wf->setDefaultEquation(equation);
    // What the user specified in the dialog is shown, named or not.
    equation->show(0, 1);
    TBaseWindow::refreshViews(currentWorkfileWindow());
}

} // namespace

void CommandInterpreter::runEstimation() {
    if (requireWorkfile() != 0) return;
    workfile* wf = currentWorkfile();
    if (std::string(word.text()) == "NLS") word = vstring("LS");
    int method = methodCodeFromWord(word.text(), options);
    if (errorPending()) return;
    // P prints the estimation output; the equation keeps the other words.
    const bool print = printRequested();
    vstring text(args.text());
    trimTextBlanks(text);
    // "?" asks for the specification in the estimation dialog.
    if (method == 0 || text.empty() || optionsAskForDialog(options)) {
        // The estimation dialog asks for the rest; a program cannot.
        if (programRunning()) {
            raiseError(err::IncompleteCommandInBatch);
            return;
        }
        estimateFromDialog(*this, method, text, false);
        return;
    }
    bool created = false;
    Equation* equation = equationToEstimate(currentObject, created);
    if (equation == nullptr) return;
    const std::string all(text.text());
    const std::size_t at = all.find("@ ");
    vstring specification(all.substr(0, at).c_str());
    std::unique_ptr<vstring> second;
    const int family = methodFamily(method);
    if (at != std::string::npos && (family == MethodCode::TwoStage || family == MethodCode::Arch ||
                                    family == MethodCode::Gmm)) {
        second = std::make_unique<vstring>(all.substr(at + 1).c_str());
        trimTextBlanks(*second);
    }
    trimTextBlanks(specification);
    equation->setSpecificationAndEstimate(method, specification, options, second.get(), nullptr,
                                          nullptr);
    if (errorPending()) {
        if (created) delete equation;
        return;
    }
    equation->setCurrentView(1);
    // The last estimated equation, named or untitled, is the one that the
    // equation view commands (FORECAST, WALD, ...) work on.
    wf->setDefaultEquation(equation);
    // The window that shows an untitled equation owns it.
    if (!equation->isNamed()) equation->show(0, 1);
    if (print && !errorPending()) printEstimationOutput(*equation);
    TBaseWindow::refreshViews(currentWorkfileWindow());
}
