// object_menus.cpp - the items of an object window's popups from its class's keyword table.
#include "shell/object_menus.h"

#include "core/keyword_table.h"
#include "core/nobject.h"
#include "core/object.h"
#include "core/vstring.h"
#include "shell/logl_window.h"
#include "shell/sspace_window.h"
#include "shell/equation_window.h"
#include "shell/pool_system_windows.h"
#include "shell/series_windows.h"
#include "shell/var_window.h"

#include <algorithm>
#include <cctype>
#include <vector>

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

// The objects whose windows have menus of their own: the window file
// makes the items of a View or Procs popup from its menu index.
struct OwnMenus {
    int type;
    std::vector<ObjectMenuItem> (*items)(int menuIndex);
};
constexpr OwnMenus OwnMenuWindows[] = {
    {TypeLogl, loglMenuItems},     {TypeSspace, sspaceMenuItems}, {TypeEquation, equationMenuItems},
    {TypeVar, varMenuItems},       {TypeSeries, seriesMenuItems}, {TypeGroup, groupMenuItems},
};

// The objects whose menus do not change with their state.
struct FixedMenus {
    int type;
    std::vector<ObjectMenuItem> (*items)(bool views);
};
constexpr FixedMenus FixedMenuWindows[] = {
    {TypeModel, modelMenuItems}, {TypeSystem, systemMenuItems}, {TypePool, poolMenuItems}};

// The common Objects popup of object windows, as menu ids.
constexpr SharedItem ObjectItems[] = {
    {"&Store to DB...", 227}, {"&Update from DB...", 238}, {"&Copy Object...", 273},
    {"&Name...", 472},        {"&Delete", 1227},           {"Freeze &Output", 418},
    {"&Print", 229},
};

// The Objects popup of a workfile window (position 59): new objects and
// fetching, then the commands on the selected objects.
const std::vector<MenuLine> WorkfileObjectLines = {
    {"&New Object...", 275},
    {"&Fetch from DB...", 226},
    MenuSeparator,
    {"&Update selected from DB...", 238},
    {"&Store selected to DB...", 227},
    MenuSeparator,
    {"&Copy selected...", 273},
    {"&Rename selected...", 472},
    {"&Delete selected", 1227},
};

// The options popups of the panes: the switches of a view's button bar that
// act on the pane (display units stay on the bar), in the bar's order. A
// table has its edit mode and title; a matrix sheet adds its label rows; a
// group sheet its sample rows, orientation and observations; a series sheet
// has all of them. A graph pane has its element commands.
struct OptionsPopup {
    int position;
    std::vector<SharedItem> items;
};

const std::vector<OptionsPopup>& optionsPopups() {
    static const std::vector<OptionsPopup> popups = {
        {15, {{"&Edit +/-", 481}, {"&Title...", 482}}},
        {16,
         {{"&Sample +/-", 230}, {"&Transpose+/-", 284}, {"&InsDel", 264}, {"&Edit +/-", 481},
          {"&Title...", 482}}},
        {17,
         {{"&Sample +/-", 230}, {"&Label +/-", 231}, {"&Wide+/-", 284}, {"&InsDel", 264},
          {"&Edit +/-", 481}, {"&Title...", 482}}},
        {18,
         {{"&Options...", 1257}, {"Add &text...", 1255}, {"Add &shading...", 1256},
          {"T&emplate...", 1254}, {"&Remove selected", 475}, {"Save graph as &metafile...", 1258}}},
        {19, {{"&Edit +/-", 481}, {"&Label +/-", 231}, {"&Title...", 482}}},
    };
    return popups;
}

// The View popup of a workfile window: while the list shows (position 13)
// the requests on the selection, each the view number its request has
// (the window turns them into requests); while the label view shows
// (position 47) the way back to the list and the label view.
std::vector<ObjectMenuItem> workfileViewItems(int position) {
    if (position == 47)
        return {{"&Workfile Directory", std::string(), 0, std::string(), false},
                {"&Label", "LABEL", LabelViewCode, std::string(), false}};
    const char* const open = "&Open Selected";
    return {
        {"&One Window", std::string(), 0, open, false},
        {"&Separate Windows", std::string(), 15, open, false},
        {"&Print Selected", std::string(), 3, std::string(), false},
        {"Select &All (except C-RESID)", std::string(), 1, std::string(), true},
        {"Select By &Filter ...", std::string(), 2, std::string(), false},
        {"&Deselect All", std::string(), 10, std::string(), false},
        {"&Display Filter ...", std::string(), 11, std::string(), true},
        {"&Uppercase", std::string(), 12, std::string(), false},
        {"&Lowercase", std::string(), 13, std::string(), false},
        {"S&ort Series...", std::string(), 14, std::string(), true},
        {"&Label", "LABEL", LabelViewCode, std::string(), false},
    };
}

} // namespace

std::vector<ObjectMenuItem> viewOptionsItems(int position) {
    std::vector<ObjectMenuItem> items;
    for (const OptionsPopup& popup : optionsPopups()) {
        if (popup.position != position) continue;
        for (const SharedItem& item : popup.items)
            items.push_back({item.caption, std::string(), item.id, "&View Options", false});
        return items;
    }
    ObjectMenuItem none{"None available for this window", std::string(), 0, "&View Options", false};
    none.enabled = false;
    items.push_back(std::move(none));
    return items;
}

std::vector<ObjectMenuItem> objectMenuItems(const nobject& object, ObjectPopup popup) {
    std::vector<ObjectMenuItem> items;
    if (popup == ObjectPopup::Objects) {
        if (object.objectMenuIndex() == 59) return menuItemsOfLines(WorkfileObjectLines, false);
        for (const SharedItem& item : ObjectItems)
            items.push_back({item.caption, std::string(), item.id, std::string(), false});
        return items;
    }
    for (const OwnMenus& own : OwnMenuWindows)
        if (object.typeCode() == own.type)
            return own.items(popup == ObjectPopup::View ? object.viewMenuIndex() : object.procMenuIndex());
    for (const FixedMenus& fixed : FixedMenuWindows)
        if (object.typeCode() == fixed.type) return fixed.items(popup == ObjectPopup::View);
    if (object.typeCode() == TypeWorkfile && popup == ObjectPopup::View)
        return workfileViewItems(object.viewMenuIndex());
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
