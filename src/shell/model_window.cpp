// model_window.cpp - the model's window: the specification pane and pasted objects.
#include "shell/model_window.h"

#include "core/engine_services.h"
#include "core/pending_error.h"
#include "models/model.h"
#include "shell/holder_window.h"
#include "shell/pool_system_windows.h"
#include "shell/text_window.h"
#include "ui/ui.h"
#include "workfile/workfile_list.h"

#include <sstream>

namespace {

constexpr int ModelWindowWidth = 66;

} // namespace

std::vector<std::string> copiedObjectNames(const std::string& clipboard) {
    std::vector<std::string> names;
    std::istringstream lines(clipboard);
    std::string line;
    while (std::getline(lines, line)) {
        // A details line: the name, a TAB, the type and the listing.
        if (const auto tab = line.find('\t'); tab != std::string::npos) line.erase(tab);
        std::istringstream words(line);
        std::string word;
        while (words >> word)
            names.push_back(word);
    }
    return names;
}

TModelWindow::TModelWindow(Model* shown, workfile* wf) : TNOBWindow(shown, wf, ModelWindowWidth) {}

TModelWindow::~TModelWindow() = default;

bool TModelWindow::handleCommand(int id) {
    if (id == ui::EditorPaste) {
        paste();
        return true;
    }
    if (id == ModelSolveCommand && object_ != nullptr) {
        // The model's own SOLVE, which refuses as the typed M1.SOLVE does.
        int code = ModelSolveProcCode;
        object_->runProc(code, nullptr, vstring());
        reportError();
        return true;
    }
    return TNOBWindow::handleCommand(id);
}

int TModelWindow::viewMenuIndex() const {
    return ModelViewMenuIndex;
}

int TModelWindow::procMenuIndex() const {
    return ModelProcMenuIndex;
}

void TModelWindow::paste() {
    auto* model = dynamic_cast<Model*>(object_);
    auto* pane = dynamic_cast<TTextSubWindow*>(this->pane());
    if (model == nullptr || errorPending()) return;
    // Objects copied from a holder window: their names become links.
    const std::string copied = getClipboardText();
    if (errorPending()) return; // reported by the clipboard reader
    if (copied.empty()) {
        if (pane != nullptr) pane->paste();
        return;
    }
    std::string names;
    for (const std::string& name : copiedObjectNames(copied))
        names += name + " ";
    model->appendLinks(vstring(names.c_str()));
    reportError();
    TBaseWindow::refreshViews(this);
}

void installModelWindow() {
    windowServices().makeModelWindow = makeObjectWindow<TModelWindow, Model>;
}
