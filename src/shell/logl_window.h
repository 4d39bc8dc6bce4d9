// logl_window.h - the window of a likelihood object: button strip, menus, Estimate and MergeText.
//
// A likelihood object shows itself in an object window of its own class
// (MLEobject::makeWindow, reached through windowServices().makeLoglWindow),
// 66 digit widths wide, with the strip of caption resource 874: View,
// Procs, Objects, Print, Name, Freeze, MergeText (225), Estimate (204),
// Stats (view 1) and Spec (view 0). Its View and Procs popups are 78 and
// 79 once the object is estimated, 80 and 81 before.
//
// Estimate runs the "MLAdvEst" dialog and the estimation; the window then
// shows the output (or the specification when no estimates came). MergeText
// appends a text file to the specification, which drops the estimates.
#pragma once

#include "shell/menu_lines.h"
#include "shell/text_model_window.h"

#include <vector>

class MLEobject;

using TMLEWindow = TTextModelWindow<MLEobject>;

// The leaves of a likelihood popup by its menu index (78 to 81), in order:
// a view item's code is its view number, a procedure item's the menu
// command it sends (1000 + n shows view n).
std::vector<ObjectMenuItem> loglMenuItems(int menuIndex);

// Installs the window (windowServices().makeLoglWindow).
void installLoglWindow();
