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
#include "ui/ui.h"

#include <string>
#include <vector>

class nobject;

struct ObjectMenuItem {
    std::string caption; // the word with its first letter upper case, "&" before it
    std::string word;    // the command word (upper case); empty for a menu id
    int code = 0;        // the view or procedure code; the menu id for the Objects popup
    // The captions of the submenus that hold the item, outermost first,
    // joined by ui::SubmenuPathSeparator (empty: none).
    std::string submenu;
    bool separatorBefore = false; // a separator line precedes the item
    bool enabled = true;          // false: shown grayed
    std::string separatorSubmenu{}; // the submenu the separator before the item lies in
    int menuId = 0;               // the menu command of the item (0: none)
};

enum class ObjectPopup { View = 0, Procs = 1, Objects = 2 };

// A line of an object window's own menu: a caption and its menu command; id
// -1 opens a submenu of that caption, -2 closes it, 0 is a separator.
struct MenuLine {
    const char* caption;
    int id;
};
constexpr MenuLine MenuSeparator{nullptr, 0};
constexpr MenuLine MenuEndSubmenu{nullptr, -2};

// The popup items of an object popup: the items numbered from 1 in their
// order, each separator placed in its submenu.
std::vector<ui::PopupItem> popupItemsOf(const std::vector<ObjectMenuItem>& items);

// The popup items of such lines: views go by number (the command less
// 1000), procedure items send their menu command. Submenus nest.
std::vector<ObjectMenuItem> menuItemsOfLines(const std::vector<MenuLine>& lines, bool views);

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
