// object_menus.h - the View, Procs and Objects popups of an object window.
//
// An object window's View and Procs popups list the views and procedures
// of its object's class, taken from the class's keyword table
// (`nobject::viewProcTable`): one item a code, captioned by the first word
// of the table that has it, in the table's order. Codes below
// FirstProcedureCode are views, the others procedures (core/views.h). The
// View popup starts with the object's view 0 under its type's name when
// the table lists no view 0 (a table or a text shows itself), and ends
// with the Label view, which every named object has. An
// item runs the word for the window's object, as OBJECT.WORD runs it in
// the language. The Objects popup holds the commands every object window
// shares (store, update, copy, name, delete, freeze, print), as menu ids.
#pragma once

#include "core/views.h"
#include "shell/menu_lines.h"

#include <string>
#include <vector>

class nobject;

enum class ObjectPopup { View = 0, Procs = 1, Objects = 2 };

// The "&View Options" submenu of the Objects popup for a pane whose options
// popup is at the position given (`TSubWindow::optionsMenuIndex`): the
// switches of the pane's view, as menu ids, each item with the submenu's
// caption. Position 0 (and any position without options) gives the single
// grayed item "None available for this window".
std::vector<ObjectMenuItem> viewOptionsItems(int position);

// The items of the popup for the object (empty when its class lists none).
// A VAR has menus of its own (varMenuItems, shell/var_window.h): its
// procedure items carry the menu command they send and no word.
std::vector<ObjectMenuItem> objectMenuItems(const nobject& object, ObjectPopup popup);
