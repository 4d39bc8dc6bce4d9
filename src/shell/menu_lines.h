// menu_lines.h - the items of an object window's popups and the menu lines they are made from.
//
// A popup is a list of `ObjectMenuItem`s. Windows whose objects have menus
// of their own (equations, VARs, LOGL and state space objects, series and
// groups) write them as `MenuLine`s and turn them into items here; the
// View, Procs and Objects popups of every object (object_menus.h) choose
// among those windows' menus by the object's type, so this header is below
// both and includes neither.
#pragma once

#include "ui/ui.h"

#include <string>
#include <vector>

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
