// frame_state.cpp - the status fields of the frame and its closing rule.
#include "shell/frame_state.h"

#include "core/file_names.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/shell_services.h"
#include "core/views.h"
#include "core/text_utils.h"
#include "shell/base_window.h"
#include "shell/window_list.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <cctype>

namespace {

bool dataTransferRunning = false;

std::string lowerCase(const char* text) {
    return lowerCased(text != nullptr ? text : "");
}

// Asks each collected window, last first, and closes those that agree.
// False when one refused.
bool closeCollected(int kind) {
    TWindowList list;
    list.collect(nullptr, kind);
    bool all = true;
    for (int i = list.count() - 1; i >= 0 && !errorPending(); --i) {
        TBaseWindow* window = list.at(i);
        if (window == nullptr || !isOpenWindow(window) || window->isCommandWindow()) continue;
        if (window->CanClose())
            window->closeWindow();
        else
            all = false;
    }
    return all;
}

} // namespace

FrameStatusFields frameStatusFields() {
    FrameStatusFields fields;
    workfile* wf = currentWorkfile();
    fields.workfile = wf != nullptr ? "WF = " + lowerCase(wf->nameText()) : "WF = none";
    fields.database =
        "DB = " + (quarixIni != nullptr ? lowerCase(quarixIni->defaultDatabaseName().text())
                                        : std::string("none"));
    if (programRunning()) {
        fields.third = "F1 key breaks out of program.";
    } else if (dataTransferRunning) {
        fields.third = "F1 key cancels data transfer";
    } else {
        const TQuarixPrinter& printer = quarixPrinter();
        if (printer.fileOutput && printer.statusText.length() > 0) {
            fields.third = printer.statusText.text();
            fields.third += "   ";
        }
        fields.third += "Path = ";
        // The folder as the file system spells it: on a case-sensitive
        // system a lower-cased path would name another folder.
        fields.third += currentDataFolder().text();
    }
    return fields;
}

void setFrameDataTransfer(bool running) {
    dataTransferRunning = running;
}

bool canCloseClient() {
    clearStatusLine();
    bool all = closeCollected(WindowKindWorkfile);
    if (!errorPending()) all = closeCollected(WindowKindText) && all;
    if (errorPending()) {
        reportError();
        return false;
    }
    return all;
}

bool frameCanClose() {
    if (!canCloseClient()) {
        reportError();
        return false;
    }
    return true;
}
