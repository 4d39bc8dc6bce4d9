// show_command.cpp - SHOW of one object of the active workfile.
//
// The name is looked up in the active workfile (error 6 when it names
// nothing) and the object shows itself.
#include "command/show_command.h"

#include "command/command_interpreter.h"
#include "command/command_services.h"
#include "core/nobject.h"
#include "core/pending_error.h"
#include "workfile/workfile.h"
#include "shell/workfile_list.h"

void CommandInterpreter::execSHOW() {
    if (errorPending()) return;
    if (args.empty()) {
        if (!programRunning() && requireWorkfile() != 0) return;
        if (promptArguments(ShowDialogResource, ShowAnswerLimit, "") != 1) return;
    }
    if (requireWorkfile() != 0) return;
    args.rewind();
    const vstring name(args.nextToken());
    const vstring rest(args.remainder());
    if (errorPending()) return;
    // Several names make a group or a merged graph, and "name.word" runs a
    // view; both belong to the object-line commands.
    if (!rest.empty() || name.findChar('.') > 0) {
        raiseNotAvailable();
        return;
    }
    nobject* item = currentWorkfile()->findObject(name.text(), 0, true);
    if (item == nullptr) return;
    item->show(0, 1);
}
