// shell_services.cpp - the application shell's services the engine calls.
//
// Each service forwards to ui::current(). The status line keeps a flag of
// whether it shows text, so that clearing an empty line costs nothing.
#include "shell/shell_services.h"

#include "core/pending_error.h"
#include "ui/ui.h"

#include <cstring>
#include <string_view>

namespace {
bool statusLineShown = false;
}

int pumpMessages() {
    if (errorPending()) return pendingErrorCode();
    if (ui::current().pollUserBreak()) raiseError(UserBreakError);
    return pendingErrorCode();
}

void setStatusLineText(const char* text, bool update) {
    (void)update;
    std::string_view view(text ? text : "");
    ui::current().setStatusLine(view);
    statusLineShown = !view.empty();
}

void setStatusLine(const vstring& text, bool update) {
    setStatusLineText(text.text(), update);
}

void clearStatusLine() {
    if (!statusLineShown) return;
    ui::current().clearStatusLine();
    statusLineShown = false;
}

int askQuestion(const char* dialog, const vstring& text, int flag) {
    (void)flag;
    return ui::current().askQuestion(dialog ? dialog : "", std::string_view(text.text()));
}

void focusCommandWindow() {
    ui::current().focusCommandWindow();
}

void beepDefault() {
    ui::current().beep();
}
