// menu_lines.cpp - menu lines into popup items, popup items into what the window layer shows.
#include "shell/menu_lines.h"

std::vector<ObjectMenuItem> menuItemsOfLines(const std::vector<MenuLine>& lines, bool views) {
    std::vector<ObjectMenuItem> items;
    std::vector<std::string> open; // the submenus open at this line, outermost first
    auto path = [&open] {
        std::string joined;
        for (const std::string& caption : open) {
            if (!joined.empty()) joined += ui::SubmenuPathSeparator;
            joined += caption;
        }
        return joined;
    };
    bool separator = false;
    std::string separatorIn;
    for (const MenuLine& line : lines) {
        if (line.id == -1) {
            open.emplace_back(line.caption);
            continue;
        }
        if (line.id == -2) {
            if (!open.empty()) open.pop_back();
            continue;
        }
        if (line.id == 0) {
            separator = true;
            separatorIn = path();
            continue;
        }
        ObjectMenuItem item;
        item.caption = line.caption;
        item.code = views ? line.id - 1000 : line.id;
        item.menuId = line.id;
        item.submenu = path();
        item.separatorBefore = separator;
        item.separatorSubmenu = separatorIn;
        separator = false;
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<ui::PopupItem> popupItemsOf(const std::vector<ObjectMenuItem>& items) {
    std::vector<ui::PopupItem> shown;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ObjectMenuItem& item = items[i];
        if (item.separatorBefore) shown.push_back({0, std::string(), true, item.separatorSubmenu});
        shown.push_back({static_cast<int>(i) + 1, item.caption, item.enabled, item.submenu, item.menuId});
    }
    return shown;
}
