// menu_commands.h - where every menu, accelerator and button command id goes.
//
// Menu items, accelerator keys and the buttons of object windows send
// command ids. `handleMenuCommand` answers all of them from one table
// (`menuRoutes`): most run a bare command word, which then asks for its
// arguments in its dialog; the others call an operation of the current
// window or of the pane showing its view, show a view of the current
// window (ids 1000 to 1050 and 1080), send a pane command (1250 to 1265) to
// the view of the current pane, or move the focus between windows. An id
// that reaches a window or pane without that command (the popups without
// an object window, Cut and Copy on a pane with nothing to copy, Edit+/-
// and Title off a table pane) does nothing; id 196 always raises the
// not-available error 400. Errors are reported before the handler returns.
#pragma once

#include "shell/object_menus.h"

#include <vector>

class TBaseWindow;

enum class MenuAction {
    Word,        // runCommandWord(word)
    WordReport,  // runCommandWord(word), then the error is reported
    ObjectWord,  // runObjectCommandWord(word, current window)
    CopyObject,  // COPY with the current window when it holds an object
    WindowOp,    // an operation of the current window (op below)
    PaneOp,      // an operation of the current pane (op below)
    Edit,        // cut, copy, paste, find, replace, find next of the pane
    ShowView,    // view id - 1000 of the current window
    PaneCommand, // pane command id - 1250 to the current pane's view
    Popup,       // one of the window's shared popups (op: 0, 1, 2 or 7)
    Close,       // closes the current window (not the command window)
    SwapFocus,   // between the command window and the current window
    NextWindow,  // brings the next window to the top, wrapping
    OptionDialog, // a dialog of the Options menu (shell/option_dialogs.h)
    DatabaseRegistry, // the database registry dialog
    NotYet,      // error 400 (id 196, which always fails)
};

// Operations of windows and panes reached by WindowOp and PaneOp.
enum MenuOperation : int {
    OpNone = 0,
    OpSpecifyEstimate,
    OpForecast,
    OpInsertTextFile,
    OpStore,
    OpFetchUpdate,
    OpFreeze,
    OpNameObject,
    OpDeleteObject,
    OpSave,
    OpSaveAs,
    OpChooseFont,
    OpToggleSample,
    OpToggleLabels,
    OpToggleTranspose,
    OpInsertDeleteObs,
    OpEditUnits,
    OpPrint,
    OpToggleEditMode,
    OpEditTitle,
};

struct MenuRoute {
    int id;
    MenuAction action;
    const char* word; // the command word (Word, ObjectWord), else ""
    int op;           // MenuOperation, the popup number, or 0
};

// The route of an id (the ranges included); null for an id no table holds.
const MenuRoute* findMenuRoute(int id);
// Every route of the table, in its order (the ranges by their first id).
const MenuRoute* menuRoutes(int& count);

// Runs the command of the id; false for an id no route holds.
bool handleMenuCommand(int id);

// The handlers run command words through `commandServices().runWord` and
// `commandServices().runObjectWord` (core/engine_services.h), which start-up
// sets to runCommandWord and runObjectCommandWord; tests watch the words
// there.

// The View, Procs and Objects popups of the current window (ids 471, 1226
// and 274): the items of its object (shell/object_menus.h), empty for the
// command window or a window without an object; and the run of one item
// on the current window: a view is shown in it, a procedure runs as the
// word for its object, an Objects item is its menu id. Errors are reported.
std::vector<ObjectMenuItem> currentObjectMenuItems(ObjectPopup popup);
void runCurrentObjectMenuItem(ObjectPopup popup, const ObjectMenuItem& item);

// The items of the Edit menu with whether each is enabled for the current
// window (undo, cut, copy, paste, delete, find, replace, next, merge): the
// frame greys the others as the menu opens.
struct EditMenuState {
    int id;
    bool enabled;
};
std::vector<EditMenuState> editMenuStates();
