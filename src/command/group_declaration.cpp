// group_declaration.cpp - GROUP: makes a named group from a name list, or redefines one.
//
// A new group reads its list with `var_list::addNames` (no series made, no
// repeats, expressions and wildcards allowed); an existing one goes through
// `series_list::redefine`, which keeps the report settings of the members
// that stay. A list with an error leaves an existing group as it was and
// makes no new one: the group built for it is destroyed before it is named,
// so a failed declaration leaves nothing behind.
#include "command/group_declaration.h"

#include "command/command_interpreter.h"
#include "command/declaration_steps.h"
#include "core/pending_error.h"
#include "shell/base_window.h"
#include "workfile/member_list.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

namespace {

// The longest member list the dialog takes.
constexpr int GroupListAnswerLimit = 0x6000;
// Room for members of a group made by the declaration.
constexpr int DeclaredGroupRoom = 30;

void refreshWorkfileViews() {
    if (TBaseWindow* window = currentWorkfileWindow()) TBaseWindow::refreshViews(window);
}

} // namespace

void declareGroup(CommandInterpreter& ci) {
    vstring name;
    workfile* wf = beginDeclaration(ci, name, false);
    if (wf == nullptr) return;
    bool fromDialog = false;
    if (name.empty()) {
        if (ci.promptArguments("SeriesList", GroupListAnswerLimit, "") != 1) return;
        fromDialog = true;
    }

    series_list* group = nullptr;
    bool created = false;
    if (!name.empty()) {
        group = static_cast<series_list*>(declaredObject(*wf, name, TypeGroup));
        if (errorPending()) return;
    }
    if (group == nullptr) {
        group = new series_list(DeclaredGroupRoom);
        created = true;
        if (errorPending()) {
            delete group;
            return;
        }
    }

    vstring members(ci.args.text());
    members.trim();
    if (!members.empty()) {
        if (created)
            group->addNames(members, 0, 0, 1, 1, 0);
        else
            group->redefine(members);
        if (errorPending()) {
            if (created) delete group;
            return;
        }
        if (!created && group->header() != nullptr && group->header()->window != nullptr) {
            group->show(0, 1);
            refreshWorkfileViews();
            return;
        }
    }
    if (created && !name.empty() && !group->rename(name, 1, 1)) {
        delete group;
        return;
    }
    if (fromDialog) {
        if (group->count() == 0) group->setDisplayOption(0, 2);
        group->show(0, 1);
    }
    refreshWorkfileViews();
}
