// session.cpp - the session state and the modal-dialog frame.
#include "core/session.h"

#include "core/engine_services.h"
#include "core/nobject.h"
#include "core/pending_error.h"
#include "core/shell_services.h"
#include "ui/ui.h"

int interactiveCallFlag = 0;
int verboseProgramsFlag = 1;
int modalDialogUp = 0;
int workfileSwitchHold = 0;

namespace {
bool programRunningFlag = false;
int closingAll = 0; // the run ends: nothing is shown
} // namespace

bool closingEverything() {
    return closingAll > 0;
}

EndOfRunScope::EndOfRunScope() {
    ++closingAll;
}

EndOfRunScope::~EndOfRunScope() {
    --closingAll;
}

bool programRunning() {
    return programRunningFlag;
}

void setProgramRunning(bool running) {
    programRunningFlag = running;
}

bool viewRefreshRunning() {
    return false;
}

bool isInteractiveMenuCall() {
    return interactiveCallFlag != 0 && !viewRefreshRunning() && !programRunning();
}

bool screenUpdatesOn() {
    return !programRunning() || verboseProgramsFlag != 0 || errorPending();
}

std::uint64_t dialogsCancelledTotal = 0;

int runModalDialog(ModalDialog* dialog, bool update) {
    if (errorPending() || dialog == nullptr) {
        delete dialog;
        return ui::IdCancel;
    }
    ++workfileSwitchHold;
    ActiveWorkfile* savedWorkfile = activeWorkfile;
    const int savedUp = modalDialogUp;
    modalDialogUp = 1;
    const int result = dialog->execute();
    if (result == ui::IdCancel) ++dialogsCancelledTotal;
    delete dialog;
    if (update) updateFrameWindow();
    modalDialogUp = savedUp;
    BusyCursor::apply();
    // The workfile that was current becomes current again when the dialog
    // changed it, provided it is still open (a dialog may have closed it).
    // Nothing is touched when it did not change.
    if (activeWorkfile != savedWorkfile && workfileServices().restoreCurrent != nullptr)
        workfileServices().restoreCurrent(savedWorkfile);
    --workfileSwitchHold;
    return result;
}
