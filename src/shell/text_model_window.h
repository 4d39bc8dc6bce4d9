// text_model_window.h - the window of an object specified by text and
// estimated from a dialog: a likelihood or a state space object.
//
// Estimate (204) runs the object's estimation dialog and the estimation;
// the window then shows the output (view 1), or the specification (view 0)
// when no estimates came. MergeText (225) appends a text file chosen in the
// open dialog to the specification; the object commits it (an estimated
// object may ask whether its estimates may go), the estimates are dropped
// and the window shows the specification. Model is the object's class: it
// has estimateFromDialog, appendText, commitSpecEdits, clearResults,
// estimated and changed.
#pragma once

#include "core/error_codes.h"
#include "core/file_dialog.h"
#include "core/pending_error.h"
#include "core/text_object.h"
#include "shell/estimate_window.h"

constexpr int TextModelMergeTextCommand = 225;

// The window is the object window's width (66 digit widths).
template <class Model> class TTextModelWindow : public TEstimateWindow {
  public:
    TTextModelWindow(Model* shown, workfile* wf) : TEstimateWindow(shown, wf) {}

    bool handleCommand(int id) override {
        if (id != TextModelMergeTextCommand) return TEstimateWindow::handleCommand(id);
        insertTextFile();
        return true;
    }

    void estimate() override {
        auto* model = dynamic_cast<Model*>(object_);
        if (model == nullptr || errorPending()) return;
        model->estimateFromDialog();
        reportError();
        showView(model->estimated == 1 ? OutputView : SpecificationView, false);
        TBaseWindow::refreshViews(this);
    }

    void insertTextFile() {
        auto* model = dynamic_cast<Model*>(object_);
        if (model == nullptr || errorPending()) return;
        const vstring chosen = showFileDialogText(809, true, nullptr, false);
        if (!chosen.empty()) {
            vstring path(chosen);
            path.unquote();
            TextObject temporary;
            if (temporary.loadFile(path) != 0) {
                model->appendText(&temporary);
                if (model->commitSpecEdits() == 1) {
                    model->clearResults();
                    model->changed = 1;
                    model->markModified();
                    showView(SpecificationView, false);
                } else {
                    raiseError(err::SilentStop);
                }
            }
        }
        TBaseWindow::refreshViews(this);
        reportError();
    }

  private:
    static constexpr int OutputView = 1;
    static constexpr int SpecificationView = 0;
};
