// sspace_window.cpp - the state space object's window and its popups.
#include "shell/sspace_window.h"

#include "shell/menu_lines.h"

#include "core/engine_services.h"
#include "core/error_codes.h"
#include "core/file_dialog.h"
#include "core/pending_error.h"
#include "core/text_object.h"
#include "core/views.h"
#include "statespace/state_space.h"
#include "workfile/workfile_list.h"

#include <string>

namespace {

constexpr MenuLine Separator = MenuSeparator;
constexpr MenuLine EndSubmenu = MenuEndSubmenu;

std::vector<MenuLine> menuLines(int menuIndex) {
    const std::vector<MenuLine> specification = {
        {"&Specification", -1},         {"&Text screen", 1000},       Separator,
        {"Coefficient &Description", 1002}, {"Covariance Descri&ption", 1003}, Separator,
        {"&Coefficient Values", 1004},  {"Co&variance Values", 1005}, EndSubmenu};
    const std::vector<MenuLine> gradients = {
        {"&Gradients", -1}, {"&Summary", 1016}, {"&Table", 1008}, {"&Graph", 1009}, EndSubmenu};
    std::vector<MenuLine> lines;
    switch (menuIndex) {
    case 54:
        lines = specification;
        lines.insert(lines.end(), {Separator, {"&Estimation Output", 1001}});
        lines.insert(lines.end(), gradients.begin(), gradients.end());
        lines.insert(lines.end(),
                     {{"Actual,Predicted,Residual &Graph", 1010},
                      {"C&oefficient Covariance Matrix", 1006},
                      {"&Wald Coefficient Tests...", 1007},
                      Separator,
                      {"Si&gnal Views", -1},
                      {"&Graph Signal Series...", 1015},
                      {"&Actual Signal Table", 1013},
                      {"Actual &Signal Graph", 1014},
                      Separator,
                      {"Std. Residual &Correlation Matrix", 1011},
                      {"Std. Residual Co&variance Matrix", 1012},
                      EndSubmenu,
                      {"S&tate Views", -1},
                      {"&Graph State Series...", 1024},
                      Separator,
                      {"&Initial State Vector", 1020},
                      {"Initial &State Covariance Matrix", 1021},
                      Separator,
                      {"&Final State Vector", 1022},
                      {"Final State &Covariance Matrix", 1023},
                      EndSubmenu,
                      Separator,
                      {"&Label", 1080}});
        return lines;
    case 55:
        return {{"&Define State Space...", 1034},
                {"&Estimate...", EstimateCommand},
                {"&Forecast...", 1035},
                Separator,
                {"Make &Signal Series...", 1030},
                {"Make &State Series...", 1031},
                {"Make &Endogenous Group", 1032},
                {"Make Gra&dient Group", 1037},
                {"Make &Kalman Filter", 1036},
                {"Make &Model", 1038},
                Separator,
                {"&Update Coefs from SSpace", 1033}};
    case 57:
        lines = specification;
        lines.push_back(Separator);
        lines.insert(lines.end(), gradients.begin(), gradients.end());
        lines.insert(lines.end(), {{"Si&gnal Views", -1},
                                   {"&Actual Signal Table", 1013},
                                   {"Actual &Signal Graph", 1014},
                                   EndSubmenu,
                                   {"S&tate Views", -1},
                                   {"&Initial State Vector", 1020},
                                   {"Initial &State Covariance Matrix", 1021},
                                   EndSubmenu,
                                   Separator,
                                   {"&Label", 1080}});
        return lines;
    case 58:
        return {{"&Define State Space...", 1034}, {"&Estimate ...", EstimateCommand}};
    default:
        return {};
    }
}

} // namespace

std::vector<ObjectMenuItem> sspaceMenuItems(int menuIndex) {
    return menuItemsOfLines(menuLines(menuIndex), menuIndex == 54 || menuIndex == 57);
}

void installSspaceWindow() {
    windowServices().makeSspaceWindow = makeObjectWindow<TStateSpaceWindow, StateSpace>;
}
