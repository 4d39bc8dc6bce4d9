// logl_window.cpp - the likelihood object's window and its popups.
#include "shell/logl_window.h"

#include "shell/menu_lines.h"

#include "core/engine_services.h"
#include "core/file_dialog.h"
#include "core/pending_error.h"
#include "core/views.h"
#include "statespace/logl_object.h"
#include "workfile/workfile_list.h"

#include <string>

namespace {

// One line of a popup: a leaf (a command id), a separator (id 0) or a
// submenu caption (id -1) whose leaves follow up to the end marker (id -2).
constexpr MenuLine Separator = MenuSeparator;
constexpr MenuLine EndSubmenu = MenuEndSubmenu;

std::vector<MenuLine> menuLines(int menuIndex) {
    const std::vector<MenuLine> derivatives = {{"Check &Derivatives", 1004}, {"&Gradients", -1},
                                               {"&Summary", 1011},           {"&Table", 1005},
                                               {"&Graph", 1010},             EndSubmenu};
    std::vector<MenuLine> lines;
    switch (menuIndex) {
    case 78:
        lines = {{"&Likelihood Specification", 1000}, {"&Estimation Output", 1001}};
        lines.insert(lines.end(), derivatives.begin(), derivatives.end());
        lines.insert(lines.end(), {{"Co&variance Matrix", 1002},
                                   Separator,
                                   {"&Wald Coefficient Tests...", 1003},
                                   Separator,
                                   {"&Label", 1080}});
        return lines;
    case 79:
        return {{"&Estimate...", EstimateCommand},
                {"Make &Gradient Group", 1008},
                {"Make &Model", 1006},
                {"&Update Coefs from LogL", 1009}};
    case 80:
        lines = {{"&Likelihood Specification", 1000}};
        lines.insert(lines.end(), derivatives.begin(), derivatives.end());
        lines.insert(lines.end(), {Separator, {"&Label", 1080}});
        return lines;
    case 81:
        return {{"&Estimate...", EstimateCommand}};
    default:
        return {};
    }
}

} // namespace

std::vector<ObjectMenuItem> loglMenuItems(int menuIndex) {
    return menuItemsOfLines(menuLines(menuIndex), menuIndex == 78 || menuIndex == 80);
}

void installLoglWindow() {
    windowServices().makeLoglWindow = makeObjectWindow<TMLEWindow, MLEobject>;
}
