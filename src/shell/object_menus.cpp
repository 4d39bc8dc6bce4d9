// object_menus.cpp - the items of an object window's popups from its class's keyword table.
#include "shell/object_menus.h"

#include "core/keyword_table.h"
#include "core/nobject.h"
#include "core/object.h"
#include "core/vstring.h"
#include "shell/logl_window.h"
#include "shell/sspace_window.h"
#include "shell/equation_window.h"
#include "shell/var_window.h"

#include <algorithm>
#include <cctype>

namespace {

std::string captionOf(const char* word) {
    std::string caption = "&";
    for (const char* c = word; *c != '\0'; ++c)
        caption += static_cast<char>(c == word ? std::toupper(static_cast<unsigned char>(*c))
                                               : std::tolower(static_cast<unsigned char>(*c)));
    return caption;
}

struct SharedItem {
    const char* caption;
    int id;
};

// The common Objects popup of object windows, as menu ids.
constexpr SharedItem ObjectItems[] = {
    {"&Store to DB...", 227}, {"&Update from DB...", 238}, {"&Copy Object...", 273},
    {"&Name...", 472},        {"&Delete", 1227},           {"Freeze &Output", 418},
    {"&Print", 229},
};

} // namespace

std::vector<ObjectMenuItem> objectMenuItems(const nobject& object, ObjectPopup popup) {
    std::vector<ObjectMenuItem> items;
    if (popup == ObjectPopup::Objects) {
        for (const SharedItem& item : ObjectItems)
            items.push_back({item.caption, std::string(), item.id, std::string(), false});
        return items;
    }
    if (object.typeCode() == TypeLogl)
        return loglMenuItems(popup == ObjectPopup::View ? object.viewMenuIndex() : object.procMenuIndex());
    if (object.typeCode() == TypeSspace)
        return sspaceMenuItems(popup == ObjectPopup::View ? object.viewMenuIndex()
                                                          : object.procMenuIndex());
    if (object.typeCode() == TypeEquation)
        return equationMenuItems(popup == ObjectPopup::View ? object.viewMenuIndex()
                                                            : object.procMenuIndex());
    if (object.typeCode() == TypeVar)
        return varMenuItems(popup == ObjectPopup::View ? object.viewMenuIndex() : object.procMenuIndex());
    const KeywordEntry* table = object.viewProcTable().viewProcKeywords;
    const bool views = popup == ObjectPopup::View;
    for (const KeywordEntry* row = table; row != nullptr && row->word != nullptr; ++row) {
        const int code = row->value;
        if (code < 0 || (code < FirstProcedureCode) != views) continue;
        const bool seen = std::any_of(items.begin(), items.end(),
                                      [code](const ObjectMenuItem& item) { return item.code == code; });
        if (seen) continue;
        items.push_back({captionOf(row->word), row->word, code, std::string(), false});
    }
    if (!views) return items;
    // The object's own view 0 (a table shows itself), when the table lists none.
    const bool hasFirst = std::any_of(items.begin(), items.end(),
                                      [](const ObjectMenuItem& item) { return item.code == 0; });
    if (!hasFirst) items.insert(items.begin(), {captionOf(object.typeName().text()), std::string(), 0, std::string(), false});
    items.push_back({"&Label", "LABEL", LabelViewCode, std::string(), false});
    return items;
}

std::vector<ObjectMenuItem> menuItemsOfLines(const std::vector<MenuLine>& lines, bool views) {
    std::vector<ObjectMenuItem> items;
    std::string submenu;
    bool separator = false;
    for (const MenuLine& line : lines) {
        if (line.id == -1) {
            submenu = line.caption;
            continue;
        }
        if (line.id == -2) {
            submenu.clear();
            continue;
        }
        if (line.id == 0) {
            separator = true;
            continue;
        }
        ObjectMenuItem item;
        item.caption = line.caption;
        item.code = views ? line.id - 1000 : line.id;
        item.submenu = submenu;
        item.separatorBefore = separator;
        separator = false;
        items.push_back(std::move(item));
    }
    return items;
}
