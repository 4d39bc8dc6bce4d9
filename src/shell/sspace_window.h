// sspace_window.h - the window of a state space object: button strip, menus, Estimate and
// MergeText.
//
// A state space object shows itself in an object window of its own class
// (StateSpace::makeWindow, reached through windowServices().makeSspaceWindow),
// 66 digit widths wide, with the strip of caption resource 872: View,
// Procs, Objects, Print, Name, Freeze, Spec (view 0), Estimate (204),
// Stats (view 1) and Forecast (view 35). Its View and Procs popups are 54
// and 55 once the object is estimated, 57 and 58 before.
//
// Estimate runs the "MLAdvEst" dialog and the estimation; the window then
// shows the output (or the specification when no estimates came). MergeText
// appends a text file to the specification; when the object is estimated
// and its text is open in the editor the question of committing edits is
// asked first, and No keeps the estimates.
#pragma once

#include "shell/menu_lines.h"
#include "shell/text_model_window.h"

#include <vector>

class StateSpace;

using TStateSpaceWindow = TTextModelWindow<StateSpace>;

// The leaves of a state space popup by its menu index (54, 55, 57, 58), in
// order: a view item's code is its view number, a procedure item's the
// menu command it sends (1000 + n shows view n).
std::vector<ObjectMenuItem> sspaceMenuItems(int menuIndex);

// Installs the window (windowServices().makeSspaceWindow).
void installSspaceWindow();
