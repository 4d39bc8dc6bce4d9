// model_object_window.h - the window side that the LOGL and state space objects share.
//
// Both objects are texts of statements with the results of their last
// estimation, and their windows differ only in constants: the keyword table
// of views and procedures, the button strip and its captions, the member
// table, the window the front end makes for them and the menus shown with
// and without estimates. ModelObjectWindow answers the overrides of the
// window, the data members, the procedures and the text from those
// constants and from what the object provides: `estimated` (1 while its
// results are valid), clearResults, memberOf (a member by its upper-cased
// name), runModelProc (its own procedures), gradientView and
// gradientSummary, and the EditQuestion asked before changed text of an
// estimated object is taken back.
#pragma once

#include "core/button_bar.h"
#include "core/engine_services.h"
#include "core/eval_value.h"
#include "core/nobject.h"
#include "core/option_list.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "core/shell_services.h"
#include "expr/equation_text_object.h"

#include <cstdint>
#include <string>

// What sets one model object's window apart.
struct ModelWindowConstants {
    // The type as messages name it.
    const char* type;
    int typeCode;
    const KeywordEntry* keywords;
    const KeywordEntry* members;
    // The strip's ids up to a 0, and the captions' table.
    const std::int16_t* buttons;
    int captions;
    // The front end's window maker of the class.
    TBaseWindow* (*WindowServices::*maker)(nobject& shown);
    // The View and Procs menus with estimates, then without.
    int estimatedViewMenu, estimatedProcMenu, viewMenu, procMenu;
};

template <class Model, const ModelWindowConstants& Window>
class ModelObjectWindow : public RPNModel {
  public:
    // An empty text, not owned by a window, showing the specification.
    ModelObjectWindow() : RPNModel(0) {
        windowOwned = 0;
        setCurrentView(0);
    }
    ModelObjectWindow(const ModelObjectWindow&) = delete;
    ModelObjectWindow& operator=(const ModelObjectWindow&) = delete;

    int typeCode() const override { return Window.typeCode; }
    const KeywordEntry* memberTable() const override { return Window.members; }
    // A data member: the name upper-cased, answered by the object's memberOf.
    EvalValue evalMember(const vstring& word) override {
        if (errorPending()) return {};
        vstring upper;
        upper.assignUpper(word.text());
        return static_cast<Model&>(*this).memberOf(upper);
    }
    const NobAttr& viewProcTable() const override {
        static const NobAttr attributes(Window.keywords,
                                        new ButtonBar(Window.buttons, Window.captions), 810,
                                        nullptr, nullptr, nullptr);
        return attributes;
    }
    int viewMenuIndex() const override {
        return model().estimated == 1 ? Window.estimatedViewMenu : Window.viewMenu;
    }
    int procMenuIndex() const override {
        return model().estimated == 1 ? Window.estimatedProcMenu : Window.procMenu;
    }
    // The view set, or the output once estimated.
    int currentViewNumber() const override {
        const int n = currentView();
        if (n >= 0 && n < 40) return n;
        return model().estimated == 1 ? 1 : 0;
    }
    // The class's window from the front end; null without one.
    TBaseWindow* makeWindow(TBaseWindow*) override {
        auto* make = windowServices().*Window.maker;
        return make != nullptr ? make(*this) : nullptr;
    }
    // A procedure: the object's own (runModelProc answers 1 or 0, or -1 for
    // a code that is not one of them); the other codes below 100 are views,
    // which the command layer builds, and the rest are those of every object.
    int runProc(int& code, const vstring* options, const vstring& arguments) override {
        if (errorPending()) return 0;
        if (code < 0) code = currentViewNumber();
        const int done = static_cast<Model&>(*this).runModelProc(code, options, arguments);
        if (done >= 0) return done;
        if (code < 100) return 1;
        return nobject::runProc(code, options, arguments);
    }
    int queryClose() override { return commitSpecEdits(); }
    void applyText() override {}

    // Takes the editor's text back. With an estimated object whose text was
    // changed in an editor and no program running, the question is asked
    // first: Yes drops the estimates and takes the text (1); No and Cancel
    // keep the stored text and the estimates (0). Every other case takes the
    // text (1).
    int commitSpecEdits() {
        if (editorPane == nullptr || model().estimated != 1 || programRunning())
            return commitEdits();
        // The pane hands its text back only when it was modified; the stored
        // text is kept until the question is answered.
        const std::string stored(text(), textLength());
        commitEdits();
        if (std::string(text(), textLength()) == stored) return 1;
        const int answer = askQuestion("YNCQuestion", vstring(Model::EditQuestion));
        if (answer != ui::IdYes) {
            setText(stored.data(), static_cast<std::uint32_t>(stored.size()));
            return 0;
        }
        static_cast<Model&>(*this).clearResults();
        return 1;
    }
    // APPEND: the line joins the text and the estimates go with the change.
    // A refused question stops silently.
    void appendSpecLine(const vstring& line) {
        if (errorPending()) return;
        writeLine(line);
        if (errorPending()) return;
        if (commitSpecEdits() == 0) {
            raiseError(err::SilentStop);
            return;
        }
        static_cast<Model&>(*this).clearResults();
        changed = 1;
        markModified();
    }

  protected:
    // The APPEND procedure: the line joins the text, which is shown (1).
    int appendProc(int& code, const vstring& line) {
        appendSpecLine(line);
        if (errorPending()) return 0;
        code = 0;
        return 1;
    }
    // The gradients a GRAD procedure asks for: the graphs (G), the sheet (T)
    // or the summary.
    nobject* gradientsAsked(const vstring* options) {
        Model& model = static_cast<Model&>(*this);
        if (hasOptionWord("G", options)) return model.gradientView(false);
        if (hasOptionWord("T", options)) return model.gradientView(true);
        return model.gradientSummary();
    }
    // Error "estimates not valid" for the object's type.
    static void notValid() {
        raiseErrorArgs(err::EstimatesNotValid, vstring(Window.type), vstring());
    }

  private:
    const Model& model() const { return static_cast<const Model&>(*this); }
};
